#!/usr/bin/env bash
# Builds the source package from this tree as it stands (call it after
# `make install`, which leaves objects and the shared library in src/) and
# lists what the tarball holds. Fails if the tarball carries build products
# (objects, libraries, check or install directories) or development-only
# files that must stay out of it.
#   tools/check-tarball.sh [DIR]   build in DIR (default: a fresh temporary
#                                  directory, removed afterwards)
set -euo pipefail
pkg=$(cd "$(dirname "$0")/.." && pwd)

if [ -n "${1:-}" ]; then
  out=$1
  mkdir -p "$out"
else
  out=$(mktemp -d /tmp/quorix-tarball.XXXXXX)
  trap 'rm -rf "$out"' EXIT
fi

(cd "$out" && R CMD build --no-build-vignettes --no-manual "$pkg" >build.log 2>&1) || {
  cat "$out/build.log" >&2
  echo "check-tarball: R CMD build failed" >&2
  exit 1
}
tarball=$(ls "$out"/quorix_*.tar.gz)
files=$(tar -tzf "$tarball" | sed -e 's|^quorix/||' -e '/^$/d' -e '/\/$/d' | LC_ALL=C sort)
echo "check-tarball: $(basename "$tarball") holds $(printf '%s\n' "$files" | wc -l) files:"
printf '%s\n' "$files" | sed 's/^/  /'

# Build products and development-only files that a source package never holds.
debris='\.(o|so|dll|dylib|a|d|gcda|gcno|Rcheck|tar\.gz)$|(^|/)(config\.(log|status)|symbols\.rds|\.Rhistory|\.RData)$|\.Rcheck/|^(bench|fuzz|tools|\.ci|docs|tests/native|tests/verify|tests/valgrind)/|^(Makefile|cran-comments\.md|README\.Rmd|_pkgdown\.yml)$'
bad=$(printf '%s\n' "$files" | grep -E "$debris" || true)
if [ -n "$bad" ]; then
  echo "check-tarball: FAILED, the tarball holds build debris or development files:" >&2
  printf '%s\n' "$bad" | sed 's/^/  /' >&2
  exit 1
fi
for required in DESCRIPTION NAMESPACE LICENSE configure cleanup src/Makevars tests/testthat.R; do
  if ! printf '%s\n' "$files" | grep -qx "$required"; then
    echo "check-tarball: FAILED, the tarball lacks $required" >&2
    exit 1
  fi
done
echo "check-tarball: clean (no objects, libraries or development files)"

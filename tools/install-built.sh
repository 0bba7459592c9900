#!/usr/bin/env bash
# Builds the source package (vignettes included) in a scratch directory and
# installs it, into the library given as the first argument if any. Used by
# `make demo`, so that the installed package has its articles.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
# The package's translation units compile side by side, one per core.
export MAKEFLAGS="-j$(nproc 2>/dev/null || echo 1)"
lib=${1:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && R CMD build --no-manual "$src" >build.log 2>&1) ||
  { cat "$scratch/build.log" >&2; echo "install-built: R CMD build failed" >&2; exit 1; }
tarball=$(ls "$scratch"/quorix_*.tar.gz)
if [ -n "$lib" ]; then
  mkdir -p "$lib"
  R CMD INSTALL -l "$lib" "$tarball"
else
  R CMD INSTALL "$tarball"
fi

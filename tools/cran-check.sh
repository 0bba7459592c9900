#!/usr/bin/env bash
# Builds the source package and runs `R CMD check --as-cran` on it, in a
# scratch directory outside the tree, with the settings this offline machine
# needs. Prints the check's own output; ends with its Status line. The check
# directory is removed when the check passes and kept (its path printed) when
# it does not.
#   tools/cran-check.sh [DIR]   build and check in DIR instead (kept)
#
# Offline settings:
#   _R_CHECK_CRAN_INCOMING_REMOTE_=false  no CRAN database or URL look-ups; the
#       local parts of the incoming checks still run.
#   _R_CHECK_SYSTEM_CLOCK_=false  file times are checked against this
#       machine's clock instead of a web clock (which offline can only give
#       the note "unable to verify current time").
# No LaTeX is installed here, so the PDF manual is not built (--no-manual);
# the Rd files are still parsed and checked.
set -euo pipefail
pkg=$(cd "$(dirname "$0")/.." && pwd)
# The package's translation units compile side by side, one per core.
export MAKEFLAGS="-j$(nproc 2>/dev/null || echo 1)"

# --as-cran turns the absence of these tools into WARNINGs (`make check`
# installs them through tools/install-deps.sh check): say so before the long
# build rather than after it.
for tool in checkbashisms qpdf; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "cran-check: $tool is missing and --as-cran would warn; run tools/install-deps.sh check" >&2
    exit 1
  fi
done

keep=0
if [ -n "${1:-}" ]; then
  work=$1
  keep=1
  mkdir -p "$work"
else
  work=$(mktemp -d /tmp/quorix-check.XXXXXX)
fi

manual=--no-manual
if command -v pdflatex >/dev/null 2>&1; then manual=; fi

cd "$work"
R CMD build --no-manual "$pkg"
tarball=$(ls quorix_*.tar.gz)
status=0
_R_CHECK_CRAN_INCOMING_REMOTE_=false \
_R_CHECK_SYSTEM_CLOCK_=false \
  R CMD check --as-cran $manual "$tarball" || status=$?

result=$(grep -E '^Status:' quorix.Rcheck/00check.log | tail -n 1 || true)
if [ "$status" -ne 0 ] || ! grep -q -E 'Status: (OK|[0-9]+ NOTEs?)$' quorix.Rcheck/00check.log; then
  echo "cran-check: FAILED ($result); logs kept in $work/quorix.Rcheck" >&2
  exit 1
fi
if [ "$keep" -eq 0 ]; then
  cd /
  rm -rf "$work"
fi
echo "cran-check: $result"

#!/usr/bin/env bash
# Compiles every src/binding_*.inc, src/diagnostics/*.inc and src/ext/*.inc on its own after
# binding.h, and every header of src/core/ on its own, so that each file is
# seen to include what it uses (and not to lean on the include order of the
# unity files). Warnings count as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/flags.sh
CXX=${CXX:-g++}
R_INCLUDES=$(R CMD config --cppflags)
# The ext routines include tzdb's headers (LinkingTo: tzdb).
R_INCLUDES="$R_INCLUDES -isystem $(Rscript -e 'cat(system.file("include", package = "tzdb"))')"
[ -f src/version.h ] || sh ./configure >/dev/null
flags=("${QX_CXXFLAGS[@]}" $R_INCLUDES -fsyntax-only -x c++)
source tools/jobs.sh

# Compiles `text` as a unit of its own, with any further flags given.
alone() {
  local what=$1 text=$2
  shift 2
  printf '%s' "$text" | "$CXX" "${flags[@]}" "$@" - ||
    { echo "check-includes: $what does not compile alone" >&2; return 1; }
}

count=0
for inc in src/binding_*.inc src/diagnostics/*.inc src/ext/*.inc; do
  qx_job "$inc" alone "$inc" "$(printf '#include "binding.h"\n#include "%s"\n' "$(basename "$inc")")" \
    -I"$(dirname "$inc")"
  count=$((count + 1))
done
for header in src/core/*.h src/binding.h src/hash.h src/diagnostics/diag.h src/ext/ext.h src/ext/ext_routines.h; do
  qx_job "$header" alone "$header" "$(printf '#include "%s"\n' "${header#src/}")"
  count=$((count + 1))
done
qx_jobs_wait
echo "check-includes: $count files compile on their own"

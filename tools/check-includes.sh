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

# Every file of the package that a unit includes must be a prerequisite of
# the unit's object in src/Makevars, or an in-place build would keep an
# object compiled from an older header.
undeclared=0
for object in $(qx_makevar OBJECTS); do
  unit=${object%.o}.cpp
  included=$(cd src && "$CXX" "${flags[@]/-Isrc/-I.}" -MM -MT qx "$unit" | tr -d '\\' |
    tr -s ' \n' '\n' | grep -v -e '^qx:$' -e '^/' -e "^$unit\$" | sort -u)
  # make's database lists each rule with its variables expanded; asked for a
  # target that does not exist, it prints the database and fails.
  declared=$(cd src && { make -f Makevars -pnq -R -r qx-no-such-target 2>/dev/null || true; } |
    sed -n "s|^$object:||p" | tr -s ' ' '\n' | sort -u)
  missing=$(comm -23 <(echo "$included") <(echo "$declared"))
  if [ -n "$missing" ]; then
    echo "check-includes: src/Makevars: $object does not name" $missing >&2
    undeclared=1
  fi
done
[ "$undeclared" -eq 0 ] || exit 1
echo "check-includes: src/Makevars names every file each unit includes"

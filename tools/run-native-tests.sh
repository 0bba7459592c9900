#!/usr/bin/env bash
# Builds and runs each tests/native/*.cpp: stand-alone programs over the core
# library (no R), counting their checks with tests/native/check.h: each ends
# with "name: N checks: ok" or exits non-zero on failure. The programs build and run
# side by side, one per core (tools/jobs.sh); their output reads in order.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/flags.sh
source tools/jobs.sh
CXX=${CXX:-g++}
mkdir -p tests/native/bin

# (A job runs where `set -e` does not stop a function: each step says what
# a failure does.)
build_and_run() {
  local src=$1 bin
  bin="tests/native/bin/$(basename "${src%.cpp}")"
  rm -f "$bin"
  $CXX "${QX_CXXFLAGS[@]}" -O2 -o "$bin" "$src" -lm || return 1
  echo "native: $(basename "$bin")"
  "$bin"
}

# The module's translation units must compile warning-free under -Wall -Wextra.
module_units_compile() {
  local object unit
  for object in $(qx_makevar OBJECTS); do
    unit=src/${object%.o}.cpp
    $CXX "${QX_CXXFLAGS[@]}" -O2 $R_INCLUDES -fsyntax-only "$unit" || return 1
  done
  echo "native: module units compile warning-free"
}

R_INCLUDES=$(R CMD config --cppflags)
# The ext routines include tzdb's headers (LinkingTo: tzdb).
R_INCLUDES="$R_INCLUDES -isystem $(Rscript -e 'cat(system.file("include", package = "tzdb"))')"
[ -f src/version.h ] || sh ./configure >/dev/null

shopt -s nullglob
for src in tests/native/*.cpp; do
  qx_job "$(basename "$src")" build_and_run "$src"
done
qx_job "module units" module_units_compile
qx_jobs_wait

# Each file the units are made of must compile on its own.
tools/check-includes.sh

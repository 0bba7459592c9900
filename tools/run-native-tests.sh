#!/usr/bin/env bash
# Builds and runs each tests/native/*.cpp: stand-alone programs over the core
# library (no R). Each exits non-zero on failure.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/flags.sh
CXX=${CXX:-g++}
mkdir -p tests/native/bin
shopt -s nullglob
for src in tests/native/*.cpp; do
  bin="tests/native/bin/$(basename "${src%.cpp}")"
  $CXX "${QX_CXXFLAGS[@]}" -O2 -o "$bin" "$src" -lm
  echo "native: $(basename "$bin")"
  "$bin"
done

# The module's translation units must compile warning-free under -Wall -Wextra,
# and each file they are made of must compile on its own.
R_INCLUDES=$(R CMD config --cppflags)
# The ext routines include tzdb's headers (LinkingTo: tzdb).
R_INCLUDES="$R_INCLUDES -isystem $(Rscript -e 'cat(system.file("include", package = "tzdb"))')"
[ -f src/version.h ] || sh ./configure >/dev/null
for unit in src/quorix.cpp src/diagnostics/diagnostics.cpp src/ext/ext.cpp src/init.cpp; do
  $CXX "${QX_CXXFLAGS[@]}" -O2 $R_INCLUDES -fsyntax-only "$unit"
done
echo "native: module units compile warning-free"
tools/check-includes.sh

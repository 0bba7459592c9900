#!/usr/bin/env bash
# Formats the C++ sources with the house style in .clang-format, or with
# --check lists the files that stray from it and fails. The generated tables
# of src/core/tables/ keep their generator's layout.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-fix}
if ! command -v clang-format >/dev/null; then
  echo "format: clang-format is missing (tools/install-deps.sh test installs it)" >&2
  exit 1
fi
mapfile -t files < <(git ls-files 'src/*.h' 'src/*.cpp' 'src/*.inc' 'tests/native/*.cpp' 'tests/native/*.h' \
  'fuzz/*.cpp' 'fuzz/*.h' | grep -v '^src/core/tables/')
if [ "$mode" = --check ]; then
  stray=()
  for f in "${files[@]}"; do
    clang-format --style=file "$f" | cmp -s - "$f" || stray+=("$f")
  done
  if [ ${#stray[@]} -gt 0 ]; then
    echo "format: these files stray from .clang-format (run make format): ${stray[*]}" >&2
    exit 1
  fi
  echo "format: ${#files[@]} C++ files follow .clang-format"
else
  clang-format -i --style=file "${files[@]}"
fi

#!/bin/sh
# Removes every object under src/ that is older than a header or an included
# source fragment under src/, so that an in-place build recompiles it. The
# package's make rules are kept portable and so list no header dependencies;
# this stands in for them during development.
cd "$(dirname "$0")/.." || exit 1
find src -type f -name '*.o' | while IFS= read -r object; do
  newer=$(find src -type f \( -name '*.h' -o -name '*.inc' -o -name 'Makevars' \) -newer "$object" | head -n 1)
  if [ -n "$newer" ]; then
    echo "stale-objects: $newer changed, rebuilding $object"
    rm -f "$object"
  fi
done

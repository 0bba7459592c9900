#!/usr/bin/env bash
# Builds the package with AddressSanitizer and UndefinedBehaviorSanitizer
# (GCC) into a private library and runs the whole test suite under them.
# Any sanitizer report fails the run: UBSan is built not to recover, ASan
# aborts on its first error.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/flags.sh
# The package's translation units compile side by side, one per core.
export MAKEFLAGS="-j$(nproc 2>/dev/null || echo 1)"

lib=${SANITIZE_LIB:-/tmp/quorix-sanitize-lib}
log=${SANITIZE_LOG:-/tmp/quorix-sanitize.log}
mkdir -p "$lib"
flags="${QX_SANITIZE_FLAGS[*]}"
makevars=$(mktemp)
trap 'rm -f "$makevars"' EXIT
cat > "$makevars" <<MAKEVARS
$(qx_makevar CXX_STD)FLAGS = $flags
CXXFLAGS = $flags
LDFLAGS = ${QX_SANITIZE_LDFLAGS[*]}
MAKEVARS

rm -f src/*.o src/*.so src/*/*.o
R_MAKEVARS_USER="$makevars" R CMD INSTALL --preclean --no-test-load -l "$lib" . >/dev/null
rm -f src/*.o src/*.so src/*/*.o

# R itself is not built with ASan: preload the runtimes, and leave leak
# checking off (the interpreter keeps its memory until exit by design).
preload="$(gcc -print-file-name=libasan.so) $(gcc -print-file-name=libubsan.so)"
status=0
R_LIBS="$lib" LD_PRELOAD="$preload" \
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_odr_violation=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  QUORIX_SANITIZED=1 Rscript tools/run-tests.R >"$log" 2>&1 || status=$?
tail -n 3 "$log"
if grep -q -E 'runtime error:|AddressSanitizer|LeakSanitizer' "$log"; then
  echo "sanitize: sanitizer report (full log: $log):"
  grep -n -E -A 12 'runtime error:|AddressSanitizer' "$log" | head -n 60
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "sanitize: the test suite failed under the sanitizers (full log: $log)"
  exit "$status"
fi
echo "sanitize: clean"

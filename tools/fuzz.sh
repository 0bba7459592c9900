#!/usr/bin/env bash
# Builds every fuzz target (fuzz/<name>.cpp) with clang's libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer, then runs each for a set
# time starting from its committed seeds in fuzz/corpus/<name>/.
#   tools/fuzz.sh [SECONDS]         each target for SECONDS (default 60)
#   tools/fuzz.sh --short [SECONDS] the quick pass of `make test` (default 3);
#                                   skips, with a message, when clang cannot
#                                   be had
# Prints one line per target with its executions, then the total. A crash,
# a sanitizer report or a failed property stops nothing else but fails the
# run; the input that caused it is kept in fuzz/bin/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/flags.sh

short=0
if [ "${1:-}" = "--short" ]; then
  short=1
  shift
fi
seconds=${1:-$([ "$short" = 1 ] && echo 3 || echo 60)}
case "$seconds" in
  '' | *[!0-9]*) echo "fuzz: seconds must be a whole number, not '$seconds'" >&2; exit 2 ;;
esac

CXX=${FUZZ_CXX:-clang++}
bin=fuzz/bin
mkdir -p "$bin/artifacts"
flags=("$QX_STD" "${QX_SANITIZE_FLAGS[@]}" -fsanitize=fuzzer
       "${QX_WARNINGS[@]}" "${QX_INCLUDES[@]}" -Ifuzz)

# Whether $CXX can link a libFuzzer program under the sanitizers.
probe() {
  command -v "$CXX" >/dev/null 2>&1 || return 1
  local dir
  dir=$(mktemp -d)
  printf '#include <stddef.h>\n#include <stdint.h>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t *, size_t) { return 0; }\n' >"$dir/p.cpp"
  local ok=0
  "$CXX" "${flags[@]}" -o "$dir/p" "$dir/p.cpp" >/dev/null 2>&1 || ok=1
  rm -rf "$dir"
  return $ok
}

# Debian ships the compiler and its sanitizer and fuzzer runtimes apart
# (clang, libclang-rt-<version>-dev); install whichever is missing.
install_clang() {
  command -v apt-get >/dev/null 2>&1 || return 0
  local sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo -n); fi
  echo "fuzz: installing clang and its fuzzer runtime with apt-get"
  "${sudo_cmd[@]}" apt-get update -qq >/dev/null 2>&1 || true
  if ! command -v clang++ >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
      clang >/dev/null 2>&1 || return 0
  fi
  local major
  major=$(clang++ -dumpversion | cut -d. -f1)
  if apt-cache show "libclang-rt-$major-dev" >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
      "libclang-rt-$major-dev" >/dev/null 2>&1 || true
  fi
}

if ! probe; then
  [ -z "${FUZZ_CXX:-}" ] && install_clang
  if ! probe; then
    msg="fuzz: $CXX cannot build libFuzzer targets (install clang and its runtime, e.g. apt-get install clang libclang-rt-14-dev)"
    if [ "$short" = 1 ]; then echo "$msg; skipping the fuzz pass"; exit 0; fi
    echo "$msg" >&2
    exit 1
  fi
fi

# A target is rebuilt when it, the shared scaffolding or any core header is
# newer than its binary; stale targets build side by side, one per core.
shopt -s nullglob
targets=()
for src in fuzz/*.cpp; do
  # A target over a core header that is not in this tree yet waits for it.
  missing=""
  for h in $(sed -n 's/^#include "\(core\/[^"]*\)".*/\1/p' "$src"); do
    [ -e "src/$h" ] || missing="$missing $h"
  done
  if [ -n "$missing" ]; then echo "fuzz: skipping $(basename "${src%.cpp}") (no$missing yet)"; continue; fi
  targets+=("$(basename "${src%.cpp}")")
done
if [ ${#targets[@]} -eq 0 ]; then echo "fuzz: no targets in fuzz/"; exit 0; fi
deps=(fuzz/*.h src/core/*.h src/core/tables/*.h)
stale=()
for t in "${targets[@]}"; do
  out="$bin/$t"
  if [ ! -e "$out" ]; then stale+=("$t"); continue; fi
  for d in "fuzz/$t.cpp" "${deps[@]}"; do
    if [ "$d" -nt "$out" ]; then stale+=("$t"); break; fi
  done
done
# Builds and runs go side by side, one per core (tools/jobs.sh), their
# output shown in order.
source tools/jobs.sh
build_one() {
  # A failed build leaves no binary, old or half-written.
  rm -f "$bin/$1"
  "$CXX" "${flags[@]}" -o "$bin/$1.tmp" "fuzz/$1.cpp" && mv "$bin/$1.tmp" "$bin/$1"
}
if [ ${#stale[@]} -gt 0 ]; then
  echo "fuzz: building ${stale[*]}"
  for t in "${stale[@]}"; do qx_job "fuzz: building $t" build_one "$t"; done
  qx_jobs_wait || exit 1
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Each target writes its log beside its binary; the table reads the logs and
# the runs' exit statuses in order.
fuzz_one() {
  local t=$1
  # New inputs go to a scratch corpus beside the binary; the committed seeds
  # are only read.
  local work="$bin/corpus/$t" seeds="fuzz/corpus/$t"
  mkdir -p "$work" "$seeds"
  "$bin/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$bin/artifacts/$t-" "$work" "$seeds" >"$bin/$t.log" 2>&1
}
for t in "${targets[@]}"; do qx_job "fuzz: $t" fuzz_one "$t"; done
qx_jobs_wait 2>/dev/null || true

failed=()
total=0
printf '%-16s %14s %8s  %s\n' target executions seconds result
for k in "${!targets[@]}"; do
  t=${targets[$k]}
  log="$bin/$t.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  runs=${runs:-0}
  total=$((total + runs))
  result=ok
  if [ "${qx_job_statuses[$k]}" != 0 ]; then
    result="FAILED (log: $log)"
    failed+=("$t")
  fi
  printf '%-16s %14s %8s  %s\n' "$t" "$runs" "$seconds" "$result"
done
printf '%-16s %14s\n' total "$total"

if [ ${#failed[@]} -gt 0 ]; then
  for t in "${failed[@]}"; do
    echo "== $t"
    grep -E 'property failed|ERROR: AddressSanitizer|runtime error:|SUMMARY:|Test unit written|ERROR: libFuzzer: (timeout|out-of-memory)' "$bin/$t.log" | head -n 12
  done
  echo "fuzz: ${#failed[@]} target(s) failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets clean"

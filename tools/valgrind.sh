#!/usr/bin/env bash
# Runs the help-page examples, tests/valgrind/smoke.R (every registered entry
# point and the main paths of each subsystem) and a fast part of the testthat
# suite under valgrind's memcheck, against the installed package (R_LIBS).
# Any memcheck error fails the run. Leak checking stays off: R keeps much of
# its memory until exit by design.
#   tools/valgrind.sh                  all three parts
#   QUORIX_VALGRIND_TESTS="utf8 hash"  choose the test files (test-<name>.R),
#                                      run by tools/run-tests.R
set -euo pipefail
cd "$(dirname "$0")/.."

# Test files that stay quick under valgrind; the smoke run covers the other
# subsystems' entry points. Files whose expectations are decimal literals at
# the limits of double precision are left out: under valgrind R's own parser
# reads such literals slightly differently (valgrind does long double
# arithmetic in double precision), so 3.4028234663852886e38 is no longer
# FLT_MAX and an exact expectation fails although quorix is right.
tests=${QUORIX_VALGRIND_TESTS:-"info status registration utf8 hash wide"}
valgrind_cmd="valgrind --error-exitcode=1 --leak-check=no --track-origins=yes"

work=$(mktemp -d /tmp/quorix-valgrind.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The examples of every help page, \donttest{} ones included, as one script.
Rscript --vanilla -e '
  out <- commandArgs(TRUE)[1]
  cat("library(quorix)\n", file = out)
  for (rd in sort(Sys.glob("man/*.Rd"))) {
    part <- tempfile()
    tools::Rd2ex(rd, part, commentDonttest = FALSE)
    if (file.exists(part)) file.append(out, part)
  }' "$work/examples.R"

status=0
run() {
  local label=$1 script=$2
  shift 2
  local start=$SECONDS rc=0
  R -d "$valgrind_cmd" --vanilla --quiet -f "$script" --args "$@" >"$work/$label.log" 2>&1 || rc=$?
  local summary
  summary=$(grep -E '== ERROR SUMMARY' "$work/$label.log" | tail -n 1 | sed 's/^==[0-9]*== //')
  printf 'valgrind: %-9s %s (%ds)\n' "$label" "${summary:-no summary}" $((SECONDS - start))
  if [ "$rc" -ne 0 ]; then
    status=1
    local kept=/tmp/quorix-valgrind-$label.log
    cp "$work/$label.log" "$kept"
    echo "valgrind: $label failed (exit $rc); log kept in $kept; its end:" >&2
    grep -n -E -B 2 -A 20 '^==[0-9]+== [A-Z].*(Invalid|uninitiali[sz]ed|Mismatched|overlap|Syscall param)' "$kept" | head -n 60 >&2 || true
    tail -n 15 "$kept" >&2
  fi
}

run examples "$work/examples.R"
run smoke tests/valgrind/smoke.R tests/testthat
# The suite's one runner on the chosen files; unless asked for, the long
# tests (skip_on_cran) stay out: under memcheck they would take hours.
export NOT_CRAN=${NOT_CRAN:-false}
# shellcheck disable=SC2086  # one argument per test file name
run tests tools/run-tests.R $tests
grep -E '^testthat: ' "$work/tests.log" | tail -n 1 || true

if [ "$status" -ne 0 ]; then
  echo "valgrind: FAILED" >&2
  exit 1
fi
echo "valgrind: 0 errors (examples, smoke run, tests: $tests)"

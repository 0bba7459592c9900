#!/usr/bin/env bash
# Prints, one per line, the flags that compile a program on the core library
# outside R CMD INSTALL: the language standard and include directories of
# src/Makevars (tools/flags.sh), then, with --strict, the warnings that must
# stay off. For the R scripts that build such programs (benchmarks of the
# core alone, verification sweeps), run from the top of the checkout.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/flags.sh
printf '%s\n' "$QX_STD" "${QX_INCLUDES[@]}"
if [ "${1:-}" = "--strict" ]; then printf '%s\n' "${QX_WARNINGS[@]}" "${QX_WERROR[@]}"; fi

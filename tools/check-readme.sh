#!/usr/bin/env bash
# Fails when README.md is not what README.Rmd renders to with the installed
# package (run `make readme` to bring it up to date). Renders into a temporary
# directory, with the checkout as the working directory of its chunks (they
# read the benchmark summary, the fuzz targets and the vignettes' titles), so
# the checkout is left as it was.
#   tools/check-readme.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

(cd "$root" && Rscript -e 'out <- commandArgs(TRUE)[1]
  rmarkdown::render("README.Rmd", output_dir = out, intermediates_dir = out,
                    knit_root_dir = getwd(), quiet = TRUE)' "$tmp" >/dev/null)

if ! diff -u "$root/README.md" "$tmp/README.md"; then
  echo "check-readme: README.md is not current; run \`make readme\` and commit it" >&2
  exit 1
fi
echo "check-readme: README.md is current"

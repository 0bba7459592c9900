#!/usr/bin/env bash
# Fails when README.md is not what README.Rmd renders to with the installed
# package (run `make readme` to bring it up to date). Renders into a temporary
# copy, so the checkout is left as it was.
#   tools/check-readme.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# README.Rmd reads the committed benchmark summary in vignettes/figures and
# names figures under man/figures, so it renders beside copies of them.
mkdir -p "$tmp/vignettes" "$tmp/man"
cp "$root/README.Rmd" "$tmp/"
cp -r "$root/vignettes/figures" "$tmp/vignettes/"
cp -r "$root/man/figures" "$tmp/man/"
(cd "$tmp" && Rscript -e 'rmarkdown::render("README.Rmd", quiet = TRUE)' >/dev/null)

if ! diff -u "$root/README.md" "$tmp/README.md"; then
  echo "check-readme: README.md is not current; run \`make readme\` and commit it" >&2
  exit 1
fi
echo "check-readme: README.md is current"

#!/usr/bin/env bash
# Installs what this machine lacks for one purpose, and nothing it already has.
#   tools/install-deps.sh test    system library and R packages to build and test
#   tools/install-deps.sh bench   ... plus the packages the benchmarks compare with
#   tools/install-deps.sh dev     ... plus roxygen2 (help pages) and clang (fuzzing)
#   tools/install-deps.sh vignettes ... plus what building the vignettes needs
#   tools/install-deps.sh docs    ... plus what README, vignettes, plots and the site need
#   tools/install-deps.sh check   ... plus every package DESCRIPTION suggests and
#                                 checkbashisms (devscripts), for R CMD check --as-cran
#   tools/install-deps.sh valgrind ... plus valgrind
# Debian's prebuilt r-cran-* packages are preferred; CRAN is the fallback.
set -euo pipefail
cd "$(dirname "$0")/.."
purpose=${1:-test}

apt_packages=(libxxhash-dev zlib1g-dev clang-format)
r_packages=(testthat rlang tzdb)
# The packages the tests compare with or read from (oracles, lazy columns,
# table classes): without them those tests skip, and catch less.
test_oracles=(bit64 data.table dplyr readr tibble vroom clock base64enc cli future future.apply hms)
case "$purpose" in
  test) r_packages+=("${test_oracles[@]}") ;;
  bench) r_packages+=(bench stringi digest base64enc utf8 data.table lubridate clock readr hms future future.apply nycflights13) ;;
  dev) r_packages+=(roxygen2); apt_packages+=(clang) ;;
  vignettes) r_packages+=(knitr rmarkdown); apt_packages+=(pandoc) ;;
  docs) r_packages+=(knitr rmarkdown pkgdown ggplot2 bit64); apt_packages+=(pandoc chromium) ;;
  check)
    # The check refuses to run without every suggested package.
    suggests=$(Rscript -e 'd <- read.dcf("DESCRIPTION", fields = "Suggests")[1, 1]
      if (!is.na(d)) cat(trimws(sub("[(].*", "", strsplit(d, ",")[[1]])), sep = "\n")')
    for p in $suggests; do r_packages+=("$p"); done
    apt_packages+=(devscripts pandoc qpdf) ;;
  valgrind) apt_packages+=(valgrind) ;;
  *) echo "usage: $0 test|bench|dev|vignettes|docs|check|valgrind" >&2; exit 2 ;;
esac

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing_apt=()
for p in "${apt_packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing_apt+=("$p")
done

missing_r=()
for p in "${r_packages[@]}"; do
  Rscript -e "quit(status = !requireNamespace('$p', quietly = TRUE))" >/dev/null 2>&1 || missing_r+=("$p")
done

# R packages Debian ships prebuilt (r-cran-<lower-case name>).
from_cran=()
if [ ${#missing_r[@]} -gt 0 ] || [ ${#missing_apt[@]} -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get update -qq || true
  for p in "${missing_r[@]}"; do
    deb="r-cran-$(echo "$p" | tr 'A-Z' 'a-z')"
    if apt-cache show "$deb" >/dev/null 2>&1; then missing_apt+=("$deb"); else from_cran+=("$p"); fi
  done
fi

if [ ${#missing_apt[@]} -gt 0 ]; then
  echo "install-deps: apt-get install ${missing_apt[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing_apt[@]}" >/dev/null
fi

# Anything apt could not supply comes from CRAN.
still_missing=("${from_cran[@]}")
for p in "${missing_r[@]}"; do
  Rscript -e "quit(status = !requireNamespace('$p', quietly = TRUE))" >/dev/null 2>&1 || still_missing+=("$p")
done
if [ ${#still_missing[@]} -gt 0 ]; then
  list=$(printf "'%s'," "${still_missing[@]}")
  echo "install-deps: install.packages(${list%,}) from CRAN"
  Rscript -e "install.packages(c(${list%,}), repos = 'https://cloud.r-project.org', Ncpus = 2)"
fi
exit 0

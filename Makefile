# Developer front door. `make demo` and `make test` work on a fresh machine:
# both install what is missing, build and install the package, then run.
#
# LIB=<dir> installs into (and runs from) a private R library instead of the
# default one, so several checkouts can build side by side.

R ?= R
RSCRIPT ?= Rscript
LIB ?=

# R CMD INSTALL compiles the package's translation units side by side.
JOBS ?= $(shell nproc 2>/dev/null || echo 1)

ifneq ($(strip $(LIB)),)
INSTALL_LIB := -l $(LIB)
export R_LIBS := $(LIB)$(if $(R_LIBS),:$(R_LIBS))
endif

.PHONY: deps install demo test native-tests bench verify check docs sanitize fuzz clean \
        readme readme-check plots site site-check tarball-check valgrind \
        format

deps:
	@tools/install-deps.sh test

install: deps
	@if [ -n "$(LIB)" ]; then mkdir -p "$(LIB)"; fi
	MAKEFLAGS=-j$(JOBS) $(R) CMD INSTALL $(INSTALL_LIB) .

# The showcase, after installing the built source package: an install from
# the source folder builds no vignettes, and vignette("quorix") is where the
# README and ?quorix send readers.
demo: deps
	@tools/install-deps.sh vignettes
	@tools/install-built.sh $(LIB)
	$(RSCRIPT) demo/showcase.R

# Native programs over the core (no R), then the testthat suite against the
# installed package. The suite prints the closing `testthat: N passed, N failed`.
test: install native-tests
	@tools/fuzz.sh --short
	$(RSCRIPT) tools/run-tests.R

native-tests:
	@tools/run-native-tests.sh
	@tools/format.sh --check

# Rewrites the C++ sources in the house style (.clang-format).
format: deps
	@tools/format.sh

# Each benchmark script writes bench/results/<script>.csv; plot.R draws them,
# and bench/README.md is rendered from them.
bench: install
	@tools/install-deps.sh bench
	@tools/install-deps.sh vignettes
	@for f in bench/*.R; do \
	  case "$$f" in bench/common.R|bench/plot.R) continue ;; esac; \
	  echo "== $$f"; $(RSCRIPT) "$$f" || exit 1; done
	$(RSCRIPT) bench/plot.R
	$(RSCRIPT) -e 'rmarkdown::render("bench/README.Rmd", quiet = TRUE)'

# Long checks that CI does not run (exhaustive sweeps, large random counts).
verify: install
	@for f in tests/verify/*.R; do [ -e "$$f" ] || continue; echo "== $$f"; $(RSCRIPT) "$$f" || exit 1; done

# The whole suite against an ASan + UBSan build of the module.
sanitize: deps
	@tools/sanitize.sh

# Every fuzz target for FUZZ_SECONDS each (clang, libFuzzer, ASan + UBSan).
fuzz:
	@tools/fuzz.sh $(or $(FUZZ_SECONDS),60)

# Help pages and NAMESPACE from the roxygen comments, read from the installed
# package (roxygen's own loader would need pkgbuild and a debug build).
docs: install
	@tools/install-deps.sh dev
	$(RSCRIPT) -e 'roxygen2::roxygenise(load_code = "installed")'

# README.md from README.Rmd, run against the installed package.
readme: install
	@tools/install-deps.sh docs
	$(RSCRIPT) -e 'rmarkdown::render("README.Rmd", quiet = TRUE)'

# Fails when README.md is not what README.Rmd renders to (CI runs it).
readme-check: install
	@tools/install-deps.sh docs
	@tools/check-readme.sh

# man/figures/bench-*.png and the vignettes' benchmark tables from bench/results/*.csv.
plots:
	@tools/install-deps.sh docs
	$(RSCRIPT) bench/plot.R

# The pkgdown site in docs/, examples and articles run against the installed
# package, offline (pkgdown would otherwise look the package up on CRAN and
# Bioconductor); site-check loads it in headless Chromium.
site: install
	@tools/install-deps.sh docs
	$(RSCRIPT) -e 'options(pkgdown.internet = FALSE)' \
	  -e 'pkgdown::build_site(devel = FALSE, install = FALSE, new_process = FALSE, preview = FALSE)'

site-check:
	@tools/install-deps.sh docs
	@tools/check-site.sh docs

# R CMD check --as-cran of the source package, in a scratch directory; fails
# on any ERROR or WARNING. Remaining NOTEs are explained in cran-comments.md.
check: deps
	@tools/install-deps.sh check
	@tools/cran-check.sh

# Builds the source package after an in-place build and fails if it carries
# objects, libraries or development files.
tarball-check: install
	@tools/check-tarball.sh

# The examples and a fast, representative part of the tests under valgrind.
valgrind: install
	@tools/install-deps.sh valgrind
	@tools/valgrind.sh

clean:
	./cleanup
	rm -rf quorix.Rcheck quorix_*.tar.gz tests/native/bin fuzz/bin

# The one runner of the testthat suite against the installed package: `make
# test`, tools/sanitize.sh and tools/valgrind.sh all run it. (R CMD check runs
# tests/testthat.R instead, the shape check requires; both run the same files.)
#   Rscript tools/run-tests.R             every tests/testthat/test-*.R
#   Rscript tools/run-tests.R utf8 hash   test-utf8.R and test-hash.R only
#   R -d valgrind -f tools/run-tests.R --args utf8 hash
# Ends with the line `testthat: N passed, N failed, N skipped` (expectations)
# and exits non-zero on any failure or error. NOT_CRAN defaults to "true", so
# the long and process-spawning tests run; set it to "false" to skip them.
if (!nzchar(Sys.getenv("NOT_CRAN"))) Sys.setenv(NOT_CRAN = "true")
suppressPackageStartupMessages({
  library(testthat)
  library(quorix)
})

dir <- "tests/testthat"
chosen <- commandArgs(trailingOnly = TRUE)
filter <- NULL
if (length(chosen) > 0) {
  missing <- chosen[!file.exists(file.path(dir, paste0("test-", chosen, ".R")))]
  if (length(missing) > 0) {
    stop("no such test file: ", paste0("test-", missing, ".R", collapse = ", "), call. = FALSE)
  }
  # test_dir() matches the filter against the name between "test-" and ".R".
  filter <- paste0("^(", paste(gsub("([.|()\\^{}+$*?\\[\\]\\\\])", "\\\\\\1", chosen),
                               collapse = "|"), ")$")
}

results <- testthat::test_dir(
  dir,
  filter = filter,
  reporter = testthat::ProgressReporter$new(show_praise = FALSE),
  stop_on_failure = FALSE,
  load_package = "none"
)
outcomes <- unlist(lapply(results, function(test) {
  vapply(test$results, function(e) class(e)[1], "")
}))
passed <- sum(outcomes == "expectation_success")
skipped <- sum(outcomes == "expectation_skip")
failed <- sum(outcomes %in% c("expectation_failure", "expectation_error"))
cat(sprintf("testthat: %d passed, %d failed, %d skipped\n", passed, failed, skipped))
quit(status = if (failed > 0) 1 else 0)

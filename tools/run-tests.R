# Runs the testthat suite against the installed package and ends with the
# line `testthat: N passed, N failed, N skipped` (expectations). Exits non-zero
# on any failure or error.
Sys.setenv(NOT_CRAN = "true")  # run the long and process-spawning tests too
suppressPackageStartupMessages({
  library(testthat)
  library(quorix)
})
results <- testthat::test_dir(
  "tests/testthat",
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

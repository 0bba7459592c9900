# The random cross-check of the 128-bit module at n = 10^6 in both forms: no
# failed check, and the hash recomputed with Python's exact integers
# (tools/gen_wide_fixture.py). Prints the time of each form.
suppressPackageStartupMessages(library(quorix))

expected <- utils::read.delim("tests/testthat/fixtures/wide_random.tsv", colClasses = "character",
                              comment.char = "#")
expected <- expected$hash[expected$n == "1000000"]
stopifnot(length(expected) == 1)

for (form in c("quorix_test_wide_random", "quorix_test_wide_fallback_random")) {
  fn <- get(form, envir = asNamespace("quorix"))
  time <- system.time(res <- .Call(fn, 1e6))[["elapsed"]]
  cat(sprintf("%s(1e6): hash %s, %g failures, %.2f s\n", form, res[[1]], res[[2]], time))
  if (res[[2]] != 0) stop(form, " counted ", res[[2]], " failures")
  if (res[[1]] != expected) stop(form, " gave hash ", res[[1]], ", expected ", expected)
}

# Long checks of the calendar that CI does not run: both walks over every
# 32-bit day count, sparse calendar walks, and the formatter/parser round trip
# over every expanded year. Run by `make verify`; stops on the first failure.
suppressPackageStartupMessages(library(quorix))
q <- function(name, ...) .Call(get(name, envir = asNamespace("quorix")), ...)

check <- function(what, expr) {
  t <- system.time(failures <- expr)[["elapsed"]]
  cat(sprintf("%-55s %g failures (%.0f s)\n", what, failures, t))
  if (!identical(failures, 0)) stop(what, ": ", failures, " failures")
}

day_min <- -2147483648
day_max <- 2147483647
check("calendar walk, every day", q("quorix_test_calendar_walk", day_min, day_max, 1))
check("ISO week walk, every day", q("quorix_test_iso_week_walk", day_min, day_max))
for (step in c(2, 7, 400, 146097, 1e6 + 3)) {
  check(sprintf("calendar walk, step %g", step), q("quorix_test_calendar_walk", day_min, day_max, step))
}
check("expanded round trip, years -999999..999999, 1e7 samples",
      q("quorix_test_expanded_roundtrip", -999999, 999999, 1e7))

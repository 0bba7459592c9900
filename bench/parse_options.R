# What the parser options cost: each parser's R function (checks, `na`,
# `trim`, failure report) against its bare native entry point on 1e6 clean
# texts, where the ratio should be 1 within noise; then the same with a few
# failures, padding and the decimal comma, which do cost.
# Run from the repository root: Rscript bench/parse_options.R
source("bench/common.R")
options(width = 150)

n <- 1e6
set.seed(61)
native <- function(name) get(name, envir = asNamespace("quorix"))
doubles <- sprintf("%.6g", rnorm(n) * 1e3)
comma <- chartr(".", ",", doubles)
days <- sample(-25000:25000, n, TRUE)
dates <- qx_format_date(days)
stamps <- qx_format_datetime(days * 86400 + runif(n, 0, 86400), 3)
# One bad element in a thousand, and one padded one in a thousand.
dirty <- function(x) {
  i <- sample(n, n / 1000)
  x[i[seq_along(i) %% 2 == 0]] <- "bad"
  x[i[seq_along(i) %% 2 == 1]] <- paste0(" ", x[i[seq_along(i) %% 2 == 1]])
  x
}

env <- list2env(list(doubles = doubles, comma = comma, dates = dates, stamps = stamps,
                     dirty_doubles = dirty(doubles), dirty_dates = dirty(dates),
                     strict = doubles, native = native))
quietly <- function(expr) bquote(suppressWarnings(.(expr)))
cases <- list(
  list("1e6 doubles", "native", quote(.Call(native("quorix_parse_double"), doubles))),
  list("1e6 doubles", "qx_parse_double", quote(qx_parse_double(doubles))),
  list("1e6 doubles", "trim = FALSE", quote(qx_parse_double(strict, trim = FALSE))),
  list("1e6 doubles", "decimal_mark = \",\"", quote(qx_parse_double(comma, decimal_mark = ","))),
  list("1e6 doubles", "0.1% bad or padded", quietly(quote(qx_parse_double(dirty_doubles)))),
  list("1e6 dates", "native", quote(.Call(native("quorix_parse_date"), dates))),
  list("1e6 dates", "qx_parse_date", quote(qx_parse_date(dates))),
  list("1e6 dates", "0.1% bad or padded", quietly(quote(qx_parse_date(dirty_dates)))),
  list("1e6 date-times", "native", quote(.Call(native("quorix_parse_datetime"), stamps))),
  list("1e6 date-times", "qx_parse_datetime", quote(qx_parse_datetime(stamps)))
)

# bench::mark per call; the ratio is on the fastest run, which moves far less
# than the median on a shared machine.
rows <- do.call(rbind, lapply(cases, function(case) {
  res <- bench::mark(eval(case[[3]], env), iterations = 15, check = FALSE, filter_gc = FALSE,
                     memory = FALSE)
  data.frame(dataset = case[[1]], call = case[[2]], min_ms = 1e3 * as.numeric(res$min),
             median_ms = 1e3 * as.numeric(res$median))
}))
rows$vs_native <- ave(rows$min_ms, rows$dataset, FUN = function(t) t / t[1])
cat(sprintf("\nParser options (R %s, %s, %d cores): 15 runs each\n",
            getRversion(), R.version$platform, parallel::detectCores()))
print(transform(rows, min_ms = round(min_ms, 1), median_ms = round(median_ms, 1),
                vs_native = sprintf("%.2fx", vs_native)), row.names = FALSE, right = FALSE)

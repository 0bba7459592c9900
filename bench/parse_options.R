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

# Half the values whole, half with a fraction written with a decimal comma,
# against the same values with a decimal point.
half_point <- ifelse(seq_len(n) %% 2 == 0, doubles, as.character(round(rnorm(n) * 1e3)))
half_comma <- chartr(".", ",", half_point)
# Missing-value texts and 1% failures: the parser with na = c("", "NA", "-")
# against the module's bare parser on the same text.
with_na <- doubles
holes <- sample(n, n / 10)
with_na[holes] <- sample(c("", "NA", "-"), length(holes), TRUE)
with_na[sample(n, n / 100)] <- "bad"

env <- list2env(list(doubles = doubles, comma = comma, dates = dates, stamps = stamps,
                     dirty_doubles = dirty(doubles), dirty_dates = dirty(dates),
                     strict = doubles, native = native, half_comma = half_comma, half_point = half_point,
                     with_na = with_na))
quietly <- function(expr) bquote(suppressWarnings(.(expr)))
cases <- list(
  list("1e6 doubles", "native", quote(.Call(native("quorix_parse_double"), doubles))),
  list("1e6 doubles", "qx_parse_double", quote(qx_parse_double(doubles))),
  list("1e6 doubles", "trim = FALSE", quote(qx_parse_double(strict, trim = FALSE))),
  list("1e6 doubles", "decimal_mark = \",\"", quote(qx_parse_double(comma, decimal_mark = ","))),
  list("1e6 doubles", "0.1% bad or padded", quietly(quote(qx_parse_double(dirty_doubles)))),
  list("1e6 doubles, half with a comma", "qx_parse_double, points",
       quote(qx_parse_double(half_point))),
  list("1e6 doubles, half with a comma", "decimal_mark = \",\"",
       quote(qx_parse_double(half_comma, decimal_mark = ","))),
  list("1e6 doubles, 10% na texts, 1% bad", "native", quote(.Call(native("quorix_parse_double"), with_na))),
  list("1e6 doubles, 10% na texts, 1% bad", "na = c(\"\", \"NA\", \"-\")",
       quietly(quote(qx_parse_double(with_na, na = c("", "NA", "-"))))),
  list("1e6 dates", "native", quote(.Call(native("quorix_parse_date"), dates))),
  list("1e6 dates", "qx_parse_date", quote(qx_parse_date(dates))),
  list("1e6 dates", "0.1% bad or padded", quietly(quote(qx_parse_date(dirty_dates)))),
  list("1e6 date-times", "native", quote(.Call(native("quorix_parse_datetime"), stamps))),
  list("1e6 date-times", "qx_parse_datetime", quote(qx_parse_datetime(stamps)))
)

# Every call once before any is timed: the first calls of a process pay for
# growing its heap, which would make whichever case runs first look slow.
for (case in cases) invisible(eval(case[[3]], env))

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

# Memory: what the parser with its options allocates, against the size of its
# result (a double vector of 1e6).
allocated <- bench::mark(suppressWarnings(qx_parse_double(with_na, na = c("", "NA", "-"))),
                         iterations = 3, check = FALSE)$mem_alloc
result_size <- as.numeric(object.size(double(n)))
cat(sprintf("\nMemory of qx_parse_double(na = c(\"\", \"NA\", \"-\")) on 1e6 with 1%% failures: %.1f MB, %.2fx the result's %.1f MB\n",
            as.numeric(allocated) / 1e6, as.numeric(allocated) / result_size, result_size / 1e6))

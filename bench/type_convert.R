# Whole tables of text to typed columns: qx_type_convert() against
# utils::type.convert(as.is = TRUE), readr::type_convert() on the same data
# frame, and data.table::fread() reading the same table from a CSV file with
# one thread. Then how many doubles each reads differently from
# qx_parse_double() (correctly rounded), and how many full reads of each
# column the guessing took.
# Run from the repository root: Rscript bench/type_convert.R [rows]
source("bench/common.R")
suppressPackageStartupMessages({
  library(readr)
  library(data.table)
})
options(width = 150)
setDTthreads(1)

args <- commandArgs(TRUE)
n <- if (length(args) > 0) as.numeric(args[1]) else 1e6

# Six text columns; 1% of the cells are NA or empty.
make_table <- function(n) {
  set.seed(71)
  words <- c("alpha", "beta", "gamma", "delta", "error", "retry", "ok", "timeout")
  table <- data.frame(
    precise = sprintf("%.17g", runif(n)),
    short = sprintf("%.2f", runif(n, 0, 1000)),
    count = as.character(sample(-1e6:1e6, n, TRUE)),
    day = qx_format_date(sample(0:20000, n, TRUE)),
    at = qx_format_datetime(1.7e9 + round(runif(n, 0, 3e7), 3), 3),
    note = paste(sample(words, n, TRUE), sample(words, n, TRUE), sample(1:999, n, TRUE)),
    stringsAsFactors = FALSE
  )
  for (j in seq_along(table)) {
    holes <- sample(n, n / 100)
    table[[j]][holes] <- sample(c(NA, ""), length(holes), TRUE)
  }
  table
}

table <- make_table(n)
csv <- tempfile(fileext = ".csv")
fwrite(table, csv)  # NA and "" both become empty fields
cat(sprintf("table: %s rows x %d text columns, CSV %.1f MiB\n", format(n, big.mark = ","),
            ncol(table), file.size(csv) / 2^20))

readr_types <- cols(.default = col_guess())
env <- list2env(list(table = table, csv = csv, readr_types = readr_types))
cases <- list(
  quorix = quote(qx_type_convert(table)),
  type.convert = quote(utils::type.convert(table, as.is = TRUE)),
  readr = quote(suppressMessages(readr::type_convert(table, col_types = readr_types))),
  fread_1thread = quote(fread(csv, nThread = 1, showProgress = FALSE))
)
# The machine is shared: ratios use the fastest run, which moves far less
# than the median under load (a run that meets a full garbage collection
# pays for marking every string of the table); both are printed.
time_cases <- function(cases, env, iterations = 5) {
  do.call(rbind, lapply(names(cases), function(name) {
    gc()
    res <- bench::mark(eval(cases[[name]], env), iterations = iterations, check = FALSE,
                       filter_gc = FALSE, memory = FALSE)
    data.frame(fun = name, min_ms = 1e3 * as.numeric(res$min),
               median_ms = 1e3 * as.numeric(res$median))
  }))
}
results <- time_cases(cases, env)
results$peer_over_quorix <- results$min_ms / results$min_ms[1]
cat(sprintf("\nText table to typed columns (R %s, %s, %d cores), 5 runs each\n", getRversion(),
            R.version$platform, parallel::detectCores()))
print(transform(results, min_ms = round(min_ms, 1), median_ms = round(median_ms, 1),
                peer_over_quorix = sprintf("%.1fx", peer_over_quorix)),
      row.names = FALSE, right = FALSE)

# utils::type.convert() gives up on a date column at its first element and
# returns the text; on the three number columns both read every element.
numbers <- c("precise", "short", "count")
env$numbers <- table[numbers]
by_numbers <- time_cases(list(quorix = quote(qx_type_convert(numbers)),
                              type.convert = quote(utils::type.convert(numbers, as.is = TRUE))), env)
cat(sprintf("number columns only: quorix %.1f ms, type.convert %.1f ms (%.1fx)\n",
            by_numbers$min_ms[1], by_numbers$min_ms[2], by_numbers$min_ms[2] / by_numbers$min_ms[1]))

# ---- exactness: the double columns against qx_parse_double() -------------------
outputs <- lapply(cases, eval, envir = env)
truth <- lapply(table[c("precise", "short")], qx_parse_double)
misread <- vapply(outputs, function(out) {
  sum(vapply(names(truth), function(col) {
    got <- as.numeric(out[[col]])
    sum(!(is.na(got) & is.na(truth[[col]])) & (is.na(got) != is.na(truth[[col]]) |
                                                 got != truth[[col]]), na.rm = TRUE)
  }, 0))
}, 0)
types <- vapply(outputs, function(out) paste(vapply(out, function(v) class(v)[1], ""),
                                             collapse = " "), "")
cat(sprintf("\nDoubles read differently from qx_parse_double() (of %s in two columns):\n",
            format(2 * n, big.mark = ",")))
print(data.frame(fun = names(cases), misread = misread, column_classes = types),
      row.names = FALSE, right = FALSE)

# ---- guessing: full reads per column ------------------------------------------------
guess <- get("guess_column", asNamespace("quorix"))
opts <- list(na = c("", "NA"), trim = TRUE, call = environment(),
             guess_order = c("logical", "double", "date", "datetime"))
passes <- vapply(table, function(col) guess(col, opts)$passes, 0L)
chosen <- qx_col_types(outputs$quorix)
cat("\nFull reads of each column while guessing:\n")
print(data.frame(column = names(table), type = chosen, full_reads = passes), row.names = FALSE,
      right = FALSE)

# bench/results/type_convert.csv: the fastest run per row of the table, and
# each reader's misread doubles.
rows <- data.frame(dataset = sprintf("%s rows x 6 text columns", format(n, big.mark = ",")),
                   fun = sub("^quorix$", "quorix_type_convert", results$fun), n = n,
                   per_item = results$min_ms / 1e3 / n, stringsAsFactors = FALSE)
write_results(rows, "Whole tables of text")
for (i in seq_len(nrow(rows))) note_wrong(rows$fun[i], misread[[results$fun[i]]])
unlink(csv)

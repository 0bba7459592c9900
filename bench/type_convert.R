# Whole tables of text to typed columns: qx_type_convert() against
# utils::type.convert(as.is = TRUE), readr::type_convert() on the same data
# frame, and data.table::fread() reading the same table from a CSV file with
# one thread. Then how many doubles each reads differently from
# qx_parse_double() (correctly rounded). Then wide and text-only tables,
# nycflights13's `flights` read as text (when installed), and the memory each
# conversion allocates against the size of its typed output.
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
    count = sprintf("%d", sample(-1e6:1e6, n, TRUE)),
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

# ---- wide tables, text-only columns, flights ---------------------------------------
set.seed(72)
wide <- as.data.frame(setNames(lapply(seq_len(5000), function(j) {
  switch(j %% 4 + 1,
         sprintf("%.3f", runif(20)), sprintf("%d", sample(1e4, 20)),
         qx_format_date(sample(0:20000, 20)), sample(c("red", "green", "blue"), 20, TRUE))
}), paste0("v", seq_len(5000))), stringsAsFactors = FALSE)
text_only <- as.data.frame(setNames(lapply(1:6, function(j) {
  paste(sample(c("alpha", "beta", "gamma", "delta"), 1e5, TRUE), sample(1e3, 1e5, TRUE))
}), paste0("t", 1:6)), stringsAsFactors = FALSE)
tables <- list(`20 rows x 5,000 columns` = wide, `1e5 rows x 6 text-only columns` = text_only)
if (requireNamespace("nycflights13", quietly = TRUE)) {
  flights <- as.data.frame(nycflights13::flights)
  flights$time_hour <- qx_format_datetime(flights$time_hour)
  # Not as.character(): it gives a lazy vector that makes each string on
  # access, while text read from a file holds its strings.
  flights[] <- lapply(flights, function(v) {
    if (is.character(v)) return(v)
    text <- sprintf(if (is.integer(v)) "%d" else "%.15g", v)
    text[is.na(v)] <- NA
    text
  })
  tables$`flights as text` <- flights
}
side <- do.call(rbind, lapply(names(tables), function(name) {
  env$t <- tables[[name]]
  timed <- time_cases(list(
    quorix = quote(qx_type_convert(t)),
    type.convert = quote(utils::type.convert(t, as.is = TRUE)),
    readr = quote(suppressMessages(readr::type_convert(t, col_types = readr_types)))
  ), env, iterations = 3)
  out <- qx_type_convert(tables[[name]])
  typed <- sum(vapply(out, function(v) as.numeric(object.size(v)), 0) *
                 vapply(out, Negate(is.character), NA))
  allocated <- as.numeric(bench::mark(qx_type_convert(tables[[name]]), iterations = 1,
                                      check = FALSE)$mem_alloc)
  data.frame(table = name, quorix_ms = timed$min_ms[1],
             type.convert_over_quorix = timed$min_ms[2] / timed$min_ms[1],
             readr_over_quorix = timed$min_ms[3] / timed$min_ms[1],
             alloc_mb = allocated / 1e6, typed_mb = typed / 1e6)
}))
# Also the 1e6-row table's memory.
out <- qx_type_convert(table)
side <- rbind(data.frame(
  table = sprintf("%s rows x 6", format(n, big.mark = ",")), quorix_ms = results$min_ms[1],
  type.convert_over_quorix = results$min_ms[2] / results$min_ms[1],
  readr_over_quorix = results$min_ms[3] / results$min_ms[1],
  alloc_mb = as.numeric(bench::mark(qx_type_convert(table), iterations = 1, check = FALSE)$mem_alloc) / 1e6,
  typed_mb = sum(vapply(out, function(v) if (is.character(v)) 0 else as.numeric(object.size(v)), 0)) / 1e6
), side)
cat("\nTables of every shape: fastest of 3 runs; memory allocated by qx_type_convert() against\n",
    "the size of its typed (non-character) output columns\n", sep = "")
print(transform(side, quorix_ms = round(quorix_ms, 1),
                type.convert_over_quorix = sprintf("%.1fx", type.convert_over_quorix),
                readr_over_quorix = sprintf("%.1fx", readr_over_quorix),
                alloc_mb = round(alloc_mb, 1), typed_mb = round(typed_mb, 1)),
      row.names = FALSE, right = FALSE)

# ---- a column of times of day ---------------------------------------------------------
# Guessed as times by both: whole seconds, and with milliseconds (which
# readr's guessed times drop; qx_type_convert() keeps them exactly).
seconds <- round(runif(n, 0, 86400), 3)
clock_text <- function(s, fraction) {
  text <- sprintf("%02d:%02d:%02d", s %/% 3600, s %/% 60 %% 60, floor(s) %% 60)
  if (fraction) text <- paste0(text, sprintf(".%03d", round((s %% 1) * 1000) %% 1000))
  text
}
times <- do.call(rbind, lapply(c(FALSE, TRUE), function(fraction) {
  env$clock <- data.frame(t = clock_text(seconds, fraction), stringsAsFactors = FALSE)
  timed <- time_cases(list(
    quorix = quote(qx_type_convert(clock)),
    readr = quote(suppressMessages(readr::type_convert(clock, col_types = readr_types)))
  ), env)
  ours <- as.numeric(qx_type_convert(env$clock)$t)
  theirs <- as.numeric(suppressMessages(readr::type_convert(env$clock, col_types = readr_types))$t)
  data.frame(column = if (fraction) "hh:mm:ss.fff" else "hh:mm:ss", quorix_ms = timed$min_ms[1],
             readr_ms = timed$min_ms[2], readr_over_quorix = timed$min_ms[2] / timed$min_ms[1],
             readr_values_differing = sum(ours != theirs))
}))
cat(sprintf("\nA column of %s times of day, guessed: fastest of 5 runs\n", format(n, big.mark = ",")))
print(transform(times, quorix_ms = round(quorix_ms, 1), readr_ms = round(readr_ms, 1),
                readr_over_quorix = sprintf("%.1fx", readr_over_quorix)),
      row.names = FALSE, right = FALSE)

# bench/results/type_convert.csv: the fastest run per row of the table, and
# each reader's misread doubles.
rows <- data.frame(dataset = sprintf("%s rows x 6 text columns", format(n, big.mark = ",")),
                   fun = sub("^quorix$", "quorix_type_convert", results$fun), n = n,
                   per_item = results$min_ms / 1e3 / n, stringsAsFactors = FALSE)
write_results(rows, "Whole tables of text")
for (i in seq_len(nrow(rows))) note_wrong(rows$fun[i], misread[[results$fun[i]]])
unlink(csv)

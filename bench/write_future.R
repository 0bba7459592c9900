# Converting and writing a set of files in the workers of the future
# framework: each of `files` CSV files of text (`rows` rows of six columns)
# is read as text, converted with qx_type_convert() under the first file's
# column types and written with qx_write_csv(), sequentially in this process
# and with future.apply::future_lapply() under plan(multisession, workers = 2).
# Prints both times, the start-up of the workers on its own, and whether the
# written files are identical.
# Run from the repository root: Rscript bench/write_future.R [files] [rows]
suppressPackageStartupMessages({
  library(quorix)
  library(future)
  library(future.apply)
})
args <- commandArgs(TRUE)
files <- if (length(args) > 0) as.integer(args[1]) else 8L
rows <- if (length(args) > 1) as.numeric(args[2]) else 2e5

dir <- tempfile("qx-bench-future-")
dir.create(dir)
set.seed(73)
inputs <- file.path(dir, sprintf("in-%02d.csv", seq_len(files)))
for (path in inputs) {
  t <- .POSIXct(1.7e9 + round(runif(rows, 0, 3e7), 3), tz = "UTC")
  qx_write_csv(data.frame(price = round(runif(rows, 0, 1000), 2), x = rnorm(rows), at = t,
                          day = as.Date(t), count = sample(-1e6:1e6, rows, TRUE),
                          note = paste("item", sample(1:999, rows, TRUE))), path)
}
read_text <- function(path) data.table::fread(path, colClasses = "character", na.strings = "")
types <- qx_col_types(qx_type_convert(read_text(inputs[1])))
job <- function(path, types, read_text) {
  out <- sub("in-", "out-", path)
  quorix::qx_write_csv(quorix::qx_type_convert(read_text(path), col_types = types), out,
                       progress = FALSE)
  unname(tools::md5sum(out))
}

sequential_s <- system.time(one_by_one <- lapply(inputs, job, types = types, read_text = read_text))[["elapsed"]]
startup_s <- system.time({
  plan(multisession, workers = 2)
  invisible(future_lapply(1:2, function(i) Sys.getpid()))
})[["elapsed"]]
parallel_s <- system.time(parallel <- future_lapply(inputs, job, types = types,
                                                    read_text = read_text))[["elapsed"]]
plan(future::sequential)
cat(sprintf("%d files x %s rows (R %s, %d cores, load %s)\n", files, format(rows, big.mark = ","),
            getRversion(), parallel::detectCores(), readLines("/proc/loadavg")))
cat(sprintf("sequential %.2f s; 2 multisession workers %.2f s (%.2fx), plus %.2f s to start them; identical files: %s\n",
            sequential_s, parallel_s, sequential_s / parallel_s, startup_s, identical(parallel, one_by_one)))
unlink(dir, recursive = TRUE)

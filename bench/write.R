# Whole tables to CSV files: qx_write_csv() against data.table::fwrite() on
# one and on two threads, readr::write_csv() and utils::write.csv(), on six
# realistic columns (prices with two decimals, random doubles, POSIXct with
# milliseconds, Date, integer, short strings some with quotes and
# delimiters), all values distinct and drawn from 1e4 distinct values. Then
# how many values each writer's file changes when read back (as text with
# readr, then typed exactly with qx_type_convert()), and the memory the
# quorix write allocates in R.
# Run from the repository root: Rscript bench/write.R [rows]
source("bench/common.R")
suppressPackageStartupMessages({
  library(readr)
  library(data.table)
})
options(width = 150)
Sys.setenv(TZ = "UTC")

args <- commandArgs(TRUE)
n <- if (length(args) > 0) as.numeric(args[1]) else 1e6

# Each column drawn from `pool(k)`, k values: all distinct (k = n) or k = 1e4.
make_table <- function(n, distinct) {
  set.seed(72)
  k <- if (distinct) n else 1e4
  words <- c("alpha", "beta", "gamma", "delta", "say \"hi\"", "a, b", "ok", "timeout")
  pick <- function(pool) if (distinct) pool else sample(pool, n, TRUE)
  data.frame(
    price = pick(round(runif(k, 0, 1000), 2)),
    x = pick(rnorm(k) * 10^runif(k, -3, 3)),
    at = .POSIXct(pick(1.7e9 + round(runif(k, 0, 3e7), 3)), tz = "UTC"),
    day = .Date(pick(sample(0:20000, k, TRUE))),
    count = pick(sample(-1e6:1e6, k, TRUE)),
    note = pick(paste(sample(words, k, TRUE), sample(1:999, k, TRUE))),
    stringsAsFactors = FALSE
  )
}

types <- c(price = "double", x = "double", at = "datetime", day = "date", count = "integer",
           note = "character")

# Values of `df` that the file at `path` does not give back: read as text
# (readr keeps quotes and delimiters right), typed exactly by quorix.
changed <- function(df, path) {
  text <- readr::read_csv(path, col_types = cols(.default = "c"), progress = FALSE, lazy = FALSE)
  back <- qx_type_convert(as.data.frame(text), col_types = types)
  sum(vapply(names(df), function(j) {
    a <- unclass(df[[j]])
    b <- unclass(back[[j]])
    attributes(a) <- attributes(b) <- NULL
    sum(!((is.na(a) & is.na(b)) | (!is.na(a) & !is.na(b) & a == b)))
  }, 0))
}

dir <- tempfile("qx-bench-write-")
dir.create(dir)
cases <- list(
  quorix = quote(qx_write_csv(df, file.path(dir, "quorix.csv"), progress = FALSE)),
  fwrite_1thread = quote(fwrite(df, file.path(dir, "fwrite_1thread.csv"), nThread = 1, showProgress = FALSE)),
  fwrite_2threads = quote(fwrite(df, file.path(dir, "fwrite_2threads.csv"), nThread = 2, showProgress = FALSE)),
  readr = quote(readr::write_csv(df, file.path(dir, "readr.csv"), progress = FALSE)),
  write.csv = quote(utils::write.csv(df, file.path(dir, "write.csv.csv"), row.names = FALSE))
)
slow <- c("readr", "write.csv")

tables <- list()
for (distinct in c(TRUE, FALSE)) {
  dataset <- if (distinct) "all distinct" else "1e4 distinct"
  df <- make_table(n, distinct)
  env <- list2env(list(df = df, dir = dir))
  rows <- lapply(names(cases), function(name) {
    gc()
    res <- bench::mark(eval(cases[[name]], env), iterations = if (name %in% slow) 1 else 5,
                       check = FALSE, filter_gc = FALSE, memory = name == "quorix")
    data.frame(dataset = dataset, fun = name, min = as.numeric(res$min),
               median = as.numeric(res$median),
               mem_mib = if (name == "quorix") as.numeric(res$mem_alloc) / 2^20 else NA_real_,
               changed = changed(df, file.path(dir, paste0(name, ".csv"))),
               mib = file.size(file.path(dir, paste0(name, ".csv"))) / 2^20)
  })
  tables[[dataset]] <- do.call(rbind, rows)
}

all <- do.call(rbind, tables)
# The machine is shared: ratios use each case's fastest run.
all$peer_over_quorix <- all$min / ave(all$min, all$dataset, FUN = function(m) m[1])
cat(sprintf("\n%s rows x 6 columns to CSV (R %s, %s, %d cores)\n", format(n, big.mark = ","),
            getRversion(), R.version$platform, parallel::detectCores()))
print(data.frame(dataset = all$dataset, fun = all$fun, min_s = round(all$min, 3),
                 median_s = round(all$median, 3),
                 peer_over_quorix = sprintf("%.2fx", all$peer_over_quorix),
                 changed = all$changed, file_mib = round(all$mib, 1),
                 r_alloc_mib = ifelse(is.na(all$mem_mib), "", sprintf("%.2f", all$mem_mib))),
      row.names = FALSE, right = FALSE)

# The standard results file (times per cell, by the fastest run), with the
# changed values in `wrong`.
out <- data.frame(dataset = all$dataset, fun = all$fun, median = all$min, n = 6 * n)
out$ratio_to_fastest_peer <- NA_real_
out$per_item <- out$median / out$n
write_results(out, "Tables to CSV files")
for (i in seq_len(nrow(all))) note_wrong(all$fun[i], all$changed[i], all$dataset[i])
unlink(dir, recursive = TRUE)

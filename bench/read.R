# CSV files to typed tables: qx_read_csv() against data.table::fread() on
# one thread, vroom (altrep = FALSE) and readr on one thread, utils::read.csv()
# and the way quorix users read files before the reader (fread everything as
# text, then qx_type_convert()), on four files:
#   six columns   prices, 17-digit doubles, date-times with milliseconds,
#                 dates, integers, text with quotes, commas, "" and NA
#   flights       nycflights13::flights (19 columns, NA in many)
#   wide doubles  2,000 x 2,000 random doubles
#   quoted lines  text fields holding LF, CRLF, quotes and commas
# every one written by qx_write_csv(), so that what each reader should give
# back is the table that was written. For each reader: the median of several
# runs, interleaved so that a burst of load on the shared machine falls on
# all readers alike; the values it gets wrong (doubles and date-times bit for
# bit, text exactly, NA and "" told apart; a column read as another type
# counts all its values); what it allocates in R (bench::mark's mem_alloc);
# and the peak resident memory of a fresh Rscript that loads the packages and
# reads the file once.
#
# Run from the repository root: Rscript bench/read.R
# QX_BENCH_SCALE=0.05 shrinks every file (a quick run takes about a minute);
# QX_BENCH_RUNS sets the number of interleaved runs (default 5).
source("bench/common.R")
suppressPackageStartupMessages({
  library(data.table)
})
options(width = 160)
Sys.setenv(TZ = "UTC")

scale <- as.numeric(Sys.getenv("QX_BENCH_SCALE", "1"))
runs <- as.integer(Sys.getenv("QX_BENCH_RUNS", "5"))
stopifnot(is.finite(scale), scale > 0, runs >= 1)
have_reader <- exists("qx_read_csv", envir = asNamespace("quorix"), inherits = FALSE)
if (!have_reader) message("qx_read_csv() is not in this build of quorix: its rows are skipped.")

# ---- the files -----------------------------------------------------------------

six_columns <- function(n) {
  set.seed(81)
  words <- c("alpha", "say \"hi\"", "a, b", "caf\u00e9", "  padded  ", "NA", "x\"\"y", "ok")
  note <- paste(sample(words, n, TRUE), sample(1:999, n, TRUE))
  note[sample(n, n %/% 50)] <- ""
  note[sample(n, n %/% 50)] <- NA
  data.frame(
    price = round(runif(n, 0, 1000), 2),
    x = rnorm(n) * 10^runif(n, -5, 5),
    at = .POSIXct(1.7e9 + round(runif(n, 0, 3e7), 3), tz = "UTC"),
    day = .Date(sample(-3000:20000, n, TRUE)),
    count = sample(-1e6:1e6, n, TRUE),
    note = note,
    stringsAsFactors = FALSE
  )
}

flights <- function(n) {
  if (!requireNamespace("nycflights13", quietly = TRUE)) return(NULL)
  df <- as.data.frame(nycflights13::flights)
  # The file holds the instants; read back they are UTC, as all readers give.
  attr(df$time_hour, "tzone") <- "UTC"
  df[seq_len(min(n, nrow(df))), ]
}

wide_doubles <- function(side) {
  set.seed(82)
  df <- as.data.frame(matrix(rnorm(side * side) * 10^runif(side * side, -3, 3), side, side))
  names(df) <- sprintf("v%04d", seq_len(side))
  df
}

quoted_lines <- function(n) {
  set.seed(83)
  pieces <- c("first line\nsecond line", "windows\r\nline end", "with \"quotes\"\ninside",
              "comma, then\n\nblank line", "one line only")
  data.frame(id = seq_len(n), text = paste(sample(pieces, n, TRUE), seq_len(n)),
             value = round(rnorm(n), 6), stringsAsFactors = FALSE)
}

datasets <- Filter(Negate(is.null), list(
  "six columns" = six_columns(round(1e6 * scale)),
  "flights" = flights(round(336776 * scale)),
  "wide doubles" = wide_doubles(max(20, round(2000 * sqrt(scale)))),
  "quoted lines" = quoted_lines(round(2e5 * scale))
))

dir <- tempfile("qx-bench-read-")
dir.create(dir)
files <- vapply(names(datasets), function(name) {
  path <- file.path(dir, paste0(gsub(" ", "_", name), ".csv"))
  qx_write_csv(datasets[[name]], path, progress = FALSE)
  path
}, "")

# ---- the readers -----------------------------------------------------------------

# One expression per reader, reading `path`; each gives a data frame. vroom
# and readr run on one thread, as fread does, on this shared machine.
readers <- list(
  quorix = quote(qx_read_csv(path, progress = FALSE)),
  fread = quote(data.table::fread(path, nThread = 1, showProgress = FALSE)),
  vroom = quote(vroom::vroom(path, altrep = FALSE, num_threads = 1, progress = FALSE,
                             show_col_types = FALSE)),
  readr = quote(readr::read_csv(path, num_threads = 1, progress = FALSE, show_col_types = FALSE,
                                lazy = FALSE)),
  read.csv = quote(utils::read.csv(path, stringsAsFactors = FALSE)),
  quorix_today = quote(qx_type_convert(data.table::fread(path, colClasses = "character", nThread = 1,
                                                         showProgress = FALSE)))
)
if (!have_reader) readers$quorix <- NULL

# ---- wrong values ----------------------------------------------------------------

# How many values of `written` the table `got` does not give back, and how
# many of its columns came back as another type. Numbers compare as numbers
# (an integer column read as double is right), -0 apart from 0; date-times
# as their seconds; text exactly, NA apart from "".
count_wrong <- function(written, got) {
  got <- as.data.frame(got)
  wrong <- 0
  retyped <- 0L
  for (j in seq_along(written)) {
    a <- written[[j]]
    b <- if (j <= length(got)) got[[j]] else rep(NA, length(a))
    if (length(b) != length(a)) {
      wrong <- wrong + length(a)
      retyped <- retyped + 1L
      next
    }
    same_kind <- (is.character(a) && is.character(b)) ||
      (inherits(a, "Date") && inherits(b, "Date")) ||
      (inherits(a, "POSIXct") && inherits(b, "POSIXct")) ||
      (is.numeric(a) && !is.object(a) && is.numeric(b) && !is.object(b))
    if (!same_kind) {
      wrong <- wrong + length(a)
      retyped <- retyped + 1L
      next
    }
    if (is.character(a)) {
      ok <- (is.na(a) & is.na(b)) | (!is.na(a) & !is.na(b) & a == b)
    } else {
      x <- as.numeric(unclass(a))
      y <- as.numeric(unclass(b))
      ok <- (is.na(x) & is.na(y)) | (!is.na(x) & !is.na(y) & x == y & (x != 0 | 1 / x == 1 / y))
    }
    wrong <- wrong + sum(!ok)
  }
  c(wrong = wrong, retyped = retyped)
}

# ---- peak memory of a fresh process ------------------------------------------------

# The peak resident set of an Rscript that loads quorix, data.table, vroom
# and readr and then reads the file once, less its resident set before the
# read: the memory the read itself needed at its peak, in MiB.
peak_rss <- function(expr, path) {
  code <- sprintf(paste(
    "suppressPackageStartupMessages({library(quorix); library(data.table); library(vroom); library(readr)})",
    "status <- function(key) as.numeric(sub('[^0-9]*([0-9]+).*', '\\\\1', grep(key, readLines('/proc/self/status'), value = TRUE)))",
    "before <- status('^VmRSS')",
    "path <- '%s'",
    "x <- %s",
    "cat(status('^VmHWM') - before, '\\n')", sep = "\n"), path, paste(deparse(expr), collapse = " "))
  script <- tempfile(fileext = ".R")
  writeLines(code, script)
  on.exit(unlink(script))
  out <- suppressWarnings(system2(file.path(R.home("bin"), "Rscript"), script, stdout = TRUE,
                                  stderr = FALSE))
  kib <- suppressWarnings(as.numeric(out[length(out)]))
  if (length(kib) == 1L && is.finite(kib)) kib / 1024 else NA_real_
}

# ---- timing ------------------------------------------------------------------------

rows <- list()
for (name in names(datasets)) {
  path <- files[[name]]
  written <- datasets[[name]]
  env <- list2env(list(path = path))
  cells <- nrow(written) * ncol(written)
  times <- setNames(vector("list", length(readers)), names(readers))
  alloc <- wrong <- retyped <- setNames(rep(NA_real_, length(readers)), names(readers))
  for (run in seq_len(runs)) {
    for (reader in names(readers)) {
      invisible(gc())
      # The first run also measures allocations and checks the values.
      res <- bench::mark(eval(readers[[reader]], env), iterations = 1, check = FALSE,
                         filter_gc = FALSE, memory = run == 1)
      times[[reader]] <- c(times[[reader]], as.numeric(res$median))
      if (run == 1) {
        alloc[[reader]] <- as.numeric(res$mem_alloc) / 2^20
        got <- eval(readers[[reader]], env)
        counts <- count_wrong(written, got)
        wrong[[reader]] <- counts[["wrong"]]
        retyped[[reader]] <- counts[["retyped"]]
        rm(got)
      }
    }
  }
  rss <- vapply(names(readers), function(reader) peak_rss(readers[[reader]], path), 0)
  rows[[name]] <- data.frame(
    dataset = name, fun = names(readers), median = vapply(times, stats::median, 0),
    n = cells, mib = file.size(path) / 2^20, wrong = wrong, retyped = retyped,
    alloc_mib = alloc, peak_rss_mib = rss, stringsAsFactors = FALSE
  )
}
all <- do.call(rbind, rows)
rownames(all) <- NULL
peer <- !startsWith(all$fun, "quorix")
fastest_peer <- ave(ifelse(peer, all$median, Inf), all$dataset, FUN = min)
all$ratio_to_fastest_peer <- fastest_peer / all$median

cat(sprintf("\nCSV files to tables, %d interleaved runs, scale %g (R %s, %s, %d cores)\n", runs, scale,
            getRversion(), R.version$platform, parallel::detectCores()))
print(data.frame(
  dataset = all$dataset, fun = all$fun, file_mib = round(all$mib, 1),
  median_s = signif(all$median, 3), MB_per_s = round(all$mib / all$median, 1),
  fastest_peer_over = sprintf("%.2fx", all$ratio_to_fastest_peer),
  wrong = format(all$wrong, big.mark = ","), retyped_cols = all$retyped,
  r_alloc_mib = round(all$alloc_mib, 1), peak_rss_mib = round(all$peak_rss_mib, 1)
), row.names = FALSE, right = FALSE)

# The standard results file: time per cell, the wrong values in `wrong`.
out <- data.frame(dataset = all$dataset, fun = all$fun, median = all$median, n = all$n,
                  ratio_to_fastest_peer = all$ratio_to_fastest_peer)
out$per_item <- out$median / out$n
write_results(out, "CSV files to tables")
for (i in seq_len(nrow(all))) note_wrong(all$fun[i], all$wrong[i], all$dataset[i])
unlink(dir, recursive = TRUE)

# Shared by the benchmark scripts: runs bench::mark on each dataset, one
# process, and prints one table: dataset, function, median, ratio to the
# fastest peer (>1 means quorix is faster), and per-item time. The same
# figures go to bench/results/<script>.csv, which bench/plot.R draws.
suppressPackageStartupMessages({
  library(bench)
  library(quorix)
})

# `cases` is a named list of expressions (quoted) evaluated in `env`; names
# starting with "quorix" are ours, the others are peers. check = FALSE because
# peers return different shapes (that agreement is the tests' job).
bench_dataset <- function(dataset, cases, n_items, env = parent.frame(), min_iterations = 3) {
  # quorix's cases once before any is timed: the first calls of a process pay
  # for growing its heap, which would land on whichever case runs first (ours,
  # listed first).
  for (name in names(cases)[startsWith(names(cases), "quorix")]) invisible(eval(cases[[name]], env))
  marks <- lapply(names(cases), function(name) {
    expr <- cases[[name]]
    # A full collection first, so that each case pays for collecting its own
    # garbage, not the previous case's.
    invisible(gc())
    res <- bench::mark(eval(expr, env), iterations = min_iterations, check = FALSE,
                       filter_gc = FALSE, memory = FALSE)
    data.frame(dataset = dataset, fun = name, median = as.numeric(res$median),
               stringsAsFactors = FALSE)
  })
  out <- do.call(rbind, marks)
  ours <- startsWith(out$fun, "quorix")
  fastest_peer <- if (any(!ours)) min(out$median[!ours]) else NA_real_
  out$ratio_to_fastest_peer <- fastest_peer / out$median
  out$per_item <- out$median / n_items
  out$n <- n_items
  out
}

print_bench <- function(tables, title) {
  all <- do.call(rbind, tables)
  cat(sprintf("\n%s (R %s, %s, %d cores)\n", title, getRversion(), R.version$platform,
              parallel::detectCores()))
  fmt_time <- function(s) ifelse(s >= 1, sprintf("%.2f s", s),
                          ifelse(s >= 1e-3, sprintf("%.2f ms", s * 1e3),
                          ifelse(s >= 1e-6, sprintf("%.2f us", s * 1e6), sprintf("%.1f ns", s * 1e9))))
  print(data.frame(
    dataset = all$dataset, fun = all$fun, median = fmt_time(all$median),
    per_item = fmt_time(all$per_item),
    vs_fastest_peer = ifelse(is.na(all$ratio_to_fastest_peer), "",
                             sprintf("%.2fx", all$ratio_to_fastest_peer))
  ), row.names = FALSE, right = FALSE)
  write_results(all, title)
  invisible(all)
}

# ---- machine-readable results ------------------------------------------------

# The package each benchmarked expression comes from, by the prefix of its
# case name; anything unlisted is base R.
case_packages <- c(quorix = "quorix", stri = "stringi", utf8 = "utf8", getVDigest = "digest",
                   digest = "digest", base64enc = "base64enc", jsonlite = "jsonlite",
                   openssl = "openssl", data.table = "data.table", fread = "data.table",
                   fwrite = "data.table", lubridate = "lubridate", readr = "readr",
                   clock = "clock", vroom = "vroom")
case_package <- function(fun) {
  prefix <- sub("_.*$", "", fun)
  ifelse(prefix %in% names(case_packages), case_packages[prefix], "base R")
}

# bench/results/<script>.csv for the running script (Rscript bench/<script>.R),
# or <QX_BENCH_STEM>.csv when that is set (two runs of one script).
results_file <- function(title) {
  stem <- Sys.getenv("QX_BENCH_STEM")
  if (nzchar(stem)) return(file.path("bench", "results", paste0(stem, ".csv")))
  script <- sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE))
  stem <- if (length(script)) sub("\\.R$", "", basename(script[1]))
          else gsub("[^a-z0-9]+", "_", tolower(title))
  file.path("bench", "results", paste0(stem, ".csv"))
}

bench_results <- new.env()

write_results <- function(all, title) {
  load <- tryCatch(as.numeric(strsplit(readLines("/proc/loadavg"), " ")[[1]][1]),
                   error = function(e) NA_real_, warning = function(w) NA_real_)
  rows <- data.frame(job = title, dataset = all$dataset, n = all$n,
                     package = case_package(all$fun), expression = all$fun,
                     median_ns_per_element = signif(all$per_item * 1e9, 4),
                     wrong = NA_real_, run_date = format(Sys.Date()), load_avg = load,
                     stringsAsFactors = FALSE)
  bench_results$rows <- rbind(bench_results$rows, rows)
  save_results(title)
}

save_results <- function(title = bench_results$rows$job[1]) {
  file <- results_file(title)
  dir.create(dirname(file), showWarnings = FALSE, recursive = TRUE)
  utils::write.csv(bench_results$rows, file, row.names = FALSE)
}

# Records how many of a case's answers were wrong (out of its `n`), for the
# cases a script checks; `dataset = NULL` marks the case in every dataset.
note_wrong <- function(fun, wrong, dataset = NULL) {
  rows <- bench_results$rows
  hit <- rows$expression == fun & (is.null(dataset) | rows$dataset %in% dataset)
  if (!any(hit)) stop("note_wrong(): no benchmarked case named ", fun)
  rows$wrong[hit] <- wrong
  bench_results$rows <- rows
  save_results()
}

# Time to create `n` new strings of `len` bytes: the floor for any function
# that returns that many fresh strings.
string_floor <- function(n, len) {
  as.numeric(bench::mark(
    sprintf(paste0("%0", len, "d"), seq_len(n)), iterations = 3, check = FALSE, memory = FALSE
  )$median)
}

# Strings of `min_len`..`max_len` ASCII bytes; with `multibyte`, about a fifth
# of the characters are 2-4 byte UTF-8 characters.
random_strings <- function(n, min_len = 8, max_len = 40, multibyte = FALSE) {
  set.seed(42)
  ascii <- c(letters, LETTERS, 0:9, " ")
  wide <- c("\u00e9", "\u00fc", "\u03bb", "\u65e5", "\u20ac", "\U0001F600")
  lens <- sample(min_len:max_len, n, replace = TRUE)
  pool <- if (multibyte) c(rep(ascii, 1), rep(wide, 3)) else ascii
  chars <- sample(pool, sum(lens), replace = TRUE)
  ends <- cumsum(lens)
  starts <- ends - lens + 1
  vapply(seq_len(n), function(i) paste(chars[starts[i]:ends[i]], collapse = ""), "")
}

# Columns that look like real data: 1e6 values holding 1e2, 1e4 or 1e6
# distinct values in random order (dates; ISO date-times at second resolution
# from a day of logs; prices; labels built from a list of 50), through every
# function that formats, hashes, encodes or parses them, against the peers.
# Then the floors: the least R work each result needs, timed in the same run
# (see bench/README.md).
# Run from the repository root: Rscript bench/columns.R
# QX_BENCH_N sets the column length; QX_BENCH_ONLY_QUORIX=1 leaves the peers and the floors out (to compare two
# builds of quorix quickly); QX_BENCH_STEM names the results file instead of
# the script.
Sys.setenv(TZ = "UTC")
source("bench/common.R")
suppressPackageStartupMessages(library(clock))
options(width = 150)

n <- as.numeric(Sys.getenv("QX_BENCH_N", "1e6")) # smaller for a quick try of the script
levels <- c(1e2, 1e4, 1e6)
levels <- levels[levels <= n]
only_quorix <- nzchar(Sys.getenv("QX_BENCH_ONLY_QUORIX"))

# n values drawn from k distinct values of `pool`, each present at least once,
# in random order.
column <- function(pool, k) {
  values <- pool[sample.int(length(pool), k)]
  x <- c(values, values[sample.int(k, n - k, replace = TRUE)])
  x[sample.int(n)]
}
# A pool of at least `size` consecutive steps from `from`, and at least `min`.
span <- function(from, k, min, step = 1) from + step * (seq_len(max(min, 2 * k)) - 1)

labels <- c("ok", "error", "warning", "timeout", "retry", "GET /", "POST /login", "GET /api/users",
            "PUT /api/cart", "DELETE /api/cart", "checkout", "payment accepted", "payment declined",
            "shipped", "delivered", "returned", "refunded", "cancelled", "pending", "on hold",
            "new", "open", "closed", "resolved", "reopened", "low", "medium", "high", "critical",
            "blocker", "Berlin", "Paris", "London", "Madrid", "Rome", "Vienna", "Prague", "Warsaw",
            "Lisbon", "Dublin", "red", "green", "blue", "yellow", "black", "white", "small",
            "large", "premium", "basic")

set.seed(2024)
data <- lapply(setNames(levels, sprintf("%.0e", levels)), function(k) {
  days <- .Date(column(span(as.numeric(as.Date("2024-01-01")), k, 366), k))
  stamps <- .POSIXct(column(span(as.numeric(as.POSIXct("2024-03-01", tz = "UTC")), k, 86400), k),
                     tz = "UTC")
  prices <- column(span(99, k, 1e5) / 100, k)
  ids <- seq_len(k) - 1
  strings <- column(paste(labels[ids %% 50 + 1], ids %/% 50), k)
  list(days = days, stamps = stamps, prices = prices, strings = strings,
       date_text = format(days), stamp_text = format(stamps, "%Y-%m-%dT%H:%M:%SZ"),
       price_text = qx_format_double(prices))
})

as_character_forced <- function(x) {
  s <- as.character(x)
  nchar(s, type = "bytes")
  s
}
vdigest <- digest::getVDigest("xxhash64")

# The timed expressions must agree before they are timed (the hashes differ:
# XXH3 against XXH64, the same family and cost class).
for (d in data) {
  stopifnot(identical(qx_format_date(d$days), d$date_text),
            identical(qx_format_datetime(d$stamps), d$stamp_text),
            identical(as.numeric(qx_parse_double(d$price_text)), d$prices))
}

# The cases of one level; their expressions read `d`, that level's data.
cases <- function() {
  list(
    list("dates", "format", list(
      quorix_format_date = quote(qx_format_date(d$days)),
      format_Date = quote(format(d$days)),
      clock_date_format = quote(date_format(d$days))
    )),
    list("dates", "parse", list(
      quorix_parse_date = quote(qx_parse_date(d$date_text)),
      as.Date = quote(as.Date(d$date_text)),
      clock_date_parse = quote(date_parse(d$date_text))
    )),
    list("date-times", "format", list(
      quorix_format_datetime = quote(qx_format_datetime(d$stamps)),
      format_POSIXct = quote(format(d$stamps, "%Y-%m-%dT%H:%M:%SZ")),
      clock_date_format = quote(date_format(d$stamps, format = "%Y-%m-%dT%H:%M:%SZ"))
    )),
    list("date-times", "parse", list(
      quorix_parse_datetime = quote(qx_parse_datetime(d$stamp_text)),
      quorix_datetime_fields = quote(qx_datetime_fields(d$stamp_text)),
      as.POSIXct_format = quote(as.POSIXct(d$stamp_text, tz = "UTC",
                                           format = "%Y-%m-%dT%H:%M:%SZ")),
      clock_RFC_3339 = quote(sys_time_parse_RFC_3339(d$stamp_text))
    )),
    list("prices", "format", list(
      quorix_format_double = quote(qx_format_double(d$prices)),
      as_character = quote(as_character_forced(d$prices))
    )),
    list("prices", "parse", list(
      quorix_parse_double = quote(qx_parse_double(d$price_text)),
      as.numeric = quote(as.numeric(d$price_text)),
      readr_parse_double = quote(readr::parse_double(d$price_text))
    )),
    list("labels", "hash", list(
      quorix_hash_64 = quote(qx_hash(d$strings)),
      getVDigest_xxhash64 = quote(vdigest(d$strings, serialize = FALSE))
    )),
    # No peer encodes each element of a character vector (they take one raw
    # vector), so this one is compared with its floor only.
    list("labels", "base64", list(
      quorix_encode_base64 = quote(qx_encode_base64(d$strings))
    ))
  )
}

tables <- list()
for (k in names(data)) {
  env <- new.env()
  env$d <- data[[k]]
  for (case in cases()) {
    exprs <- case[[3]]
    if (only_quorix) exprs <- exprs[startsWith(names(exprs), "quorix")]
    dataset <- sprintf("%s %s, %s distinct", case[[1]], case[[2]], k)
    tables[[length(tables) + 1]] <- bench_dataset(dataset, exprs, n, env = env)
  }
}
res <- print_bench(tables, "Real-looking columns (1e6 values)")

# ---- floors ----------------------------------------------------------------

if (!only_quorix) {
  # The floor routines live in a throw-away shared library (bench/floor.c).
  floor_dir <- tempfile("floor")
  dir.create(floor_dir)
  file.copy("bench/floor.c", floor_dir)
  out <- system2(file.path(R.home("bin"), "R"),
                 c("CMD", "SHLIB", "-o", file.path(floor_dir, "floor.so"),
                   file.path(floor_dir, "floor.c")), stdout = TRUE, stderr = TRUE)
  floor_lib <- dyn.load(file.path(floor_dir, "floor.so"))
  floor_call <- function(name, ...) .Call(getNativeSymbolInfo(name, floor_lib), ...)

  # Median of `times` runs, each after a full collection, so that the strings
  # of earlier runs have left R's string cache and every run starts alike.
  after_gc <- function(expr, env, times = 5) {
    median(vapply(seq_len(times), function(i) {
      invisible(gc())
      t <- bench::hires_time()
      eval(expr, env)
      as.numeric(bench::hires_time() - t)
    }, 0))
  }

  # A string result's floor: the same strings, in the same order, made from
  # bytes held outside R. The result is dropped before timing, so each string
  # is new to R's cache on each run (unless the input holds it as well).
  string_case <- function(label, expr, env) {
    held <- floor_call("floor_hold", eval(expr, env))
    invisible(gc())
    c(function_ = label, floor = after_gc(quote(floor_call("floor_strings", held)), environment()),
      quorix = after_gc(expr, env))
  }
  number_case <- function(label, expr, env) {
    values <- eval(expr, env)
    c(function_ = label, floor = after_gc(quote(floor_call("floor_doubles", values)), environment()),
      quorix = after_gc(expr, env))
  }

  # Numeric results first, while the text columns exist; then the text
  # columns go, since they hold the very strings the formatters return (and
  # the pools of the three levels overlap), so that those strings are new to
  # the cache when the formatters and their floors make them.
  floor_rows <- list()
  for (k in names(data)) {
    env <- list2env(data[[k]])
    floor_rows[[length(floor_rows) + 1]] <- cbind(distinct = k, as.data.frame(do.call(rbind, list(
      number_case("qx_parse_date", quote(qx_parse_date(date_text)), env),
      number_case("qx_parse_datetime", quote(qx_parse_datetime(stamp_text)), env),
      number_case("qx_parse_double", quote(qx_parse_double(price_text)), env)))))
  }
  rm(env)
  data <- lapply(data, function(d) d[c("days", "stamps", "prices", "strings")])
  invisible(gc())
  for (k in names(data)) {
    env <- list2env(data[[k]])
    floor_rows[[length(floor_rows) + 1]] <- cbind(distinct = k, as.data.frame(do.call(rbind, list(
      string_case("qx_format_date", quote(qx_format_date(days)), env),
      string_case("qx_format_datetime", quote(qx_format_datetime(stamps)), env),
      string_case("qx_format_double", quote(qx_format_double(prices)), env),
      string_case("qx_hash", quote(qx_hash(strings)), env),
      string_case("qx_encode_base64", quote(qx_encode_base64(strings)), env)))))
  }
  # One string of 64 MiB: base64 of a 48 MiB raw vector.
  set.seed(5)
  buffer <- as.raw(sample(0:255, 48 * 2^20, replace = TRUE))
  held <- floor_call("floor_hold", qx_encode_base64(buffer))
  big <- c(function_ = "qx_encode_base64 (48 MiB raw)",
           floor = after_gc(quote(floor_call("floor_one_string", held)), environment()),
           quorix = after_gc(quote(qx_encode_base64(buffer)), environment()))
  floors <- rbind(do.call(rbind, floor_rows), cbind(distinct = "-", as.data.frame(t(big))))
  floors$floor <- as.numeric(floors$floor)
  floors$quorix <- as.numeric(floors$quorix)
  per <- ifelse(floors$distinct == "-", 1, n)
  cat("\nFloors: the least R work each result needs, after a full collection, same run\n")
  print(data.frame(
    fun = floors$function_, distinct = floors$distinct,
    floor = sprintf("%.1f ns", floors$floor / per * 1e9),
    quorix = sprintf("%.1f ns", floors$quorix / per * 1e9),
    quorix_vs_floor = sprintf("%.2fx", floors$quorix / floors$floor)
  ), row.names = FALSE, right = FALSE)
  cat("(the 48 MiB row is per call, not per element)\n")
  dyn.unload(file.path(floor_dir, "floor.so"))
}

# Oracles and fixtures of the CSV writer and the exact date-time text.

# ---- exact date-time text

# The decimal number of seconds since the epoch that an exact UTC text stands
# for ("1969-12-31T23:59:59.75Z" is "-0.25"): the whole seconds read by the
# parser (a whole number of seconds is exact), the fraction kept as digits.
# Reading it with the correctly rounded qx_parse_double() is reading the text
# as one decimal, seconds and fraction together.
epoch_decimal <- function(text) {
  has_frac <- grepl("\\.[0-9]+Z$", text)
  frac <- ifelse(has_frac, sub("^.*\\.([0-9]+)Z$", "\\1", text), "")
  whole <- as.numeric(qx_parse_datetime(sub("\\.[0-9]+Z$", "Z", text)))
  out <- sprintf("%.0f", whole)
  pos <- has_frac & whole >= 0
  out[pos] <- paste0(out[pos], ".", frac[pos])
  # whole + 0.f = -((|whole| - 1) + (1 - 0.f)); 1 - 0.f takes the nines'
  # complement of every digit but the last, which takes ten's (never 0).
  neg <- which(has_frac & whole < 0)
  for (i in neg) {
    f <- frac[i]
    k <- nchar(f)
    last <- as.integer(substr(f, k, k))
    comp <- paste0(chartr("0123456789", "9876543210", substr(f, 1, k - 1)), 10L - last)
    out[i] <- sprintf("-%.0f.%s", -whole[i] - 1, comp)
  }
  out
}

# The significant digits of a decimal text: "-0.0012300" and "1.23e-3" both
# give "123".
significant_digits <- function(text) {
  d <- gsub("[^0-9]", "", sub("e.*$", "", text))
  d <- sub("^0+", "", d)
  sub("0+$", "", d)
}

# Instants that test the exact text: nanosecond steps past a present-day
# instant, random instants over +-2e9 s, values near the epoch with many
# fraction digits (down to subnormals), and the ends of the range.
exact_instants <- function(n) {
  c(1.5e9 + sample.int(1e9, n) * 1e-9, runif(n, -2e9, 2e9),
    runif(n, -1, 1) * 10^-sample(0:300, n, TRUE), sample(c(-1, 1), n, TRUE) * 2^-sample(1:1074, n, TRUE),
    runif(n, -1.8e14, 1.8e14), 5e-324, -5e-324, 0, -0, 1.8e14, -1.8e14, 1 / 3, -1 / 3, 0.1, -0.1)
}

# ---- tables

# Short texts that stress a CSV writer: delimiters, quotes, line ends, white
# space at either end, the words a reader takes for NA, and non-ASCII text.
CSV_TEXT_PIECES <- c("", "NA", "a", "a,b", "q\"r", "\"", "x\r\ny", "line\nbreak", "c\rd", " lead",
                     "trail ", "\ttab", "caf\u00e9", "\u65e5\u672c", "\U0001F600", ";", "'", "plain")

random_texts <- function(n) {
  vapply(seq_len(n), function(i) paste(sample(CSV_TEXT_PIECES, sample(0:3, 1)), collapse = ""), "")
}

random_doubles <- function(n) {
  x <- c(rnorm(n), runif(n, -1, 1) * 10^sample(-307:307, n, TRUE),
         sample(c(-1, 1), n, TRUE) * 2^-sample(1022:1074, n, TRUE),
         .Machine$double.xmax, -.Machine$double.xmax, NaN, Inf, -Inf, NA, 0, -0, 0.1, 1e21, 1e-7)
  sample(x, n, TRUE)
}

with_na <- function(x, p = 0.1) {
  x[runif(length(x)) < p] <- NA
  x
}

# A random table of every column type the writer takes, with the type that
# qx_type_convert() reads each back as.
random_table <- function(n) {
  df <- data.frame(
    dbl = with_na(random_doubles(n)),
    int = with_na(sample(c(-.Machine$integer.max, .Machine$integer.max, 0L, sample.int(1e6, n, TRUE) - 5e5L), n, TRUE)),
    lgl = with_na(sample(c(TRUE, FALSE), n, TRUE)),
    chr = with_na(random_texts(n)),
    fct = factor(with_na(random_texts(n))),
    day = .Date(with_na(c(sample(-800000:3000000, n - 3, TRUE), -719529, 2932897, -3e6))),
    at = .POSIXct(with_na(sample(exact_instants(n), n)), tz = "UTC"),
    dur = as.difftime(with_na(random_doubles(n)), units = "mins"),
    stringsAsFactors = FALSE
  )
  types <- c(dbl = "double", int = "integer", lgl = "logical", chr = "character", fct = "character",
             day = "date", at = "datetime", dur = "double")
  if (requireNamespace("bit64", quietly = TRUE)) {
    df$big <- bit64::as.integer64(c("9223372036854775807", "-9223372036854775807", "0",
                                    sprintf("%d%09d", sample.int(9e8, n - 3, TRUE), sample.int(1e9, n - 3, TRUE) - 1L)))[sample.int(n)]
    df$big[runif(n) < 0.1] <- NA
    types <- c(types, big = "character")
  }
  list(df = df, types = types)
}

# ---- files

# Runs `fun()` when the frame `env` (a test) ends.
defer_in <- function(fun, env) do.call(base::on.exit, list(bquote(.(fun)()), add = TRUE), envir = env)

# A fresh folder for one test, removed when the test ends.
local_csv_dir <- function(env = parent.frame()) {
  dir <- tempfile("qx-write-")
  dir.create(dir)
  defer_in(function() unlink(dir, recursive = TRUE), env)
  dir
}

# The kind of file at `path` as stat(1) names it ("regular file", "fifo",
# "character special file", "symbolic link"), without following a link.
file_kind <- function(path) system2("stat", c("-c", "%F", shQuote(path)), stdout = TRUE)

# Makes `dir` refuse new files while its files stay writable (chmod for a
# user, the immutable flag for root, whom modes do not stop), undone when the
# test ends; skips the test where neither works.
local_no_new_files <- function(dir, env = parent.frame()) {
  if (Sys.info()[["effective_user"]] == "root") {
    if (system2("chattr", c("+i", shQuote(dir)), stdout = FALSE, stderr = FALSE) != 0) {
      testthat::skip("chattr +i does not work here")
    }
    defer_in(function() system2("chattr", c("-i", shQuote(dir))), env)
  } else {
    Sys.chmod(dir, "555", use_umask = FALSE)
    defer_in(function() Sys.chmod(dir, "755", use_umask = FALSE), env)
  }
  probe <- file.path(dir, "probe")
  if (suppressWarnings(file.create(probe))) {
    unlink(probe)
    testthat::skip("the folder still takes new files")
  }
}

# A small file system of `kib` KiB mounted at a new folder, unmounted when
# the test ends; skips the test where mount is not allowed.
local_small_disk <- function(kib, env = parent.frame()) {
  dir <- tempfile("qx-disk-")
  dir.create(dir)
  ok <- Sys.info()[["sysname"]] == "Linux" &&
    system2("mount", c("-t", "tmpfs", "-o", sprintf("size=%dk", kib), "tmpfs", shQuote(dir)),
            stdout = FALSE, stderr = FALSE) == 0
  if (!ok) {
    unlink(dir, recursive = TRUE)
    testthat::skip("cannot mount a small file system here")
  }
  defer_in(function() {
    system2("umount", shQuote(dir))
    unlink(dir, recursive = TRUE)
  }, env)
  dir
}

# Extreme and fractional day counts for the dates the writer and
# qx_format_date() must write alike.
EXTREME_DAYS <- c(2147483647, 2147483647.5, 2147483647.999, 2147483648, -2147483648, -2147483647.5,
                  -2147483648.5, -2147483649, -0.5, -0.25, 0.75, 2932896.9, -719529.5, NaN, Inf, -Inf, NA)

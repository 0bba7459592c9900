# A short run over every registered entry point (.Call and .External) and the main paths of each
# subsystem, small enough to finish under valgrind in a few minutes. Memory
# errors are valgrind's to report; this script fails only if an entry point
# has no sample call or a call errors where it should give a value.
#   R -d valgrind --vanilla -f tests/valgrind/smoke.R --args <tests/testthat dir>
suppressPackageStartupMessages(library(quorix))

args <- commandArgs(trailingOnly = TRUE)
testthat_dir <- if (length(args) >= 1) args[[1]] else file.path("tests", "testthat")
source(file.path(testthat_dir, "helper-routines.R"))

# ---- every registered entry point, with the sample arguments the tests use

# Every routine registered under `interface` (".Call" or ".External") called
# with its sample arguments from `calls`, made by the helper named `helper`;
# stops when a routine has no sample or a sample no routine. Returns the
# failures, one line each.
call_every_routine <- function(interface, calls, helper) {
  registered <- vapply(getDLLRegisteredRoutines("quorix")[[interface]], `[[`, "", "name")
  no_sample <- setdiff(registered, names(calls))
  if (length(no_sample) > 0) {
    stop(sprintf("no sample call for the %s routine(s): %s; add one to %s()", interface,
                 paste(no_sample, collapse = ", "), helper))
  }
  not_registered <- setdiff(names(calls), registered)
  if (length(not_registered) > 0) {
    stop(sprintf("sample calls for %s routines that are not registered: %s", interface,
                 paste(not_registered, collapse = ", ")))
  }
  failed <- character(0)
  for (name in registered) {
    value <- tryCatch(do.call(interface, c(list(get(name, envir = asNamespace("quorix"))), calls[[name]])),
                      error = function(e) e)
    if (inherits(value, "error")) {
      failed <- c(failed, sprintf("%s: %s", name, conditionMessage(value)))
    }
    cat(sprintf("%-40s %s\n", name, if (inherits(value, "error")) "error" else "ok"))
  }
  failed
}

# The module's entry points (.Call) and the R layer's own routines (.External).
failed <- c(call_every_routine(".Call", representative_calls(), "representative_calls"),
            call_every_routine(".External", representative_ext_calls(), "representative_ext_calls"))

# ---- main paths of each subsystem through the user functions, over lengths
# that cross the block sizes of the vectorised loops and mixing good and bad
# elements

set.seed(20240229)
random_text <- function(n, alphabet) {
  vapply(n, function(k) paste(sample(alphabet, k, replace = TRUE), collapse = ""), "")
}
lengths <- c(0:33, 63:65, 127:129, 255:257, 1000)
bytes <- lapply(lengths, function(n) as.raw(sample.int(256, n, replace = TRUE) - 1L))

check <- function(label, ok) {
  if (!isTRUE(ok)) failed <<- c(failed, label)
  cat(sprintf("%-40s %s\n", label, if (isTRUE(ok)) "ok" else "FAILED"))
}

# UTF-8: valid text of every width, then broken and truncated sequences.
texts <- c(random_text(lengths, c(letters, "\u00e9", "\u20ac", "\U0001F600")), NA)
check("utf8 valid text", all(qx_utf8_valid(texts) %in% c(TRUE, NA)))
broken <- vapply(bytes, function(b) qx_utf8_valid(b), NA)
check("utf8 random bytes", is.logical(broken) && !anyNA(broken))

# Hexadecimal and base64 round trips, every variant.
check("hex round trip", identical(qx_decode_hex(vapply(bytes, qx_encode_hex, "")), bytes))
for (url in c(FALSE, TRUE)) for (pad in c(FALSE, TRUE)) {
  encoded <- vapply(bytes, qx_encode_base64, "", url = url, pad = pad)
  check(sprintf("base64 round trip url=%s pad=%s", url, pad),
        identical(qx_decode_base64(encoded, url = url, pad = pad), bytes))
}
check("hex of text", identical(qx_encode_hex(c("abc", NA)), c("616263", NA)))
check("codec bad input", all(vapply(c(qx_decode_hex(c("0g", "abc")), qx_decode_base64(c("Zm9", "****"))),
                                     is.null, NA)))

# Hashing: every length, both widths, seeded.
for (bits in c(64, 128)) {
  h <- vapply(bytes, qx_hash, "", bits = bits, seed = 7)
  check(sprintf("hash %d bits", bits), !anyNA(h) && all(nchar(h) == bits / 4))
}
check("hash text", identical(qx_hash(c(texts[1:3], NA))[1], qx_hash(charToRaw(texts[1]))))

# Dates and date-times: parse, split into fields, format back.
days <- c(-719528, -1, 0, 19782, 2932896, sample.int(100000, 50) - 50000)
check("date round trip", identical(as.numeric(qx_parse_date(qx_format_date(days))), as.numeric(days)))
secs <- c(0, -1.5, 1709210096.25, 253402300799, runif(50, -1e10, 1e10))
stamps <- qx_format_datetime(secs)
check("datetime round trip", all(abs(as.numeric(qx_parse_datetime(stamps)) - secs) < 1e-3))
fields <- qx_datetime_fields(c("2024-02-29T12:34:56.789+05:30", "2024-W09-4", "1999-365", "bad", NA))
check("datetime fields", !is.null(fields))
check("datetime bad input", all(is.na(qx_parse_date(c("2023-02-29", "2024-13-01", "", NA)))))

# Numbers: shortest text for random doubles parses back to the same doubles;
# long, tiny and huge decimals take the slow exact paths.
x <- c(0, -0, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 0.1, 1 / 3,
       runif(200, -1e6, 1e6), exp(rnorm(200, 0, 300)))
check("double round trip", identical(qx_parse_double(qx_format_double(x)), x))
check("double exponent form", identical(qx_parse_double(qx_format_double(x, exponent = TRUE)), x))
hard <- c(paste0("0.", strrep("9", 800)), paste0("1", strrep("0", 400)), "2.4703282292062327e-324",
          "1e-400", "1e400", "0x1p3", "nan", "-inf", "1_000", "", NA)
check("double hard cases", length(qx_parse_double(hard)) == length(hard))
ints <- c("0", "-2147483647", "2147483647", "2147483648", "+12", "1e3", " 7", NA)
check("integer parse", identical(qx_parse_integer(ints)[1:3], c(0L, -2147483647L, 2147483647L)))

check("info", is.list(qx_info()) || is.character(qx_info()))

# ISO weeks: every day of a few years there and back.
week_days <- as.Date(c(-1000:1000, 19000:19800), origin = "1970-01-01")
weeks <- qx_iso_week(week_days)
check("iso week round trip",
      identical(as.numeric(qx_date_from_iso_week(weeks$year, weeks$week, weeks$day)),
                as.numeric(week_days)))

# Tables: the CSV writer (text, a plain file and gzip, every column kind and
# fixed decimals), read back through type conversion; the locale object.
table <- data.frame(
  d = c(x[1:6], NA), i = c(1L, NA, -3L, 4L, 5L, 6L, 7L), l = c(TRUE, NA, FALSE, TRUE, TRUE, FALSE, NA),
  s = c("a,b", "q\"q", "", NA, "\u00e9", " lead", "x\ny"),
  f = factor(c("u", "v", NA, "u", "v", "u", "w")),
  day = as.Date(days[1:7], origin = "1970-01-01"),
  at = as.POSIXct(secs[1:7], origin = "1970-01-01", tz = "UTC"),
  stringsAsFactors = FALSE
)
text <- qx_format_csv(table, na = "NA")
check("csv text", is.character(text) && length(text) == 1L && !is.na(text))
back <- qx_type_convert(utils::read.csv(text = text, colClasses = "character", na.strings = "NA"),
                        na = "NA")
check("csv read back", identical(back$d, table$d) && identical(back$s, table$s) &&
      identical(back$day, table$day) && identical(as.numeric(back$at), as.numeric(table$at)))
check("csv fixed decimals", is.character(qx_format_csv(table, digits = c(d = 3, at = 2))))
for (ext in c(".csv", ".csv.gz")) {
  path <- tempfile(fileext = ext)
  qx_write_csv(table, path)
  qx_write_csv(table, path, append = TRUE)
  lines <- readLines(if (ext == ".csv") path else gzfile(path))
  check(sprintf("csv file %s", ext), length(lines) >= 2 * nrow(table) + 1)
  unlink(path)
}
check("locale", inherits(qx_locale(decimal_mark = ",", tz = "UTC"), "qx_locale"))

if (length(failed) > 0) {
  stop("smoke run failed:\n", paste(failed, collapse = "\n"))
}
cat("smoke: every entry point and subsystem path ran\n")

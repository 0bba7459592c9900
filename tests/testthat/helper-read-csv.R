# Fixtures and oracles of the CSV reader.

# A file holding exactly the bytes `bytes` (a string or raw vector), removed
# when the calling test ends.
local_bytes_file <- function(bytes, fileext = ".csv", env = parent.frame()) {
  path <- tempfile(fileext = fileext)
  writeBin(if (is.raw(bytes)) bytes else charToRaw(bytes), path)
  withr::defer(unlink(path), envir = env)
  path
}

# Text of the awkward kinds a CSV writer must quote or keep: quotes,
# delimiters, CR, LF, CRLF, non-ASCII, white space around, "NA", "", and NA.
awkward_text <- c("plain", "a \"quoted\" word", "x,y", "line\nbreak", "cr\ronly", "crlf\r\nend",
                  "caf\u00e9 \u6f22\u5b57 \U0001f600", " lead", "trail ", "  ", "NA", "", NA,
                  "\"", ",", "#hash")

# A random table of `n` rows with a column of every type the writer and the
# reader share, drawn from the edge values of each; its types as codes.
random_read_table <- function(n) {
  pick <- function(pool) pool[sample.int(length(pool), n, replace = TRUE)]
  doubles <- c(0.1, -0, 1e308, -1.7976931348623157e308, 5e-324, 2.2250738585072014e-308, NaN, Inf,
               -Inf, NA, 123456789.125, 1 / 3, runif(20, -1e6, 1e6), 2^53 + 2)
  days <- c(0, -719528, 2932896, -1000000, 19782, NA, 3e6, -3e6)
  seconds <- c(0.5, -0.001, 1.234567e9 + 0.125, -2e9 + 1e-6, NA, 1700000000.000001, 253402300799.5)
  table <- data.frame(
    dbl = pick(doubles),
    int = pick(c(0L, -2147483647L, 2147483647L, NA, 42L)),
    lgl = pick(c(TRUE, FALSE, NA)),
    chr = pick(awkward_text),
    day = structure(pick(days), class = "Date"),
    at = as.POSIXct(pick(seconds), origin = "1970-01-01", tz = "UTC"),
    stringsAsFactors = FALSE
  )
  table$big <- bit64::as.integer64(pick(c("9007199254740993", "-9223372036854775807", "0", NA,
                                          "9223372036854775807")))
  list(table = table, types = "dilcDT", big = "integer64")
}

# A table's columns as a plain named list, without its col_types record.
unclass_table <- function(x) {
  out <- unclass(x)
  attributes(out) <- list(names = names(x))
  out
}

#' quorix: fast, exact, vectorised conversions between text and values
#'
#' quorix converts between text and values in native code, one vectorised
#' call at a time: UTF-8 validation, hexadecimal and base64, ISO-8601 dates,
#' date-times and week dates, decimal text to correctly rounded doubles and
#' integers, doubles to their shortest round-trip text or exact fixed
#' decimals, whole tables of text to typed columns, and XXH3 hashing.
#'
#' Every function reads the bytes of its input exactly as stored (no encoding
#' translation), gives `NA` for missing input and for text it cannot convert,
#' and never fails on a bad element: the parsers warn once and list the
#' elements they could not read. The functions, grouped by job:
#'
#' @section Validating text:
#' * [qx_utf8_valid()]: is each string (or a raw vector) well-formed UTF-8?
#'   Compare [validUTF8()] in base R.
#'
#' @section Encodings:
#' * [qx_encode_hex()], [qx_decode_hex()]: bytes (strings, a raw vector or a
#'   list of raw vectors) to hexadecimal text and back.
#' * [qx_encode_base64()], [qx_decode_base64()]: bytes to base64 (standard or
#'   URL-safe alphabet, padded or not) and back; decoding is strict, and the
#'   decoders' lists encode back to the same texts.
#'
#' @section Dates and times:
#' * [qx_parse_date()], [qx_parse_datetime()]: ISO-8601 text to `Date` and
#'   to `POSIXct` in UTC, offsets applied, expanded years included. Compare
#'   [as.Date()] and [as.POSIXct()].
#' * [qx_datetime_fields()]: the fields of each text, offset kept apart.
#' * [qx_format_date()], [qx_format_datetime()]: `Date` and `POSIXct` to
#'   ISO-8601 text, the shortest exact fraction by default.
#' * [qx_iso_week()], [qx_date_from_iso_week()]: dates to ISO-8601 week dates
#'   (week-numbering year, week, weekday) and back. Compare
#'   `format(x, "%G-%V-%u")`.
#'
#' @section Numbers:
#' * [qx_parse_double()]: decimal text to the nearest double, correctly
#'   rounded for any number of digits. Compare [as.numeric()].
#' * [qx_parse_integer()]: decimal text to integers, nothing truncated.
#'   Compare [as.integer()].
#' * [qx_parse_number()]: the first number inside text (`"$1,234.50"`,
#'   `"12%"`), exactly rounded. Compare `readr::parse_number()`.
#' * [qx_parse_integer64()]: decimal text to exact 64-bit integers
#'   (`bit64::integer64`), for identifiers beyond 2^53. Compare
#'   `bit64::as.integer64()`.
#' * [qx_format_double()]: doubles to the shortest text that reads back to
#'   the same double, or to exact fixed decimals with `digits`. Compare
#'   [as.character()] (15 significant digits) and [sprintf()].
#'
#' @section Whole tables and parsing problems:
#' * [qx_type_convert()]: every character column of a data frame (or a
#'   character vector) to logical, integer, double, `Date`, `POSIXct` or
#'   character, guessed or forced; [qx_col_types()] gives the types chosen.
#'   Compare [utils::type.convert()] and `readr::type_convert()`.
#' * [qx_problems()]: the elements a parser or `qx_type_convert()` could not
#'   read, with their positions. Compare `readr::problems()`.
#' * [qx_write_csv()] and [qx_format_csv()]: a data frame to CSV text whose
#'   doubles and date-times read back exactly, written natively in chunks
#'   (gzip for a `.gz` file). Compare `data.table::fwrite()` and
#'   `readr::write_csv()`.
#' * [qx_locale()]: the decimal and grouping marks, time zone and date
#'   formats of a text, taken by the parsers, `qx_type_convert()` and the
#'   writer. Compare `readr::locale()`.
#' * Every parser takes `na` (texts that mean missing) and `trim` (white space
#'   around an element ignored or refused); the number parsers also take
#'   `decimal_mark` and `grouping_mark`, the date-time parser `tz` and
#'   `format`.
#'
#' @section Hashing:
#' * [qx_hash()]: XXH3 hashes of 64 or 128 bits, seeded, as hexadecimal text.
#'
#' @section Build information:
#' * [qx_info()]: version, compiler and the libraries the module was built
#'   with.
#'
#' @seealso `vignette("quorix")` to get started, `vignette("exactness")` on
#'   what exact means here, and `vignette("performance")` for the benchmark
#'   figures.
#' @examples
#' qx_utf8_valid(c("caf\u00e9", NA))
#' qx_parse_double("65264667786276212.001")
#' qx_format_double(0.1 + 0.2)
#' qx_parse_datetime("2024-05-06T12:38:09+05:30")
#' qx_iso_week(as.Date("2021-01-03"))
#' str(qx_type_convert(data.frame(n = c("1.5", "NA"), day = c("2024-01-01", ""))))
#' @useDynLib quorix, .registration = TRUE
"_PACKAGE"

# data.table only lets code whose top environment imports it use its own
# `[` syntax (`dt[a == 9]`, `:=`); everywhere else it falls back to data
# frame indexing. quorix only suggests data.table, and R CMD check runs the
# tests in an environment under this namespace, so the namespace says it is
# aware. quorix's own code never indexes a data.table with `[`.
.datatable.aware <- TRUE

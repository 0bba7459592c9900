#' quorix: fast, exact, vectorised conversions between text and values
#'
#' quorix converts between text and values in native code, one vectorised
#' call at a time: UTF-8 validation, hexadecimal and base64, ISO-8601 dates
#' and date-times, decimal text to correctly rounded doubles and integers,
#' doubles to their shortest round-trip text, and XXH3 hashing.
#'
#' Every function reads the bytes of its input exactly as stored (no encoding
#' translation), gives `NA` for missing input and for text it cannot convert,
#' and never fails on a bad element. The functions, grouped by job:
#'
#' @section Validating text:
#' * [qx_utf8_valid()]: is each string (or a raw vector) well-formed UTF-8?
#'   Compare [validUTF8()] in base R.
#'
#' @section Encodings:
#' * [qx_encode_hex()], [qx_decode_hex()]: bytes to hexadecimal text and
#'   back.
#' * [qx_encode_base64()], [qx_decode_base64()]: bytes to base64 (standard or
#'   URL-safe alphabet, padded or not) and back; decoding is strict.
#'
#' @section Dates and times:
#' * [qx_parse_date()], [qx_parse_datetime()]: ISO-8601 text to `Date` and
#'   to `POSIXct` in UTC, offsets applied. Compare [as.Date()] and
#'   [as.POSIXct()].
#' * [qx_datetime_fields()]: the fields of each text, offset kept apart.
#' * [qx_format_date()], [qx_format_datetime()]: `Date` and `POSIXct` to
#'   ISO-8601 text, the shortest exact fraction by default.
#'
#' @section Numbers:
#' * [qx_parse_double()]: decimal text to the nearest double, correctly
#'   rounded for any number of digits. Compare [as.numeric()].
#' * [qx_parse_integer()]: decimal text to integers, nothing truncated.
#'   Compare [as.integer()].
#' * [qx_format_double()]: doubles to the shortest text that reads back to
#'   the same double. Compare [as.character()] (15 significant digits).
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
#' @useDynLib quorix, .registration = TRUE
"_PACKAGE"
# Sections to add as the functions arrive, each a bullet list like the ones
# above: "Whole data frames" (qx_type_convert()), "What failed to parse"
# (qx_problems()), and the ISO week functions under "Dates and times".

#' quorix: fast, exact, vectorised conversions between text and values
#'
#' quorix converts whole vectors between text and values in native code:
#' UTF-8 validation, hexadecimal and base64, ISO-8601 dates and date-times,
#' numbers from text and doubles to text, XXH3 hashes, CSV files and whole
#' tables of text to typed columns, and tables back to CSV. Text it cannot convert gives `NA` and is
#' listed by [qx_problems()]. The functions, by job:
#'
#' @section Validating text:
#' * [qx_utf8_valid()]: is each string, or a raw vector, well-formed UTF-8?
#'
#' @section Encodings:
#' * [qx_encode_hex()], [qx_decode_hex()]: bytes to hexadecimal text and back.
#' * [qx_encode_base64()], [qx_decode_base64()]: bytes to base64 text and back.
#'
#' @section Dates and times:
#' * [qx_parse_date()]: text to `Date`.
#' * [qx_parse_datetime()]: text to `POSIXct`, in any time zone.
#' * [qx_parse_time()]: text to times of day (`hms`).
#' * [qx_datetime_fields()]: the fields of each date-time text, offset apart.
#' * [qx_format_date()]: `Date` to ISO-8601 text, or text in a format.
#' * [qx_format_datetime()]: `POSIXct` to ISO-8601 text, or text in a format,
#'   in any time zone.
#' * [qx_iso_week()], [qx_date_from_iso_week()]: dates to ISO-8601 week dates
#'   and back.
#'
#' @section Numbers:
#' * [qx_parse_double()]: decimal text to correctly rounded doubles.
#' * [qx_parse_integer()]: decimal text to integers.
#' * [qx_parse_number()]: the first number inside each text.
#' * [qx_parse_integer64()]: decimal text to exact 64-bit integers.
#' * [qx_format_double()]: doubles to shortest round-trip or fixed decimal
#'   text.
#'
#' @section Whole tables and parsing problems:
#' * [qx_read_csv()]: a CSV file straight to typed columns.
#' * [qx_type_convert()]: every text column of a data frame to its type.
#' * [qx_col()], [qx_col_types()]: a column's type, format and zone; the types
#'   a conversion chose.
#' * [qx_problems()]: the elements a parser could not read.
#' * [qx_write_csv()], [qx_format_csv()]: a table to CSV text that reads back
#'   exactly.
#' * [qx_col_types_arrow()], [qx_col_types_duckdb()], [qx_col_types_spark()],
#'   [qx_col_types_readr()]: the types a conversion chose, for other engines.
#' * [qx_locale()]: the marks, time zone, formats, month and weekday names and
#'   encoding of a text.
#'
#' @section Hashing:
#' * [qx_hash()]: XXH3 hashes of 64 or 128 bits.
#'
#' @section Build information:
#' * [qx_info()]: version, compiler and libraries of the native module.
#'
#' @seealso `vignette("quorix")`, the tour of every job next to base R;
#'   `vignette("exactness")` and `vignette("performance")`.
#' @examples
#' qx_parse_double("65264667786276212.001")
#' qx_format_double(0.1 + 0.2)
#' qx_parse_datetime("2024-05-06T12:38:09+05:30")
#' @useDynLib quorix, .registration = TRUE
"_PACKAGE"

# data.table only lets code whose top environment imports it use its own
# `[` syntax (`dt[a == 9]`, `:=`); everywhere else it falls back to data
# frame indexing. quorix only suggests data.table, and R CMD check runs the
# tests in an environment under this namespace, so the namespace says it is
# aware. quorix's own code never indexes a data.table with `[`.
.datatable.aware <- TRUE

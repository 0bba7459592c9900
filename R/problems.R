#' Elements that failed to parse
#'
#' The parsers ([qx_parse_double()], [qx_parse_integer()],
#' [qx_parse_integer64()], [qx_parse_number()], [qx_parse_date()],
#' [qx_parse_datetime()] and [qx_datetime_fields()]), the decoders
#' ([qx_decode_hex()], [qx_decode_base64()]) and [qx_type_convert()] give `NA`
#' (or `NULL`) for an element they cannot read, warn once (a condition of
#' class `quorix_warning_parse`) and attach the list of such elements to their
#' result. `qx_problems()` reads that list back.
#'
#' Elements that are `NA`, or whose text is one of the parser's `na` strings,
#' are missing values, not failures, and are never listed.
#'
#' The list is an attribute of the result, so operations that drop attributes
#' (subsetting, arithmetic, `c()`) drop it too: call `qx_problems()` on the
#' value the parser returned.
#'
#' @param x The result of a quorix parser.
#' @return A data frame with one row per failed element, in the order of the
#'   input, with the columns of `readr::problems()` under quorix's names:
#'   `index` (its position in the parser's input, an integer, or a double for
#'   positions beyond 2^31 - 1), `expected` (what the element should have
#'   been: `"a double"`, `"an integer"`, `"a number"`, `"a date in ISO
#'   8601"`, `"a date like %d/%m/%Y"`, `"a date-time in ISO 8601 in
#'   America/New_York"`, `"base64 text"`, ...) and `text` (the element as
#'   given, before any trimming). For the result of [qx_type_convert()], a
#'   last column `column` names the column of each element (`index` is then
#'   its row), column by column. A data frame with no rows when every element
#'   parsed or `x` carries no report.
#' @seealso `readr::problems()`, which does the same for readr's parsers;
#'   [suppressWarnings()] or [withCallingHandlers()] to silence or catch the
#'   warning (class `quorix_warning_parse`).
#' @export
#' @examples
#' x <- suppressWarnings(qx_parse_double(c("1.5", "1,5", "", "NA", "abc")))
#' x
#' qx_problems(x)
#' qx_problems(qx_parse_double("2.5"))
qx_problems <- function(x) {
  problems <- attr(x, "problems", exact = TRUE)
  if (is.null(problems)) new_problems() else problems
}

#' Parse decimal text into doubles
#'
#' Converts each element of a character vector to the double nearest to the
#' decimal number it writes (ties to even), exactly as IEEE 754 requires,
#' whatever the number of digits. `as.numeric()` is not correctly rounded for
#' every input; `qx_parse_double()` is, and it is several times faster.
#'
#' Accepted text: an optional sign (`+` or `-`), decimal digits with an
#' optional decimal mark (at least one digit overall, as in `"5."` or `".5"`),
#' and an optional exponent (`e` or `E`, an optional sign, digits). The words
#' `inf`, `infinity` and `nan` in any letter case, with an optional sign, are
#' also accepted. Grouping marks ("thousands separators") only with
#' `grouping_mark`; [qx_parse_number()] reads numbers inside other text.
#'
#' @section Options shared by the parsers:
#' [qx_parse_double()], [qx_parse_integer()], [qx_parse_date()],
#' [qx_parse_datetime()] and [qx_datetime_fields()] take `na` and `trim` with
#' the same meaning and defaults, and report failures the same way: elements
#' that are neither `NA` nor one of `na` and do not parse give `NA`, one
#' warning of class `quorix_warning_parse` says how many and shows the first
#' five (position and text), and [qx_problems()] on the result lists them all.
#' All of it is done in one native pass over the elements.
#'
#' @param x A character vector.
#' @param na A character vector of texts that mean a missing value (default
#'   `c("", "NA")`). They give `NA` and are not failures, even when they would
#'   parse (such as `"-999"`). `character(0)` makes every text count.
#' @param trim `TRUE` (the default) to ignore white space around each element
#'   (space, tab, line feed, vertical tab, form feed, carriage return); `FALSE`
#'   to refuse elements with white space at either end.
#' @param decimal_mark `"."` (the default) or `","`: the character between the
#'   integer and the fraction digits. With `","`, `"1,5"` reads as exactly the
#'   double nearest to 1.5, correctly rounded like any other text, and text
#'   with a `"."` fails. The mark is the parser's own, so it costs nothing.
#' @param grouping_mark `""` (the default) for none, or the one character
#'   that groups the digits of the whole part, such as `","` in
#'   `"1,234,567.5"`: any character (a code point in UTF-8) that is not part
#'   of a number's own text, so not a digit, a letter (the `e` of exponents,
#'   the letters of `inf` and `nan`), a sign (`+`, `-`, the minus sign
#'   U+2212, a dash, a parenthesis) or the decimal mark. The no-break spaces
#'   U+00A0 and U+202F of French texts and the apostrophe U+2019 of Swiss
#'   ones qualify. Marks are accepted only between digits of the whole
#'   part, in groups of three after a first group of one to three digits:
#'   `"1,234"` and `"-12,345,678"` read, `"12,34"`, `"1234,567"` and `",5"`
#'   fail, so text written with a decimal comma is never misread as
#'   thousands. A number without marks reads as before. The value is the
#'   correctly rounded value of the digits, exactly as without marks.
#' @return A double vector as long as `x`, with the names of `x`. `NA` where
#'   an element is `NA`, one of `na`, or not a complete number (such as
#'   `"1.5x"`, `"0x10"` or `"nan(1)"`). Numbers too large for a double give
#'   `Inf` or `-Inf`, numbers too small give `0` (with the sign of the text);
#'   `"nan"` gives `NaN`, not `NA`. Failures are listed by [qx_problems()].
#' @section Errors and warnings:
#' An argument of the wrong type or value is an error of class
#' `quorix_error_arg` (and `quorix_error`). Text that does not parse is never
#' an error: it gives a warning of class `quorix_warning_parse` (and
#' `quorix_warning`).
#' @seealso [qx_parse_integer()] for integers, [qx_format_double()] for the
#'   way back, [qx_problems()] for the failures; [as.numeric()] in base R and
#'   `readr::parse_double()`.
#' @export
#' @examples
#' qx_parse_double(c("3.14", " -2.5e-3 ", "+7", ".5", "1e400", "NaN", NA))
#'
#' # Correctly rounded: an exact tie between two doubles goes to the even one,
#' # and digits far beyond the 17th still count.
#' qx_parse_double("9007199254740993") == 2^53
#' qx_parse_double("9007199254740993.0000000000000000001") == 2^53 + 2
#'
#' # Missing-value texts, strict white space, a decimal comma
#' qx_parse_double(c("1", "-999", "n/a"), na = c("-999", "n/a"))
#' x <- qx_parse_double(c("1", " 2 ", "three"), trim = FALSE)
#' qx_problems(x)
#' qx_parse_double(c("1,5", "-0,25"), decimal_mark = ",")
#' qx_parse_double(c("1,234,567.5", "12,34"), grouping_mark = ",")
qx_parse_double <- function(x, na = c("", "NA"), trim = TRUE, decimal_mark = ".",
                            grouping_mark = "") {
  check_character(x)
  check_na_strings(na)
  check_flag(trim)
  check_decimal_mark(decimal_mark)
  check_grouping_mark(grouping_mark, decimal_mark)
  parse_text(x, "double", na, trim, environment(), "doubles", decimal_mark, grouping_mark)
}

#' Parse decimal text into integers
#'
#' Converts each element of a character vector to an R integer. The text
#' must be an optional sign (`+` or `-`) followed by decimal digits only
#' (leading zeros are allowed). Nothing is rounded or truncated: text with a
#' decimal point or an exponent, and values outside R's integer range, fail.
#'
#' `na`, `trim` and the report of failures work as for every quorix parser
#' (see [qx_parse_double()]).
#'
#' @inheritParams qx_parse_double
#' @return An integer vector as long as `x`, with the names of `x`. `NA` for
#'   `NA` and `na` elements, for malformed ones and for values outside
#'   -2147483647 to 2147483647 (-2147483648 is R's integer `NA`); the last two
#'   are failures, listed by [qx_problems()].
#' @inheritSection qx_parse_double Errors and warnings
#' @seealso [qx_parse_double()], [qx_problems()]; [as.integer()] in base R,
#'   which truncates `"1.9"` to 1 where this function fails, and
#'   `readr::parse_integer()`.
#' @export
#' @examples
#' qx_parse_integer(c("42", " -7 ", "+007", NA, ""))
#' qx_parse_integer("1,234,567", grouping_mark = ",")
#' x <- qx_parse_integer(c("1.0", "1e3", "2147483648"))
#' qx_problems(x)
qx_parse_integer <- function(x, na = c("", "NA"), trim = TRUE, grouping_mark = "") {
  check_character(x)
  check_na_strings(na)
  check_flag(trim)
  check_grouping_mark(grouping_mark)
  parse_text(x, "integer", na, trim, environment(), "integers", grouping_mark = grouping_mark)
}

#' Parse decimal text into doubles
#'
#' Converts each element of a character vector to the double nearest to the
#' decimal number it writes (ties to even), exactly as IEEE 754 requires,
#' whatever the number of digits. `as.numeric()` is not correctly rounded for
#' every input; `qx_parse_double()` is, and it is several times faster.
#'
#' Accepted text, after leading and trailing whitespace (space, tab, newline,
#' vertical tab, form feed, carriage return) is trimmed: an optional sign
#' (`+` or `-`), decimal digits with an optional `.` (at least one digit
#' overall, as in `"5."` or `".5"`), and an optional exponent (`e` or `E`, an
#' optional sign, digits). The words `inf`, `infinity` and `nan` in any letter
#' case, with an optional sign, are also accepted.
#'
#' @param x A character vector.
#' @return A double vector of the same length, with the names of `x`.
#'   Elements that are `NA`, empty or not a complete number (such as `"1.5x"`,
#'   `"1,5"`, `"0x10"` or `"nan(1)"`) give `NA`. Numbers too large for a double
#'   give `Inf` or `-Inf`, numbers too small give `0` (with the sign of the
#'   text); `"nan"` gives `NaN`, not `NA`.
#' @seealso [qx_parse_integer()]; [as.numeric()] in base R.
#' @export
#' @examples
#' qx_parse_double(c("3.14", " -2.5e-3 ", "+7", ".5", "1e400", "NaN", "abc", NA))
#'
#' # Correctly rounded: an exact tie between two doubles goes to the even one,
#' # and digits far beyond the 17th still count.
#' qx_parse_double("9007199254740993") == 2^53
#' qx_parse_double("9007199254740993.0000000000000000001") == 2^53 + 2
qx_parse_double <- function(x) {
  check_character(x)
  out <- .Call(quorix_parse_double, x)
  names(out) <- names(x)
  out
}

#' Parse decimal text into integers
#'
#' Converts each element of a character vector to an R integer. The text,
#' after leading and trailing whitespace is trimmed, must be an optional sign
#' (`+` or `-`) followed by decimal digits only (leading zeros are allowed).
#' Nothing is rounded or truncated: text with a decimal point or an exponent,
#' and values outside R's integer range, give `NA`.
#'
#' @param x A character vector.
#' @return An integer vector of the same length, with the names of `x`. `NA`
#'   for `NA`, empty or malformed elements and for values outside
#'   -2147483647 to 2147483647 (-2147483648 is R's integer `NA`).
#' @seealso [qx_parse_double()]; [as.integer()] in base R, which truncates
#'   `"1.9"` to 1 where this function gives `NA`.
#' @export
#' @examples
#' qx_parse_integer(c("42", " -7 ", "+007", "1.0", "1e3", "2147483648", NA))
qx_parse_integer <- function(x) {
  check_character(x)
  out <- .Call(quorix_parse_integer, x)
  names(out) <- names(x)
  out
}

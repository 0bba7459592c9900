#' Format doubles as their shortest round-trip text
#'
#' Gives each number the shortest decimal text that reads back to exactly the
#' same double; of several such texts, the one closest to the exact binary
#' value (an exact tie goes to the even digit). `0.1` gives `"0.1"`, `1/3`
#' gives `"0.3333333333333333"`, while `as.character()` and `format()` round to
#' 15 significant digits (which does not round-trip) and `sprintf("%.17g")`
#' often writes more digits than needed (`"0.10000000000000001"`).
#'
#' Numbers from `0.000001` up to (not including) `1e21` are written in plain
#' positional form; others, and all numbers when `exponent = TRUE`, in
#' exponent form such as `"1e+21"`, `"1.5e-7"` or `"5e-324"`. Negative zero
#' keeps its sign (`"-0"`). Infinities give `"Inf"` and `"-Inf"`, `NaN` gives
#' `"NaN"` and `NA` gives `NA`.
#'
#' With `digits`, each number is written instead with exactly that many
#' digits after the decimal point, rounded from its exact binary value (ties
#' to even), like `sprintf("%.*f", digits, x)` on a C library that rounds
#' exactly: `qx_format_double(0.125, digits = 2)` is `"0.12"`, and
#' `qx_format_double(0.1, digits = 20)` shows the binary value,
#' `"0.10000000000000000555"`. Every integer digit is written, never an
#' exponent. 1074 digits show any double exactly, so that is the largest
#' `digits`.
#'
#' [qx_parse_double()] reads every text this function writes.
#'
#' @param x A double or integer vector (integers are converted to double),
#'   also with a class that leaves its values plain numbers, such as `ts`
#'   or `AsIs` (the class is dropped, the names kept).
#' @param exponent `TRUE` to write every number in exponent form, including
#'   zero (`"0e+0"`).
#' @param point_zero `TRUE` to append `".0"` to numbers written as plain
#'   integers (`"100.0"`, `"0.0"`), so the text reads as a floating-point
#'   number in languages that distinguish the two. No effect on the exponent
#'   form.
#' @param digits `NULL` (the default) for the shortest round-trip text, or a
#'   whole number from 0 to 1074: the number of digits after the decimal
#'   point (0 writes no point). Cannot be combined with `exponent` or
#'   `point_zero`.
#' @return A character vector as long as `x`, with the names of `x`. `NA`
#'   gives `NA`; `NaN`, `Inf` and `-Inf` give `"NaN"`, `"Inf"` and `"-Inf"`.
#' @section Errors:
#' An argument of the wrong type or value is an error of class
#' `quorix_error_arg`. Dates, date-times, durations, factors and `integer64`
#' vectors are refused with a pointer to the right conversion: format dates
#' with [qx_format_date()] and date-times with [qx_format_datetime()].
#' @seealso [qx_parse_double()] for the way back; [format()], [sprintf()] and
#'   [formatC()] in base R.
#' @export
#' @examples
#' qx_format_double(c(0.1, 1/3, 100, 1e21, 1e-7, -0, NA, NaN, -Inf))
#' qx_format_double(c(100, 0.25), exponent = TRUE)
#' qx_format_double(c(100, 0.25), point_zero = TRUE)
#' # Shortest, yet exact: the text reads back to the same double
#' x <- c(0.1 + 0.2, 1/3, 2^-1074)
#' qx_format_double(x)
#' identical(as.numeric(qx_format_double(x)), x)
#'
#' # Fixed decimals, exactly rounded
#' qx_format_double(c(a = 0.125, b = 2.5, c = -0.001, d = NA), digits = 2)
#' qx_format_double(1e21, digits = 0)
qx_format_double <- function(x, exponent = FALSE, point_zero = FALSE, digits = NULL) {
  check_double_input(x)
  check_flag(exponent)
  check_flag(point_zero)
  out <- if (is.null(digits)) {
    .Call(quorix_format_double, as.double(unclass(x)), as.integer(exponent) + 2L * point_zero)
  } else {
    check_fixed_digits(digits, exponent, point_zero)
    format_fixed(as.double(unclass(x)), as.integer(digits), environment())
  }
  names(out) <- names(x)
  out
}

# Fixed decimals: the exact value rounded half to even to `digits` decimals,
# "NaN", "Inf" and "-Inf" for the others, NA for NA.
format_fixed <- function(x, digits, call) {
  .External(quorix_ext_format_fixed, call, x, list(digits = digits))
}

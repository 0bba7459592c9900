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
#' @param x A double vector (integer vectors are converted to double).
#' @param exponent `TRUE` to write every number in exponent form, including
#'   zero (`"0e+0"`).
#' @param point_zero `TRUE` to append `".0"` to numbers written as plain
#'   integers (`"100.0"`, `"0.0"`), so the text reads as a floating-point
#'   number in languages that distinguish the two. No effect on the exponent
#'   form.
#' @return A character vector of the same length as `x`, with its names.
#' @export
#' @examples
#' qx_format_double(c(0.1, 1/3, 100, 1e21, 1e-7, -0, NA, NaN, -Inf))
#' qx_format_double(c(100, 0.25), exponent = TRUE)
#' qx_format_double(c(100, 0.25), point_zero = TRUE)
#' # Shortest, yet exact: the text reads back to the same double
#' x <- c(0.1 + 0.2, 1/3, 2^-1074)
#' qx_format_double(x)
#' identical(as.numeric(qx_format_double(x)), x)
qx_format_double <- function(x, exponent = FALSE, point_zero = FALSE) {
  if (!is.double(x) && !is.integer(x)) {
    stop_arg("x", sprintf("a double or integer vector, not %s", describe_type(x)))
  }
  check_flag(exponent, "exponent")
  check_flag(point_zero, "point_zero")
  out <- .Call(quorix_format_double, as.double(x), as.integer(exponent) + 2L * point_zero)
  names(out) <- names(x)
  out
}

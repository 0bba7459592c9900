#' Parse decimal text into 64-bit integers
#'
#' Converts each element of a character vector to a `bit64::integer64`
#' exactly: identifiers and counts beyond 2^53, which a double would round
#' (`"1234567890123456789"` and `"1234567890123456790"` are the same double),
#' keep every digit. The text must be an optional sign (`+` or `-`) followed
#' by decimal digits only (leading zeros are allowed); text with a decimal
#' point or an exponent, and values outside -9223372036854775807 to
#' 9223372036854775807 (-9223372036854775808 is bit64's `NA`), fail.
#'
#' `na`, `trim` and the report of failures work as for every quorix parser
#' (see [qx_parse_double()]).
#'
#' @inheritParams qx_parse_double
#' @return A `bit64::integer64` vector as long as `x`, with the names of `x`.
#'   `NA` for `NA` and `na` elements and for failures, which are listed by
#'   [qx_problems()].
#' @section Errors and warnings:
#' Needs the bit64 package: without it the call is an error of class
#' `quorix_error_package` (and `quorix_error`). Arguments of the wrong type
#' are errors of class `quorix_error_arg`; elements that fail give one
#' warning of class `quorix_warning_parse`.
#' @seealso [qx_parse_integer()] for R's 32-bit integers, [qx_problems()];
#'   `bit64::as.integer64()`, which also rounds text such as `"1.5"`.
#' @export
#' @examples
#' if (requireNamespace("bit64", quietly = TRUE)) {
#'   x <- qx_parse_integer64(c("1234567890123456789", "1234567890123456790", " -7 ", NA))
#'   x
#'   x[1] == x[2]
#'   qx_problems(suppressWarnings(qx_parse_integer64(c("1.5", "9223372036854775808"))))
#' }
qx_parse_integer64 <- function(x, na = c("", "NA"), trim = TRUE) {
  check_character(x)
  check_na_strings(na)
  check_flag(trim)
  check_installed("bit64", "to make integer64 vectors", environment())
  res <- .External(quorix_ext_parse_integer64, x, na, trim)
  value <- res[[1]]
  failed <- res[[2]]
  if (length(x) <= .Machine$integer.max) failed <- as.integer(failed)
  class(value) <- "integer64"
  value <- report_problems(value, failed, x[failed], environment(), "64-bit integers")
  names(value) <- names(x)
  value
}

# A package a function needs but quorix only suggests: an error of class
# quorix_error_package when it is not installed.
check_installed <- function(package, why, call) {
  if (!requireNamespace(package, quietly = TRUE)) {
    rlang::abort(sprintf("The %s package is needed %s. Install it with install.packages(\"%s\").",
                         package, why, package),
                 class = c("quorix_error_package", "quorix_error"), call = call)
  }
}

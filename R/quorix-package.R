#' quorix: fast, exact, vectorised conversions between text and values
#'
#' quorix converts between text and values in native code, one vectorised
#' call at a time: UTF-8 validation, hexadecimal and base64, ISO-8601 dates
#' and date-times, decimal text to correctly rounded doubles and integers,
#' doubles to their shortest round-trip text, and XXH3 hashing.
#'
#' Every function reads the bytes of its input exactly as stored (no encoding
#' translation), gives `NA` for missing input and for text it cannot convert,
#' and never fails on a bad element.
#'
#' @keywords internal
#' @useDynLib quorix, .registration = TRUE
"_PACKAGE"

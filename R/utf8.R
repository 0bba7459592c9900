#' Validate UTF-8
#'
#' Tells whether bytes are well-formed UTF-8 as Unicode defines it: no
#' overlong forms, no surrogates (U+D800 to U+DFFF), nothing above U+10FFFF and
#' no truncated sequence at the end. The bytes are read as stored, whatever
#' encoding R has marked the strings with.
#'
#' @param x A character vector (each element is checked) or a raw vector
#'   (checked as one byte string).
#' @return A logical vector: one value per element of a character vector (`NA`
#'   for `NA`), with the names of `x`, or a single value for a raw vector.
#' @section Errors:
#' An `x` that is neither character nor raw is an error of class
#' `quorix_error_arg`.
#' @seealso [qx_encode_hex()] to look at the bytes; [validUTF8()] and
#'   [iconv()] in base R, `utf8::utf8_valid()`.
#' @export
#' @examples
#' qx_utf8_valid(c("plain", "caf\u00e9", NA))
#' qx_utf8_valid(as.raw(c(0xC0, 0x80)))  # overlong form of NUL
#' qx_utf8_valid(as.raw(c(0xED, 0xA0, 0x80)))  # a surrogate
qx_utf8_valid <- function(x) {
  check_text_or_raw(x)
  out <- .Call(quorix_utf8_valid, x)
  if (is.character(x)) names(out) <- names(x)
  out
}

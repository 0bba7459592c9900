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
#'   for `NA`), or a single value for a raw vector.
#' @seealso [validUTF8()] in base R.
#' @export
#' @examples
#' qx_utf8_valid(c("plain", "caf\u00e9", NA))
#' qx_utf8_valid(as.raw(c(0xC0, 0x80)))  # overlong form of NUL
#' qx_utf8_valid(as.raw(c(0xED, 0xA0, 0x80)))  # a surrogate
qx_utf8_valid <- function(x) {
  check_text_or_raw(x)
  .Call(quorix_utf8_valid, x)
}

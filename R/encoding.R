#' Encode bytes as hexadecimal or base64 text
#'
#' `qx_encode_hex()` writes two hexadecimal digits per byte, high nibble
#' first. `qx_encode_base64()` writes base64 (RFC 4648) in the standard
#' alphabet (`+` and `/`) or the URL and file-name safe one (`-` and `_`),
#' with or without `=` padding. The bytes of each string are encoded as
#' stored, whatever encoding R has marked the string with.
#'
#' @param x A character vector (each element is encoded) or a raw vector
#'   (encoded as one byte string).
#' @param upper `TRUE` for upper-case digits `A`-`F`, `FALSE` for lower case.
#' @param url `TRUE` for the URL-safe alphabet, `FALSE` for the standard one.
#' @param pad `TRUE` to complete the last group of four characters with `=`,
#'   `FALSE` to leave the padding out.
#' @return A character vector: one text per element of a character vector
#'   (`NA` for `NA`, `""` for `""`), or a single text for a raw vector. A text
#'   longer than R's limit of 2^31 - 1 bytes is an error.
#' @seealso [qx_decode_hex()] and [qx_decode_base64()] for the way back.
#' @export
#' @examples
#' qx_encode_hex(c("hello", NA, ""))
#' qx_encode_hex(as.raw(c(0, 127, 255)), upper = TRUE)
#' qx_encode_base64("hello")
#' qx_encode_base64(as.raw(c(0xFB, 0xFF)), url = TRUE, pad = FALSE)
qx_encode_hex <- function(x, upper = FALSE) {
  check_text_or_raw(x)
  check_flag(upper, "upper")
  .Call(quorix_encode, x, 0L, as.integer(upper))
}

#' @rdname qx_encode_hex
#' @export
qx_encode_base64 <- function(x, url = FALSE, pad = TRUE) {
  check_text_or_raw(x)
  check_flag(url, "url")
  check_flag(pad, "pad")
  .Call(quorix_encode, x, 1L, base64_flags(url, pad))
}

#' Decode hexadecimal or base64 text to bytes
#'
#' `qx_decode_hex()` reads two hexadecimal digits per byte, in either case.
#' `qx_decode_base64()` reads base64 (RFC 4648) in the standard or the URL-safe
#' alphabet. Decoding is strict: a text decodes only when it is exactly the
#' text the encoder writes for some bytes. White space, line breaks, characters
#' of the other alphabet, misplaced or extra `=`, and final characters with
#' stray low bits (`"Zh=="` for `"Zg=="`) make the element `NULL`.
#'
#' @param x A character vector.
#' @param url `TRUE` to read the URL-safe alphabet (`-` and `_`), `FALSE` for
#'   the standard one (`+` and `/`).
#' @param pad `TRUE` to require `=` padding; `FALSE` to accept text with or
#'   without it.
#' @return A list as long as `x`: a raw vector for each element that decodes
#'   (`raw(0)` for `""`), `NULL` for `NA` and for text that does not decode.
#' @seealso [qx_encode_hex()] and [qx_encode_base64()].
#' @export
#' @examples
#' qx_decode_hex(c("68656C6C6F", "abc", NA))
#' qx_decode_base64(c("aGVsbG8=", "aGVsbG8", "aGVsbG9="))
#' qx_decode_base64("aGVsbG8", pad = FALSE)
#' rawToChar(qx_decode_base64(qx_encode_base64("caf\u00e9"))[[1]])
qx_decode_hex <- function(x) {
  check_character(x)
  .Call(quorix_decode, x, 0L, 0L)
}

#' @rdname qx_decode_hex
#' @export
qx_decode_base64 <- function(x, url = FALSE, pad = TRUE) {
  check_character(x)
  check_flag(url, "url")
  check_flag(pad, "pad")
  .Call(quorix_decode, x, 1L, base64_flags(url, pad))
}

# The codec flags: 1 selects the URL alphabet, 2 drops (or stops requiring)
# the padding.
base64_flags <- function(url, pad) {
  as.integer(url) + 2L * as.integer(!pad)
}

#' Hash bytes with XXH3
#'
#' Computes the XXH3 hash (64 or 128 bits, seeded) of each element of a
#' character vector, of a whole raw vector, or of each raw vector of a list
#' (what [qx_decode_hex()] and [qx_decode_base64()] return). The bytes are hashed as stored,
#' without the terminating NUL and without encoding translation, so equal text
#' stored in different encodings hashes differently. XXH3 is fast and well
#' distributed, but not cryptographic.
#'
#' @param x A character vector (each element is hashed), a raw vector
#'   (hashed as one byte string), or a list of raw vectors and `NULL`s (each
#'   raw vector is hashed as one byte string).
#' @param bits `64` or `128`: the width of the hash.
#' @param seed A whole number from 0 to 2^64 - 1 (default 0). Doubles hold
#'   every whole number up to 2^53 exactly; a larger seed is used as the double
#'   R holds, and `2^64 - 1`, which R rounds to the double 2^64, is taken as
#'   the largest seed, 2^64 - 1.
#' @return A character vector of lowercase hexadecimal hashes, 16 digits for
#'   64 bits and 32 for 128 bits (the high 64 bits first); `NA` for `NA` and
#'   for a `NULL` element of a list. One hash per element of a character
#'   vector or a list, with the names of `x`, or a single hash for a raw
#'   vector.
#' @section Errors:
#' An `x` that is neither character nor raw nor a list of raw vectors (an
#' element of another type is named), a `bits` other than 64 or 128,
#' and a `seed` that is not a whole number from 0 to 2^64 - 1 (fractional,
#' negative, `NA`, infinite or above 2^64) are errors of class
#' `quorix_error_arg`.
#' @seealso [qx_encode_hex()]; `digest::digest()` for cryptographic and other
#'   hashes.
#' @export
#' @examples
#' qx_hash(c("", "hello", NA))
#' qx_hash("hello", bits = 128)
#' qx_hash(charToRaw("hello"), seed = 42)
#' qx_hash("hello", seed = 2^64 - 1)
#' qx_hash(qx_decode_hex(c(a = "68656c6c6f", b = NA)))
qx_hash <- function(x, bits = 64, seed = 0) {
  check_text_raw_or_list(x)
  check_number_choice(bits, c(64, 128), "64 or 128")
  check_seed(seed)
  bits <- as.integer(bits)
  seed <- as.double(seed)
  if (is.list(x)) {
    # Each raw vector is one byte string, hashed as a raw `x` is.
    out <- vapply(x, function(bytes) {
      if (is.null(bytes)) NA_character_ else .Call(quorix_hash, bytes, bits, seed)
    }, "", USE.NAMES = FALSE)
  } else {
    out <- .Call(quorix_hash, x, bits, seed)
  }
  if (!is.raw(x)) names(out) <- names(x)
  out
}

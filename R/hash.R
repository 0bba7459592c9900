#' Hash bytes with XXH3
#'
#' Computes the XXH3 hash (64 or 128 bits, seeded) of each element of a
#' character vector, or of a whole raw vector. The bytes are hashed as stored,
#' without the terminating NUL and without encoding translation, so equal text
#' stored in different encodings hashes differently. XXH3 is fast and well
#' distributed, but not cryptographic.
#'
#' @param x A character vector (each element is hashed) or a raw vector
#'   (hashed as one byte string).
#' @param bits `64` or `128`: the width of the hash.
#' @param seed A whole number from 0 to 2^64 - 1 (fractions are truncated).
#' @return A character vector of lowercase hexadecimal hashes, 16 digits for
#'   64 bits and 32 for 128 bits (the high 64 bits first); `NA` for `NA`.
#' @export
#' @examples
#' qx_hash(c("", "hello", NA))
#' qx_hash("hello", bits = 128)
#' qx_hash(charToRaw("hello"), seed = 42)
qx_hash <- function(x, bits = 64, seed = 0) {
  check_text_or_raw(x)
  if (!is.numeric(bits) || length(bits) != 1L || is.na(bits) || !bits %in% c(64, 128)) {
    stop_arg("bits", "64 or 128")
  }
  if (!is.numeric(seed) || length(seed) != 1L || is.na(seed) || seed < 0 || seed >= 2^64) {
    stop_arg("seed", "a single number from 0 to 2^64 - 1")
  }
  .Call(quorix_hash, x, as.integer(bits), as.double(seed))
}

#' Encode bytes as hexadecimal or base64 text
#'
#' `qx_encode_hex()` writes two hexadecimal digits per byte, high nibble
#' first. `qx_encode_base64()` writes base64 (RFC 4648) in the standard
#' alphabet (`+` and `/`) or the URL and file-name safe one (`-` and `_`),
#' with or without `=` padding. The bytes of each string are encoded as
#' stored, whatever encoding R has marked the string with.
#'
#' A list of raw vectors, as [qx_decode_hex()] and [qx_decode_base64()]
#' return, is encoded element by element, so that
#' `qx_encode_base64(qx_decode_base64(x))` gives back every canonical text of
#' `x` (and `NA` where decoding failed).
#'
#' @param x A character vector (each element is encoded), a raw vector
#'   (encoded as one byte string), or a list whose elements are raw vectors or
#'   `NULL` (each element is encoded; `NULL` gives `NA`).
#' @param upper `TRUE` for upper-case digits `A`-`F`, `FALSE` for lower case.
#' @param url `TRUE` for the URL-safe alphabet, `FALSE` for the standard one.
#' @param pad `TRUE` to complete the last group of four characters with `=`,
#'   `FALSE` to leave the padding out.
#' @return A character vector: one text per element of a character vector or
#'   a list, with the names of `x` (`NA` for `NA` and `NULL`, `""` for `""`
#'   and `raw(0)`), or a single text for a raw vector.
#' @section Errors:
#' An `x` of another type (or a list with an element that is neither raw nor
#' `NULL`) and a flag that is not `TRUE` or `FALSE` are errors of class
#' `quorix_error_arg`. A text longer than R's limit of 2^31 - 1 bytes is an
#' error of class `quorix_error_limit`. All are also of class `quorix_error`.
#' @seealso [qx_decode_hex()] and [qx_decode_base64()] for the way back,
#'   [qx_hash()]; `base64enc::base64encode()` and `openssl::base64_encode()`.
#' @export
#' @examples
#' qx_encode_hex(c("hello", NA, ""))
#' qx_encode_hex(as.raw(c(0, 127, 255)), upper = TRUE)
#' qx_encode_base64("hello")
#' qx_encode_base64(as.raw(c(0xFB, 0xFF)), url = TRUE, pad = FALSE)
#'
#' # Round trip through the decoder: NA where the text did not decode
#' qx_encode_base64(qx_decode_base64(c(a = "aGVsbG8=", b = "aGVsbG9=", c = "")))
qx_encode_hex <- function(x, upper = FALSE) {
  check_text_raw_or_list(x)
  check_flag(upper)
  encode(x, list(encoding = "hex", upper = upper), environment())
}

#' @rdname qx_encode_hex
#' @export
qx_encode_base64 <- function(x, url = FALSE, pad = TRUE) {
  check_text_raw_or_list(x)
  check_flag(url)
  check_flag(pad)
  encode(x, list(encoding = "base64", url = url, pad = pad), environment())
}

# One native call for a raw vector, a character vector or a list of raw
# vectors; a text too long for an R string is its limit error.
encode <- function(x, options, call) {
  out <- .External(quorix_ext_encode, call, x, options)
  if (!is.raw(x)) names(out) <- names(x)
  out
}

#' Decode hexadecimal or base64 text to bytes
#'
#' `qx_decode_hex()` reads two hexadecimal digits per byte, in either case.
#' `qx_decode_base64()` reads base64 (RFC 4648) in the standard or the URL-safe
#' alphabet. Decoding is strict: a text decodes only when it is exactly the
#' text the encoder writes for some bytes. White space, line breaks, characters
#' of the other alphabet, misplaced or extra `=`, and final characters with
#' stray low bits (`"Zh=="` for `"Zg=="`) make the element `NULL`.
#' `ignore_space = TRUE` drops every white-space character (space, tab, line
#' breaks, form feed) of a base64 text first, as wrapped text such as a PEM
#' certificate or a MIME body needs; what remains must then be exactly an
#' encoder's text.
#'
#' An element that does not decode is a failure, reported as the parsers
#' report theirs (see [qx_parse_double()]): one warning, and the list of
#' failures for [qx_problems()].
#'
#' @param x A character vector.
#' @param url `TRUE` to read the URL-safe alphabet (`-` and `_`), `FALSE` for
#'   the standard one (`+` and `/`).
#' @param pad `TRUE` to require `=` padding; `FALSE` to accept text with or
#'   without it.
#' @param ignore_space `TRUE` to skip white space anywhere in the text, as
#'   in base64 wrapped in lines (PEM, MIME), `FALSE` (the default) to refuse
#'   it; the warning says when failures decode with `TRUE`.
#' @return A list as long as `x`, with the names of `x`: a raw vector for each
#'   element that decodes (`raw(0)` for `""`), `NULL` for `NA` and for text
#'   that does not decode (a failure, listed by [qx_problems()]).
#'   [qx_encode_hex()] and [qx_encode_base64()] take this list back to text.
#' @section Errors and warnings:
#' An `x` that is not a character vector, and a flag that is not `TRUE` or
#' `FALSE`, are errors of class `quorix_error_arg`. Text that does not decode
#' is never an error: the call gives one warning of class
#' `quorix_warning_parse` that shows the first few such elements.
#' @seealso [qx_encode_hex()] and [qx_encode_base64()] for the way back,
#'   [qx_problems()]; `base64enc::base64decode()` and
#'   `openssl::base64_decode()`.
#' @export
#' @examples
#' qx_decode_hex(c("68656C6C6F", NA))
#' qx_decode_base64(c("aGVsbG8=", "aGVsbG8"), pad = FALSE)
#' x <- suppressWarnings(qx_decode_base64(c("aGVsbG8=", "aGVsbG9=", "abc")))
#' qx_problems(x)
#' qx_decode_base64("aGVs\nbG8=", ignore_space = TRUE)
#' rawToChar(qx_decode_base64(qx_encode_base64("caf\u00e9"))[[1]])
qx_decode_hex <- function(x) {
  check_character(x)
  decode(x, list(encoding = "hex"), "hexadecimal", environment())
}

#' @rdname qx_decode_hex
#' @export
qx_decode_base64 <- function(x, url = FALSE, pad = TRUE, ignore_space = FALSE) {
  check_character(x)
  check_flag(url)
  check_flag(pad)
  check_flag(ignore_space)
  decode(x, list(encoding = "base64", url = url, pad = pad, ignore_space = ignore_space), "base64",
         environment())
}

decode <- function(x, options, what, call) {
  res <- .External(quorix_ext_decode, call, x, options)
  failed <- res[[2]]
  if (length(x) <= .Machine$integer.max) failed <- as.integer(failed)
  hint <- if (identical(options$ignore_space, FALSE)) space_hint(x[failed], options, call)
  out <- report_problems(res[[1]], failed, x[failed], call, what, expected_text(what), hint = hint)
  names(out) <- names(x)
  out
}

# Base64 wrapped in lines (PEM and MIME write 64 or 76 characters a line)
# fails only for its white space: when some of the `failed` texts decode
# with white space skipped, the line of the warning that says so.
space_hint <- function(failed, options, call) {
  spaced <- failed[grepl("[ \t\n\v\f\r]", failed)]
  if (length(spaced) == 0L) return(NULL)
  options$ignore_space <- TRUE
  again <- .External(quorix_ext_decode, call, spaced, options)
  fixed <- length(spaced) - length(again[[2]])
  if (fixed == 0L) return(NULL)
  sprintf(paste0("  %s of them only for white space, such as the line breaks of PEM or MIME text: ",
                 "`ignore_space = TRUE` reads it."), format_count(fixed))
}

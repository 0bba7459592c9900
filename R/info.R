#' Build information of the loaded module
#'
#' Reports what the loaded native module is: the package version, the compiler
#' that built it, the build settings that change its behaviour or speed, and
#' the versions of its number-parsing, number-formatting and hashing
#' components.
#'
#' @return A named list: `version` (text), `version_major`, `version_minor`
#'   and `version_patch` (integers), `compiler` (name and version), `build` (a
#'   named character vector: `c_standard`, `optimized`, `ndebug`,
#'   `fortify_source`, `int128`, `endian`, `simd`) and `vendored` (a named
#'   character vector: `ffc`, `ryu`, `xxhash`).
#' @seealso [utils::packageVersion()] and [utils::sessionInfo()] for the R
#'   side; [qx_hash()], [qx_parse_double()] and [qx_format_double()] use the
#'   components listed here.
#' @export
#' @examples
#' info <- qx_info()
#' info$compiler
#' info$vendored[["xxhash"]]
qx_info <- function() {
  .Call(quorix_info)
}

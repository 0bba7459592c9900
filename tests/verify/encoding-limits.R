# The string length limit on real inputs (needs about 6 GB of memory): a raw
# vector one byte past each limit is an R error with its byte count, raised
# before any output is made; at the limit the unpadded base64 text of a
# character element is exactly 2^31 - 1 bytes. Run with `make verify`.
library(quorix)

expect_limit_error <- function(expr, n) {
  msg <- tryCatch({
    force(expr)
    "no error"
  }, error = conditionMessage)
  want <- sprintf("the encoding of %.0f bytes exceeds R's string length limit", n)
  if (!identical(msg, want)) stop(sprintf("expected '%s', got '%s'", want, msg))
}

for (case in list(list(1073741824, FALSE, FALSE), list(1610612734, TRUE, TRUE),
                  list(1610612736, TRUE, FALSE))) {
  x <- raw(case[[1]])
  if (case[[2]]) expect_limit_error(qx_encode_base64(x, pad = case[[3]]), case[[1]])
  else expect_limit_error(qx_encode_hex(x), case[[1]])
  rm(x)
  invisible(gc())
}

s <- strrep("A", 1610612735)
out <- qx_encode_base64(c("a", s), pad = FALSE)
if (nchar(out[2], "bytes") != 2147483647) stop("unpadded base64 at the limit has the wrong length")
if (!identical(out[1], "YQ")) stop("elements before the long one changed")
if (!identical(substr(out[2], 1, 8), "QUFBQUFB")) stop("wrong text at the limit")
rm(out)
invisible(gc())
expect_limit_error(qx_encode_base64(s), 1610612735)
cat("encoding limits: ok\n")

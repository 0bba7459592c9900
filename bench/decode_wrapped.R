# Wrapped base64 (PEM and MIME bodies, 64 characters a line): 1e4 bodies of
# about 1.5 kB decoded with qx_decode_base64(ignore_space = TRUE) against
# base64enc and openssl, which skip line breaks too.
# Run from the repository root: Rscript bench/decode_wrapped.R
source("bench/common.R")
suppressPackageStartupMessages({
  library(base64enc)
  library(openssl)
})

n <- 1e4
set.seed(5)
raws <- lapply(seq_len(n), function(i) as.raw(sample(0:255, 1100 + i %% 97, TRUE)))
pem <- vapply(raws, function(r) base64encode(r, linewidth = 64, newline = "\n"), "")

stopifnot(identical(qx_decode_base64(pem, ignore_space = TRUE), raws),
          identical(lapply(pem, base64decode), raws))

tables <- list(
  bench_dataset("1e4 PEM-wrapped bodies of ~1.1 kB", list(
    quorix_decode_base64 = quote(qx_decode_base64(pem, ignore_space = TRUE)),
    base64enc_base64decode = quote(lapply(pem, base64decode)),
    openssl_base64_decode = quote(lapply(pem, openssl::base64_decode))
  ), n)
)
print_bench(tables, "Wrapped base64")

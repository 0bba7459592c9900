# Hexadecimal and base64: qx_encode_*() and qx_decode_*() against base64enc,
# jsonlite's base64_enc()/base64_dec() and openssl's base64_encode()/
# base64_decode(), on one 64 MiB raw vector and on 1e5 strings of 100 bytes
# (peers have no vectorised form: they run once per element). Hex against the
# base R idioms sprintf()/paste() and strtoi()/substring(), which are slow, so
# on smaller data. Run from the repository root: Rscript bench/encoding.R
source("bench/common.R")

have <- function(pkg) requireNamespace(pkg, quietly = TRUE)
peers_if <- function(cases) cases[vapply(names(cases), function(n) {
  pkg <- sub("_.*", "", n)
  pkg %in% c("quorix", "base") || have(pkg)
}, NA)]

set.seed(5)
buffer <- as.raw(sample(0:255, 64 * 2^20, replace = TRUE))
text <- qx_encode_base64(buffer)
n <- 1e5
strings <- random_strings(n, 100, 100)
encoded <- qx_encode_base64(strings)
raws <- lapply(strings, charToRaw)

hex_buffer <- buffer[seq_len(2^20)]
hex_text <- qx_encode_hex(hex_buffer)
few <- strings[1:10000]
few_hex <- qx_encode_hex(few)

base_hex <- function(x) paste(sprintf("%02x", as.integer(x)), collapse = "")
base_unhex <- function(h) {
  as.raw(strtoi(substring(h, seq(1, nchar(h), 2), seq(2, nchar(h), 2)), 16L))
}

tables <- list(
  bench_dataset("base64 encode, 64 MiB raw", peers_if(list(
    quorix_encode_base64 = quote(qx_encode_base64(buffer)),
    base64enc_base64encode = quote(base64enc::base64encode(buffer)),
    jsonlite_base64_enc = quote(jsonlite::base64_enc(buffer)),
    openssl_base64_encode = quote(openssl::base64_encode(buffer))
  )), length(buffer)),
  bench_dataset("base64 decode, 64 MiB raw", peers_if(list(
    quorix_decode_base64 = quote(qx_decode_base64(text)),
    base64enc_base64decode = quote(base64enc::base64decode(text)),
    jsonlite_base64_dec = quote(jsonlite::base64_dec(text)),
    openssl_base64_decode = quote(openssl::base64_decode(text))
  )), length(buffer)),
  bench_dataset("base64 encode, 1e5 x 100 B", peers_if(list(
    quorix_encode_base64 = quote(qx_encode_base64(strings)),
    base64enc_base64encode = quote(vapply(raws, base64enc::base64encode, "")),
    jsonlite_base64_enc = quote(vapply(raws, jsonlite::base64_enc, "")),
    openssl_base64_encode = quote(vapply(raws, openssl::base64_encode, ""))
  )), n),
  bench_dataset("base64 decode, 1e5 x 100 B", peers_if(list(
    quorix_decode_base64 = quote(qx_decode_base64(encoded)),
    base64enc_base64decode = quote(lapply(encoded, base64enc::base64decode)),
    jsonlite_base64_dec = quote(lapply(encoded, jsonlite::base64_dec)),
    openssl_base64_decode = quote(lapply(encoded, openssl::base64_decode))
  )), n),
  bench_dataset("hex encode, 1 MiB raw", list(
    quorix_encode_hex = quote(qx_encode_hex(hex_buffer)),
    base_sprintf_paste = quote(base_hex(hex_buffer))
  ), length(hex_buffer)),
  bench_dataset("hex decode, 1 MiB raw", list(
    quorix_decode_hex = quote(qx_decode_hex(hex_text)),
    base_strtoi_substring = quote(base_unhex(hex_text))
  ), length(hex_buffer)),
  bench_dataset("hex encode, 1e4 x 100 B", list(
    quorix_encode_hex = quote(qx_encode_hex(few)),
    base_sprintf_paste = quote(vapply(few, function(s) base_hex(charToRaw(s)), ""))
  ), length(few)),
  bench_dataset("hex decode, 1e4 x 100 B", list(
    quorix_decode_hex = quote(qx_decode_hex(few_hex)),
    base_strtoi_substring = quote(lapply(few_hex, base_unhex))
  ), length(few))
)
res <- print_bench(tables, "Hexadecimal and base64")

rate <- function(dataset, fun) {
  row <- res[res$dataset == dataset & res$fun == fun, ]
  length(buffer) / row$median / 1e9
}
cat(sprintf("quorix on 64 MiB: base64 encode %.2f GB/s, decode %.2f GB/s\n",
            rate("base64 encode, 64 MiB raw", "quorix_encode_base64"),
            rate("base64 decode, 64 MiB raw", "quorix_decode_base64")))
# What R itself costs for the result: a 89 MB string from a buffer, a 64 MiB
# raw vector. Encoding cannot be faster than making its string.
text_raw <- charToRaw(text)
floors <- vapply(list(quote(rawToChar(text_raw)), quote(raw(length(buffer)))), function(e) {
  as.numeric(bench::mark(eval(e), iterations = 3, check = FALSE, memory = FALSE)$median)
}, 0)
cat(sprintf("floor: making the 89 MB string takes %.0f ms, a fresh 64 MiB raw vector %.0f ms\n",
            floors[1] * 1e3, floors[2] * 1e3))

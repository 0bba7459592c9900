# XXH3 hashing: qx_hash() against digest's vectorised getVDigest("xxhash64")
# and digest() per element, on 1e6 short strings and on one 64 MiB raw vector.
# Run from the repository root: Rscript bench/hash.R
source("bench/common.R")

n <- 1e6
strings <- random_strings(n)
set.seed(5)
buffer <- as.raw(sample(0:255, 64 * 2^20, replace = TRUE))
vdigest <- digest::getVDigest("xxhash64")
per_element <- function(x) vapply(x, digest::digest, "", algo = "xxhash64", serialize = FALSE,
                                  USE.NAMES = FALSE)
few <- strings[1:20000]

tables <- list(
  bench_dataset("1e6 strings (8-40 B)", list(
    quorix_hash_64 = quote(qx_hash(strings)),
    quorix_hash_128 = quote(qx_hash(strings, bits = 128)),
    getVDigest_xxhash64 = quote(vdigest(strings, serialize = FALSE))
  ), n),
  # digest() per element is slow: timed on 2e4 strings, reported per string.
  bench_dataset("2e4 strings (8-40 B)", list(
    quorix_hash_64 = quote(qx_hash(few)),
    digest_per_element = quote(per_element(few))
  ), length(few)),
  bench_dataset("64 MiB raw vector", list(
    quorix_hash_64 = quote(qx_hash(buffer)),
    quorix_hash_128 = quote(qx_hash(buffer, bits = 128)),
    digest_xxhash64 = quote(digest::digest(buffer, algo = "xxhash64", serialize = FALSE))
  ), length(buffer))
)
res <- print_bench(tables, "XXH3 hashing")
floor_time <- string_floor(n, 16)
cat(sprintf("floor: creating %d new 16-byte strings takes %.1f ms (%.0f ns each)\n",
            n, floor_time * 1e3, floor_time / n * 1e9))
raw_row <- res[res$dataset == "64 MiB raw vector" & res$fun == "quorix_hash_64", ]
cat(sprintf("quorix on the raw vector: %.1f GB/s\n", length(buffer) / raw_row$median / 1e9))

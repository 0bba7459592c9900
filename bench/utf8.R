# UTF-8 validation: qx_utf8_valid() against base R's validUTF8(), stringi and
# utf8, on short strings (ASCII; mixed) and on one 64 MiB mostly-ASCII buffer.
# Run from the repository root: Rscript bench/utf8.R
source("bench/common.R")

n <- 1e6
ascii <- random_strings(n)
mixed <- random_strings(n, multibyte = TRUE)

# 64 MiB, mostly ASCII with about 2% of bytes in multibyte characters.
set.seed(3)
chunk <- charToRaw(paste(sample(c(rep(c(letters, " "), 15), "\u00e9", "\u20ac", "\U0001F600"),
                                20000, replace = TRUE), collapse = ""))
buffer <- rep(chunk, length.out = 64 * 2^20)
while (!qx_utf8_valid(buffer)) buffer <- buffer[-length(buffer)]  # end on a whole character
buffer_text <- rawToChar(buffer)
cat(sprintf("buffer: %.1f MiB, %.1f%% non-ASCII bytes\n", length(buffer) / 2^20,
            100 * mean(as.integer(buffer) >= 128)))

string_cases <- function(x) list(
  quorix_utf8_valid = quote(qx_utf8_valid(x)),
  validUTF8 = quote(validUTF8(x)),
  stri_enc_isutf8 = quote(stringi::stri_enc_isutf8(x)),
  utf8_valid = quote(utf8::utf8_valid(x))
)
tables <- list(
  bench_dataset("1e6 ASCII strings", string_cases(), n, env = list2env(list(x = ascii))),
  bench_dataset("1e6 mixed strings", string_cases(), n, env = list2env(list(x = mixed))),
  bench_dataset("64 MiB raw vector", list(
    quorix_utf8_valid = quote(qx_utf8_valid(buffer)),
    validUTF8 = quote(validUTF8(buffer_text)),
    stri_enc_isutf8 = quote(stringi::stri_enc_isutf8(buffer)),
    utf8_valid = quote(utf8::utf8_valid(buffer_text))
  ), length(buffer))
)
res <- print_bench(tables, "UTF-8 validation")
raw_row <- res[res$dataset == "64 MiB raw vector" & res$fun == "quorix_utf8_valid", ]
cat(sprintf("quorix on the raw vector: %.1f GB/s\n", length(buffer) / raw_row$median / 1e9))

# Fixtures and independent oracles of the encodings and the bit utilities.

# Status codes of the primitives.
QX_OK <- 0L
QX_ERR_INVALID <- 1L
QX_ERR_INCOMPLETE <- 3L
QX_ERR_BUFFER <- 4L

# Fixtures written by tools/gen_encoding_fixtures.py from Python's base64 and
# binascii modules. Missing decodings read as NA.
read_encoding_fixture <- function(name) {
  path <- testthat::test_path("fixtures", paste0("encoding-", name, ".csv"))
  utils::read.csv(path, colClasses = "character", na.strings = "NA", strip.white = FALSE,
                  encoding = "UTF-8")
}

# Lowercase hex of a raw vector, by base R.
raw_hex <- function(x) paste(sprintf("%02x", as.integer(x)), collapse = "")

# The guarded buffer of a diagnostic result: the bytes written (first `n`)
# and whether everything after them still reads 0xA5.
written_bytes <- function(buf, n) if (n == 0) raw(0) else buf[seq_len(n)]
untouched_after <- function(buf, n) all(buf[seq_along(buf) > n] == as.raw(0xA5))

# ---- half-precision oracles, straight from the formats' definitions

# Value of binary16 patterns (0..65535) by sign, exponent and fraction.
f16_value <- function(h) {
  s <- ifelse(h >= 32768, -1, 1)
  e <- (h %/% 1024) %% 32
  m <- h %% 1024
  ifelse(e == 0, s * m * 2^-24,
         ifelse(e == 31, ifelse(m == 0, s * Inf, NaN), s * 2^(e - 15) * (1 + m / 1024)))
}

# Value of binary32 patterns (doubles 0..2^32 - 1); bfloat16 h is float h * 2^16.
f32_value <- function(u) {
  s <- ifelse(u >= 2^31, -1, 1)
  e <- (u %/% 2^23) %% 256
  m <- u %% 2^23
  ifelse(e == 0, s * m * 2^-149,
         ifelse(e == 255, ifelse(m == 0, s * Inf, NaN), s * 2^(e - 127) * (1 + m / 2^23)))
}
bf16_value <- function(h) f32_value(h * 65536)

# The binary16 pattern nearest to each finite or infinite x (already a float
# value), ties to the even pattern: a search among all positive halves, with
# 65536 standing for infinity (65520, halfway to it, ties up to it).
f16_nearest <- function(x) {
  patterns <- 0:31744
  values <- c(f16_value(0:31743), 65536)
  a <- pmin(abs(x), 65536)
  i <- findInterval(a, values)            # values[i] <= a < values[i + 1]
  lo <- patterns[i]
  hi <- patterns[pmin(i + 1, length(patterns))]
  d_lo <- a - values[i]
  d_hi <- values[pmin(i + 1, length(values))] - a
  pick <- ifelse(d_lo < d_hi | (d_lo == d_hi & lo %% 2 == 0), lo, hi)
  pick[a >= 65536] <- 31744
  as.integer(pick + ifelse(x < 0 | (x == 0 & 1 / x < 0), 32768, 0))
}

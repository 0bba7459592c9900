# Inputs and reference results of the number-formatting tests. The fixtures
# come from tools/gen_number_format_fixtures.py (Python's repr(), exact
# Fraction and Decimal arithmetic); the generated inputs are rebuilt here with
# the script's word generator so that only the answers need storing.

nf_fixture <- function(name) test_path("fixtures", name)

nf_lines <- function(name) {
  con <- gzfile(nf_fixture(name), "rt")
  on.exit(close(con))
  readLines(con)
}

nf_csv <- function(name) {
  con <- gzfile(nf_fixture(name), "rt")
  on.exit(close(con))
  utils::read.csv(con, colClasses = "character", na.strings = character(0))
}

# 16-bit words from 1000 LCG streams (s = s * 69069 + 1 mod 2^32, emitting
# s %/% 2^16), taken step by step with the streams in order within a step.
# Every product stays below 2^53, so doubles compute it exactly.
nf_words <- function(count, seed) {
  streams <- 1000
  s <- (seq_len(streams) - 1) * 40503 + seed
  out <- matrix(0, streams, count / streams)
  for (t in seq_len(ncol(out))) {
    s <- (s * 69069 + 1) %% 2^32
    out[, t] <- s %/% 65536
  }
  as.vector(out)
}

# Doubles (or floats widened, `size` 4) from 16-bit words, most significant
# word first: one row of `w` per value.
nf_from_words <- function(w, size = 8) {
  w <- w[, rev(seq_len(ncol(w))), drop = FALSE]  # little-endian: lowest word first
  bytes <- rbind(t(w %% 256), t(w %/% 256))[rep(seq_len(ncol(w)), each = 2) +
                                               c(0, ncol(w)), , drop = FALSE]
  readBin(as.raw(bytes), "double", n = nrow(w), size = size, endian = "little")
}

nf_hex <- function(w) {
  do.call(sprintf, c(list(paste(rep("%04x", ncol(w)), collapse = "")),
                     lapply(seq_len(ncol(w)), function(j) as.integer(w[, j]))))
}

# The 100000 generated doubles of shortest_f64_random.txt.gz: uniform bit
# patterns, every fourth one with its exponent cleared (subnormal or zero).
nf_random_f64 <- function(n = 100000) {
  w <- matrix(nf_words(4 * n, 1), ncol = 4, byrow = TRUE)
  sub <- seq_len(n) %% 4 == 0
  w[sub, 1] <- bitwAnd(w[sub, 1], 0x800F)
  list(hex = nf_hex(w), value = nf_from_words(w))
}

# The floats of shortest_f32.txt.gz: every pattern (i << 16) | i, then 20000
# generated ones.
nf_f32_sample <- function() {
  i <- 0:65535
  sweep <- cbind(i, i)
  w <- matrix(nf_words(40000, 2), ncol = 2, byrow = TRUE)
  nf_from_words(rbind(sweep, w), size = 4)
}

# Doubles from 16-digit hexadecimal bit patterns.
nf_from_hex <- function(hex) {
  w <- vapply(0:3, function(k) strtoi(substr(hex, 4 * k + 1, 4 * k + 4), 16L), numeric(length(hex)))
  nf_from_words(matrix(w, ncol = 4))
}

# Bitwise equality of two double vectors (tells -0 from 0, compares NaNs).
nf_same_bits <- function(a, b) {
  identical(writeBin(a, raw(), size = 8), writeBin(b, raw(), size = 8))
}

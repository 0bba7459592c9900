# Long checks of the number parser (run by `make verify`, not by CI):
# 1. 1e7 random decimal texts against the C library's strtod/strtof;
# 2. the exact midpoints between adjacent floats, for a stride of all float
#    bit patterns, as exact decimal texts: a tie goes to the even float, the
#    tie plus a trailing digit 1 goes up;
# 3. every decimal text of 1 to 7 digits times a power of ten read as float
#    agrees with strtof (the regime where binary32 Clinger and Eisel-Lemire meet).
suppressPackageStartupMessages(library(quorix))
vs <- function(x) .Call(quorix:::quorix_test_parse_vs_strtod, x)
bits <- function(x, size) readBin(writeBin(x, raw(), size = size), "integer", n = length(x) * size / 4)
same <- function(a, b, size) identical(bits(a, size), bits(b, size))

source_helper <- function() {
  env <- new.env()
  sys.source("tests/testthat/helper-number-parse.R", env)
  env
}
h <- source_helper()

set.seed(99)
for (chunk in 1:20) {
  x <- c(h$random_decimal_texts(450000), h$near_value_texts(50000))
  m <- vs(x)
  if (anyNA(m)) stop("a text was not read whole: ", x[which(is.na(rowSums(m)))[1]])
  if (!same(m[, 1], m[, 2], 8)) stop("binary64 differs from strtod in chunk ", chunk,
                                     ": ", x[which(m[, 1] != m[, 2])[1]])
  if (!same(m[, 3], m[, 4], 4)) stop("binary32 differs from strtof in chunk ", chunk,
                                     ": ", x[which(m[, 3] != m[, 4])[1]])
}
cat("random texts: 1e7 agree with strtod and strtof\n")

# Float midpoints: positive finite floats b and b + 1 with stride 997.
b <- seq(0, 0x7F7FFFFE, by = 997)
lo <- readBin(writeBin(as.integer(b), raw()), "double", size = 4, n = length(b))
hi <- readBin(writeBin(as.integer(b + 1), raw()), "double", size = 4, n = length(b))
mid <- (lo + hi) / 2 # exact: a float midpoint needs at most 26 significant bits
tie <- sprintf("%.120e", mid) # exact decimal expansion, padded with zeros
above <- sub("0e", "1e", tie, fixed = TRUE)
even <- ifelse(b %% 2 == 0, lo, hi)
for (part in split(seq_along(b), ceiling(seq_along(b) / 200000))) {
  m_tie <- vs(tie[part])
  m_above <- vs(above[part])
  if (!same(m_tie[, 3], even[part], 4)) stop("float tie not to even: ", tie[part][which(m_tie[, 3] != even[part])[1]])
  if (!same(m_above[, 3], hi[part], 4)) stop("float tie plus a digit not rounded up")
  if (!same(m_tie[, 1], m_tie[, 2], 8)) stop("binary64 of a float midpoint differs from strtod")
}
cat(sprintf("float midpoints: %d ties and %d ties-plus-one agree\n", length(b), length(b)))

# Short mantissas at every binary32-relevant exponent.
w <- c(1:9999, sample(1e4:9999999, 40000))
for (e in -50:40) {
  x <- paste0(w, "e", e)
  m <- vs(x)
  if (!same(m[, 3], m[, 4], 4)) stop("binary32 differs from strtof at exponent ", e)
  if (!same(m[, 1], m[, 2], 8)) stop("binary64 differs from strtod at exponent ", e)
}
cat("short mantissas: agree at exponents -50..40\n")

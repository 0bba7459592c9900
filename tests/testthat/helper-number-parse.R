# Oracles and fixtures of the number-parser tests.

# Calls one parser of the core on the bytes of `text`: mode 0 double, 1 float,
# 2 int64, 3 uint64, 4 int32, 5 uint32. Returns list(status, used, value).
parse_num <- function(text, mode = 0L, flags = 0L, base = 0L, dec = 0L) {
  qcall("quorix_test_parse_num", charToRaw(text), as.integer(mode), as.integer(flags),
        as.integer(base), as.integer(dec))
}

# Our parsers and the C library's side by side: columns qx_parse_f64, strtod,
# qx_parse_f32 (widened), strtof (widened); NA where the text is not fully read.
parse_vs_strtod <- function(x) qcall("quorix_test_parse_vs_strtod", x)

# Upper-case hexadecimal bit patterns of doubles (16 digits) or, with
# size = 4, of floats held exactly in doubles (8 digits). NA stays NA.
bits_hex <- function(x, size = 8L) {
  out <- rep(NA_character_, length(x))
  ok <- !is.na(x) | is.nan(x)
  if (any(ok)) {
    r <- writeBin(as.double(x[ok]), raw(), size = size, endian = "big")
    m <- matrix(toupper(as.character(r)), nrow = size)
    out[ok] <- do.call(paste0, lapply(seq_len(size), function(i) m[i, ]))
  }
  out
}

fixture_path <- function(...) test_path("fixtures", ...)

# The lines of a "<f16> <f32> <f64> <f128> <text>" conversion table.
read_conversion_table <- function(path) {
  lines <- readLines(path)
  data.frame(f32 = substr(lines, 6, 13), f64 = substr(lines, 15, 30),
             text = substring(lines, 65), stringsAsFactors = FALSE)
}

# `n` random decimal texts: 1 to 45 digits (a tenth up to 60), a decimal
# point somewhere or nowhere, sometimes leading zeros, and an exponent that
# spreads the values from about 1e-350 to 1e315, so both formats' zero,
# subnormal, normal and infinite ranges are all hit.
random_decimal_texts <- function(n) {
  len <- sample(1:45, n, replace = TRUE)
  long <- runif(n) < 0.1
  len[long] <- sample(46:60, sum(long), replace = TRUE)
  digits <- paste(sample(0:9, sum(len), replace = TRUE), collapse = "")
  ends <- cumsum(len)
  mant <- substring(digits, ends - len + 1, ends)
  point <- vapply(len, function(k) sample.int(k + 1, 1) - 1L, 1L)
  has_point <- runif(n) < 0.7
  int_part <- substr(mant, 1, ifelse(has_point, point, len))
  frac_part <- ifelse(has_point, substring(mant, point + 1), "")
  zeros <- ifelse(runif(n) < 0.15, strrep("0", sample(1:30, n, replace = TRUE)), "")
  body <- ifelse(has_point, paste0(zeros, int_part, ".", frac_part), paste0(zeros, mant))
  target <- sample(-350:315, n, replace = TRUE)
  int_len <- ifelse(has_point, point, len)
  expo <- target - int_len
  with_exp <- runif(n) < 0.85 | abs(expo) > 0
  e_char <- sample(c("e", "E"), n, replace = TRUE)
  sign <- sample(c("", "-"), n, replace = TRUE)
  ifelse(with_exp, paste0(sign, body, e_char, expo), paste0(sign, body))
}

# Texts near doubles and floats: random bit patterns printed with 14 to 25
# (doubles) or 6 to 12 (floats) significant digits, the regime where a
# reader must get the last bit right.
near_value_texts <- function(n) {
  d <- readBin(as.raw(sample(0:255, 8 * n, replace = TRUE)), "double", n = n, size = 8)
  f <- readBin(as.raw(sample(0:255, 4 * n, replace = TRUE)), "double", n = n, size = 4)
  d <- d[is.finite(d)]
  f <- f[is.finite(f)]
  c(sprintf("%.*e", sample(13:24, length(d), replace = TRUE), d),
    sprintf("%.*e", sample(5:11, length(f), replace = TRUE), f))
}

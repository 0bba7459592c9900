# ---- quorix_test_trim()

space_class <- "[\t\n\v\f\r ]"

test_that("trimming skips exactly the ASCII white space at both ends", {
  cases <- list(
    list("  ab \t", c(2L, 2L, 4L)), list("   ", c(3L, 3L, 3L)), list("", c(0L, 0L, 0L)),
    list("\xa0a\xa0", c(0L, 0L, 3L)), list("\v\f\r\na\n", c(4L, 4L, 5L)),
    list("a b", c(0L, 0L, 3L)), list("\x1fa\x85", c(0L, 0L, 3L))
  )
  for (case in cases) {
    expect_identical(qcall("quorix_test_trim", case[[1]]), case[[2]], label = deparse(case[[1]]))
  }
  # Against R's regular expressions on random strings of spaces and non-spaces.
  set.seed(4)
  pool <- c(" ", "\t", "\n", "\v", "\f", "\r", "a", "\x1f", "\x0e", "\x85", "\xa0")
  x <- vapply(1:400, function(i) paste(sample(pool, sample(0:8, 1), replace = TRUE), collapse = ""), "")
  n <- nchar(x, "bytes")
  lead <- attr(regexpr(paste0("^", space_class, "*"), x, useBytes = TRUE), "match.length")
  trail <- attr(regexpr(paste0(space_class, "*$"), x, useBytes = TRUE), "match.length")
  end <- ifelse(lead == n, n, n - trail)
  got <- lapply(x, function(s) qcall("quorix_test_trim", s))
  want <- lapply(seq_along(x), function(i) as.integer(c(lead[i], lead[i], end[i])))
  names(got) <- names(want) <- vapply(x, deparse, "", USE.NAMES = FALSE)
  expect_identical(got, want)
  expect_error(qcall("quorix_test_trim", character(0)), "`x`")
})

# ---- quorix_test_equals()

test_that("comparison is bytewise, folding only ASCII letters when asked", {
  cases <- list(
    list("abc", "ABC", c(FALSE, TRUE)), list("abc", "abc", c(TRUE, TRUE)),
    list("\u00e9", "\u00c9", c(FALSE, FALSE)), list("abc", "abcd", c(FALSE, FALSE)),
    list("", "", c(TRUE, TRUE)), list("@[", "`{", c(FALSE, FALSE)),  # neighbours of A-Z, a-z
    list("Zz09", "zZ09", c(FALSE, TRUE)), list("a\xc1", "A\xe1", c(FALSE, FALSE))
  )
  for (case in cases) {
    got <- c(qcall("quorix_test_equals", case[[1]], case[[2]], FALSE),
             qcall("quorix_test_equals", case[[1]], case[[2]], TRUE))
    expect_identical(got, case[[3]], label = paste(case[[1]], case[[2]]))
  }
  expect_true(qcall("quorix_test_equals", "ABC", "abc", NA))  # NA counts as ignore_case

  set.seed(5)
  pool <- c("a", "A", "z", "Z", "@", "[", "`", "{", "\xe9", "\xc9", "1")
  lower <- function(s) {
    r <- charToRaw(s)
    up <- r >= as.raw(0x41) & r <= as.raw(0x5A)
    r[up] <- as.raw(as.integer(r[up]) + 32L)
    r
  }
  upper <- function(s) {
    r <- charToRaw(s)
    low <- r >= as.raw(0x61) & r <= as.raw(0x7A)
    r[low] <- as.raw(as.integer(r[low]) - 32L)
    r
  }
  pairs <- lapply(1:300, function(i) {
    a <- paste(sample(pool, sample(0:3, 1), replace = TRUE), collapse = "")
    b <- paste(sample(pool, sample(0:3, 1), replace = TRUE), collapse = "")
    if (i %% 3 == 0) b <- if (i %% 2) rawToChar(upper(a)) else a
    c(a, b)
  })
  for (icase in c(FALSE, TRUE)) {
    got <- vapply(pairs, function(p) qcall("quorix_test_equals", p[1], p[2], icase), NA)
    want <- vapply(pairs, function(p) {
      if (icase) identical(lower(p[1]), lower(p[2])) else identical(charToRaw(p[1]), charToRaw(p[2]))
    }, NA)
    names(got) <- names(want) <- vapply(pairs, function(p) deparse(p), "")
    expect_identical(got, want, label = if (icase) "ignoring case" else "exact")
  }
})

# ---- quorix_test_parse_bool()

bool_words <- data.frame(
  word = c("true", "false", "TRUE", "FALSE", "True", "False", "t", "T", "f", "F", "1", "0",
           "yes", "YES", "Yes", "y", "Y", "on", "ON", "On",
           "no", "NO", "No", "n", "N", "off", "OFF", "Off"),
  flag = c(1L, 1L, 2L, 2L, 4L, 4L, 8L, 8L, 8L, 8L, 16L, 16L, rep(32L, 16)),
  value = c(1L, 0L, 1L, 0L, 1L, 0L, 1L, 1L, 0L, 0L, 1L, 0L, rep(1L, 8), rep(0L, 8)),
  stringsAsFactors = FALSE
)

# The longest word of the accepted forms that begins the text.
bool_oracle <- function(text, flags) {
  ok <- bitwAnd(flags, bool_words$flag) != 0 & startsWith(text, bool_words$word)
  if (!any(ok)) return(c(1L, 0L, NA))
  best <- which(ok)[which.max(nchar(bool_words$word[ok]))]
  c(0L, nchar(bool_words$word[best]), bool_words$value[best])
}

test_that("boolean words parse as the word table says, under every flag combination", {
  words <- bool_words$word
  texts <- unique(c(
    words, paste0(words, "X"), substr(words, 1, nchar(words) - 1),
    "tRUE", "TrUe", "fALSE", "FALs", "FALS", "nO", "YeS", "yES", "oN", "oFF", "OFf", "Of", "O",
    "Ox", "o", "ox", "2", " true", "10", "01", "Tru", "N0", "yess", "\u00fdes"
  ))
  # Flags 64 to 127 add a bit beyond the six forms: it selects nothing.
  for (flags in 0:127) {
    got <- lapply(texts, function(text) qcall("quorix_test_parse_bool", text, flags))
    want <- lapply(texts, bool_oracle, flags = flags)
    names(got) <- names(want) <- texts
    expect_identical(got, want, label = sprintf("words with flags %d", flags))
  }
  # NA flags set no form bit.
  expect_identical(qcall("quorix_test_parse_bool", "true", NA_integer_), c(1L, 0L, NA))
})

# ---- quorix_test_half_decode()

test_that("every binary16 and bfloat16 pattern decodes to its exact value", {
  h <- 0:65535
  for (mode in c(0L, 1L)) {
    got <- qcall("quorix_test_half_decode", h, mode)
    want <- if (mode == 0L) f16_value(h) else bf16_value(h)
    expect_identical(is.nan(got), is.nan(want))
    ok <- !is.nan(want)
    expect_identical(got[ok], want[ok])
    expect_identical(sign(1 / got[ok]), sign(1 / want[ok]))  # the sign of each zero
  }
  expect_identical(qcall("quorix_test_half_decode", c(1L, 31744L, 64512L, 65536L + 15360L), 0L),
                   c(2^-24, Inf, -Inf, 1))  # only the low 16 bits are read
  expect_identical(qcall("quorix_test_half_decode", NA_integer_, 0L), NA_real_)
})

# ---- quorix_test_half_encode(), quorix_test_half_encode_bits()

test_that("encoding to binary16 rounds to nearest, ties to even, through float", {
  cases <- list(
    list(1, 15360L), list(65504, 31743L), list(65519.99, 31743L), list(65520, 31744L),
    list(1e10, 31744L), list(2^-24, 1L), list(2^-25, 0L), list(2^-25 * 1.5, 1L),
    list(3 * 2^-25, 2L), list(-0, 32768L), list(-1, 48128L), list(2^-14, 1024L),
    list(2^-14 - 2^-25, 1024L), list(Inf, 31744L), list(-Inf, 64512L), list(1e-300, 0L),
    list(1 + 2^-11, 15360L), list(1 + 3 * 2^-11, 15362L),
    # Just above a tie as a double, exactly a tie once rounded to float: even.
    list(1 + 2^-11 + 2^-40, 15360L),
    list(NA_real_, NA_integer_)
  )
  for (case in cases) {
    expect_identical(qcall("quorix_test_half_encode", case[[1]], 0L), case[[2]],
                     label = format(case[[1]], digits = 17))
  }
  nan <- qcall("quorix_test_half_encode", NaN, 0L)
  expect_identical(bitwAnd(nan, 0x7E00L), 0x7E00L)

  # Every finite half, the midpoints between neighbours, and the floats just
  # either side of each midpoint, with both signs, against a nearest-value search.
  halves <- f16_value(0:31743)
  mid <- (halves[-1] + halves[-length(halves)]) / 2
  ulp <- 2^(floor(log2(mid)) - 23)
  x <- c(halves, mid, mid + ulp, mid - ulp, 65504 + 2^-10 * (1:4) * 8, 65520 - 2^-3, 2^-149)
  x <- c(x, -x)
  expect_identical(qcall("quorix_test_half_encode", x, 0L), f16_nearest(x))
})

test_that("float bit patterns encode to binary16 and bfloat16 as rounding to nearest says", {
  # A stride through all 2^32 patterns plus the edges of every float exponent.
  u <- unique(c(seq(0, 2^32 - 1, by = 9973), 2^23 * (0:511), 2^23 * (0:511) - 1,
                2^23 * (0:511) + 2^12, 0x33000000, 0x7F800000, 0x7F7FFFFF))
  u <- u[u >= 0 & u < 2^32]
  x <- f32_value(u)
  finite <- !is.nan(x)
  got16 <- qcall("quorix_test_half_encode_bits", u, 0L)
  expect_identical(got16[finite], f16_nearest(x[finite]))
  gotbf <- qcall("quorix_test_half_encode_bits", u, 1L)
  hi <- u %/% 65536
  lo <- u %% 65536
  expect_identical(gotbf[finite], as.integer(hi + (lo > 32768 | (lo == 32768 & hi %% 2 == 1)))[finite])

  # NaNs stay quiet NaNs with their top fraction bits; a NaN whose payload
  # sits only in the low bits does not become infinity.
  nans <- c(0x7F800001, 0x7FC00000, 0xFFA00000, 0x7F802000, 0x7FFFFFFF)
  expect_identical(qcall("quorix_test_half_encode_bits", nans, 0L),
                   as.integer(c(0x7E00, 0x7E00, 0xFE00 + 0x100, 0x7E01, 0x7FFF)))
  expect_identical(qcall("quorix_test_half_encode_bits", nans, 1L),
                   as.integer(c(0x7FC0, 0x7FC0, 0xFFE0, 0x7FC0, 0x7FFF)))
  expect_identical(qcall("quorix_test_half_encode", 1, 1L), 16256L)
  # Patterns are the low 32 bits of the truncated value; no pattern, NA.
  expect_identical(qcall("quorix_test_half_encode_bits", c(0x3F800000 + 0.7, 2^32 + 0x3F800000, -1),
                         0L), c(15360L, 15360L, 65535L))
  expect_identical(qcall("quorix_test_half_encode_bits", c(NA, NaN, 2^63, -Inf), 0L), rep(NA_integer_, 4))
  expect_identical(qcall("quorix_test_half_encode", 3.5e38, 1L), 0x7F80L)  # past float: infinite
})

# ---- quorix_test_fits()

test_that("representability follows the round trip through the narrower format", {
  cases <- list(
    list(65504, 16L, TRUE), list(65505, 16L, FALSE), list(2^-24, 16L, TRUE),
    list(2^-25, 16L, FALSE), list(-0, 16L, TRUE), list(Inf, 16L, TRUE), list(NaN, 16L, TRUE),
    list(0.1, 32L, FALSE), list(0.5, 32L, TRUE), list(Inf, 32L, TRUE), list(-Inf, 0L, TRUE),
    list(1e39, 32L, FALSE), list(-1e39, 32L, FALSE), list(3.4028234663852886e38, 32L, TRUE),
    list(3.4028235e38, 32L, FALSE), list(2^-149, 32L, TRUE), list(2^-150, 32L, FALSE),
    list(1 + 2^-23, 32L, TRUE), list(1 + 2^-24, 32L, FALSE), list(NaN, 32L, TRUE),
    list(NA_real_, 32L, NA), list(NA_real_, 16L, NA)
  )
  for (case in cases) {
    expect_identical(qcall("quorix_test_fits", case[[1]], case[[2]]), case[[3]],
                     label = paste(format(case[[1]], digits = 17), case[[2]]))
  }
  # Every finite half fits binary16 and binary32; the points halfway to the
  # next half away from zero, and its double neighbours, do not.
  halves <- f16_value(c(1:31743, 32769:64511))
  expect_true(all(qcall("quorix_test_fits", halves, 16L)))
  expect_true(all(qcall("quorix_test_fits", halves, 32L)))
  step <- 2^(floor(log2(abs(halves))) - 11)
  normal <- abs(halves) >= 2^-14
  expect_false(any(qcall("quorix_test_fits", (halves + sign(halves) * step)[normal], 16L)))
  expect_false(any(qcall("quorix_test_fits", halves * (1 + 2^-30), 32L)))
})

# ---- quorix_test_endian()

endian_oracle <- function(b) {
  hex <- sprintf("%02x", as.integer(b))
  pad <- function(digits) paste0(strrep("0", 16 - length(digits) * 2), paste(digits, collapse = ""))
  c(pad(rev(hex[1:2])), pad(hex[1:2]), pad(rev(hex[1:4])), pad(hex[1:4]),
    pad(rev(hex[1:8])), pad(hex[1:8]), "ok")
}

test_that("loads and stores read and write the named byte order at any offset", {
  expect_identical(qcall("quorix_test_endian", as.raw(1:8), 0L),
                   c("0000000000000201", "0000000000000102", "0000000004030201",
                     "0000000001020304", "0807060504030201", "0102030405060708", "ok"))
  set.seed(8)
  bytes <- as.raw(sample(0:255, 24, replace = TRUE))
  for (offset in 0:16) {
    expect_identical(qcall("quorix_test_endian", bytes, offset),
                     endian_oracle(bytes[offset + 1:8]), label = offset)
  }
})

test_that("reads outside the raw vector are refused with an R error", {
  expect_error(qcall("quorix_test_endian", as.raw(1:8), 1L), "`x`")
  expect_error(qcall("quorix_test_endian", as.raw(1:7), 0L), "`x`")
  expect_error(qcall("quorix_test_endian", raw(0), 0L), "`x`")
  expect_error(qcall("quorix_test_endian", as.raw(1:16), -1L), "`offset`")
  expect_error(qcall("quorix_test_endian", as.raw(1:16), NA_integer_), "`offset`")
  expect_error(qcall("quorix_test_endian", 1:16, 0L), "`x` must be a raw vector")
  expect_error(qcall("quorix_test_format_uuid", as.raw(1:15), 36, FALSE), "`bytes`")
  expect_error(qcall("quorix_test_format_uuid", as.raw(1:16), -1, FALSE), "`capacity`")
  expect_error(qcall("quorix_test_parse_uuid", "123e4567e89b12d3a456426614174000"), "`x`")
})

# ---- quorix_test_parse_uuid(), quorix_test_format_uuid()

test_that("UUID texts parse in the hyphenated and the plain form", {
  u <- "123e4567-e89b-12d3-a456-426614174000"
  bytes <- hex_raw("12 3e 45 67 e8 9b 12 d3 a4 56 42 66 14 17 40 00")
  plain <- gsub("-", "", u)
  no_hyphen_8 <- u
  substr(no_hyphen_8, 9, 9) <- "0"
  cases <- list(
    list(u, 0L, 36L, bytes), list(toupper(u), 0L, 36L, bytes), list(plain, 0L, 32L, bytes),
    list(paste0(u, "}xyz"), 0L, 36L, bytes), list(paste0(plain, "-0000"), 0L, 32L, bytes),
    list(no_hyphen_8, 1L, 0L, raw(16)),                     # plain digits up to a hyphen
    list(sub("000$", "00g", u), 1L, 0L, raw(16)),           # hyphenated: no second try
    list(substr(plain, 1, 31), 1L, 0L, raw(16)),
    list(substr(u, 1, 35), 1L, 0L, raw(16)),                # hyphens, but too short for that form
    list("", 1L, 0L, raw(16)),
    list(sub("^1", " ", plain), 1L, 0L, raw(16))
  )
  for (case in cases) {
    expect_identical(qcall("quorix_test_parse_uuid", charToRaw(case[[1]])), case[2:4],
                     label = case[[1]])
  }
})

test_that("UUID formatting matches base R and writes only with room for 36 bytes", {
  set.seed(12)
  for (i in 1:50) {
    b <- as.raw(sample(0:255, 16 + (i %% 3), replace = TRUE))
    hex <- raw_hex(b[1:16])
    want <- paste(substring(hex, c(1, 9, 13, 17, 21), c(8, 12, 16, 20, 32)), collapse = "-")
    upper <- i %% 2 == 0
    res <- qcall("quorix_test_format_uuid", b, 36 + (i %% 4), upper)
    expect_identical(res[[1]], 36)
    expect_identical(rawToChar(res[[2]][1:36]), if (upper) toupper(want) else want)
    expect_true(untouched_after(res[[2]], 36))
    back <- qcall("quorix_test_parse_uuid", res[[2]][1:36])
    expect_identical(back[[3]], b[1:16])
  }
  short <- qcall("quorix_test_format_uuid", as.raw(1:16), 35, FALSE)
  expect_identical(short, list(36, rep(as.raw(0xA5), 43)))
})

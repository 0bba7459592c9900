# ---- qx_utf8_valid()

utf8_cases <- data.frame(
  bytes = c(
    "", "61", "E2 82 AC", "EF BF BF", "F0 90 80 80", "F4 8F BF BF", "C2 80", "DF BF",
    "C0 80", "C1 BF", "E0 80 80", "E0 9F BF", "ED A0 80", "ED BF BF", "F0 8F BF BF",
    "F4 90 80 80", "F5 80 80 80", "FF", "80", "E2 82", "F0 90 80",
    "61 62 63 64 65 66 67 68 FF",
    "61 62 63 64 65 66 67 68 61 62 63 64 65 66 67 68",
    "61 61 61 61 61 61 61 61 E2 82 AC",
    "E2 82 AC 61 61 61 61 61 61 61 61 61 61 61 61 C3 A9",
    "E2 82 AC 61 61 61 61 61 61 61 61 61 61 61 61 C3"
  ),
  valid = c(
    TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE,
    FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE,
    FALSE, FALSE, FALSE, FALSE, FALSE, FALSE,
    FALSE, TRUE, TRUE, TRUE, FALSE
  ),
  stringsAsFactors = FALSE
)

test_that("raw input gives one answer per vector, exact to the well-formedness table", {
  for (i in seq_len(nrow(utf8_cases))) {
    expect_identical(qx_utf8_valid(hex_raw(utf8_cases$bytes[i])), utf8_cases$valid[i],
                     label = utf8_cases$bytes[i])
  }
})

test_that("character input gives one answer per element, NA for NA", {
  x <- vapply(utf8_cases$bytes, bytes_chr, "", USE.NAMES = FALSE)
  expect_identical(qx_utf8_valid(x), utf8_cases$valid)
  expect_identical(qx_utf8_valid(c("a", NA, "\u00e9")), c(TRUE, NA, TRUE))
  expect_identical(qx_utf8_valid(character(0)), logical(0))
})

test_that("the answer ignores the encoding mark and agrees with base R", {
  latin1 <- iconv("caf\u00e9", "UTF-8", "latin1")
  expect_identical(Encoding(latin1), "latin1")
  expect_false(qx_utf8_valid(latin1))

  # Random short byte strings, biased towards UTF-8 lead and continuation bytes.
  set.seed(1)
  pool <- as.raw(c(0x00:0x7F, rep(c(0x80, 0x8F, 0x90, 0xA0, 0xBF, 0xC2, 0xDF, 0xE0, 0xED,
                                    0xEF, 0xF0, 0xF4, 0xF5, 0xC0, 0xFF), 8)))
  x <- vapply(1:3000, function(i) {
    b <- sample(pool, sample(1:20, 1), replace = TRUE)
    b[b == as.raw(0)] <- as.raw(0x20)  # R strings cannot hold NUL
    rawToChar(b)
  }, "")
  expect_identical(qx_utf8_valid(x), validUTF8(x))
})

test_that("a long mostly-ASCII buffer is checked past the word-skipping path", {
  text <- strrep("abcdefgh", 1000)
  expect_true(qx_utf8_valid(charToRaw(text)))
  for (pos in c(1, 7, 8, 9, 4000, 7999, 8000)) {
    bytes <- charToRaw(text)
    bytes[pos] <- as.raw(0xFF)
    expect_false(qx_utf8_valid(bytes), label = paste("0xFF at", pos))
  }
  expect_false(qx_utf8_valid(c(charToRaw(text), as.raw(0xE2))))
})

test_that("arguments of the wrong type are refused with a message naming x", {
  expect_error(qx_utf8_valid(1:3), "`x` must be a character or raw vector")
  expect_error(qx_utf8_valid(NULL), "`x`")
  # The entry point itself leaves the type check to R's accessors.
  expect_error(qcall("quorix_utf8_valid", 1:3), "can only be applied to a 'character vector'",
               fixed = TRUE)
  expect_identical(qcall("quorix_utf8_valid", integer(0)), logical(0))
})

# ---- quorix_test_utf8_count()

test_that("counting stops at the first ill-formed byte", {
  cases <- list(
    list("E2 82 AC", c(1, 1)),
    list("61 E2 82", c(0, 1)),
    list("61 FF 62", c(0, 1)),
    list("", c(1, 0)),
    list("61 C3 A9 F0 9F 98 80", c(1, 3))
  )
  for (case in cases) {
    expect_identical(qcall("quorix_test_utf8_count", hex_raw(case[[1]])), case[[2]],
                     label = case[[1]])
  }
})

# ---- quorix_test_utf8_exhaustive()

test_that("the automaton agrees with a direct validator on every candidate buffer", {
  expect_identical(qcall("quorix_test_utf8_exhaustive"), c(0, 50397440))
})

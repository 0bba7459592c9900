# ---- correct rounding against independent oracles

test_that("every line of the public conversion tables gives the exact double and float bits", {
  for (file in c("tencent-rapidjson.txt", "freetype-2-7.txt", "more-test-cases.txt")) {
    tab <- read_conversion_table(fixture_path("parse-number", file))
    got <- parse_vs_strtod(tab$text)
    bad64 <- which(bits_hex(got[, 1]) != tab$f64 | is.na(got[, 1]))
    bad32 <- which(bits_hex(got[, 3], 4L) != tab$f32 | is.na(got[, 3]))
    expect_identical(tab$text[bad64], character(0), label = paste(file, "binary64 mismatches"))
    expect_identical(tab$text[bad32], character(0), label = paste(file, "binary32 mismatches"))
    # The user-facing parser reads the same texts to the same doubles.
    expect_identical(bits_hex(qx_parse_double(tab$text)), tab$f64, label = file)
  }
})

test_that("texts at and next to exact midpoints round to nearest, ties to even", {
  # Built by tools/gen_number_fixtures.py from exact fractions: every tie, a
  # hair above and below, the tie with trailing zeros, and ties padded beyond
  # the slow path's 769-digit window.
  lines <- readLines(fixture_path("parse-halfway.txt"))
  f32 <- substr(lines, 1, 8)
  f64 <- substr(lines, 10, 25)
  text <- substring(lines, 27)
  got <- parse_vs_strtod(text)
  expect_identical(text[bits_hex(got[, 1]) != f64 | is.na(got[, 1])], character(0))
  expect_identical(text[bits_hex(got[, 3], 4L) != f32 | is.na(got[, 3])], character(0))
})

test_that("100000 random texts agree with the C library's strtod and strtof", {
  set.seed(20261216)
  x <- c(random_decimal_texts(80000), near_value_texts(12000))
  expect_gte(length(x), 100000)
  got <- parse_vs_strtod(x)
  expect_false(anyNA(got))
  expect_identical(x[bits_hex(got[, 1]) != bits_hex(got[, 2])], character(0))
  expect_identical(x[bits_hex(got[, 3], 4L) != bits_hex(got[, 4], 4L)], character(0))
})

# ---- qx_parse_f64 / qx_parse_f32: grammar, options, where parsing stops

# One outcome as text, "status used value", so a whole table of cases is
# compared at once and a failure lists the rows that differ.
num_outcome <- function(r, size = 8L) {
  value <- if (is.null(r[[3]])) "NULL" else if (is.character(r[[3]])) r[[3]] else bits_hex(r[[3]], size)
  paste(r[[1]], r[[2]], value)
}

test_that("the scanner follows the grammar, the options and the ptr rules", {
  # flags: 1 JSON, 2 allow '+', 4 skip whitespace; dec: the decimal-point
  # byte (0 = '.'); value NA: no value (invalid input).
  row <- function(text, flags, dec, status, used, value) {
    data.frame(text = text, flags = flags, dec = dec, status = status, used = used, value = value,
               stringsAsFactors = FALSE)
  }
  cases <- rbind(
    # general grammar
    row("1.5", 0, 0, 0, 3, 1.5), row("-0.25e-3", 0, 0, 0, 8, -0.25e-3), row(".5", 0, 0, 0, 2, 0.5),
    row("5.", 0, 0, 0, 2, 5), row("-.5", 0, 0, 0, 3, -0.5), row("007", 0, 0, 0, 3, 7),
    row(".", 0, 0, 1, 0, NA), row("-", 0, 0, 1, 0, NA), row("+", 0, 0, 1, 0, NA),
    row("-e5", 0, 0, 1, 0, NA), row("", 0, 0, 1, 0, NA), row("e5", 0, 0, 1, 0, NA),
    row("1e5x", 0, 0, 0, 3, 1e5), row("1e", 0, 0, 0, 1, 1), row("1e+", 0, 0, 0, 1, 1),
    row("2E-", 0, 0, 0, 1, 2), row("1.5.5", 0, 0, 0, 3, 1.5), row("1e0001", 0, 0, 0, 6, 10),
    row("-1.e-2", 0, 0, 0, 6, -0.01),
    # JSON grammar
    row("01", 1, 0, 1, 0, NA), row(".5", 1, 0, 1, 0, NA), row("1.", 1, 0, 1, 0, NA),
    row("1e", 1, 0, 1, 0, NA), row("1e+", 1, 0, 1, 0, NA), row("+1", 1, 0, 1, 0, NA),
    row("-.5", 1, 0, 1, 0, NA), row("nan", 1, 0, 1, 0, NA), row("-00", 1, 0, 1, 0, NA),
    row("-0", 1, 0, 0, 2, -0), row("0.0", 1, 0, 0, 3, 0), row("1E+2", 1, 0, 0, 4, 100),
    row("0.5", 1, 0, 0, 3, 0.5), row("+1", 3, 0, 1, 0, NA),
    # '+' and whitespace options
    row("+1", 0, 0, 1, 0, NA), row("+1", 2, 0, 0, 2, 1), row("+inf", 0, 0, 1, 0, NA),
    row("+inf", 2, 0, 0, 4, Inf), row("-+1", 2, 0, 1, 0, NA), row("+.5", 2, 0, 0, 3, 0.5),
    row("  1", 0, 0, 1, 0, NA), row("  1", 4, 0, 0, 3, 1), row("1  ", 0, 0, 0, 1, 1),
    row("1  ", 4, 0, 0, 1, 1), row(" \t\r\n", 4, 0, 1, 0, NA), row("\t\n\v\f 7", 4, 0, 0, 6, 7),
    # special words and the NaN end rule
    row("NaN", 0, 0, 0, 3, NaN), row("-nan", 0, 0, 0, 4, NaN), row("INF", 0, 0, 0, 3, Inf),
    row("Infinity", 0, 0, 0, 8, Inf), row("-infinity", 0, 0, 0, 9, -Inf),
    row("infinit", 0, 0, 0, 3, Inf), row("nan(123)", 0, 0, 0, 3, NaN), row("+nan(1)", 2, 0, 0, 4, NaN),
    row("in", 0, 0, 1, 0, NA), row("-i", 0, 0, 1, 0, NA), row("infinityx", 0, 0, 0, 8, Inf),
    row("  nan(", 4, 0, 0, 5, NaN), row("nanx", 0, 0, 0, 3, NaN), row("na", 0, 0, 1, 0, NA),
    # another decimal point
    row("1,5", 0, 44, 0, 3, 1.5), row("1.5", 0, 44, 0, 1, 1), row("1,5", 0, 0, 0, 1, 1),
    row(",5", 0, 44, 0, 2, 0.5),
    # exponent saturation, zero mantissas, too many digits
    row("1e99999999999999999999", 0, 0, 2, 22, Inf), row("-1e-99999999999999999999", 0, 0, 2, 24, -0),
    row("0e999999999", 0, 0, 0, 11, 0), row("1234567890123456789012345", 0, 0, 0, 25, 1.2345678901234568e24),
    row("0.000000000000000000000000001234", 0, 0, 0, 32, 1.234e-27)
  )
  for (mode in 0:1) {
    got <- vapply(seq_len(nrow(cases)), function(i) {
      num_outcome(parse_num(cases$text[i], mode, cases$flags[i], 0L, cases$dec[i]), 8L)
    }, "")
    value <- cases$value
    if (mode == 1) value <- readBin(writeBin(value, raw(), size = 4), "double", size = 4, n = length(value))
    want <- paste(cases$status, cases$used, ifelse(is.na(cases$value) & !is.nan(cases$value), "NULL", bits_hex(value)))
    # A NaN's sign follows the text; its pattern is checked on its own below.
    nan <- is.nan(cases$value)
    got[nan] <- sub("^(\\d \\d+) [0-9A-F]+$", "\\1 NaN", got[nan])
    want[nan] <- sub("^(\\d \\d+) .*$", "\\1 NaN", want[nan])
    names(got) <- names(want) <- encodeString(cases$text, quote = '"')
    expect_identical(got, want, label = paste("mode", mode))
  }
})

test_that("NaN has the default quiet pattern with the text's sign, and signed zeros keep their sign", {
  nan <- c("nan", "-nan", "NAN", "-NaN(0x1)")
  expect_identical(bits_hex(vapply(nan, function(t) parse_num(t)[[3]], 0, USE.NAMES = FALSE)),
                   c("7FF8000000000000", "FFF8000000000000", "7FF8000000000000", "FFF8000000000000"))
  expect_identical(bits_hex(vapply(nan, function(t) parse_num(t, 1L)[[3]], 0, USE.NAMES = FALSE), 4L),
                   c("7FC00000", "FFC00000", "7FC00000", "FFC00000"))
  zeros <- c("-0", "-0.0e-999", "-1e-400", "0e500")
  expect_identical(bits_hex(vapply(zeros, function(t) parse_num(t)[[3]], 0, USE.NAMES = FALSE)),
                   c("8000000000000000", "8000000000000000", "8000000000000000", "0000000000000000"))
  # Underflow and overflow are range errors but still give the signed value.
  expect_identical(parse_num("-1e-400")[[1]], 2L)
  expect_identical(parse_num("-0.0e-999")[[1]], 0L)
})

test_that("the quoted hard cases of both formats give their exact bits", {
  d <- c("9007199254740993" = "4340000000000000", "1e23" = "44B52D02C7E14AF6",
         "2.2250738585072011e-308" = "000FFFFFFFFFFFFF", "2.2250738585072012e-308" = "0010000000000000",
         "4.9406564584124654e-324" = "0000000000000001", "2.4703282292062328e-324" = "0000000000000001",
         "2.4703282292062327e-324" = "0000000000000000", "1.7976931348623158e308" = "7FEFFFFFFFFFFFFF",
         "1.7976931348623159e308" = "7FF0000000000000",
         "9007199254740993.0000000000000000000" = "4340000000000000",
         "9007199254740993.0000000000000000001" = "4340000000000001",
         "0.1000000000000000055511151231257827021181583404541015625" = "3FB999999999999A")
  got <- vapply(names(d), function(t) parse_num(t)[[3]], 0)
  expect_identical(bits_hex(got), unname(d))
  f <- c("0.1" = "3DCCCCCD", "16777217" = "4B800000", "3.4028235e38" = "7F7FFFFF",
         "3.4028236e38" = "7F800000", "1.000000059604644775390625" = "3F800000",
         "1.00000005960464477539062501" = "3F800001", "1.00000005960464477539062499" = "3F800000",
         "7.038531e-26" = "15AE43FD")
  got <- vapply(names(f), function(t) parse_num(t, 1L)[[3]], 0)
  expect_identical(bits_hex(got, 4L), unname(f))
})

test_that("inputs of a million digits are read without overrun and rounded exactly", {
  mb <- 1e6
  ones <- strrep("1", mb)
  zeros <- strrep("0", mb)
  cases <- list(
    list(paste0("1", zeros), Inf, 2L),                       # 10^1000000
    list(paste0("0.", zeros, "1"), 0, 2L),                   # 10^-1000001
    list(paste0("0.", zeros, "1e1000000"), 0.1, 0L),         # leading zeros do not count
    list(paste0(zeros, "12.5"), 12.5, 0L),
    list(paste0("1.", zeros, "1"), 1, 0L),                   # a far tail above 1 still reads 1
    list(paste0("9007199254740993.", zeros, "1"), 9007199254740994, 0L), # ...but breaks a tie
    list(paste0("9007199254740993.", zeros), 9007199254740992, 0L),
    list(paste0("0.", ones, "e-308"), 1.111111111111111e-309, 0L)
  )
  for (c in cases) {
    r <- parse_num(c[[1]])
    label <- paste0(substr(c[[1]], 1, 20), "... (", nchar(c[[1]]), " bytes)")
    expect_identical(r[[1]], c[[3]], label = label)
    expect_identical(r[[2]], nchar(c[[1]]), label = label)
    expect_identical(r[[3]], c[[2]], label = label)
  }
  # A million random digits, against strtod.
  set.seed(3)
  long <- paste0("0.", paste(sample(0:9, mb, replace = TRUE), collapse = ""), "e-300")
  got <- parse_vs_strtod(long)
  expect_identical(bits_hex(got[, 1]), bits_hex(got[, 2]))
  expect_identical(bits_hex(got[, 3], 4L), bits_hex(got[, 4], 4L))
  # The integer parsers saturate.
  expect_identical(parse_num(ones, 4L), list(2L, as.integer(mb), "2147483647"))
  expect_identical(parse_num(paste0("-", ones), 2L), list(2L, as.integer(mb) + 1L, "-9223372036854775808"))
  expect_identical(parse_num(paste0(zeros, "42"), 3L), list(0L, as.integer(mb) + 2L, "42"))
})

# ---- qx_parse_i32 / i64 / u32 / u64

test_that("integers in every base near every type's limits match exact big-integer results", {
  lines <- strsplit(readLines(fixture_path("parse-integers.txt")), " ")
  modes <- c(4L, 2L, 5L, 3L) # i32, i64, u32, u64: the fixture's column order
  for (k in 1:4) {
    got <- vapply(lines, function(l) num_outcome(parse_num(l[2], modes[k], 0L, as.integer(l[1]))), "")
    want <- vapply(lines, function(l) {
      w <- strsplit(l[2 + k], ":", fixed = TRUE)[[1]]
      if (w[1] == "invalid") "1 0 NULL" else paste(if (w[1] == "ok") 0 else 2, nchar(l[2]), w[2])
    }, "")
    names(got) <- names(want) <- vapply(lines, function(l) paste(l[1:2], collapse = ":"), "")
    expect_identical(got, want, label = paste("mode", modes[k]))
  }
})

test_that("the integer grammar, options and ptr rules hold", {
  cases <- data.frame(
    text = c("0", "000", "-0", "-", "+", "+5", "+5", "12abc", " 12", " 12", "ff", "FF", "fg", "zz",
             "102", "1", "1", "012", "+1", "0", "-0", "10", "ff", "-01", " 012", "0x10", "--1",
             "-", "+-1", "00", "9"),
    mode = c(4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 2, 5, 4, 4, 4, 4, 4, 4, 4, 4, 2, 4, 4, 4,
             3, 4, 5, 4),
    flags = c(0, 0, 0, 0, 0, 0, 2, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 1, 3, 1, 1, 1, 1, 1, 5, 0, 0,
              0, 2, 0, NA),
    base = c(0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 16, 16, 16, 36, 2, 1, 37, 0, 0, 0, 0, 10, 16, 10, 10, 0,
             0, 0, 0, 2, NA),
    status = c(0, 0, 0, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 1,
               1, 1, 0, 1),
    used = c(1, 3, 2, 0, 0, 0, 2, 2, 0, 3, 2, 2, 1, 2, 2, 0, 0, 0, 0, 1, 2, 2, 0, 0, 0, 1, 0,
             0, 0, 2, 0),
    value = c("0", "0", "0", NA, NA, NA, "5", "12", NA, "12", "255", "255", "15", "1295", "2", NA,
              NA, NA, NA, "0", "0", "10", NA, NA, NA, "0", NA, NA, NA, "0", NA),
    stringsAsFactors = FALSE
  )
  got <- vapply(seq_len(nrow(cases)), function(i) {
    num_outcome(parse_num(cases$text[i], cases$mode[i], cases$flags[i], cases$base[i]))
  }, "")
  want <- paste(cases$status, cases$used, ifelse(is.na(cases$value), "NULL", cases$value))
  names(got) <- names(want) <- sprintf("'%s' mode %d flags %s base %s", cases$text, cases$mode,
                                       cases$flags, cases$base)
  expect_identical(got, want)
  # Any mode outside 0..4, NA included, is the unsigned 32-bit parser.
  expect_identical(parse_num("4294967296", NA), list(2L, 10L, "4294967295"))
  expect_identical(parse_num("-1", 99L), list(1L, 0L, NULL))
})

test_that("decimal integers agree with R's own reading, and other bases with strtoi()", {
  set.seed(5)
  v <- c(sample(-2147483647:2147483647, 3000), -2147483647L, 2147483647L, 0L)
  expect_identical(qx_parse_integer(as.character(v)), v)
  for (base in c(2L, 3L, 7L, 8L, 16L, 36L)) {
    u <- sample(0:2147483647, 200)
    text <- vapply(u, function(x) {
      if (x == 0) return("0")
      d <- character(0)
      while (x > 0) {
        d <- c(c(0:9, letters)[x %% base + 1], d)
        x <- x %/% base
      }
      paste(d, collapse = "")
    }, "")
    got <- vapply(text, function(t) as.integer(parse_num(t, 4L, 0L, base)[[3]]), 0L, USE.NAMES = FALSE)
    expect_identical(got, strtoi(text, base), label = paste("base", base))
  }
})

# ---- qx_parse_double() and qx_parse_integer()

test_that("qx_parse_double() trims, accepts whole numbers only and maps the rest to NA", {
  x <- c(" 1.5 ", "+2", "-.5", "1e400", "-1e400", "1e-400", "NaN", "-nan", "Infinity", "infinit",
         "0x10", "1,5", "", "   ", NA, "1.5x", "1 2", "nan(1)", "\t-7e-1\n", "+-1", "1e")
  want <- c(1.5, 2, -0.5, Inf, -Inf, 0, NaN, NaN, Inf, NA, NA, NA, NA, NA, NA, NA, NA, NA, -0.7,
            NA, NA)
  got <- parsed_values(qx_parse_double(x))
  expect_identical(got, want)
  expect_identical(is.nan(got), is.nan(want)) # NaN is not NA
  expect_identical(parsed_values(qx_parse_double(c(a = "1", b = "x"))), c(a = 1, b = NA))
  expect_identical(qx_parse_double(character(0)), double(0))
})

test_that("qx_parse_double() matches as.numeric() on the texts R itself writes", {
  set.seed(8)
  x <- c(rnorm(2000) * 10^sample(-300:300, 2000, TRUE), runif(500), sample(1e6, 500))
  text <- c(format(x, digits = 17), as.character(x), sprintf("%.3f", x[1:300]))
  expect_identical(qx_parse_double(text), as.numeric(text))
})

test_that("qx_parse_integer() accepts optional sign and digits only, never rounding", {
  x <- c(" 42 ", "+7", "-0", "007", "000", "2147483647", "-2147483647", "-2147483648",
         "2147483648", "1.0", "1e3", "12 3", "+", "-", "", NA, "0x1A", " \t9\n", "99999999999")
  want <- c(42L, 7L, 0L, 7L, 0L, 2147483647L, -2147483647L, NA, NA, NA, NA, NA, NA, NA, NA, NA,
            NA, 9L, NA)
  expect_identical(parsed_values(qx_parse_integer(x)), want)
  expect_identical(qx_parse_integer(c(n = "5")), c(n = 5L))
  expect_identical(qx_parse_integer(character(0)), integer(0))
})

test_that("the parsers reject non-character input with an error naming `x`", {
  for (bad in list(1.5, 1L, NULL, factor("1"), list("1"))) {
    expect_error(qx_parse_double(bad), "`x` must be a character vector")
    expect_error(qx_parse_integer(bad), "`x` must be a character vector")
  }
})

# ---- quorix_test_parse_vs_strtod

test_that("the side-by-side diagnostic reads elements whole, NA as its text", {
  got <- parse_vs_strtod(c("0.1", " 1", "+1", "nan(1)", NA))
  expect_identical(dim(got), c(5L, 4L))
  expect_identical(got[1, ], c(0.1, 0.1, rep(readBin(writeBin(0.1, raw(), size = 4), "double", size = 4), 2)))
  expect_identical(got[2:3, c(1, 3)], matrix(NA_real_, 2, 2))
  expect_identical(got[4, c(1, 3)], c(NA_real_, NA_real_))
  expect_identical(got[5, c(1, 3)], c(NA_real_, NA_real_)) # "NA" is not a number
})

test_that("a decimal point that is a letter of \"nan\" reads numbers whole and NaN as three letters", {
  # Each row: text, decimal point, status, bytes consumed, value (NA: NaN).
  cases <- data.frame(
    text  = c("n12345", "-n5",  "N25",  "nan",  "nanny", "-nan", "n",  "nn5", "1n5", "NAN5"),
    point = c("n",      "n",    "N",    "n",    "n",     "n",    "n",  "n",   "n",   "N"),
    status = c(0L,      0L,     0L,     0L,     0L,      0L,     1L,   1L,    0L,    0L),
    used  = c(6L,       3L,     3L,     3L,     3L,      4L,     0L,   0L,    3L,    3L),
    value = c(0.12345,  -0.5,   0.25,   NaN,    NaN,     NaN,    NA,   NA,    1.5,   NaN)
  )
  for (i in seq_len(nrow(cases))) {
    row <- cases[i, ]
    for (mode in 0:1) {
      got <- parse_num(row$text, mode = mode, dec = utf8ToInt(row$point))
      label <- sprintf("%s with point '%s', mode %d", row$text, row$point, mode)
      expect_identical(got[[1]], row$status, label = label)
      expect_identical(got[[2]], row$used, label = label)
      if (row$status == 0L) {
        want <- if (mode == 1) qcall("quorix_test_to_f32", row$value) else row$value
        expect_identical(got[[3]], want, label = label)
      }
    }
  }
})

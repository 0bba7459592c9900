# ---- shortest digits: quorix_test_decimal_bits()

test_that("the decimal record matches the worked examples", {
  cases <- c(
    "3fb999999999999a" = "0 1 -1",                    # 0.1
    "3fd3333333333333" = "0 3 -1",                    # 0.3
    "3ff8000000000000" = "0 15 -1",                   # 1.5
    "4011666666666666" = "0 435 -2",                  # 4.35
    "0000000000000001" = "0 5 -324",                  # smallest subnormal
    "8000000000000001" = "1 5 -324",
    "0010000000000000" = "0 22250738585072014 -324",  # smallest normal
    "7fefffffffffffff" = "0 17976931348623157 292",   # largest double
    "4059000000000000" = "0 1 2",                     # 100, integer path
    "433fffffffffffff" = "0 9007199254740991 0",      # 2^53 - 1, integer path
    "4340000000000000" = "0 9007199254740992 0",      # 2^53, digit generator
    "43e0000000000000" = "0 9223372036854776 3",      # 2^63
    "44b52d02c7e14af6" = "0 1 23",                    # 1e23
    "437b69b4ba630f35" = "0 12345678901234568 1",
    "0000000000000000" = "0 0 0",
    "8000000000000000" = "1 0 0",                     # -0 keeps its sign
    "7ff8000000000000" = "0 0 0",
    "fff8000000000001" = "1 0 0",                     # NaN with the sign bit
    "7ff0000000000000" = "0 0 0",
    "fff0000000000000" = "1 0 0"
  )
  expect_identical(qcall("quorix_test_decimal_bits", names(cases)), unname(cases))
})

test_that("100000 generated doubles give the digits of Python's repr()", {
  # Uniform bit patterns, a quarter of them subnormal.
  inputs <- nf_random_f64()
  expected <- nf_lines("shortest_f64_random.txt.gz")
  got <- qcall("quorix_test_decimal_bits", inputs$hex)
  bad <- which(got != expected)
  expect_identical(length(bad), 0L, label = paste(inputs$hex[head(bad)], collapse = " "))
})

test_that("powers of two and ten, their neighbours, integers near 2^53 and short decimals match repr()", {
  cases <- nf_csv("shortest_f64_cases.csv.gz")
  expect_identical(qcall("quorix_test_decimal_bits", cases$bits), cases$record)
  x <- nf_from_hex(cases$bits)
  # The texts were checked to read back to their doubles by Python's float().
  for (flags in 0:2) {
    expect_identical(qcall("quorix_format_double", x, flags), cases[[paste0("text", flags)]],
                     label = paste("flags", flags))
  }
})

test_that("elements that are not 16 lowercase hex digits give NA without over-reading", {
  bits <- c("3fb999999999999a", "3FB999999999999A", "3fb999999999999", "3fb999999999999a0",
            "3fb99999999999g0", "", NA)
  expect_identical(qcall("quorix_test_decimal_bits", bits), c("0 1 -1", rep(NA, 6)))
  expect_identical(qcall("quorix_test_decimal_bits", character(0)), character(0))
  expect_error(qcall("quorix_test_decimal_bits", 1), "`bits` must be a character vector")
})

# ---- text: quorix_format_double() and qx_format_double()

format_cases <- data.frame(
  x = c(0, -0, 1, 100, 0.1, 1.5, -12.5, 123.456, 1e20, 1e21, 1e-6, 1e-7, 2^53, 5e-324,
        .Machine$double.xmax, -1.2345678901234567e-6, NaN, -NaN, -Inf, Inf,
        1.2345678901234568e17, -2.5, 1e-300, 1e15, 1e16),
  flags0 = c("0", "-0", "1", "100", "0.1", "1.5", "-12.5", "123.456", "100000000000000000000",
             "1e+21", "0.000001", "1e-7", "9007199254740992", "5e-324",
             "1.7976931348623157e+308", "-0.0000012345678901234567", "NaN", "NaN", "-Inf", "Inf",
             "123456789012345680", "-2.5", "1e-300", "1000000000000000", "10000000000000000"),
  flags1 = c("0e+0", "-0e+0", "1e+0", "1e+2", "1e-1", "1.5e+0", "-1.25e+1", "1.23456e+2",
             "1e+20", "1e+21", "1e-6", "1e-7", "9.007199254740992e+15", "5e-324",
             "1.7976931348623157e+308", "-1.2345678901234567e-6", "NaN", "NaN", "-Inf", "Inf",
             "1.2345678901234568e+17", "-2.5e+0", "1e-300", "1e+15", "1e+16"),
  flags2 = c("0.0", "-0.0", "1.0", "100.0", "0.1", "1.5", "-12.5", "123.456",
             "100000000000000000000.0", "1e+21", "0.000001", "1e-7", "9007199254740992.0",
             "5e-324", "1.7976931348623157e+308", "-0.0000012345678901234567", "NaN", "NaN",
             "-Inf", "Inf", "123456789012345680.0", "-2.5", "1e-300", "1000000000000000.0",
             "10000000000000000.0"),
  stringsAsFactors = FALSE
)

test_that("each form and flag gives the expected text", {
  for (flags in 0:2) {
    expect_identical(qcall("quorix_format_double", format_cases$x, flags),
                     format_cases[[paste0("flags", flags)]], label = paste("flags", flags))
  }
  expect_identical(nchar(qcall("quorix_format_double", -1.2345678901234567e-6, 0L)), 25L)
  # Only bits 0 and 1 count: NA (no low bits), 4 and 8 act as 0; -1 and 3 as 1.
  for (flags in list(NA_integer_, 4L, 8L)) {
    expect_identical(qcall("quorix_format_double", format_cases$x, flags), format_cases$flags0)
  }
  for (flags in list(-1L, 3L)) {
    expect_identical(qcall("quorix_format_double", format_cases$x, flags), format_cases$flags1)
  }
})

test_that("NA stays NA, other NaNs read NaN, texts are valid UTF-8, and R's accessor refuses integers", {
  out <- qcall("quorix_format_double", c(1, NA, NaN, 2), 0L)
  expect_identical(out, c("1", NA, "NaN", "2"))
  expect_identical(qcall("quorix_format_double", double(0), 0L), character(0))
  # Plain ASCII keeps no mark in R even when made as UTF-8; the bytes are what count.
  expect_true(all(validUTF8(out[!is.na(out)])))
  expect_error(qcall("quorix_format_double", 1:3, 0L), "can only be applied to a 'numeric'",
               fixed = TRUE)
})

test_that("qx_format_double() wraps the entry point, keeps names and checks its arguments", {
  x <- c(a = 0.1, b = 100, c = NA, d = -0)
  expect_identical(qx_format_double(x), c(a = "0.1", b = "100", c = NA, d = "-0"))
  expect_identical(qx_format_double(x, exponent = TRUE),
                   c(a = "1e-1", b = "1e+2", c = NA, d = "-0e+0"))
  expect_identical(qx_format_double(x, point_zero = TRUE),
                   c(a = "0.1", b = "100.0", c = NA, d = "-0.0"))
  expect_identical(qx_format_double(c(1L, NA, -7L)), c("1", NA, "-7"))
  expect_identical(qx_format_double(numeric(0)), character(0))
  errors <- list(
    list(quote(qx_format_double("1")), "`x` must be a double or integer vector"),
    list(quote(qx_format_double(TRUE)), "`x` must be a double or integer vector"),
    list(quote(qx_format_double(NULL)), "`x` must be a double or integer vector"),
    list(quote(qx_format_double(1, exponent = NA)), "`exponent` must be TRUE or FALSE"),
    list(quote(qx_format_double(1, point_zero = 1)), "`point_zero` must be TRUE or FALSE")
  )
  for (e in errors) expect_error(eval(e[[1]]), e[[2]], fixed = TRUE)
})

test_that("the text never has more significant digits than %.17g and is plain only from 1e-6 to 1e21", {
  inputs <- nf_random_f64()
  x <- inputs$value[is.finite(inputs$value)][1:20000]
  text <- qx_format_double(x)
  # Never more significant digits than %.17g, which always round-trips.
  digits <- function(s) nchar(sub("0+$", "", sub("^0+", "", gsub("[^0-9]", "", sub("e.*$", "", s)))))
  expect_true(all(digits(text) <= digits(sprintf("%.17g", x))))
  # Plain forms stay between 1e-7 and 1e21, as the form rules say.
  plain <- !grepl("e", text)
  expect_true(all(abs(x[plain]) >= 1e-6 | x[plain] == 0))
  expect_true(all(abs(x[!plain]) < 1e-6 | abs(x[!plain]) >= 1e21))
})

test_that("every text reads back to its double with the quorix parser", {
  x <- c(nf_random_f64()$value, nf_from_hex(nf_csv("shortest_f64_cases.csv.gz")$bits))
  x <- x[!is.nan(x)]
  for (flags in 0:2) {
    back <- qcall("quorix_parse_double", qcall("quorix_format_double", x, flags))
    expect_true(nf_same_bits(back, x), label = paste("flags", flags))
  }
})

# ---- floats: quorix_test_to_f32(), quorix_test_format_f32_vec()

test_that("rounding to float is to nearest, ties to even, with overflow to infinity", {
  top <- 2^128 - 2^103  # halfway between the largest float and 2^128
  cases <- data.frame(
    x = c(0.1, 1e39, -1e39, top, -top, top - 2^75, 1 + 2^-24, 1 + 3 * 2^-24, 2^-150,
          2^-150 + 2^-200, -2^-151, 1e-46),
    want = c(0.100000001490116119384765625, Inf, -Inf, Inf, -Inf, (2 - 2^-23) * 2^127,
             1, 1 + 2^-22, 0, 2^-149, -0, 0)
  )
  got <- qcall("quorix_test_to_f32", cases$x)
  expect_identical(got, cases$want)
  expect_identical(1 / got[11], -Inf)
})

test_that("float texts match the worked examples", {
  x <- c(0.1, 1 / 3, 1e20, 123456789, 3.4028235e38, 1e39, 1e-45, -0, 1, 16777216, 1e10,
         NA, NaN, -Inf)
  want <- c("0.1", "0.33333334", "100000000000000000000", "123456790", "3.4028235e+38", "Inf",
            "1e-45", "-0", "1", "16777216", "10000000000", "NaN", "NaN", "-Inf")
  expect_identical(qcall("quorix_test_format_f32_vec", x, 0L), want)
  expect_identical(qcall("quorix_test_format_f32_vec", 1e20, 2L), "100000000000000000000.0")
  expect_identical(qcall("quorix_test_format_f32_vec", -1e20, 2L), "-100000000000000000000.0")
  # Subnormal and normal float boundaries, by bit pattern: 1, 5, smallest normal.
  x <- nf_from_words(matrix(c(0, 1, 0, 5, 0x0080, 0), ncol = 2, byrow = TRUE), size = 4)
  expect_identical(qcall("quorix_test_format_f32_vec", x, 0L), c("1e-45", "7e-45", "1.1754944e-38"))
  expect_identical(qcall("quorix_test_format_f32_vec", double(0), 0L), character(0))
})

test_that("85536 floats over every exponent give the shortest closest text of an exact search", {
  x <- nf_f32_sample()
  expected <- nf_lines("shortest_f32.txt.gz")
  got <- qcall("quorix_test_format_f32_vec", x, 0L)
  bad <- which(got != expected)
  expect_identical(length(bad), 0L,
                   label = paste(sprintf("%.9g", x[head(bad)]), got[head(bad)], collapse = " "))
})

test_that("every float text of the sample reads back to its float with the quorix parser", {
  x <- nf_f32_sample()
  x <- x[is.finite(x)]
  text <- qcall("quorix_test_format_f32_vec", x, 0L)
  back <- qcall("quorix_test_parse_vs_strtod", text)[, 3]
  expect_true(nf_same_bits(back, x))
})

# ---- guarded buffer: quorix_test_format_shortest()

test_that("the text is written whole when it fits and not at all otherwise", {
  cases <- list(
    list(x = 0.1, flags = 0L, f32 = 0L, text = "0.1"),
    list(x = 1 / 3, flags = 0L, f32 = 1L, text = "0.33333334"),
    list(x = -1.2345678901234567e-6, flags = 0L, f32 = 0L, text = "-0.0000012345678901234567"),
    list(x = .Machine$double.xmax, flags = 1L, f32 = 0L, text = "1.7976931348623157e+308"),
    list(x = -1e20, flags = 2L, f32 = 1L, text = "-100000000000000000000.0"),
    list(x = NA, flags = 0L, f32 = 0L, text = "NaN"),
    list(x = NA, flags = 0L, f32 = NA_integer_, text = "NaN"),
    list(x = 1e39, flags = 0L, f32 = NA_integer_, text = "Inf"),
    list(x = 5e-324, flags = 0L, f32 = 0L, text = "5e-324"),
    list(x = 12.5, flags = 0L, f32 = 0L, text = "12.5"),
    list(x = 0.001, flags = 0L, f32 = 0L, text = "0.001"),
    list(x = 1e20, flags = 2L, f32 = 0L, text = "100000000000000000000.0")
  )
  for (case in cases) {
    n <- nchar(case$text)
    for (cap in c(0, n - 1, n, n + 5, 40)) {  # 40: written in place, past the scratch size
      res <- qcall("quorix_test_format_shortest", case$x, case$flags, case$f32, cap)
      expect_identical(res[[1]], as.double(n))
      buf <- res[[2]]
      expect_identical(length(buf), as.integer(cap + 8))
      if (cap >= n) {
        expect_identical(rawToChar(buf[seq_len(n)]), case$text)
        expect_true(all(buf[-seq_len(n)] == as.raw(0xA5)))
      } else {
        expect_true(all(buf == as.raw(0xA5)), label = paste(case$text, "cap", cap))
      }
    }
  }
})

test_that("capacities that cannot describe the buffer are refused", {
  for (cap in list(-1, NaN, NA_real_, 2^31, 2^63, Inf)) {
    expect_error(qcall("quorix_test_format_shortest", 0.1, 0L, 0L, cap), "`cap` must be")
  }
})

# ---- integer writers

test_that("the four integer writers agree with the plain method around every power of 2 and 10", {
  expect_identical(qcall("quorix_test_write_ints"), 0)
})

test_that("qx_write_i32 text equals R's own for edge and random integers", {
  set.seed(7)
  x <- c(0L, -1L, 9L, 10L, 99L, 100L, -10L, .Machine$integer.max, -.Machine$integer.max,
         sample.int(.Machine$integer.max, 2000) * sample(c(-1L, 1L), 2000, TRUE),
         as.integer(10^(0:9) - 1), -as.integer(10^(0:9) - 1))
  expect_identical(qcall("quorix_test_write_i32", x), format(x, trim = TRUE, scientific = FALSE))
  expect_identical(qcall("quorix_test_write_i32", NA_integer_), "-2147483648")
  expect_identical(qcall("quorix_test_write_i32", integer(0)), character(0))
  expect_error(qcall("quorix_test_write_i32", 1.5), "can only be applied to a 'integer'",
               fixed = TRUE)
})

# ---- fixed precision: quorix_test_format_fixed_vec(), quorix_test_format_fixed()

fixed_cases <- data.frame(
  x = c(0.125, 0.375, 0.25, 0.5, 1.5, 2.5, 3.5, 0.9, -0.5, -0, -0.001, 9.995, 1.005, 0.35,
        123.456, 123.456, 0.1, 2^53, 1e21, 5e-324, 0, -1e-300, 0.5),
  digits = c(2L, 2L, 1L, 0L, 0L, 0L, 0L, 0L, 0L, 3L, 2L, 2L, 2L, 1L, 2L, -1L, 20L, 1L, 2L, 3L,
             0L, 4L, NA),
  text = c("0.12", "0.38", "0.2", "0", "2", "2", "4", "1", "-0", "-0.000", "-0.00", "9.99",
           "1.00", "0.3", "123.46", "123.456000", "0.10000000000000000555",
           "9007199254740992.0", "1000000000000000000000.00", "0.000", "0", "-0.0000",
           "0.500000"),
  stringsAsFactors = FALSE
)

test_that("fixed texts round the exact value half to even", {
  for (i in seq_len(nrow(fixed_cases))) {
    expect_identical(qcall("quorix_test_format_fixed_vec", fixed_cases$x[i], fixed_cases$digits[i]),
                     fixed_cases$text[i], label = paste(fixed_cases$x[i], fixed_cases$digits[i]))
  }
  expect_identical(qcall("quorix_test_format_fixed_vec", 0.5, 30L),
                   paste0("0.5", strrep("0", 29)))
  top <- qcall("quorix_test_format_fixed_vec", .Machine$double.xmax, 0L)
  expect_identical(nchar(top), 309L)
  expect_identical(substr(top, 1, 20), "17976931348623157081")
  tiny <- qcall("quorix_test_format_fixed_vec", 5e-324, 1074L)
  expect_identical(nchar(tiny), 1076L)
  expect_identical(substr(tiny, 1, 330), paste0("0.", strrep("0", 323), "49406"))
  expect_identical(substring(tiny, 1067), "3447265625")
  expect_identical(qcall("quorix_test_format_fixed_vec", c(NA, NaN, Inf, -Inf, 1), 1L),
                   c("NaN", "NaN", "Inf", "-Inf", "1.0"))
  expect_identical(qcall("quorix_test_format_fixed_vec", double(0), 2L), character(0))
  expect_error(qcall("quorix_test_format_fixed_vec", 1L, 2L), "can only be applied to a 'numeric'",
               fixed = TRUE)
})

test_that("fixed texts equal the platform's exact sprintf for precisions 0 to 30", {
  set.seed(11)
  n <- 3000
  bits <- matrix(sample(0:65535, 4 * n, TRUE), ncol = 4)
  bits[, 1] <- bitwAnd(bits[, 1], 0x800F) + 16 * sample(950:1100, n, TRUE)  # |x| in 2^-73..2^77
  x <- c(nf_from_words(bits), round(runif(500, -1e4, 1e4), 3), (0:200) / 8, -(0:200) / 16)
  for (digits in 0:30) {
    got <- qcall("quorix_test_format_fixed_vec", x, digits)
    want <- sprintf(paste0("%.", digits, "f"), x)
    bad <- which(got != want)
    expect_identical(length(bad), 0L, label = paste("digits", digits, x[head(bad)]))
  }
})

test_that("fixed texts equal Python's exact Decimal rounding up to 1100 digits", {
  cases <- nf_csv("fixed.csv.gz")
  x <- nf_from_hex(cases$bits)
  got <- vapply(seq_along(x), function(i) {
    qcall("quorix_test_format_fixed_vec", x[i], as.integer(cases$precision[i]))
  }, "")
  bad <- which(got != cases$text)
  expect_identical(length(bad), 0L, label = paste(cases$bits[head(bad)], cases$precision[head(bad)]))
})

test_that("a short buffer receives the prefix of a fixed text; special words only whole", {
  cases <- list(list(123.456, 2L), list(-0.001, 4L), list(.Machine$double.xmax, 3L),
                list(5e-324, 330L), list(-0, 0L))
  for (case in cases) {
    full <- qcall("quorix_test_format_fixed_vec", case[[1]], case[[2]])
    n <- nchar(full)
    for (cap in unique(c(0, 1, 4, n - 1, n, n + 3))) {
      res <- qcall("quorix_test_format_fixed", case[[1]], case[[2]], cap)
      expect_identical(res[[1]], as.double(n))
      k <- min(cap, n)
      expect_identical(rawToChar(res[[2]][seq_len(k)]), substr(full, 1, k))
      expect_true(all(res[[2]][-seq_len(k)] == as.raw(0xA5)), label = paste(full, "cap", cap))
    }
  }
  words <- list(list(-Inf, "-Inf"), list(Inf, "Inf"), list(NaN, "NaN"), list(NA, "NaN"))
  for (w in words) {
    n <- nchar(w[[2]])
    short <- qcall("quorix_test_format_fixed", w[[1]], 2L, n - 1)
    expect_identical(short[[1]], as.double(n))
    expect_true(all(short[[2]] == as.raw(0xA5)))
    whole <- qcall("quorix_test_format_fixed", w[[1]], 2L, n)
    expect_identical(rawToChar(whole[[2]][seq_len(n)]), w[[2]])
  }
  for (cap in list(-1, NaN, 2^31, Inf)) {
    expect_error(qcall("quorix_test_format_fixed", 1, 2L, cap), "`cap` must be")
  }
})

test_that("huge precisions are measured without work and refused past R's string limit", {
  big <- .Machine$integer.max
  expect_identical(qcall("quorix_test_format_fixed", -0.5, big, 0)[[1]], big + 3)
  expect_identical(qcall("quorix_test_format_fixed", 1e300, big, 0)[[1]], big + 302)
  expect_error(qcall("quorix_test_format_fixed_vec", c(0.5, -0.5), big - 2L),
               "`digits` must be small enough for every text to fit R's string limit")
})

# ---- classed numbers

test_that("classed vectors of plain numbers format as their numbers, keeping names", {
  nile <- datasets::Nile
  expect_identical(qx_format_double(nile), qx_format_double(as.vector(nile)))
  asis <- I(c(a = 1.5, b = 2))
  expect_identical(qx_format_double(asis), c(a = "1.5", b = "2"))
  expect_identical(qx_format_double(asis, digits = 2), c(a = "1.50", b = "2.00"))
  units <- structure(c(x = 0.1), class = "my_units")
  expect_identical(qx_format_double(units), c(x = "0.1"))
  expect_identical(qx_format_date(I(c(d = 0))), c(d = "1970-01-01"))
  expect_identical(qx_format_datetime(I(1.5)), qx_format_datetime(1.5))
  # Numbers that mean something else are still refused, with their hints.
  refused <- list(Sys.Date(), Sys.time(), as.difftime(1, units = "secs"), factor("1"))
  for (x in refused) expect_error(qx_format_double(x), class = "quorix_error_arg")
  expect_error(qx_format_date(Sys.time()), "qx_format_datetime", class = "quorix_error_arg")
  skip_if_not_installed("bit64")
  expect_error(qx_format_double(bit64::as.integer64(1)), "as.character", class = "quorix_error_arg")
})

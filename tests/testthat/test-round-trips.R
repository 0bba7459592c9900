# What a formatter or encoder writes, the matching parser or decoder reads
# back: expanded years, lists of raw vectors.

# ---- expanded years ----------------------------------------------------------

days_from_civil <- function(y, m, d) {
  n <- max(length(y), length(m), length(d))
  qcall("quorix_test_days_from_civil", rep_len(as.double(y), n), rep_len(as.double(m), n),
        rep_len(as.double(d), n))
}

test_that("signed six-digit years parse to the days the calendar arithmetic gives", {
  set.seed(41)
  n <- 3000
  year <- c(sample(-999999:999999, n, TRUE), -1, 0, 10000, -400, 999999, -999999)
  month <- sample(1:12, length(year), TRUE)
  day <- pmin(sample(1:31, length(year), TRUE), 28)
  text <- sprintf("%s%06d-%02d-%02d", ifelse(year < 0, "-", "+"), abs(year), month, day)
  want <- days_from_civil(year, month, day)
  expect_identical(unclass(qx_parse_date(text)), want)
  # The date alone and with a time of day, a fraction and an offset.
  stamp <- paste0(text, "T12:34:56.25+01:30")
  expect_identical(as.numeric(qx_parse_datetime(text)), want * 86400)
  expect_identical(as.numeric(qx_parse_datetime(stamp)),
                   want * 86400 + 12 * 3600 + 34 * 60 + 56 - 5400 + 0.25)
  fields <- qx_datetime_fields(stamp)
  expect_identical(fields$year, as.integer(year))
  expect_identical(fields$month, as.integer(month))
  expect_identical(fields$offset, rep(5400L, length(year)))
  expect_identical(fields$nanosecond, rep(250000000L, length(year)))
})

test_that("expanded years follow the calendar's edges: leap days, year zero, no minus zero", {
  text <- c("+000000-02-29", "-000004-02-29", "-000100-02-29", "+010100-02-29", "+010400-02-29",
            "-000000-01-01", "+00002-01-01", "+0000002-01-01", "+002024-01-01", "+5881580-07-11",
            "-5877641-06-23", "+123456-01-01x", "++12345-01-01", " +010000-01-01 ",
            "-0000000-01-01", "+0000000-01-01")
  got <- suppressWarnings(qx_parse_date(text))
  problems <- qx_problems(got)
  attr(got, "problems") <- NULL
  want <- c(days_from_civil(c(0, -4), c(2, 2), c(29, 29)), NA, NA, days_from_civil(10400, 2, 29),
            NA, NA, days_from_civil(c(2, 2024), 1, 1), 2147483647, -2147483648, NA, NA,
            days_from_civil(10000, 1, 1), NA, days_from_civil(0, 1, 1))
  expect_identical(unclass(got), want)
  expect_identical(problems$index, c(3L, 4L, 6L, 7L, 12L, 13L, 15L))
  expect_identical(suppressWarnings(qx_datetime_fields("-000000-01-01T00:00Z"))$year, NA_integer_)
  expect_identical(suppressWarnings(qx_datetime_fields("-0000000-01-01T00:00Z"))$year, NA_integer_)
  expect_identical(qx_problems(suppressWarnings(qx_parse_datetime("-0000000-01-01T00:00Z")))$index,
                   1L)
  expect_identical(qx_datetime_fields("+000000-01-01T00:00Z")$year, 0L)
})

test_that("dates round trip through text over the whole day range", {
  set.seed(42)
  days <- c(round(runif(5000, -2147483648, 2147483647)),
            round(runif(5000, -365242500, 365242500)),  # years -999999 to 999999
            -2147483648, 2147483647, -719529, -719528, 2932896, 2932897)
  text <- qx_format_date(days)
  expect_false(anyNA(text))
  expect_identical(unclass(qx_parse_date(text)), days)
  expect_identical(qx_format_date(qx_parse_date(text)), text)
})

test_that("date-times round trip through text, whole seconds everywhere, milliseconds within 2^41", {
  set.seed(43)
  secs <- c(round(runif(4000, -1.8e14, 1.8e14)), round(runif(4000, -3.16e13, 3.16e13)),
            -1e12, -62167219201, 1.8e14, -1.8e14)
  text <- qx_format_datetime(secs)
  expect_identical(as.numeric(qx_parse_datetime(text)), secs)
  # With fractions, the text is what survives: doubles below 2^41 seconds
  # (about 70,000 years) hold milliseconds.
  millis <- qx_format_datetime(round(runif(4000, -2^41, 2^41)) + sample(0:999, 4000, TRUE) / 1000, 3)
  expect_true(any(startsWith(millis, "-0")) && any(startsWith(millis, "+")))
  expect_identical(qx_format_datetime(qx_parse_datetime(millis), 3), millis)
  expect_identical(as.numeric(qx_parse_datetime(qx_format_datetime(-1e12))), -1e12)
  expect_identical(unclass(qx_parse_date(qx_format_date(2932897))), 2932897)
})

test_that("an expanded year with a fraction rounds once, as a four-digit year does", {
  # 400 years apart, the same fraction: the shifted parse must equal the sum
  # computed in one rounding, s + nanoseconds / 1e9.
  frac <- c(".1", ".123456789", ".999999999", ".5")
  text <- paste0("+012345-06-07T08:09:10", frac, "Z")
  whole <- days_from_civil(12345, 6, 7) * 86400 + 8 * 3600 + 9 * 60 + 10
  nanos <- as.numeric(substr(paste0(substring(frac, 2), "00000000"), 1, 9))
  expect_identical(as.numeric(qx_parse_datetime(text)), whole + nanos / 1e9)
})

# ---- encoders and decoders ---------------------------------------------------

random_raws <- function(n, max_len = 40) {
  lapply(sample(0:max_len, n, TRUE), function(len) as.raw(sample(0:255, len, TRUE)))
}

test_that("lists of raw vectors encode element by element, NULL as NA", {
  set.seed(44)
  raws <- c(random_raws(500), list(NULL, raw(0), as.raw(c(0xFB, 0xFF))))
  one_by_one <- function(f, ...) vapply(raws, function(r) if (is.null(r)) NA_character_ else f(r, ...), "")
  for (args in list(list(), list(url = TRUE), list(pad = FALSE), list(url = TRUE, pad = FALSE))) {
    expect_identical(do.call(qx_encode_base64, c(list(raws), args)),
                     one_by_one(function(r) do.call(qx_encode_base64, c(list(r), args))))
  }
  hex_of <- function(r) paste(sprintf("%02x", as.integer(r)), collapse = "")
  expect_identical(qx_encode_hex(raws), one_by_one(hex_of))
  expect_identical(qx_encode_hex(raws, upper = TRUE), toupper(one_by_one(hex_of)))
  skip_if_not_installed("base64enc")
  # base64enc gives character(0) for no bytes.
  expect_identical(qx_encode_base64(raws),
                   one_by_one(function(r) if (length(r) == 0) "" else base64enc::base64encode(r)))
  expect_identical(qx_encode_base64(list()), character(0))
})

test_that("decoding then encoding gives back canonical text, NA where decoding failed", {
  set.seed(45)
  raws <- random_raws(400)
  for (args in list(list(), list(url = TRUE), list(url = TRUE, pad = FALSE))) {
    text <- do.call(qx_encode_base64, c(list(raws), args))
    mixed <- c(text, "Zh==", "Z", "a b=", NA)
    decoded <- suppressWarnings(do.call(qx_decode_base64, c(list(mixed), args)))
    back <- do.call(qx_encode_base64, c(list(decoded), args))
    expect_identical(back, c(text, rep(NA, 4)))
  }
  hex <- qx_encode_hex(raws)
  expect_identical(qx_encode_hex(suppressWarnings(qx_decode_hex(c(hex, "abc", "zz", NA)))),
                   c(hex, NA, NA, NA))
  # Upper-case hex decodes; it comes back in the case asked for.
  expect_identical(qx_encode_hex(qx_decode_hex(toupper(hex)), upper = TRUE), toupper(hex))
})

test_that("readers refuse dates and instants the formatters cannot write back", {
  # Expanded years reach past the 32-bit day counts and past the instants
  # the formatters write (about 5.7 million years either side of 1970): such
  # text is a failure, never a value that is written back as NA.
  far_dates <- c("+5881580-07-12", "-5877641-06-22", "+9971270-01-28", "-9999999-01-01")
  edge_dates <- c("+5881580-07-11", "-5877641-06-23")
  far_instants <- c(paste0(far_dates, "T00:00:00Z"), "+5881580-07-11T00:00:00Z",
                    "+5705942-12-07T08:00:01Z", "-5702003-01-25T15:59:59Z")
  edge_instants <- c("+5705942-12-07T08:00:00Z", "-5702003-01-25T16:00:00Z")
  cases <- list(
    list(read = qx_parse_date, write = qx_format_date, edge = edge_dates, far = far_dates),
    list(read = qx_parse_datetime, write = qx_format_datetime, edge = edge_instants, far = far_instants),
    list(read = function(x) qx_parse_datetime(x, tz = "America/New_York"),
         write = function(x) qx_format_datetime(x, tz = "UTC"), edge = edge_instants, far = far_instants)
  )
  for (case in cases) {
    got <- suppressWarnings(case$read(c(case$edge, case$far)))
    label <- case$edge[1]
    expect_identical(qx_problems(got)$index, length(case$edge) + seq_along(case$far), label = label)
    expect_false(anyNA(case$write(got[seq_along(case$edge)])), label = label)
  }

  # A guessed column of such dates is no date column: its text stays; a
  # forced one reports the element.
  table <- qx_type_convert(data.frame(d = c("2024-01-01", far_dates[3])))
  expect_identical(table$d, c("2024-01-01", far_dates[3]))
  forced <- suppressWarnings(qx_type_convert(data.frame(d = c("2024-01-01", far_dates[1])),
                                             col_types = c(d = "date")))
  expect_identical(qx_problems(forced)$index, 2L)
})

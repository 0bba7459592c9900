# ---- the parser (quorix_test_parse_datetime)

# One row per grammar rule: text, whether only the date is parsed, flags, and
# the status, bytes consumed and (on success) fields year..has_offset.
parse_cases <- list(
  # dates
  list("2024-02-29", TRUE, 0L, QX_OK, 10, c(2024, 2, 29, 0, 0, 0, 0, 0, 0, 0)),
  list("0000-01-01", TRUE, 0L, QX_OK, 10, c(0, 1, 1, 0, 0, 0, 0, 0, 0, 0)),
  list("9999-12-31", TRUE, 0L, QX_OK, 10, c(9999, 12, 31, 0, 0, 0, 0, 0, 0, 0)),
  list("2024-01-02x", TRUE, 0L, QX_OK, 10, c(2024, 1, 2, 0, 0, 0, 0, 0, 0, 0)),
  list("2023-02-29", TRUE, 0L, QX_INVALID, 0),
  list("2024-13-01", TRUE, 0L, QX_INVALID, 0),
  list("2024-00-10", TRUE, 0L, QX_INVALID, 0),
  list("2024-04-31", TRUE, 0L, QX_INVALID, 0),
  list("2024-01-00", TRUE, 0L, QX_INVALID, 0),
  list("", TRUE, 0L, QX_INVALID, 0),
  list("2024-0", TRUE, 0L, QX_INCOMPLETE, 6),
  list("2024-01-", TRUE, 0L, QX_INCOMPLETE, 8),
  list("2024/01/01", TRUE, 0L, QX_INVALID, 0),
  list("2024-1-01", TRUE, 0L, QX_INVALID, 0),
  list("20240101", TRUE, 0L, QX_INVALID, 0),
  list("2024-01-0a", TRUE, 0L, QX_INVALID, 0),
  list("a", TRUE, 0L, QX_INVALID, 0),
  # expanded years
  list("+010000-01-01", TRUE, 1L, QX_OK, 13, c(10000, 1, 1, 0, 0, 0, 0, 0, 0, 0)),
  list("-000001-01-01", TRUE, 1L, QX_OK, 13, c(-1, 1, 1, 0, 0, 0, 0, 0, 0, 0)),
  list("+000000-01-01", TRUE, 1L, QX_OK, 13, c(0, 1, 1, 0, 0, 0, 0, 0, 0, 0)),
  list("-999999-12-31", TRUE, 1L, QX_OK, 13, c(-999999, 12, 31, 0, 0, 0, 0, 0, 0, 0)),
  list("-000004-02-29", TRUE, 1L, QX_OK, 13, c(-4, 2, 29, 0, 0, 0, 0, 0, 0, 0)),
  list("-000100-02-29", TRUE, 1L, QX_INVALID, 0),
  list("-000000-01-01", TRUE, 1L, QX_INVALID, 0),
  list("+12345", TRUE, 1L, QX_INCOMPLETE, 6),
  list("+", TRUE, 1L, QX_INCOMPLETE, 1),
  list("+1234a", TRUE, 1L, QX_INVALID, 0),
  list("2024-05-06", TRUE, 1L, QX_OK, 10, c(2024, 5, 6, 0, 0, 0, 0, 0, 0, 0)),
  list("+010000-01-01", TRUE, 0L, QX_INVALID, 0),
  list("+010000-01-01", TRUE, -2147483647L, QX_OK, 13, c(10000, 1, 1, 0, 0, 0, 0, 0, 0, 0)),
  list("+010000-01-01", TRUE, 2L, QX_INVALID, 0),
  # time separators
  list("2024-01-02", FALSE, 0L, QX_OK, 10, c(2024, 1, 2, 0, 0, 0, 0, 0, 0, 0)),
  list("2024-01-02 ", FALSE, 0L, QX_OK, 10, c(2024, 1, 2, 0, 0, 0, 0, 0, 0, 0)),
  list("2024-01-02 x", FALSE, 0L, QX_OK, 10, c(2024, 1, 2, 0, 0, 0, 0, 0, 0, 0)),
  list("2024-01-02T", FALSE, 0L, QX_INCOMPLETE, 11),
  list("2024-01-02Tx", FALSE, 0L, QX_INVALID, 0),
  list("2024-01-02x", FALSE, 0L, QX_OK, 10, c(2024, 1, 2, 0, 0, 0, 0, 0, 0, 0)),
  # times
  list("2024-01-02T03:04", FALSE, 0L, QX_OK, 16, c(2024, 1, 2, 3, 4, 0, 0, 0, 1, 0)),
  list("2024-01-02 03:04:05", FALSE, 0L, QX_OK, 19, c(2024, 1, 2, 3, 4, 5, 0, 0, 1, 0)),
  list("2024-01-02t03:04:05z", FALSE, 0L, QX_OK, 20, c(2024, 1, 2, 3, 4, 5, 0, 0, 1, 1)),
  list("2016-12-31T23:59:60Z", FALSE, 0L, QX_OK, 20, c(2016, 12, 31, 23, 59, 60, 0, 0, 1, 1)),
  list("2024-01-02T24:00:00", FALSE, 0L, QX_INVALID, 0),
  list("2024-01-02T23:60", FALSE, 0L, QX_INVALID, 0),
  list("2024-01-02T23:59:61", FALSE, 0L, QX_INVALID, 0),
  list("2024-01-02T25:00", FALSE, 0L, QX_INVALID, 0),
  list("2024-01-02T25:00:", FALSE, 0L, QX_INCOMPLETE, 17),
  list("2024-01-02T3:04", FALSE, 0L, QX_INVALID, 0),
  list("2024-01-02T03:4", FALSE, 0L, QX_INCOMPLETE, 15),
  list("2024-01-02T0304", FALSE, 0L, QX_INVALID, 0),
  list("2024-01-02T03:04:5", FALSE, 0L, QX_INCOMPLETE, 18),
  list("2024-01-02T03:04:5x", FALSE, 0L, QX_INVALID, 0),
  list("2024-01-02T03:04x", FALSE, 0L, QX_OK, 16, c(2024, 1, 2, 3, 4, 0, 0, 0, 1, 0)),
  list("2024-01-02T03:04.5", FALSE, 0L, QX_OK, 16, c(2024, 1, 2, 3, 4, 0, 0, 0, 1, 0)),
  # fractions
  list("2024-01-02T03:04:05.1", FALSE, 0L, QX_OK, 21, c(2024, 1, 2, 3, 4, 5, 1e8, 0, 1, 0)),
  list("2024-01-02T03:04:05.000000001", FALSE, 0L, QX_OK, 29, c(2024, 1, 2, 3, 4, 5, 1, 0, 1, 0)),
  list("2024-01-02T03:04:05.123456789123", FALSE, 0L, QX_OK, 32,
       c(2024, 1, 2, 3, 4, 5, 123456789, 0, 1, 0)),
  list("2024-01-02T03:04:05.9999999999Z", FALSE, 0L, QX_OK, 31,
       c(2024, 1, 2, 3, 4, 5, 999999999, 0, 1, 1)),
  list("2024-01-02T03:04:05.", FALSE, 0L, QX_INCOMPLETE, 20),
  list("2024-01-02T03:04:05.Z", FALSE, 0L, QX_INVALID, 0),
  list("2024-01-02T25:04:05.", FALSE, 0L, QX_INCOMPLETE, 20),
  # zones
  list("2024-01-02T03:04+05", FALSE, 0L, QX_OK, 19, c(2024, 1, 2, 3, 4, 0, 0, 18000, 1, 1)),
  list("2024-01-02T03:04+0530", FALSE, 0L, QX_OK, 21, c(2024, 1, 2, 3, 4, 0, 0, 19800, 1, 1)),
  list("2024-01-02T03:04+05:30", FALSE, 0L, QX_OK, 22, c(2024, 1, 2, 3, 4, 0, 0, 19800, 1, 1)),
  list("2024-01-02T03:04-08:00", FALSE, 0L, QX_OK, 22, c(2024, 1, 2, 3, 4, 0, 0, -28800, 1, 1)),
  list("2024-01-02T03:04-00:00", FALSE, 0L, QX_OK, 22, c(2024, 1, 2, 3, 4, 0, 0, 0, 1, 1)),
  list("2024-01-02T03:04:05-23:59", FALSE, 0L, QX_OK, 25,
       c(2024, 1, 2, 3, 4, 5, 0, -86340, 1, 1)),
  list("2024-01-02T03:04+24:00", FALSE, 0L, QX_INVALID, 0),
  list("2024-01-02T03:04+05:60", FALSE, 0L, QX_INVALID, 0),
  list("2024-01-02T03:04+5", FALSE, 0L, QX_INCOMPLETE, 18),
  list("2024-01-02T03:04+05:3", FALSE, 0L, QX_INCOMPLETE, 21),
  list("2024-01-02T03:04+053", FALSE, 0L, QX_INCOMPLETE, 20),
  list("2024-01-02T03:04+053x", FALSE, 0L, QX_INVALID, 0),
  list("2024-01-02T03:04+05:3x", FALSE, 0L, QX_INVALID, 0),
  list("2024-01-02T03:04+x", FALSE, 0L, QX_INVALID, 0),
  list("2024-01-02T03:04+05x", FALSE, 0L, QX_OK, 19, c(2024, 1, 2, 3, 4, 0, 0, 18000, 1, 1)),
  list("2024-01-02T03:04Zx", FALSE, 0L, QX_OK, 17, c(2024, 1, 2, 3, 4, 0, 0, 0, 1, 1)),
  list("2024-01-02T03:04:05 ", FALSE, 0L, QX_OK, 19, c(2024, 1, 2, 3, 4, 5, 0, 0, 1, 0)),
  list("+010000-01-01T00:00Z", FALSE, 1L, QX_OK, 20, c(10000, 1, 1, 0, 0, 0, 0, 0, 1, 1))
)

test_that("each grammar rule gives its status, stopping point and fields", {
  for (case in parse_cases) {
    res <- parse_diag(case[[1]], case[[2]], case[[3]])
    label <- sprintf("%s (date_only %s, flags %d)", case[[1]], case[[2]], case[[3]])
    expect_identical(res[[1]], case[[4]], label = label)
    expect_identical(res[[2]], as.integer(case[[5]]), label = label)
    if (case[[4]] == QX_OK) {
      expect_identical(res[[3]], case[[6]], label = label)
      f <- res[[3]]
      days <- as.numeric(as.Date(sprintf("%04d-%02d-%02d", 2000, f[2], f[3]))) +
        (f[1] - 2000) / 400 * 146097
      if (f[1] %% 400 == 0) expect_identical(res[[5]], days, label = label)
      expect_identical(res[[4]], res[[5]] * 86400 + f[4] * 3600 + f[5] * 60 + f[6] - f[8] * f[10],
                       label = label)
    } else {
      expect_null(res[[3]], label = label)
      expect_null(res[[5]], label = label)
    }
  }
})

test_that("every proper prefix of a valid text is incomplete or itself complete", {
  texts <- c("2024-01-02T03:04:05.123456+05:30", "1999-12-31T23:59:60Z", "2024-01-02T03:04-0800",
             "2024-01-02t03:04:05.9z", "2024-01-02T03:04+05")
  # An independent statement of the grammar: a prefix that matches it is a
  # complete text; every other prefix must be reported incomplete, never invalid.
  complete <- "^[0-9]{4}-[0-9]{2}-[0-9]{2}([Tt][0-9]{2}:[0-9]{2}(:[0-9]{2}(\\.[0-9]+)?)?([Zz]|[+-][0-9]{2}(:?[0-9]{2})?)?)?$"
  for (text in texts) {
    for (n in 0:(nchar(text) - 1)) {
      prefix <- substr(text, 1, n)
      res <- parse_diag(prefix)
      want <- if (n == 0) QX_INVALID else if (grepl(complete, prefix)) QX_OK else QX_INCOMPLETE
      expect_identical(res[[1]], want, label = prefix)
      expect_identical(res[[2]], if (want == QX_INVALID) 0L else as.integer(n), label = prefix)
    }
  }
  for (text in c("2024-02-29", "+010000-02-29", "-000001-12-31")) {
    for (n in 1:(nchar(text) - 1)) {
      res <- parse_diag(substr(text, 1, n), TRUE, 1L)
      expect_identical(res[[1]], QX_INCOMPLETE, label = substr(text, 1, n))
    }
  }
})

test_that("one wrong byte anywhere is found, at the fast path and the template alike", {
  # Each byte of a valid date replaced by each of a few bytes: the parser's
  # verdict must match the shape of the result and R's calendar.
  text <- "2024-03-15"
  for (pos in 1:10) {
    for (ch in c("0", "9", "-", "/", ":", "a", " ", "T", "\x7f")) {
      s <- text
      substr(s, pos, pos) <- ch
      res <- parse_diag(s, TRUE)
      ok <- grepl("^[0-9]{4}-[0-9]{2}-[0-9]{2}$", s) &&
        !is.na(as.Date(s, format = "%Y-%m-%d", optional = TRUE)) &&
        as.integer(substr(s, 6, 7)) %in% 1:12
      expect_identical(res[[1]], if (ok) QX_OK else QX_INVALID, label = s)
      if (ok) expect_identical(res[[5]], as.numeric(as.Date(s)), label = s)
    }
  }
})

test_that("the parser diagnostic takes raw bytes only", {
  expect_error(qcall("quorix_test_parse_datetime", "2024-01-01", FALSE, 0L), "`text`")
  expect_identical(qcall("quorix_test_parse_datetime", raw(0), NA, 0L)[1:2], list(QX_INVALID, 0L))
})

# ---- the formatter (quorix_test_format_date, quorix_test_format_datetime)

test_that("dates format in the basic and the expanded form", {
  cases <- data.frame(
    days = c(0, -719528, 2932896, 2932897, -719529, DAY_MAX, DAY_MIN, 11016),
    text = c("1970-01-01", "0000-01-01", "9999-12-31", "+010000-01-01", "-000001-12-31",
             "+5881580-07-11", "-5877641-06-23", "2000-02-29"),
    stringsAsFactors = FALSE
  )
  for (i in seq_len(nrow(cases))) {
    res <- qcall("quorix_test_format_date", cases$days[i], 14)
    expect_identical(written_text(res), cases$text[i])
    expect_identical(res[[1]], as.numeric(nchar(cases$text[i])))
  }
})

test_that("formatters write only when the whole text fits", {
  for (days in c(0, DAY_MAX)) {
    len <- qcall("quorix_test_format_date", days, 0)[[1]]
    short <- qcall("quorix_test_format_date", days, len - 1)
    expect_identical(short[[1]], len)
    expect_identical(short[[2]], rep(as.raw(0xA5), len - 1 + 8))
    exact <- qcall("quorix_test_format_date", days, len)
    expect_identical(exact[[2]][len + 1:8], rep(as.raw(0xA5), 8))
    expect_false(any(exact[[2]][seq_len(len)] == as.raw(0xA5)))
  }
  fields <- c(-2147483648, 12, 31, 23, 59, 59, 123456789, -86399, 1, 1)
  full <- qcall("quorix_test_format_datetime", fields, 42)
  expect_identical(full[[1]], 42)
  expect_identical(written_text(full), "-2147483648-12-31T23:59:59.123456789-23:59")
  short <- qcall("quorix_test_format_datetime", fields, 41)
  expect_identical(short, list(42, rep(as.raw(0xA5), 49)))
  expect_identical(qcall("quorix_test_format_date", 0, 0), list(10, rep(as.raw(0xA5), 8)))
})

test_that("date-time records format fraction, zone and wrapped fields as written", {
  cases <- list(
    list(c(0, 0, 1, 1), "2024-05-06T07:08:09Z"),
    list(c(500000000, 0, 1, 1), "2024-05-06T07:08:09.500Z"),
    list(c(120000, 0, 1, 1), "2024-05-06T07:08:09.000120Z"),
    list(c(1, 0, 1, 1), "2024-05-06T07:08:09.000000001Z"),
    list(c(999999999, 0, 1, 1), "2024-05-06T07:08:09.999999999Z"),
    list(c(5000000, 0, 1, 1), "2024-05-06T07:08:09.005Z"),
    list(c(1000000000, 0, 1, 1), "2024-05-06T07:08:09Z"),
    list(c(0, 59, 1, 1), "2024-05-06T07:08:09Z"),
    list(c(0, -59, 1, 1), "2024-05-06T07:08:09Z"),
    list(c(0, 60, 1, 1), "2024-05-06T07:08:09+00:01"),
    list(c(0, -60, 1, 1), "2024-05-06T07:08:09-00:01"),
    list(c(0, 19800, 1, 1), "2024-05-06T07:08:09+05:30"),
    list(c(0, -28800, 1, 1), "2024-05-06T07:08:09-08:00"),
    list(c(0, 45296, 1, 1), "2024-05-06T07:08:09+12:34"),
    list(c(0, 360000, 1, 1), "2024-05-06T07:08:09+00:00"),
    list(c(0, 19800, 1, 0), "2024-05-06T07:08:09"),
    list(c(0, 19800, 0, 1), "2024-05-06"),
    list(c(5e8, 19800, 0, 0), "2024-05-06")
  )
  for (case in cases) {
    v <- case[[1]]
    expect_identical(format_fields(2024, 5, 6, 7, 8, 9, v[1], v[2], v[3], v[4]), case[[2]],
                     label = case[[2]])
  }
  # Two-digit fields are written modulo 100 after truncation to 8 bits.
  expect_identical(format_fields(10000, 13, 0, 24, 99, 60, 0, 0, 1, 0), "+010000-13-00T24:99:60")
  expect_identical(format_fields(2024, 256 + 1, 200, 255, 7.9, -1, 0, 0, 1, 0),
                   "2024-01-00T55:07:55")
  expect_identical(format_fields(-1, 1, 1, has_time = 0), "-000001-01-01")
  expect_identical(format_fields(1234567, 1, 1, has_time = 0), "+1234567-01-01")
  expect_error(qcall("quorix_test_format_datetime", c(2024, 1, 1), 42), "`fields`")
  expect_error(qcall("quorix_test_format_datetime", c(NA, 1:9 + 0), 42), "`fields`")
  expect_error(qcall("quorix_test_format_datetime", rep(1, 10), -1), "`capacity`")
})

test_that("formatted texts parse back to the same record", {
  expect_identical(qcall("quorix_test_expanded_roundtrip", -999999, 999999, 200000), 0)
  expect_identical(qcall("quorix_test_expanded_roundtrip", -1, 10000, 5000), 0)
  # No random phase when the range is empty or the count is not positive.
  expect_identical(qcall("quorix_test_expanded_roundtrip", 5, 4, 1000), 0)
  expect_identical(qcall("quorix_test_expanded_roundtrip", 1, 2, -5), 0)
  # Seven-digit years have no expanded form to parse: every one fails.
  expect_identical(qcall("quorix_test_expanded_roundtrip", 999999, 1000001, 0), 2)
})

# ---- qx_parse_date() and qx_parse_datetime()

test_that("known dates parse, and dates parse as R reads them", {
  x <- c("1970-01-01", "2000-02-29", "0000-03-01", "2000-02-30", "2000-02-29T00:00", " 2000-02-29",
         "2000-02-29 ", "+002000-02-29", NA, "")
  # White space around a date is trimmed, and a signed six-digit year is read.
  expect_identical(unclass(parsed_values(qx_parse_date(x))),
                   c(0, 11016, -719468, NA, NA, 11016, 11016, 11016, NA, NA))
  expect_identical(unclass(parsed_values(qx_parse_date(x[6:7], trim = FALSE))), c(NA_real_, NA))
  expect_s3_class(qx_parse_date("2024-01-01"), "Date")
  expect_identical(qx_parse_date(character(0)), structure(numeric(0), class = "Date"))
  set.seed(3)
  days <- round(runif(5000, -719162, 2932896))
  lt <- as.POSIXlt(.Date(days), tz = "UTC")
  text <- sprintf("%04d-%02d-%02d", lt$year + 1900, lt$mon + 1, lt$mday)
  expect_identical(unclass(qx_parse_date(text)), days)
})

test_that("known date-times parse to their instants", {
  x <- c("1970-01-01", "1970-01-01T00:00:01.5Z", "1970-01-01T05:30+05:30",
         "2016-12-31T23:59:60Z", "2017-01-01T00:00:00Z", "2024-13-01T00:00", "x", NA,
         "1970-01-01T00:00:00Z ", "1970-01-01T00:00+05x")
  got <- as.numeric(parsed_values(qx_parse_datetime(x)))
  expect_identical(got[1:3], c(0, 1.5, 0))
  expect_identical(got[4], got[5])
  expect_true(all(is.na(got[c(6:8, 10)])))
  expect_identical(got[9], 0) # trailing white space is trimmed
  below <- as.numeric(qx_parse_datetime("1969-12-31T23:59:59.999999999Z"))
  expect_true(below < 0 && below > -1e-6)
  expect_identical(attr(qx_parse_datetime("2024-01-01"), "tzone"), "UTC")
  expect_s3_class(qx_parse_datetime("2024-01-01"), "POSIXct")
})

test_that("ALTREP and ordinary character vectors parse alike", {
  # as.character() of an integer vector is an ALTREP vector whose strings are
  # made on demand; such vectors are read element by element.
  deferred <- as.character(c(20240101L, 1L, NA))
  # "20240101" is the basic ISO form of a date.
  expect_identical(as.numeric(parsed_values(qx_parse_datetime(deferred))), c(1704067200, NA, NA))
  expect_identical(parsed_values(qx_datetime_fields(deferred))$year, rep(NA_integer_, 3))
  wrapped <- .Internal(wrap_meta(c("2024-01-02", "x", "2024-01-02T03:04Z"), 0L, 0L))
  expect_identical(as.numeric(parsed_values(qx_parse_datetime(wrapped))), c(19724 * 86400, NA, 19724 * 86400 + 3 * 3600 + 4 * 60))
  expect_identical(as.numeric(parsed_values(qx_parse_date(wrapped))), c(19724, NA, NA))
  # Longer than the prefetch distance, with NA among them.
  x <- rep(c("2024-01-02", NA, "2024-01-03"), 40)
  expect_identical(as.numeric(qx_parse_date(x)), rep(c(19724, NA, 19725), 40))
})

test_that("date-times agree with Python's timezone arithmetic", {
  fx <- read_datetime_fixture("datetime_parse.csv")
  expect_identical(as.numeric(qx_parse_datetime(fx$text)), fx$seconds + fx$nanos / 1e9)
  fields <- qx_datetime_fields(fx$text)
  for (col in c("year", "month", "day", "hour", "minute", "second", "nanosecond", "offset")) {
    expect_identical(fields[[col]], as.integer(fx[[col]]), label = col)
  }
  expect_identical(fields$has_time, !is.na(fx$hour))
  expect_identical(fields$has_offset, !is.na(fx$offset))
})

test_that("whole-second date-times agree with as.POSIXct", {
  set.seed(9)
  secs <- round(runif(3000, -3e10, 2.5e11))
  text <- format(.POSIXct(secs, tz = "UTC"), "%Y-%m-%dT%H:%M:%S")
  keep <- nchar(text) == 19   # four-digit years only
  expect_identical(as.numeric(qx_parse_datetime(paste0(text[keep], "Z"))), secs[keep])
  expect_identical(as.numeric(qx_parse_datetime(text[keep])), secs[keep])
})

# ---- qx_datetime_fields()

test_that("fields keep what was written and NA what was not", {
  f <- parsed_values(qx_datetime_fields(c("2024-05-06", "x", "2024-05-06T07:08:09.5-08:00", NA,
                                          "2024-05-06 07:08")))
  expect_s3_class(f, "data.frame")
  expect_identical(names(f), c("year", "month", "day", "hour", "minute", "second", "nanosecond",
                               "offset", "has_time", "has_offset"))
  expect_identical(f$year, c(2024L, NA, 2024L, NA, 2024L))
  expect_identical(f$hour, c(NA, NA, 7L, NA, 7L))
  expect_identical(f$second, c(NA, NA, 9L, NA, 0L))
  expect_identical(f$nanosecond, c(NA, NA, 500000000L, NA, 0L))
  expect_identical(f$offset, c(NA, NA, -28800L, NA, NA))
  expect_identical(f$has_time, c(FALSE, NA, TRUE, NA, TRUE))
  expect_identical(f$has_offset, c(FALSE, NA, TRUE, NA, FALSE))
  expect_identical(nrow(qx_datetime_fields(character(0))), 0L)
  raw <- qcall("quorix_datetime_fields", c("2024-05-06", "x"))
  expect_identical(vapply(raw, typeof, "", USE.NAMES = FALSE), c(rep("integer", 8), rep("logical", 2)))
  expect_identical(names(raw), names(f))
})

# ---- qx_format_date() and qx_format_datetime()

test_that("known dates format, and dates format as R writes them", {
  # Fractions round down, so the last day's fractions are that day and the
  # first day's negative fractions fall before the range.
  expect_identical(qx_format_date(c(0, -1, 2.9, 2932897, DAY_MAX, DAY_MAX + 0.5, DAY_MIN - 0.5,
                                    DAY_MIN, NA, NaN, Inf, -Inf, -0.5, DAY_MAX + 1)),
                   c("1970-01-01", "1969-12-31", "1970-01-03", "+010000-01-01", "+5881580-07-11",
                     "+5881580-07-11", NA, "-5877641-06-23", NA, NA, "Inf", "-Inf", "1969-12-31", NA))
  set.seed(4)
  d <- .Date(round(runif(3000, -719162, 2932896)))
  lt <- as.POSIXlt(d, tz = "UTC")
  expect_identical(qx_format_date(d), sprintf("%04d-%02d-%02d", lt$year + 1900, lt$mon + 1, lt$mday))
  expect_identical(qx_format_date(as.Date(c("2024-02-29", NA))), c("2024-02-29", NA))
  expect_identical(qx_format_date(1L), "1970-01-02")
  expect_identical(qx_format_date(numeric(0)), character(0))
})

test_that("known instants format, with rounding and carry", {
  cases <- list(
    list(0, NULL, "1970-01-01T00:00:00Z"),
    list(1.5, NULL, "1970-01-01T00:00:01.5Z"),
    list(1.000001, NULL, "1970-01-01T00:00:01.000001Z"),
    list(1.5, 0, "1970-01-01T00:00:02Z"),
    list(0.9999999, 3, "1970-01-01T00:00:01.000Z"),
    list(-0.5, 3, "1969-12-31T23:59:59.500Z"),
    list(1.25, 9, "1970-01-01T00:00:01.250000000Z"),
    list(0.9999996, NULL, "1970-01-01T00:00:00.9999996Z"),
    list(-1e-7, NULL, "1969-12-31T23:59:59.9999999Z"),
    list(-1e-7, 6, "1970-01-01T00:00:00.000000Z"),
    list(-86400.25, 1, "1969-12-30T23:59:59.8Z"),
    list(86399.5, 0, "1970-01-02T00:00:00Z"),
    list(1.5, 5, "1970-01-01T00:00:01.50000Z"),
    list(180000000000000, NULL, "+5705942-12-07T08:00:00Z"),
    list(-180000000000000, 2, "-5702003-01-25T16:00:00.00Z")
  )
  for (case in cases) {
    expect_identical(qx_format_datetime(case[[1]], case[[2]]), case[[3]], label = case[[3]])
  }
  expect_identical(qx_format_datetime(c(180000000000001, -180000000000001, NA, NaN)),
                   rep(NA_character_, 4))
  t <- as.POSIXct("2024-05-06 07:08:09", tz = "America/New_York")
  # Written in the zone x is shown in, unless another is asked for.
  expect_identical(qx_format_datetime(t), "2024-05-06T07:08:09-04:00")
  expect_identical(qx_format_datetime(as.POSIXlt(t)), "2024-05-06T07:08:09-04:00")
  expect_identical(qx_format_datetime(t, tz = "UTC"), "2024-05-06T11:08:09Z")
  expect_identical(qx_format_datetime(structure(0, class = c("POSIXct", "POSIXt"), tzone = "")),
                   "1970-01-01T00:00:00Z")
})

test_that("date-times format as Python's isoformat writes them", {
  fx <- read_datetime_fixture("datetime_format.csv")
  x <- fx$seconds + fx$micros / 1e6
  for (d in c(0, 3)) {
    rows <- fx$digits == d
    expect_identical(qx_format_datetime(x[rows], d), fx$text[rows], label = paste("digits", d))
  }
  # The exact text is Python's microseconds without trailing zeros: a
  # decimal of at most 15 significant digits is the shortest of its double.
  rows <- fx$digits == -1
  expected <- sub("\\.0+Z$", "Z", sub("(\\.[0-9]*[1-9])0+Z$", "\\1Z", fx$text[rows]))
  expect_identical(qx_format_datetime(x[rows]), expected)
})

test_that("formatting and parsing date-times round trip", {
  set.seed(12)
  x <- round(runif(2000, -6e10, 2.5e11))
  expect_identical(as.numeric(qx_parse_datetime(qx_format_datetime(x))), x)
  text <- qx_format_datetime(runif(2000, -1e9, 1e9), 3)
  expect_identical(qx_format_datetime(qx_parse_datetime(text), 3), text)
  expect_identical(qx_parse_date(qx_format_date(floor(x / 86400))), .Date(floor(x / 86400)))
})

test_that("arguments are checked with messages naming them", {
  expect_error(qx_parse_date(20240101), "`x` must be a character vector")
  expect_error(qx_parse_datetime(factor("2024-01-01")), "`x` must be a character vector")
  expect_error(qx_datetime_fields(NULL), "`x`")
  expect_error(qx_format_date("2024-01-01"), "`x` must be a <Date> object or a numeric")
  expect_error(qx_format_date(Sys.time()), "<POSIXct>")
  expect_error(qx_format_datetime(Sys.Date()), "`x` must be a <POSIXct> object or a numeric")
  for (digits in list(10, -1, 1.5, NA, "3", c(1, 2))) {
    expect_error(qx_format_datetime(0, digits), "`digits` must be NULL or a whole number from 0 to 9")
  }
  # The entry point refuses digits beyond its power table instead of reading past it.
  expect_error(qcall("quorix_format_datetime", 0, 10L), "`digits`")
  expect_identical(qcall("quorix_format_datetime", 1.5, NA_integer_), "1970-01-01T00:00:01.500Z")
  expect_identical(qcall("quorix_format_datetime", 1.5, -7L), "1970-01-01T00:00:01.500Z")
  expect_error(qcall("quorix_format_date", 1L), "`x`")
  expect_error(qcall("quorix_parse_date", 1), "`x`")
})

# ---- infinite dates and date-times

test_that("infinite dates and instants are written as R writes them and read back", {
  inf <- c(Inf, -Inf)
  t <- .POSIXct(inf, tz = "UTC")
  d <- .Date(inf)
  expect_identical(qx_format_datetime(t), format(t))
  expect_identical(qx_format_datetime(t, digits = 3), c("Inf", "-Inf"))
  expect_identical(qx_format_datetime(t, tz = "America/New_York", offset = FALSE), c("Inf", "-Inf"))
  expect_identical(qx_format_date(d), format(d))
  expect_identical(qx_parse_datetime(c("Inf", "-Inf")), t)
  expect_identical(unclass(qx_parse_datetime(c("Inf", "-Inf"), tz = "Europe/Paris")), inf, ignore_attr = TRUE)
  expect_identical(qx_parse_date(c("Inf", "-Inf")), d)
  # Only R's own spelling: other words for infinity are not dates.
  bad <- suppressWarnings(qx_parse_datetime(c("inf", "+Inf", "Infinity", " Inf")))
  expect_identical(qx_problems(bad)$index, 1:3)
  # The writer's text, read back by the table conversion: the same values.
  x <- data.frame(t = .POSIXct(c(Inf, 1.5, -Inf, NA), tz = "UTC"), d = .Date(c(-Inf, 1, Inf, NA)))
  csv <- qx_format_csv(x)
  expect_identical(csv, "t,d\nInf,-Inf\n1970-01-01T00:00:01.5Z,1970-01-02\n-Inf,Inf\n,\n")
  lines <- read.csv(text = csv, colClasses = "character")
  expect_identical(qx_type_convert(lines), x, ignore_attr = "col_types")
  # One column: its NA is written "NA", so that no line of the file is empty.
  ny <- qx_format_csv(x["t"], locale = qx_locale(tz = "America/New_York"))
  expect_identical(ny, "t\nInf\n1969-12-31T19:00:01.5-05:00\n-Inf\nNA\n")
})

test_that("guessing keeps numbers first: Inf alone is a double, beside dates a date", {
  cases <- list(
    list(c("Inf", "-Inf"), "double"),
    list(c("Inf", "2024-01-01T00:00:00Z"), "datetime"),
    list(c("2024-01-01T00:00:00", "-Inf", "NA"), "datetime"),
    list(c("-Inf", "2024-01-01"), "date"),
    list(c("Inf", "2024-01-01", "2024-01-01T00:00"), "datetime"),
    list(c("Inf", "x"), "character")
  )
  for (case in cases) {
    for (tz in c("UTC", "America/New_York")) {
      out <- qx_type_convert(data.frame(a = case[[1]]), locale = qx_locale(tz = tz))
      expect_identical(qx_col_types(out), c(a = case[[2]]), label = paste(case[[1]], collapse = " "))
      if (case[[2]] != "character") expect_identical(is.infinite(unclass(out$a)), case[[1]] %in% c("Inf", "-Inf"))
    }
  }
})

# ---- one grammar for date-time columns

test_that("a forced date-time column reads exactly what qx_parse_datetime() reads", {
  text <- c("20230601T120000Z", "2023-06-01T12", "2023-06-01T12:00:00,5Z", "2023-06-01 12:30",
            "20230601T1230", "20230601", "2023-06-01", "2023-06-01t12:00:00.125z", "2023-06-01T12:00+02",
            "2023-06-01T12:00:00-0230", "2023-06-01T12:00:00.5+05:30", "1900-01-01T00:19:32+00:19:32",
            "+012023-06-01T00:00", "-000001-12-31", "2024-03-10 02:30", "2024-11-03 01:30:00", "Inf",
            "2023-06-01T", "2023-06-01T12:0", "2023-06-01X12", "2023-13-01", "2023-06-01T24:00",
            "2023-06-01T12:00+2400", "June 1", " 2023-06-01 12:00 ", "NA", "", NA)
  for (tz in c("UTC", "America/New_York")) {
    expected <- suppressWarnings(qx_parse_datetime(text, tz = tz))
    forced <- list(
      code = suppressWarnings(qx_type_convert(data.frame(a = text), col_types = "T",
                                              locale = qx_locale(tz = tz))),
      col = suppressWarnings(qx_type_convert(data.frame(a = text), col_types = list(a = qx_col("T", tz = tz)))),
      vector = suppressWarnings(qx_type_convert(text, col_types = "datetime", locale = qx_locale(tz = tz)))
    )
    for (way in names(forced)) {
      got <- if (way == "vector") forced[[way]] else forced[[way]]$a
      expect_identical(unclass(got), unclass(expected), ignore_attr = TRUE, label = paste(tz, way))
      expect_identical(attr(got, "tzone"), tz)
      expect_identical(qx_problems(forced[[way]])$index, qx_problems(expected)$index, label = paste(tz, way))
    }
  }
  # The forms the trial found: every one read, in UTC and in a zone.
  x <- c("20230601T120000Z", "2023-06-01T12", "2023-06-01T12:00:00,5Z")
  expect_identical(unclass(qx_type_convert(data.frame(a = x), col_types = c(a = "datetime"))$a),
                   c(1685620800, 1685620800, 1685620800.5), ignore_attr = TRUE)
})

test_that("the parser diagnostic passes only the expanded-year flag to the parser", {
  # Seven-digit years and offsets with seconds are the R layer's own reading.
  for (text in c("+1234567-01-01", "-1234567-01-01T00:00Z")) {
    for (flags in c(3L, 2L, 7L)) {
      expect_identical(parse_diag(text, flags = flags), parse_diag(text, flags = bitwAnd(flags, 1L)),
                       label = paste(text, flags))
    }
  }
  expect_identical(qx_format_date(qx_parse_date("+1234567-01-01")), "+1234567-01-01")
})

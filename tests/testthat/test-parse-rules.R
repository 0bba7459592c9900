# The options every parser shares (na, trim), the failure report and the
# decimal comma, checked against base R on random mixes of text.

# The parsers with a text that each reads, its value, how to pick a vector
# from the result, and base R's reading of the same text.
parser_cases <- function() list(
  list(fun = qx_parse_double, good = "-2.5", value = -2.5, read = as.numeric),
  list(fun = qx_parse_integer, good = "42", value = 42L, read = as.integer),
  list(fun = qx_parse_date, good = "2024-02-29", value = 19782,
       read = function(t) as.numeric(as.Date(t, format = "%Y-%m-%d"))),
  list(fun = qx_parse_datetime, good = "2024-02-29T10:00:00Z", value = 19782 * 86400 + 36000,
       read = function(t) as.numeric(as.POSIXct(t, format = "%Y-%m-%dT%H:%M:%OSZ", tz = "UTC"))),
  list(fun = qx_datetime_fields, pick = function(f) f$hour, good = "2024-02-29T10:00:00Z",
       value = 10L, read = function(t) as.POSIXlt(t, format = "%Y-%m-%dT%H:%M:%OSZ", tz = "UTC")$hour)
)

# Counts the parse warnings of a call and returns its value (through `pick`)
# and its report.
run_parser <- function(expr, pick = NULL) {
  warnings <- 0L
  value <- withCallingHandlers(expr, quorix_warning_parse = function(w) {
    warnings <<- warnings + 1L
    invokeRestart("muffleWarning")
  })
  problems <- qx_problems(value)
  attr(value, "problems") <- NULL
  if (!is.null(pick)) value <- pick(value)
  list(value = as.vector(unclass(value)), problems = problems, warnings = warnings)
}

# A random mix: good text, good text with white space around it, `na`
# strings (bare and padded), NA, and text that never parses.
random_mix <- function(good, n, na_strings) {
  pads <- c(" ", "\t", "\n", "\r", "\v", "\f", "  \t")
  kind <- sample(c("good", "padded", "na", "padded_na", "missing", "bad"), n, replace = TRUE)
  pad <- function(t) paste0(sample(c("", pads), length(t), TRUE), t, sample(c("", pads), length(t), TRUE))
  text <- character(n)
  text[kind == "good"] <- good
  text[kind == "padded"] <- paste0(sample(pads, sum(kind == "padded"), TRUE), good)
  text[kind == "na"] <- sample(na_strings, sum(kind == "na"), TRUE)
  text[kind == "padded_na"] <- pad(sample(na_strings, sum(kind == "padded_na"), TRUE))
  text[kind == "missing"] <- NA
  text[kind == "bad"] <- sample(c("x", "1.2.3", "--", "2024-02-30", "NaN(", "\u00e9"),
                                sum(kind == "bad"), TRUE)
  text
}

# What a parser must return under the rules, computed with base R: an element
# is missing when it is NA or its (trimmed) text is in `na`; otherwise base R
# reads its (trimmed) text; with trim = FALSE padded text fails.
expected_under_rules <- function(text, na, trim, read) {
  core <- trimws(text, whitespace = "[\t\n\v\f\r ]")
  is_na <- is.na(text) | text %in% na | (trim & core %in% na)
  padded <- !is.na(text) & core != text
  value <- suppressWarnings(read(if (trim) core else text))
  value[is_na | (!trim & padded)] <- NA
  failed <- which(!is_na & is.na(value))
  list(value = value, failed = failed)
}

test_that("na and trim mean the same in every parser, with base R as the oracle", {
  set.seed(31)
  for (case in parser_cases()) {
    for (na in list(c("", "NA"), c("n/a", "-", ""), character(0), c("NA", case$good))) {
      for (trim in c(TRUE, FALSE)) {
        text <- random_mix(case$good, 300, c(na, "NA", ""))
        got <- run_parser(case$fun(text, na = na, trim = trim), case$pick)
        want <- expected_under_rules(text, na, trim, case$read)
        label <- sprintf("%s na = %s trim = %s", case$good, deparse(na), trim)
        expect_identical(is.na(got$value), is.na(want$value), label = label)
        expect_true(all(got$value[!is.na(got$value)] == case$value), label = label)
        expect_identical(got$problems$index, want$failed, label = label)
        expect_identical(got$problems$text, text[want$failed], label = label)
        expect_identical(got$warnings, as.integer(length(want$failed) > 0), label = label)
      }
    }
  }
})

test_that("an na string that parses still gives NA, padded or not", {
  got <- run_parser(qx_parse_double(c("-999", " -999", "-999.0", "1", "nan", "NaN"),
                                    na = c("-999", "nan")))
  expect_identical(got$value, c(NA, NA, -999, 1, NA, NaN))
  expect_identical(got$warnings, 0L)
  got <- run_parser(qx_parse_double(c(" -999", "-999"), na = "-999", trim = FALSE))
  expect_identical(got$value, c(NA_real_, NA))
  expect_identical(got$problems$index, 1L)
  dates <- run_parser(qx_parse_date(c("1900-01-01", " 1900-01-01 ", "1900-01-02"), na = "1900-01-01"))
  expect_identical(dates$value, c(NA, NA, -25566))
  fields <- run_parser(qx_datetime_fields(c("1900-01-01", "1900-01-02"), na = "1900-01-01"))
  expect_identical(fields$value$day, c(NA, 2L))
  expect_identical(fields$value$has_time, c(NA, FALSE))
})

test_that("the warning counts the failures and shows the first five with their positions", {
  x <- c("1", "a", NA, "", "b", "c", "NA", "d", "e", "f", "2")
  w <- tryCatch(qx_parse_double(x), warning = function(w) w)
  expect_s3_class(w, "quorix_warning_parse")
  expect_s3_class(w, "quorix_warning")
  expect_identical(as.character(conditionCall(w)[[1]]), "qx_parse_double")
  expect_snapshot(value <- qx_parse_double(x))
  value <- suppressWarnings(qx_parse_double(x))
  expect_identical(qx_problems(value),
                   data.frame(index = c(2L, 5L, 6L, 8L, 9L, 10L), expected = "a double",
                              text = c("a", "b", "c", "d", "e", "f")))
})

test_that("clean input warns nothing and reports an empty data frame", {
  clean <- list(
    quote(qx_parse_double(c("1", NA, "", "NA", " 2"))),
    quote(qx_parse_integer(c("1", NA))),
    quote(qx_parse_date(c("2024-01-01", NA, "+010000-01-01"))),
    quote(qx_parse_datetime(c("2024-01-01T00:00Z", ""))),
    quote(qx_datetime_fields(c("2024-01-01", "NA")))
  )
  for (call in clean) {
    expect_silent(value <- eval(call))
    expect_null(attr(value, "problems"))
    expect_identical(qx_problems(value), data.frame(index = integer(0), expected = character(0),
                                                    text = character(0)))
  }
  expect_identical(qx_problems(1:3), data.frame(index = integer(0), expected = character(0),
                                                text = character(0)))
})

test_that("failures keep their text as given, including bytes that are not UTF-8", {
  odd <- c(bytes_chr("FF 41"), " caf\u00e9 ", "1\u00a0")
  got <- run_parser(qx_parse_double(odd))
  expect_identical(got$problems$text, odd)
  expect_identical(got$problems$index, 1:3)
})

# ---- decimal_mark -----------------------------------------------------------

test_that("a decimal comma reads as the decimal point would, correctly rounded", {
  set.seed(32)
  x <- c(rnorm(1000) * 10^sample(-300:300, 1000, TRUE), runif(300))
  dot <- format(x, digits = 17, trim = TRUE)
  comma <- chartr(".", ",", dot)
  expect_identical(qx_parse_double(comma, decimal_mark = ","), as.numeric(dot))
  # Beyond 17 digits: a midpoint between two doubles, tipped by the 37th digit.
  hard <- c("9007199254740993", "9007199254740993,0000000000000000001", "-0,5", ",25", "5,",
            " 1,5e3 ", "inf")
  expect_identical(qx_parse_double(hard, decimal_mark = ","),
                   c(2^53, 2^53 + 2, -0.5, 0.25, 5, 1500, Inf))
})

test_that("with a decimal comma, text with a point fails, and the other way round", {
  got <- run_parser(qx_parse_double(c("1.5", "1,5", "1,000.5", "1,5,5", "", NA), decimal_mark = ","))
  expect_identical(got$value, c(NA, 1.5, NA, NA, NA, NA))
  expect_identical(got$problems$text, c("1.5", "1,000.5", "1,5,5"))
  got <- run_parser(qx_parse_double(c("1.5", "1,5")))
  expect_identical(got$problems$text, "1,5")
})

test_that("text marked as bytes meets `na` strings byte for byte", {
  x <- c("1.5", "NA", "caf\xe9", "x\u00e9")
  Encoding(x)[1:3] <- "bytes"
  got <- suppressWarnings(qx_parse_double(x, na = c("x\u00e9", "NA")))
  expect_identical(as.vector(got), c(1.5, NA, NA, NA))
  expect_identical(qx_problems(got)$index, 3L)
  out <- qx_type_convert(x, na = c("x\u00e9", "NA"))
  expect_identical(is.na(out), c(FALSE, TRUE, FALSE, TRUE))
})

# ---- one date grammar for the date and the date-time parser ------------------------

test_that("qx_parse_date() reads every date qx_parse_datetime() reads as a date part", {
  set.seed(31)
  days <- round(runif(2000, -719162, 2932896))
  lt <- as.POSIXlt(.Date(days), tz = "UTC")
  ymd <- cbind(lt$year + 1900, lt$mon + 1, lt$mday)
  x <- c(sprintf("%04d%02d%02d", ymd[, 1], ymd[, 2], ymd[, 3]),   # basic form
         sprintf("%04d-%02d-%02d", ymd[, 1], ymd[, 2], ymd[, 3]),
         sprintf("%+07d-%02d-%02d", ymd[, 1], ymd[, 2], ymd[, 3]),
         "20240229", "20230229", "20241301", "2024013", "202401311", "2024-0131", "202401-31",
         "20240131T12", "+00202401", "-20240131")
  want <- parsed_values(qx_parse_datetime(paste0(x, "T00:00:00Z")))
  got <- run_parser(qx_parse_date(x))
  expect_identical(got$value, as.numeric(want) / 86400)
  expect_identical(got$value[seq_len(2000)], days)
  expect_identical(run_parser(qx_parse_datetime(paste0(x, "T00:00:00Z")))$problems$index,
                   got$problems$index)
  # The table conversion guesses from the strict form alone: eight digits
  # are a number.
  expect_identical(qx_type_convert(c("20240131", "20240201")), c(20240131, 20240201))
})

# ---- what each failure expected ------------------------------------------------------

test_that("qx_problems() says what each failure expected, before the text, as readr does", {
  zone <- "America/New_York"
  cases <- list(
    list(quote(qx_parse_double("x")), "a double"),
    list(quote(qx_parse_integer("1.5")), "an integer"),
    list(quote(qx_parse_number("x")), "a number"),
    list(quote(qx_parse_date("x")), "a date in ISO 8601"),
    list(quote(qx_parse_date("x", format = "%d/%m/%Y")), "a date like %d/%m/%Y"),
    list(quote(qx_parse_datetime("x")), "a date-time in ISO 8601"),
    list(quote(qx_parse_datetime("2024-03-10 02:30", tz = zone)), "a date-time in ISO 8601 in America/New_York"),
    list(quote(qx_parse_datetime("x", format = "%d/%m/%Y %H:%M")), "a date-time like %d/%m/%Y %H:%M"),
    list(quote(qx_datetime_fields("x")), "a date-time in ISO 8601"),
    list(quote(qx_decode_hex("0g")), "hexadecimal text"),
    list(quote(qx_decode_base64("a")), "base64 text")
  )
  for (case in cases) {
    problems <- qx_problems(suppressWarnings(eval(case[[1]])))
    expect_identical(names(problems), c("index", "expected", "text"), label = deparse(case[[1]]))
    expect_identical(problems$expected, case[[2]], label = deparse(case[[1]]))
  }
  # A table's failures: each column's own type, format and zone.
  df <- data.frame(n = c("1", "x"), d = c("01/02/2024", "2024-02-01"),
                   t = c("2024-03-10 02:30", "2024-03-10 01:30"), g = c("2024-03-10 02:30", "2024-03-10 04:00"))
  out <- suppressWarnings(qx_type_convert(df, col_types = list(
    n = "integer", d = qx_col("date", format = "%d/%m/%Y"), t = qx_col("datetime", tz = zone)),
    locale = qx_locale(tz = "Europe/Berlin")))
  problems <- qx_problems(out)
  expect_identical(names(problems), c("index", "expected", "text", "column"))
  expect_identical(problems$column, c("n", "d", "t"))
  expect_identical(problems$expected, c("an integer", "a date like %d/%m/%Y",
                                        "a date-time in ISO 8601 in America/New_York"))
})

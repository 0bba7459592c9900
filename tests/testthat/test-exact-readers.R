# What the R layer's own readers add to the module's parsers: date-time
# instants rounded once from all their digits, years of six and seven digits,
# the logical words of as.logical(), and agreement with the module's own
# parsers wherever the options leave the rules the same.

# ---- exact decimal arithmetic on the shortest text of a double -----------------

# The ISO-8601 text (UTC, "Z") of the instant whose seconds since the epoch
# are written by the decimal text `s` (plain notation, as qx_format_double()
# writes numbers of magnitude 1e-6 and above), fraction digits kept exactly:
# whole seconds floor(s) and the fraction s - floor(s) computed on the digits.
iso_from_decimal <- function(s) {
  negative <- startsWith(s, "-")
  body <- sub("^-", "", s)
  whole <- as.numeric(sub("\\..*$", "", body))  # exact: below 2^53
  fraction <- ifelse(grepl(".", body, fixed = TRUE), sub("^[^.]*\\.", "", body), "")
  fraction <- sub("0+$", "", fraction)
  # A negative value with a fraction: floor is -(whole + 1), and the fraction
  # is 1 - 0.F, the ten's complement of the digits.
  borrow <- negative & nzchar(fraction)
  fraction[borrow] <- vapply(fraction[borrow], function(f) {
    d <- as.integer(strsplit(f, "")[[1]])
    d <- 9L - d
    d[length(d)] <- d[length(d)] + 1L
    paste(d, collapse = "")
  }, "")
  seconds <- ifelse(negative, -whole - borrow, whole)
  days <- seconds %/% 86400
  of_day <- seconds - days * 86400
  sprintf("%sT%02d:%02d:%02d%s%sZ", qx_format_date(days), of_day %/% 3600, of_day %/% 60 %% 60,
          of_day %% 60, ifelse(nzchar(fraction), ".", ""), fraction)
}

test_that("a date-time with any fraction reads as the double nearest the instant it writes", {
  set.seed(20)
  doubles <- list(
    random = runif(1e5, -2e9, 2e9),
    nanosecond_steps = 1.5e9 + (0:2e4) * 1e-9,
    # 16 and more fraction digits, on both sides of the epoch
    near_the_epoch = runif(2e4, -1, 1) * 10^-sample(0:5, 2e4, TRUE),
    around_the_epoch = c(-1:1 * 1e-3, -0.5, 0.5, -1.25e-6, 86399.9999999999, -86400.0000000001)
  )
  for (name in names(doubles)) {
    x <- doubles[[name]]
    x <- x[abs(x) >= 1e-6]  # plain notation only
    text <- iso_from_decimal(qx_format_double(x))
    expect_identical(unclass(qx_parse_datetime(text)), structure(x, tzone = "UTC"), label = name)
  }
})

test_that("fraction digits far past the ninth still decide the rounding", {
  # Halfway between two doubles near 1.5e9 lies 2^-23 s past the lower one:
  # text that reaches past it by one digit in the 40th place, or stops short
  # of it, rounds to a different double than the exact tie (to even).
  base <- 1.5e9
  ulp <- 2^-22  # spacing of doubles near 1.5e9
  half <- "00000011920928955078125"  # ulp / 2 = 2^-23 written out
  texts <- c(
    tie_to_even = paste0("2017-07-14T02:40:00.", half, "Z"),
    just_above = paste0("2017-07-14T02:40:00.", half, "000000000000000000001Z"),
    just_below = paste0("2017-07-14T02:40:00.", sub("5$", "4999999999999999999999", half), "Z"),
    long_zeros = paste0("2017-07-14T02:40:00.", strrep("0", 5000), "1Z")
  )
  got <- unclass(qx_parse_datetime(texts))
  attributes(got) <- NULL
  expect_identical(got, c(base, base + ulp, base, base))
  # The same sums as plain decimals, through the correctly rounded number parser.
  expect_identical(got[1:3], qx_parse_double(paste0("1500000000.", c(half, paste0(half, "000000000000000000001"),
                                                                 sub("5$", "4999999999999999999999", half)))))
})

# ---- expanded years ---------------------------------------------------------------

# Day count of year-month-day through base R: the year moved by whole
# 400-year cycles (146097 days each) into the years as.Date() reads.
days_oracle <- function(year, month, day) {
  near <- 2000 + year %% 400
  as.numeric(as.Date(sprintf("%04d-%02d-%02d", near, month, day))) + (year - near) / 400 * 146097
}

test_that("years of four, six and seven digits read back as written, as base R counts days", {
  # Seven-digit years reach past the dates and instants the formatters write
  # (32-bit day counts, 1.8e14 seconds): those read as failures, the fields
  # of their text as written.
  set.seed(21)
  year <- c(sample(-9999999:9999999, 2000), -9999999, 9999999, 0, -1, 10000, -10000, 1e6, -1e6)
  month <- sample(1:12, length(year), TRUE)
  day <- sample(1:28, length(year), TRUE)
  width <- ifelse(year >= 0 & year <= 9999, 4, ifelse(abs(year) <= 999999, 6, 7))
  sign <- ifelse(width == 4, "", ifelse(year < 0, "-", "+"))
  text <- sprintf("%s%0*d-%02d-%02d", sign, width, as.integer(abs(year)), month, day)
  days <- days_oracle(year, month, day)
  want_days <- ifelse(days >= -2147483648 & days <= 2147483647, days, NA_real_)
  expect_true(anyNA(want_days) && !all(is.na(want_days)))
  expect_identical(unclass(suppressWarnings(qx_parse_date(text))), want_days,
                   ignore_attr = "problems")
  seconds <- days * 86400 + 3723
  want_seconds <- ifelse(abs(seconds) <= 1.8e14, seconds, NA_real_)
  stamps <- suppressWarnings(qx_parse_datetime(paste0(text, "T01:02:03Z")))
  expect_identical(unclass(stamps), structure(want_seconds, tzone = "UTC"), ignore_attr = "problems")
  fields <- qx_datetime_fields(text)
  expect_identical(fields$year, as.integer(year))
})

test_that("every day count and date-time the formatters write reads back", {
  set.seed(22)
  days <- c(-2147483648, 2147483647, sample(-2147483648:2147483647, 5000), -719529, -719528)
  expect_identical(unclass(qx_parse_date(qx_format_date(days))), days)
  seconds <- c(round(runif(5000, -1.8e14, 1.8e14)), -1.8e14, 1.8e14)
  expect_identical(unclass(qx_parse_datetime(qx_format_datetime(seconds))),
                   structure(seconds, tzone = "UTC"))
})

test_that("negative year zero fails in both widths, and malformed years fail", {
  text <- c("-000000-01-01", "-0000000-01-01", "+00000-01-01", "+12345678-01-01", "+123456-1-01",
            "1234567-01-01", "+1234567-02-30", "+1234567-01-01T")
  x <- suppressWarnings(qx_parse_date(text))
  expect_true(all(is.na(x)))
  expect_identical(qx_problems(x)$index, seq_along(text))
  expect_identical(unclass(qx_parse_date(c("+000000-01-01", "+0000000-01-01"))), c(-719528, -719528))
})

# ---- logical words ----------------------------------------------------------------

test_that("logical columns read exactly the words as.logical() reads", {
  words <- c("TRUE", "true", "True", "T", "FALSE", "false", "False", "F", "t", "f", "tRUE", "yes",
             "1", "0", "TRUEX", "Tr", "FALS", "y", "NA", "na", "T ", " F")
  got <- suppressWarnings(qx_type_convert(words, col_types = "logical", na = character(0),
                                          trim = FALSE))
  attr(got, "problems") <- NULL
  expect_identical(got, as.logical(words))
  # Guessing: a column of the eight words is logical, one other word makes it text.
  expect_type(qx_type_convert(words[1:8]), "logical")
  expect_type(qx_type_convert(c(words[1:8], "t")), "character")
})

# ---- agreement with the module's parsers ----------------------------------------

test_that("with no na strings the parsers agree with the module's entry points", {
  native <- function(name, x) .Call(get(name, asNamespace("quorix")), x)
  numbers <- c("1.5", " -2e3 ", "\t+7\n", "", "  ", "1e400", "-1e-400", "nan", "-inf", "0x10",
               "1.5.", ".", "2147483647", "-2147483647", "-2147483648", "2147483648", "+-1", NA,
               "00012", "1_0", "\u00a01")
  strip <- function(v) {
    attr(v, "problems") <- NULL
    as.vector(unclass(v))
  }
  expect_identical(strip(suppressWarnings(qx_parse_double(numbers, na = character(0)))),
                   native("quorix_parse_double", numbers))
  expect_identical(strip(suppressWarnings(qx_parse_integer(numbers, na = character(0)))),
                   native("quorix_parse_integer", numbers))
  dates <- c("2024-02-29", "2023-02-29", " 2024-01-01", "2024-01-01T00:00", "+01000-01-01", "",
             NA, "0000-01-01", "9999-12-31")
  expect_identical(strip(suppressWarnings(qx_parse_date(dates, na = character(0), trim = FALSE))),
                   native("quorix_parse_date", dates))
  stamps <- c("2024-02-29T12:34:56Z", "2024-02-29 12:34:56+05:30", "2024-02-29T12:34", "2024-02-29",
              "2024-02-29T24:00", "x", NA)
  expect_identical(strip(suppressWarnings(qx_parse_datetime(stamps, na = character(0), trim = FALSE))),
                   native("quorix_parse_datetime", stamps))
  fields <- suppressWarnings(qx_datetime_fields(stamps, na = character(0), trim = FALSE))
  attr(fields, "problems") <- NULL
  expect_identical(unclass(fields)[1:10], unclass(native("quorix_datetime_fields", stamps))[1:10])
})

# ---- fixed decimals -------------------------------------------------------------------

test_that("fixed decimals agree with the diagnostic writer, NA apart, with repeats made once", {
  set.seed(23)
  x <- c(rnorm(2000) * 10^sample(-20:20, 2000, TRUE), NA, NaN, Inf, -Inf, 0, -0, 0.125, 2.5)
  x <- sample(c(x, x))  # repeats, so the memo serves some
  for (digits in c(0L, 2L, 17L, 40L)) {
    want <- .Call(get("quorix_test_format_fixed_vec", asNamespace("quorix")), x, digits)
    want[is.na(x) & !is.nan(x)] <- NA
    expect_identical(qx_format_double(x, digits = digits), want, label = sprintf("digits = %d", digits))
  }
})

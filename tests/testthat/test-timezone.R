# Date-times in named zones, against base R's own conversions (the system's
# zone files) and clock's (the date library over tzdb): every hour of a few
# years in zones with gaps, overlaps, half-hour shifts (Lord Howe) and
# offsets in seconds (Kolkata before 1942). The whole 1900-2100 sweep is
# tests/verify/timezones.R.

fmt_zone <- function(x, tz, offset = TRUE, digits = NULL) {
  qx_format_datetime(x, digits = digits, tz = tz, offset = offset)
}
parse_zone <- function(x, tz, nonexistent = "NA", ambiguous = "earliest", format = NULL, ...) {
  qx_parse_datetime(x, tz = tz, nonexistent = nonexistent, ambiguous = ambiguous, format = format, ...)
}

tz_zones <- c("America/New_York", "Europe/London", "Australia/Lord_Howe", "Asia/Kolkata")
tz_years <- c(1918, 1941, 1975, 2024, 2037)

# Every hour (and a quarter past, for Lord Howe's half-hour shifts) of `years`.
hourly_instants <- function(years) {
  from <- as.POSIXct(sprintf("%d-01-01", min(years)), tz = "UTC")
  out <- lapply(years, function(y) {
    start <- as.POSIXct(sprintf("%d-01-01", y), tz = "UTC") - 86400
    seq(start, by = 3600, length.out = 366 * 24 + 48)
  })
  x <- do.call(c, out)
  c(x, x + 900)
}

# ---- formatting

test_that("wall times in a zone agree with base R's, hour by hour", {
  x <- hourly_instants(tz_years)
  for (tz in tz_zones) {
    expect_identical(fmt_zone(x, tz, offset = FALSE),
                     format(x, "%Y-%m-%dT%H:%M:%S", tz = tz), label = tz)
  }
})

test_that("offsets agree with base R's where they are whole minutes, and every text names its instant", {
  x <- hourly_instants(tz_years)
  for (tz in tz_zones) {
    out <- fmt_zone(x, tz)
    z <- format(x, "%z", tz = tz)
    r_offset <- sprintf("%s:%s", substr(z, 1, 3), substr(z, 4, 5))
    whole <- as.POSIXlt(x, tz = tz)$gmtoff %% 60 == 0
    expect_identical(substring(out, 20)[whole], r_offset[whole], label = tz)
    expect_identical(substr(out, 1, 19)[whole], format(x, "%Y-%m-%dT%H:%M:%S", tz = tz)[whole])
    # Round trip through the plain offset parser: the same instants.
    expect_identical(unclass(qx_parse_datetime(out)), as.double(x), ignore_attr = TRUE, label = tz)
  }
})

test_that("fractions, NA and out-of-range values format as the UTC formatter does", {
  x <- c(a = 0.25, b = NA, c = -0.5, d = 1e14, e = Inf, f = 1699999999.000001)
  out <- fmt_zone(x, "Asia/Kolkata", offset = FALSE, digits = 3)
  expect_identical(names(out), names(x))
  expect_identical(unname(out[c("a", "c", "f")]),
                   c("1970-01-01T05:30:00.250", "1970-01-01T05:29:59.500", "2023-11-15T03:43:19.000"))
  expect_true(all(is.na(out[c("b", "d", "e")])))
  expect_identical(fmt_zone(1.000001, "Europe/London"), "1970-01-01T01:00:01.000001+01:00")
  expect_identical(fmt_zone(0, "Etc/GMT+5"), "1969-12-31T19:00:00-05:00")
  expect_identical(fmt_zone(0, "Africa/Abidjan"), "1970-01-01T00:00:00+00:00")
  expect_identical(fmt_zone(0, "UTC", offset = FALSE), "1970-01-01T00:00:00")
})

test_that("the default fraction is the UTC formatter's exact one, in any zone", {
  set.seed(7)
  x <- c(runif(3000, -4e9, 4e9), runif(200, -1, 1), 1.5, -0.5, 1/3, 1e-300, -1e-300)
  utc <- qx_format_datetime(x)
  expect_identical(sub("\\+00:00$", "Z", fmt_zone(x, "UTC")), utc)
  # Elsewhere only the clock and the offset differ: the fraction is the same.
  frac <- function(text) sub("^[^.]*(\\.[0-9]+)?.*$", "\\1", text)
  expect_identical(frac(fmt_zone(x, "Asia/Kolkata")), frac(utc))
  expect_identical(frac(fmt_zone(x, "America/New_York", offset = FALSE)), frac(utc))
})

test_that("an unknown zone is a classed error naming `tz`", {
  expect_error(fmt_zone(0, "Mars/Olympus_Mons"), class = "quorix_error_arg", regexp = "`tz`")
  expect_error(parse_zone("2024-01-01", "America/NewYork"), class = "quorix_error_arg",
               regexp = "America/NewYork")
})

# ---- parsing local time

# Every local wall time of the hours (and quarter hours) of `years`, as text.
hourly_wall_times <- function(years) {
  format(hourly_instants(years), "%Y-%m-%d %H:%M:%S", tz = "UTC")
}

test_that("local times agree with clock under every gap and overlap policy", {
  skip_if_not_installed("clock")
  text <- hourly_wall_times(tz_years)
  naive <- clock::naive_time_parse(text, format = "%Y-%m-%d %H:%M:%S", precision = "second")
  clock_gap <- c(`NA` = "error", shift_forward = "shift-forward")
  for (tz in tz_zones) {
    for (gap in c("NA", "shift_forward")) {
      for (amb in c("earliest", "latest", "NA")) {
        ours <- suppressWarnings(parse_zone(text, tz, gap, amb))
        theirs <- clock::as_date_time(naive, tz, nonexistent = if (gap == "NA") "NA" else "shift-forward",
                                      ambiguous = amb)
        expect_identical(unclass(ours), unclass(theirs), ignore_attr = TRUE,
                         label = paste(tz, gap, amb))
      }
    }
  }
})

test_that("local times that exist once agree with as.POSIXct(tz =)", {
  text <- hourly_wall_times(tz_years)
  for (tz in tz_zones) {
    ours <- suppressWarnings(parse_zone(text, tz, ambiguous = "NA"))
    base <- as.POSIXct(text, tz = tz, format = "%Y-%m-%d %H:%M:%S")
    ok <- !is.na(ours)
    expect_identical(unclass(ours)[ok], unclass(base)[ok], ignore_attr = TRUE, label = tz)
    expect_identical(attr(ours, "tzone"), tz)
  }
})

test_that("skipped and repeated wall times are reported problems under the NA policies", {
  text <- c(gap = "2024-03-10 02:30", overlap = "2024-11-03T01:30:00", fine = "2024-06-01", na = "NA",
            offset = "2024-03-10T02:30:00-05:00")
  expect_warning(out <- parse_zone(text, "America/New_York", ambiguous = "NA"),
                 class = "quorix_warning_parse")
  expect_identical(names(out), names(text))
  expect_identical(qx_problems(out)$index, 1:2)
  # Text with an offset is the instant it names, whatever the zone.
  expect_identical(unclass(out)[["offset"]], 1710055800)
  expect_identical(unclass(out)[["fine"]], 1717214400)
  expect_identical(unclass(parse_zone(text[1:2], "America/New_York", "shift_forward", "latest")),
                   c(gap = 1710055800, overlap = 1730615400), ignore_attr = "tzone")
})

test_that("`na` and `trim` work as for every parser", {
  text <- c(" 2024-01-01 ", "-", "1900-01-01", "NA", " 2024-13-01")
  out <- suppressWarnings(parse_zone(text, "Europe/London", na = c("-", "1900-01-01")))
  expect_identical(unclass(out), c(1704067200, NA, NA, NA, NA), ignore_attr = TRUE)
  expect_identical(qx_problems(out)$index, c(4L, 5L))
  expect_identical(qx_problems(out)$text, c("NA", " 2024-13-01"))
  strict <- suppressWarnings(parse_zone(text[1], "UTC", trim = FALSE))
  expect_identical(qx_problems(strict)$index, 1L)
})

test_that("any zone's text parses back to the instants it was formatted from", {
  set.seed(21)
  x <- c(runif(2000, -2.2e9, 4.1e9), runif(100, -1, 1))
  for (tz in tz_zones) {
    # The exact default: every double comes back, fraction and all.
    expect_identical(unclass(parse_zone(fmt_zone(x, tz), "UTC")), x, ignore_attr = TRUE, label = tz)
    # Bare wall time read back in its zone: the same instant except in an
    # overlap's later half.
    wall <- fmt_zone(x, tz, offset = FALSE)
    back <- unclass(suppressWarnings(parse_zone(wall, tz, ambiguous = "NA")))
    ok <- !is.na(back)
    expect_identical(back[ok], x[ok], ignore_attr = TRUE, label = tz)
    # The only failures are the wall times that occur twice.
    twice <- unclass(parse_zone(wall, tz, ambiguous = "earliest")) !=
      unclass(parse_zone(wall, tz, ambiguous = "latest"))
    expect_identical(!ok, twice, ignore_attr = TRUE, label = tz)
  }
})

# ---- format strings and the looser ISO forms

test_that("format strings agree with strptime()", {
  set.seed(4)
  x <- .POSIXct(round(runif(500, -2e9, 4e9)), tz = "UTC")
  formats <- c("%d/%m/%Y %H:%M:%S", "%d.%m.%Y", "%Y%m%d %H%M%S", "%e %B %Y %I:%M %p",
               "%b %d, %y %H:%M", "%Y-%j %H:%M", "%m/%d/%Y %I:%M:%S %p", "%Y %% %m %% %d")
  for (f in formats) {
    text <- format(x, f, tz = "UTC")
    base <- as.POSIXct(strptime(text, f, tz = "UTC"))
    expect_identical(unclass(parse_zone(text, "UTC", format = f)), unclass(base),
                     ignore_attr = TRUE, label = f)
  }
  # Month names in any case, full or abbreviated; %z in both forms and Z.
  text <- c("10/Oct/2000:13:55:36 -0700", "10/OCTOBER/2000:13:55:36 +07:30", "10/oct/2000:13:55:36 Z")
  expect_identical(unclass(parse_zone(text, "UTC", format = "%d/%b/%Y:%H:%M:%S %z")),
                   c(971211336, 971159136, 971186136), ignore_attr = TRUE)
})

test_that("formats and ISO forms agree with readr::parse_datetime()", {
  skip_if_not_installed("readr")
  cases <- list(
    list(NULL, c("20230601T120000Z", "2023-06-01T12", "2023-06-01 12:30:15", "20230601",
                 "2023-06-01T12:30:15.25+02:00", "2023-06-01T1230")),
    list("%d/%m/%Y", c("01/06/2023", "31/12/1999")),
    list("%d/%b/%Y:%H:%M:%S %z", c("10/Oct/2000:13:55:36 -0700")),
    list("%Y-%m-%d %H:%M:%OS", c("2023-06-01 12:00:01.5", "1969-12-31 23:59:59.75"))
  )
  for (case in cases) {
    f <- case[[1]]
    text <- case[[2]]
    theirs <- if (is.null(f)) readr::parse_datetime(text) else readr::parse_datetime(text, f)
    for (tz in c("UTC", "America/New_York")) {
      theirs <- if (is.null(f)) readr::parse_datetime(text, locale = readr::locale(tz = tz)) else
        readr::parse_datetime(text, f, locale = readr::locale(tz = tz))
      expect_identical(unclass(parse_zone(text, tz, format = f)), unclass(theirs),
                       ignore_attr = TRUE, label = paste(f, tz))
    }
  }
})

test_that("text that does not match is a failure, never a guess", {
  bad <- list(
    list("%d/%m/%Y", c("1/6/2023x", "32/01/2023", "29/02/2023", "01-06-2023", "01/06/")),
    list("%H:%M %Y", c("24:00 2023", "12:60 2023")),
    list("%I:%M %p %Y", c("13:00 PM 2023", "00:10 AM 2023", "10:00 XM 2023")),
    list("%Y-%j", c("2023-366", "2023-000")),
    list("%Y %z", c("2023 +2400", "2023 +05", "2023 +0560")),
    list(NULL, c("2023-06-01T", "2023-06-01T1", "2023-06-01T12:3", "2023-06-01T12:30:00.",
                 "2023-13-01", "2023-06-01X12", "2023-06-01T12+0", "202306"))
  )
  for (case in bad) {
    text <- case[[2]]
    out <- suppressWarnings(parse_zone(text, "UTC", format = case[[1]]))
    expect_true(all(is.na(out)), label = paste(case[[1]], collapse = ""))
    expect_identical(qx_problems(out)$text, text)
  }
  expect_error(parse_zone("x", "UTC", format = "%Y-%Q"), class = "quorix_error_arg",
               regexp = "%Q")
  expect_error(parse_zone("x", "UTC", format = "%m/%d"), class = "quorix_error_arg",
               regexp = "no year")
  expect_error(parse_zone("x", "UTC", format = "%Y%"), class = "quorix_error_arg")
  expect_error(parse_zone("x", "UTC", ambiguous = "first"), class = "quorix_error_arg",
               regexp = "`ambiguous`")
})

test_that("a fraction of any length is rounded once, as the number parser rounds its digits", {
  digits <- c("5", "000001", "123456789123456789", "999999999999999999999", "25",
              paste0("5", strrep("0", 200), "1"), "0000000000000000000000001")
  seconds <- c(1685620800, 0, 4102444799, -1, -86401)
  for (s in seconds) {
    text <- paste0(qx_format_datetime(s, digits = 0L), "")
    text <- sub("Z$", "", text)
    out <- unclass(parse_zone(paste0(text, ".", digits), "UTC", format = "%Y-%m-%dT%H:%M:%OS"))
    # The oracle: s + 0.digits written out as one decimal and read by the
    # number parser (for negative s, the exact difference from Python).
    if (s >= 0) {
      expect_identical(out, qx_parse_double(paste0(s, ".", digits)), ignore_attr = TRUE)
    } else {
      skip_if(Sys.which("python3") == "", "python3 is not available")
      py <- sprintf("from fractions import Fraction as F\nfor d in %s: print(repr(float(F(%d) + F('0.' + d))))",
                    paste0("[", paste0("'", digits, "'", collapse = ","), "]"), s)
      expected <- as.double(system2("python3", c("-c", shQuote(py)), stdout = TRUE))
      expect_identical(out, expected, ignore_attr = TRUE, label = s)
    }
  }
})

# ---- the parsers' and formatter's arguments

test_that("the locale supplies tz and formats, and plain arguments override it", {
  ny <- qx_locale(tz = "America/New_York", date_format = "%d.%m.%Y",
                  datetime_format = "%d/%m/%Y %H:%M")
  text <- c("01/06/2023 12:00", "10/03/2024 02:30")
  base <- as.POSIXct(text, tz = "America/New_York", format = "%d/%m/%Y %H:%M")
  out <- suppressWarnings(qx_parse_datetime(text, locale = ny))
  expect_identical(attr(out, "tzone"), "America/New_York")
  expect_identical(unclass(out), unclass(c(base[1], NA)), ignore_attr = TRUE)
  expect_identical(qx_problems(out)$index, 2L)
  london <- qx_parse_datetime(text[1], tz = "Europe/London", locale = ny)
  expect_identical(unclass(london),
                   unclass(as.POSIXct(text[1], tz = "Europe/London", format = "%d/%m/%Y %H:%M")),
                   ignore_attr = TRUE)
  iso <- qx_parse_datetime("2023-06-01T12:00", format = "%Y-%m-%dT%H:%M", locale = ny)
  expect_identical(unclass(iso), unclass(as.POSIXct("2023-06-01 12:00", tz = "America/New_York")),
                   ignore_attr = TRUE)
  # Dates: the day as written, through the locale's format or a plain one.
  expect_identical(qx_parse_date(c("01.06.2023", "29.02.2024"), locale = ny),
                   as.Date(c("2023-06-01", "2024-02-29")))
  expect_identical(qx_parse_date("2023/06/01", format = "%Y/%m/%d", locale = ny), as.Date("2023-06-01"))
  bad <- suppressWarnings(qx_parse_date(c("2023-06-01", "31.02.2023", "NA", " 01.06.2023 "), locale = ny))
  expect_identical(unclass(bad), c(NA, NA, NA, 19509), ignore_attr = TRUE)
  expect_identical(qx_problems(bad)$index, 1:2)
  expect_error(qx_parse_date("x", locale = list(tz = "UTC")), class = "quorix_error_arg")
})

test_that("the looser ISO forms read alike with and without a zone", {
  text <- c("20230601T120000Z", "2023-06-01T12", "2023-06-01 12:00:00,5", "+002023-06-01T00:00",
            "2023-06-01T12:00:00.25+02:00")
  utc <- qx_parse_datetime(text)
  zoned <- qx_parse_datetime(text, tz = "Asia/Kolkata")
  has_offset <- c(TRUE, FALSE, FALSE, FALSE, TRUE)
  expect_false(anyNA(utc))
  expect_identical(unclass(zoned)[has_offset], unclass(utc)[has_offset], ignore_attr = TRUE)
  # Kolkata is 5:30 ahead of UTC for every one of these dates.
  expect_identical(unclass(zoned)[!has_offset], unclass(utc)[!has_offset] - 19800, ignore_attr = TRUE)
})

test_that("a date-time formatted in the zone it carries parses back to the same instants", {
  set.seed(5)
  x <- .POSIXct(c(runif(1000, -2.2e9, 4.1e9), 0.5, -0.25), tz = "Australia/Lord_Howe")
  text <- qx_format_datetime(x)
  expect_true(all(grepl("[+-][0-9]{2}:[0-9]{2}$", text)))
  back <- qx_parse_datetime(text, tz = "Europe/London")
  expect_identical(unclass(back), unclass(x), ignore_attr = TRUE)
  expect_identical(attr(back, "tzone"), "Europe/London")
})

test_that("bad tz, offset and policy arguments are classed errors naming them", {
  expect_error(qx_format_datetime(0, tz = NA), class = "quorix_error_arg", regexp = "`tz`")
  expect_error(qx_format_datetime(0, offset = "yes"), class = "quorix_error_arg", regexp = "`offset`")
  expect_error(qx_parse_datetime("2024-01-01", tz = 1), class = "quorix_error_arg", regexp = "`tz`")
  expect_error(qx_parse_datetime("2024-01-01", nonexistent = "later"), class = "quorix_error_arg",
               regexp = "`nonexistent`")
  expect_error(qx_parse_datetime("2024-01-01", tz = "Nowhere/City"), class = "quorix_error_arg",
               regexp = "Nowhere/City")
  expect_error(qx_parse_date("2024-01-01", format = "%d/%m"), class = "quorix_error_arg",
               regexp = "`format`")
})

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
  expect_identical(unname(out[c("a", "c", "e", "f")]),
                   c("1970-01-01T05:30:00.250", "1970-01-01T05:29:59.500", "Inf", "2023-11-15T03:43:19.000"))
  expect_true(all(is.na(out[c("b", "d")])))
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

# ---- local mean time: offsets with seconds

test_that("wall times and offsets with seconds agree with clock and base R, 1900-2037", {
  skip_if_not_installed("clock")
  x <- lmt_instants(5000, 37)
  for (tz in LMT_ZONES) {
    wall <- format(x, "%Y-%m-%dT%H:%M:%S", tz = tz)
    gmtoff <- as.POSIXlt(x, tz = tz)$gmtoff
    zoned <- clock::as_zoned_time(.POSIXct(as.double(x), tz = tz))
    expect_identical(format(clock::as_naive_time(zoned), format = "%Y-%m-%dT%H:%M:%S"), wall, label = tz)
    expect_identical(as.double(clock::sys_time_info(clock::as_sys_time(x), tz)$offset), as.double(gmtoff),
                     label = tz)
    # Local mean time is in the sample: offsets with seconds are tested.
    expect_true(any(gmtoff %% 60 != 0), label = tz)
    out <- fmt_zone(x, tz)
    expect_identical(out, paste0(wall, offset_text(gmtoff)), label = tz)
    expect_identical(fmt_zone(x, tz, offset = FALSE), wall, label = tz)
    # The CSV writer writes the same text.
    csv <- qx_format_csv(data.frame(t = x), locale = qx_locale(tz = tz), col_names = FALSE)
    expect_identical(strsplit(csv, "\n", fixed = TRUE)[[1]], out, label = tz)
  }
})

test_that("text with offsets of seconds reads back to the same instant, bit for bit", {
  x <- unclass(lmt_instants(3000, 38)) + c(runif(2000), rep(0, 1000))
  for (tz in LMT_ZONES) {
    text <- fmt_zone(x, tz)
    expect_identical(unclass(qx_parse_datetime(text)), x, ignore_attr = TRUE, label = tz)
    expect_identical(unclass(qx_parse_datetime(text, tz = "Asia/Tokyo")), x, ignore_attr = TRUE, label = tz)
    got <- qx_type_convert(data.frame(t = text))$t
    expect_identical(unclass(got), x, ignore_attr = TRUE, label = tz)
    # The bare wall time, read in its zone, is the instant too (bar repeated
    # wall times).
    wall <- fmt_zone(x, tz, offset = FALSE)
    back <- unclass(suppressWarnings(parse_zone(wall, tz, ambiguous = "NA")))
    expect_identical(back[!is.na(back)], x[!is.na(back)], ignore_attr = TRUE, label = tz)
  }
})

test_that("offsets with seconds are read in both forms, and only where the R layer reads", {
  ok <- c("1900-01-01T00:19:32+00:19:32", "1900-01-01T00:19:32+001932", "1899-12-31T23:34:39-00:25:21",
          "18991231T233439-002521", "1900-01-01T00:00:00+00:00:00")
  values <- c(-2208988800, -2208988800, -2208988800, -2208988800, -2208988800)
  expect_identical(unclass(qx_parse_datetime(ok)), values, ignore_attr = TRUE)
  expect_identical(unclass(qx_parse_datetime(ok, tz = "Europe/Amsterdam")), values, ignore_attr = TRUE)
  expect_identical(unclass(qx_type_convert(ok, col_types = "datetime")), values, ignore_attr = TRUE)
  # Guessing takes the strict form's offsets with seconds, extended or basic.
  expect_identical(unclass(qx_type_convert(ok[-4])), values[-4], ignore_attr = TRUE)
  bad <- c("1900-01-01T00:19:32+00:19:60", "1900-01-01T00:19:32+00:19:3", "1900-01-01T00:19:32+00:1932",
           "1900-01-01T00:19:32+0019:32")
  expect_true(all(is.na(suppressWarnings(qx_parse_datetime(bad)))))
  expect_identical(qx_col_types(qx_type_convert(data.frame(t = bad))), c(t = "character"))
  # The specified routines read whole minutes only: the entry point gives NA,
  # and the diagnostic stops before the seconds whatever flags it is given.
  expect_identical(qcall("quorix_parse_datetime", ok[1]), NA_real_)
  for (flags in c(0L, 4L, 7L, -1L)) {
    expect_identical(parse_diag(ok[1], flags = flags)[1:2], list(QX_OK, 25L), label = flags)
  }
})

# ---- gap and overlap policies

test_that("every gap of 1970-2037 resolves as clock's nonexistent policies resolve it", {
  skip_if_not_installed("clock")
  # New York's hour gaps and Lord Howe's half-hour ones.
  for (tz in c("America/New_York", "Australia/Lord_Howe")) {
    text <- gap_wall_times(tz, 1970, 2037)
    expect_gt(length(text), 3 * 50)
    naive <- clock::naive_time_parse(text, format = "%Y-%m-%d %H:%M:%S", precision = "second")
    expect_true(all(is.na(clock::as_date_time(naive, tz, nonexistent = "NA"))))
    for (policy in c("shift-forward", "shift-backward", "roll-forward", "roll-backward")) {
      theirs <- clock::as_date_time(naive, tz, nonexistent = policy)
      # clock's spelling and ours are the same policy.
      for (spelling in c(policy, chartr("-", "_", policy))) {
        expect_identical(unclass(parse_zone(text, tz, spelling)), unclass(theirs), ignore_attr = TRUE,
                         label = paste(tz, spelling))
      }
    }
  }
})

test_that("shifting keeps a fraction and rolling drops it; error policies raise classed errors", {
  text <- c(gap = "2024-03-10 02:30:00.25", overlap = "2024-11-03 01:30:00.5", fine = "2024-06-01 12:00")
  ny <- function(...) unclass(suppressWarnings(parse_zone(text, "America/New_York", ...)))
  gap <- 1710054000 # 2024-03-10T07:00:00Z, when New York's clocks jump from 02:00 to 03:00
  expect_identical(ny("shift_forward")[["gap"]], gap + 1800.25)
  expect_identical(ny("shift_backward")[["gap"]], gap - 1800 + 0.25)
  expect_identical(ny("roll_forward")[["gap"]], gap)
  expect_identical(ny("roll_backward")[["gap"]], gap - 1)
  expect_identical(ny("NA", "latest")[["overlap"]] - ny("NA", "earliest")[["overlap"]], 3600)
  expect_error(parse_zone(text, "America/New_York", "error"), class = "quorix_error_nonexistent",
               regexp = "x\\[1\\]`, \"2024-03-10 02:30:00.25\"")
  expect_error(parse_zone(text, "America/New_York", "roll-forward", "error"), class = "quorix_error_ambiguous",
               regexp = "x\\[2\\]")
  expect_error(parse_zone(text, "America/New_York", "error"), class = "quorix_error")
  # Nothing skipped or repeated: no error, and text that does not read stays a failure.
  expect_warning(out <- parse_zone(c(text[["fine"]], "x"), "America/New_York", "error", "error"),
                 class = "quorix_warning_parse")
  expect_identical(qx_problems(out)$index, 2L)
  expect_identical(unclass(parse_zone(text[["gap"]], "UTC", "error")), 1710037800.25, ignore_attr = TRUE)
  expect_error(parse_zone(text, "America/New_York", "shift forward"), class = "quorix_error_arg",
               regexp = "shift-forward")
})

test_that("zones are checked where they are opened and policies where they are read", {
  expect_snapshot(error = TRUE, {
    qx_format_datetime(0, tz = "Mars/Olympus_Mons")
    qx_parse_datetime("2024-01-01", tz = "America/NewYork")
    qx_parse_datetime("2024-01-01", tz = "America/New_York", nonexistent = "later")
    qx_parse_datetime("2024-01-01", nonexistent = "later")
    qx_parse_datetime("2024-01-01", ambiguous = c("earliest", "latest"))
    qx_parse_datetime(c("2024-06-01", "2024-03-10 02:30"), tz = "America/New_York", nonexistent = "error")
    qx_parse_datetime(c(a = "2024-11-03 01:30"), tz = "America/New_York", ambiguous = "error")
  })
  # A zone is not opened where no date-time needs it.
  expect_identical(unclass(qx_parse_date("2024-03-10", format = "%Y-%m-%d")), 19792)
})

# ---- qx_format_datetime(format =) and qx_format_date(format =)

# Instants whose offset in `tz` is whole minutes: base R and clock write %z
# without the seconds of a local mean time, which quorix keeps.
whole_minute_offsets <- function(s, tz) {
  off <- qx_format_datetime(s, tz = tz)
  s[!grepl("[+-]\\d\\d:\\d\\d:\\d\\d$", off)]
}

test_that("every directive agrees with format.POSIXct() over random instants in four zones", {
  all <- c(random_instants(400), random_instants(100, seed = 9, fraction = TRUE), -0.5, 0, 59.999)
  for (tz in FORMAT_ZONES) {
    x <- .POSIXct(whole_minute_offsets(all, tz), tz = tz)
    for (f in c(SHARED_DIRECTIVES, paste(SHARED_DIRECTIVES, collapse = " "), "%d/%m/%Y %H:%M:%S",
                "at %I %p on %A")) {
      expect_identical(qx_format_datetime(x, format = f), format(x, f), label = paste(tz, f))
    }
  }
})

test_that("every directive agrees with clock::date_format() over random instants in four zones", {
  all <- c(random_instants(300, seed = 11), random_instants(50, seed = 12, fraction = TRUE))
  f <- paste(setdiff(SHARED_DIRECTIVES, "%Z"), collapse = "|")
  for (tz in FORMAT_ZONES) {
    x <- .POSIXct(whole_minute_offsets(all, tz), tz = tz)
    expect_identical(qx_format_datetime(x, format = paste(f, "%Z")),
                     clock::date_format(x, format = paste(f, "%Z"), abbreviate_zone = TRUE), label = tz)
  }
})

test_that("dates agree with clock::date_format(), four-digit years included", {
  d <- as.Date(c(random_days(300), -719162, -700000, 0, 11016), origin = "1970-01-01") # years 1, 53, 1970, 2000
  for (f in c("%Y-%m-%d", "%d/%m/%y", "%A %e %B %Y", "%a %b %d %j", "%Y%%%H:%M:%S %p %I")) {
    expect_identical(qx_format_date(d, format = f), clock::date_format(d, format = f), label = f)
  }
  expect_identical(qx_format_date(c(a = 0, b = NA, c = Inf, d = -Inf), format = "%Y"),
                   c(a = "1970", b = NA, c = "Inf", d = "-Inf"))
})

test_that("%OS writes the exact fraction and %OSn its first n digits, never rounding up", {
  # Sixty-fourths of a second: six fraction digits, which are also the
  # shortest that read back to the double, so known here exactly.
  set.seed(5)
  s <- c(random_instants(200, seed = 5) + sample(0:63, 200, replace = TRUE) / 64, 59 + 63 / 64, -1 / 64, 0.5)
  sec <- format(.POSIXct(s, tz = "UTC"), "%S")
  frac <- sub("^0\\.", "", sprintf("%.10f", s - floor(s)))
  for (n in 0:9) {
    expected <- if (n == 0) sec else paste0(sec, ".", substr(frac, 1, n))
    expect_identical(qx_format_datetime(s, format = paste0("%OS", n)), expected, label = n)
  }
  # %OS: the fraction of the exact ISO text, which reads back to the double.
  iso <- qx_format_datetime(s, tz = "UTC", offset = FALSE)
  expect_identical(qx_format_datetime(s, format = "%OS"), sub("^.*:", "", iso))
  expect_identical(qx_format_datetime(c(1 / 3, 1e9 + 0.1, 5), format = "%OS"),
                   c("00.3333333333333333", "40.1", "05"))
  # The digits truncated are the shortest text's: a time stamp typed with
  # ".3" writes ".300" (base R, truncating the double's binary value, ".299").
  expect_identical(qx_format_datetime(1704067200.3, format = "%OS3"), "00.300")
  # base R truncates too (where the double's own digits leave no doubt)
  expect_identical(qx_format_datetime(s, format = "%H:%M:%OS3"), format(.POSIXct(s, tz = "UTC"), "%H:%M:%OS3"))
})

test_that("offsets with seconds and years outside 0-9999 are written whole", {
  lmt <- as.POSIXct("1900-01-01", tz = "UTC")
  expect_identical(qx_format_datetime(lmt, format = "%H:%M:%S %z", tz = "Europe/Amsterdam"),
                   "00:19:32 +001932")
  expect_identical(qx_parse_datetime("1900-01-01 00:19:32 +001932", format = "%Y-%m-%d %H:%M:%S %z"), lmt)
  expect_identical(qx_format_date(c(-719893, -719528, 2932897), format = "%Y|%y|%j"),
                   c("-0001|99|001", "0000|00|001", "10000|00|001"))
})

test_that("%Z is the zone's abbreviation on each side of a transition", {
  cases <- data.frame(
    tz = c("America/New_York", "America/New_York", "Australia/Lord_Howe", "Australia/Lord_Howe",
           "Asia/Kolkata", "UTC"),
    utc = c("2024-03-10 06:59:59", "2024-03-10 07:00:00", "2024-04-06 14:59:59", "2024-04-06 15:00:00",
            "2024-01-01 00:00:00", "2024-01-01 00:00:00"),
    text = c("01:59:59 EST -0500", "03:00:00 EDT -0400", "01:59:59 +11 +1100", "01:30:00 +1030 +1030",
             "05:30:00 IST +0530", "00:00:00 UTC +0000"))
  for (i in seq_len(nrow(cases))) {
    x <- as.POSIXct(cases$utc[i], tz = "UTC")
    expect_identical(qx_format_datetime(x, format = "%H:%M:%S %Z %z", tz = cases$tz[i]), cases$text[i])
  }
})

test_that("text written in a format reads back with the same format", {
  s <- c(random_instants(300, seed = 21), random_instants(200, seed = 22, fraction = TRUE))
  formats <- c("%d/%m/%Y %H:%M:%OS %z", "%A %e %B %Y %I:%M:%OS %p %z", "%Y%j %H%M%OS%z",
               "%a, %d %b %Y %H:%M:%OS9 %z")
  for (tz in FORMAT_ZONES) {
    for (f in formats) {
      text <- qx_format_datetime(s, format = f, tz = tz)
      back <- as.double(qx_parse_datetime(text, format = f, tz = tz))
      # %OS9 keeps the shortest fraction whole: it has at most nine digits
      # for instants this far from the epoch.
      expect_identical(back, s, label = paste(tz, f))
    }
  }
  d <- random_days(300, seed = 23)
  d <- d[d >= -365] # %y reads 1969-2068
  for (f in c("%d %b %Y", "%Y%j", "%a %d/%m/%y", "%B %e, %Y")) {
    expect_identical(as.double(qx_parse_date(qx_format_date(d, format = f), format = f)), as.double(d),
                     label = f)
  }
})

test_that("the writer's column of repeated instants is the column of each one", {
  x <- rep(c(1e9, NA, 1.5e9), 200)
  expect_identical(qx_format_datetime(x, format = "%c%%", tz = "UTC") |> tryCatch(error = function(e) "refused"),
                   "refused")
  expect_identical(unique(qx_format_datetime(x, format = "%Y %Z", tz = "America/New_York")),
                   c("2001 EDT", NA, "2017 EDT"))
})

# ---- %j read

test_that("%j reads the day of the year as strptime() does", {
  d <- random_days(300, seed = 31)
  text <- format(as.Date(d, origin = "1970-01-01"), "%Y-%j")
  expect_identical(qx_parse_date(text, format = "%Y-%j"), as.Date(text, format = "%Y-%j"))
  bad <- c("2023-366", "2024-000", "2024-367")
  got <- suppressWarnings(qx_parse_date(c(bad, "2024-366"), format = "%Y-%j"))
  expect_identical(qx_problems(got)$index, 1:3)
  expect_identical(without_problems(got), as.Date(c(NA, NA, NA, "2024-12-31")))
})

# ---- one judge of formats

test_that("the format compiler judges every format, with messages that name the argument", {
  expect_snapshot(error = TRUE, {
    qx_parse_date("2024", format = "%Y %Q")
    qx_parse_datetime("2024", format = "%d/%m")
    qx_parse_datetime("2024 EST", format = "%Y %Z")
    qx_parse_date("2024", format = "%Y %")
    qx_format_datetime(0, format = "%H %Q")
    qx_format_date(0, format = "%Y %OQ")
    qx_format_date(0, format = 1)
  })
  # A format for writing needs no year; all judged with the classed error.
  expect_identical(qx_format_datetime(0, format = "%H:%M", tz = "UTC"), "00:00")
  expect_error(qx_parse_date("1", format = "%E"), class = "quorix_error_arg")
  expect_error(qx_format_date(0, format = "%E"), class = "quorix_error_arg")
})

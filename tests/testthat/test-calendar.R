# ---- leap years and month lengths

test_that("year_info agrees with Python's leap-year rule and the month table", {
  years <- read_datetime_fixture("datetime_years.csv")
  for (i in seq_len(nrow(years))) {
    y <- years$year[i]
    feb <- if (years$leap[i] == 1) 29L else 28L
    expect_identical(qcall("quorix_test_year_info", y),
                     c(years$leap[i], 0L, 31L, feb, 31L, 30L, 31L, 30L, 31L, 31L, 30L, 31L, 30L,
                       31L, 0L), label = paste("year", y))
  }
})

test_that("the leap-year rule holds for year 0 and negative years", {
  cases <- data.frame(year = c(2000, 1900, 2100, 2024, 2023, 0, -4, -100, -400, -1, -5877641,
                               5881580),
                      leap = c(1L, 0L, 0L, 1L, 0L, 1L, 1L, 0L, 1L, 0L, 0L, 1L))
  for (i in seq_len(nrow(cases))) {
    expect_identical(qcall("quorix_test_year_info", cases$year[i])[1], cases$leap[i],
                     label = paste("year", cases$year[i]))
  }
  expect_error(qcall("quorix_test_year_info", NA_real_), "`year`")
})

# ---- day counts and civil dates

test_that("known day counts convert both ways", {
  cases <- data.frame(
    days = c(0, -1, 11016, 2932896, 2932897, -719468, -719469, -719528, -719529, DAY_MIN, DAY_MAX),
    year = c(1970, 1969, 2000, 9999, 10000, 0, 0, 0, -1, -5877641, 5881580),
    month = c(1, 12, 2, 12, 1, 3, 2, 1, 12, 6, 7),
    day = c(1, 31, 29, 31, 1, 1, 29, 1, 31, 23, 11)
  )
  expect_identical(civil_from_days(cases$days), unname(as.matrix(cases[, c("year", "month", "day")])))
  expect_identical(qcall("quorix_test_days_from_civil", cases$year, cases$month, cases$day), cases$days)
})

test_that("civil dates agree with R's own calendar over the whole 32-bit range", {
  set.seed(31)
  days <- c(DAY_MIN + 0:399, DAY_MAX - 0:399, round(runif(4000, DAY_MIN, DAY_MAX)),
            round(runif(2000, -1e6, 3e6)))
  lt <- as.POSIXlt(.Date(days), tz = "UTC")
  expected <- cbind(lt$year + 1900, lt$mon + 1, lt$mday)
  dimnames(expected) <- NULL
  expect_identical(civil_from_days(days), expected)
  expect_identical(qcall("quorix_test_days_from_civil", expected[, 1], expected[, 2], expected[, 3]),
                   days)
})

test_that("civil dates and ISO week dates agree with Python's datetime", {
  cal <- read_datetime_fixture("datetime_calendar.csv")
  expect_identical(civil_from_days(cal$days), unname(as.matrix(cal[, c("year", "month", "day")]) + 0))
  expect_identical(qcall("quorix_test_days_from_civil", cal$year + 0, cal$month + 0, cal$day + 0),
                   cal$days + 0)
  iso <- unname(as.matrix(cal[, c("iso_year", "iso_week", "iso_weekday")]) + 0)
  expect_identical(iso_week(cal$days), iso)
  expect_identical(qcall("quorix_test_days_from_iso_week", iso[, 1], iso[, 2], iso[, 3]),
                   cal$days + 0)
})

test_that("unvalidated dates count on linearly", {
  cases <- data.frame(
    year = c(2021, 2021, 2021, 2020, 2021, 2021, 2021),
    month = c(2, 0, 13, 14, 1, 3, 12),
    day = c(30, 1, 1, 1, 0, 0, 32),
    same_as = c("2021-03-02", "2020-12-01", "2022-01-01", "2021-02-01", "2020-12-31",
                "2021-02-28", "2022-01-01"),
    stringsAsFactors = FALSE
  )
  expect_identical(qcall("quorix_test_days_from_civil", cases$year, cases$month, cases$day),
                   as.numeric(as.Date(cases$same_as)))
})

test_that("the civil-date diagnostics refuse vectors they would read past", {
  expect_error(qcall("quorix_test_days_from_civil", c(2000, 2001), 1, c(1, 2)), "`month`")
  expect_error(qcall("quorix_test_days_from_civil", 2000, 1, c(1, 2)), "`day`")
  expect_error(qcall("quorix_test_days_from_civil", 2000L, 1, 1), "`year`")
  expect_error(qcall("quorix_test_civil_from_days", 1L), "`days`")
  expect_identical(qcall("quorix_test_days_from_civil", numeric(0), numeric(0), numeric(0)), numeric(0))
  expect_identical(dim(civil_from_days(numeric(0))), c(0L, 3L))
  # NA in any argument gives NA for that element only.
  expect_identical(qcall("quorix_test_days_from_civil", c(1970, NA, 1970), c(1, 1, NaN), c(1, 1, 1)),
                   c(0, NA, NA))
  expect_identical(civil_from_days(c(NA, 0)), rbind(c(NA, NA, NA), c(1970, 1, 1)))
})

# ---- ISO weeks

test_that("ISO week dates repeat every 400 years across the whole range", {
  # 146097 days are 400 years and a whole number of weeks, so shifting a day
  # by k such cycles shifts its ISO year by 400k and keeps week and weekday.
  # The Python fixture anchors the base days; this carries it to every day.
  cal <- read_datetime_fixture("datetime_calendar.csv")
  set.seed(11)
  pick <- sample(nrow(cal), 3000, replace = TRUE)
  base <- cal$days[pick]
  lo <- ceiling((DAY_MIN - base) / 146097)
  hi <- floor((DAY_MAX - base) / 146097)
  k <- lo + floor(runif(length(base)) * (hi - lo + 1))
  days <- base + k * 146097
  expected <- cbind(cal$iso_year[pick] + 400 * k, cal$iso_week[pick], cal$iso_weekday[pick]) + 0
  expect_identical(iso_week(days), expected)
  expect_identical(qcall("quorix_test_days_from_iso_week", expected[, 1], expected[, 2],
                         expected[, 3]), days)
})

test_that("ISO weeks at the ends of the range carry 64-bit intermediates", {
  # 1 January -5877641 lies below the 32-bit range: its ISO week 1 starts
  # about 190 days before the first day count. Expected week dates are
  # Python's for 0359-06-23 and 1580-07-11, a whole number of 400-year
  # cycles away.
  first <- iso_week(DAY_MIN + 0:6)
  expect_identical(first[1, ], c(-5877641, 26, 2))
  expect_true(all(first[, 1] == -5877641))
  last <- iso_week(DAY_MAX)
  expect_identical(last[1, ], c(5881580, 28, 5))
  expect_identical(qcall("quorix_test_days_from_iso_week", c(-5877641, 5881580), c(26, 28), c(2, 5)),
                   c(DAY_MIN, DAY_MAX))
  expect_identical(qcall("quorix_test_iso_weeks_in_year", c(-5877641, 5881580)),
                   qcall("quorix_test_iso_weeks_in_year", c(359, 1580)))
})

test_that("ISO weeks agree with known week dates and R's weekday", {
  cases <- data.frame(
    date = c("2020-12-31", "2021-01-03", "2021-01-04", "2008-12-29", "2010-01-03", "2004-12-31",
             "2005-01-01", "1970-01-01"),
    year = c(2020, 2020, 2021, 2009, 2009, 2004, 2004, 1970),
    week = c(53, 53, 1, 1, 53, 53, 53, 1),
    weekday = c(4, 7, 1, 1, 7, 5, 6, 4),
    stringsAsFactors = FALSE
  )
  days <- as.numeric(as.Date(cases$date))
  expect_identical(iso_week(days), unname(as.matrix(cases[, c("year", "week", "weekday")])))
  set.seed(5)
  days <- round(runif(2000, DAY_MIN, DAY_MAX))
  wday <- as.POSIXlt(.Date(days), tz = "UTC")$wday
  expect_identical(iso_week(days)[, 3], ifelse(wday == 0, 7, wday) + 0)
})

test_that("week counts agree with Python's isocalendar, also 400k years away", {
  years <- read_datetime_fixture("datetime_years.csv")
  expect_identical(qcall("quorix_test_iso_weeks_in_year", years$year + 0), years$iso_weeks + 0)
  expect_identical(qcall("quorix_test_iso_weeks_in_year", years$year - 400 * 14000),
                   years$iso_weeks + 0)
  expect_identical(qcall("quorix_test_iso_weeks_in_year", c(2015, 2020, 2026, 1, NA)),
                   c(53, 53, 53, 52, NA))
})

test_that("ISO week dates outside the calendar's weeks count on linearly", {
  monday_w1_2021 <- as.numeric(as.Date("2021-01-04"))
  cases <- data.frame(week = c(1, 0, 54, 1, 1, -10), weekday = c(1, 1, 1, 0, 8, 3))
  expect_identical(qcall("quorix_test_days_from_iso_week", rep(2021, 6), cases$week, cases$weekday),
                   monday_w1_2021 + 7 * (cases$week - 1) + cases$weekday - 1)
  expect_error(qcall("quorix_test_days_from_iso_week", c(2021, 2022), 1, 1), "`week`")
  expect_error(qcall("quorix_test_days_from_iso_week", 2021, 1, c(1, 2)), "`weekday`")
  expect_error(qcall("quorix_test_iso_weeks_in_year", 2021L), "`year`")
})

# ---- walks

test_that("both walks find no fault at the ends of the range and in windows across it", {
  starts <- c(DAY_MIN, seq(-2e9, 2e9, length.out = 9), -719528 - 200, -200, DAY_MAX - 399)
  for (from in starts) {
    to <- from + 399
    expect_identical(qcall("quorix_test_calendar_walk", from, to, 1), 0, label = paste("calendar", from))
    expect_identical(qcall("quorix_test_iso_week_walk", from, to), 0, label = paste("iso", from))
  }
  # A longer window around the present and the proleptic centuries.
  expect_identical(qcall("quorix_test_calendar_walk", -800000, 3e6, 1), 0)
  expect_identical(qcall("quorix_test_iso_week_walk", -800000, 3e6), 0)
  # Sparse steps over the whole range (the successor check needs step 1).
  expect_identical(qcall("quorix_test_calendar_walk", DAY_MIN, DAY_MAX, 9973), 0)
})

test_that("walks take any range, and refuse steps that would never end", {
  expect_identical(qcall("quorix_test_calendar_walk", 10, 9, 1), 0)
  expect_identical(qcall("quorix_test_iso_week_walk", 10, 9), 0)
  expect_identical(qcall("quorix_test_calendar_walk", DAY_MAX, DAY_MAX, 1), 0)
  expect_identical(qcall("quorix_test_calendar_walk", DAY_MIN, DAY_MAX, 2^40), 0)
  for (step in list(0, -1, 0.5, NA_real_, NaN)) {
    expect_error(qcall("quorix_test_calendar_walk", 0, 10, step), "`step`")
  }
  expect_error(qcall("quorix_test_calendar_walk", DAY_MIN - 1, 0, 1), "`from`")
  expect_error(qcall("quorix_test_iso_week_walk", 0, DAY_MAX + 1), "`to`")
  expect_error(qcall("quorix_test_iso_week_walk", NA, 1), "`from`")
})

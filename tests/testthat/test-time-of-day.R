# Times of day: qx_parse_time(), the "time" column type of qx_type_convert()
# (guessed and forced, with a format), and hms columns in the writer. Values
# are checked against readr::parse_time() and hms, and their exactness
# against Python's correctly rounded decimal reading.

# ---- qx_parse_time() --------------------------------------------------------------

test_that("the grammar's edges read or fail as documented", {
  cases <- list(
    list("0:00", 0), list("00:00", 0), list("00:00:00", 0), list("9:05", 32700),
    list("23:59", 86340), list("23:59:59", 86399), list("23:59:59.5", 86399.5),
    list("08:30:00.125", 30600.125), list("08:30:00.1250000", 30600.125),
    # the end of the day, with a fraction of zeros only
    list("24:00", 86400), list("24:00:00", 86400), list("24:00:00.000", 86400),
    list("24:00:01", NA), list("24:01", NA), list("24:00:00.001", NA),
    list("25:00", NA), list("100:00:00", NA), list("23:60", NA), list("23:59:60", NA),
    list("7:5", NA), list("07:05:5", NA), list("123", NA), list("0830", NA), list("8", NA),
    list("-1:00", NA), list("+1:00", NA), list("08:30:00.", NA), list("08:30:00,5", NA),
    list("08:30.5", NA), list("08:30Z", NA), list("08:30:00+01:00", NA), list("T08:30", NA),
    list("08:30 PM", NA), list("8:30pm", NA), list("08h30", NA), list("08:30:00:00", NA),
    list("\u0668:30", NA), list("08\u00a0:30", NA)
  )
  for (case in cases) {
    expect_identical(time_seconds(case[[1]]), as.numeric(case[[2]]), label = case[[1]])
  }
})

test_that("the value is an hms with the names of x, NA and na are missing, trim applies", {
  x <- c(a = "08:30", b = " 9:15:00 ", c = "", d = NA, e = "NA", f = "-")
  got <- qx_parse_time(x, na = c("", "NA", "-"))
  expect_s3_class(got, c("hms", "difftime"), exact = TRUE)
  expect_identical(attr(got, "units"), "secs")
  expect_identical(names(got), names(x))
  expect_identical(as.numeric(unclass(got)), c(30600, 33300, NA, NA, NA, NA))
  expect_identical(nrow(qx_problems(got)), 0L)
  expect_identical(unclass(qx_parse_time(character(0))), structure(numeric(0), units = "secs"))

  untrimmed <- with_parse_warning(qx_parse_time(c(" 08:30", "08:30"), trim = FALSE))
  expect_identical(qx_problems(untrimmed)$index, 1L)
  expect_identical(qx_problems(untrimmed)$expected, "a time of day like hh:mm:ss")
})

test_that("times agree with readr::parse_time() and hms on many texts", {
  skip_if_not_installed("readr")
  skip_if_not_installed("hms")
  texts <- random_time_texts(3000, 11)$text
  ours <- qx_parse_time(texts)
  expect_true(!anyNA(ours))
  # readr's default drops a fraction; its %OS reads one, and sums the fields
  # in double arithmetic: within a few units in the last place of the exact
  # value. hms prints the same text.
  seconds <- lengths(strsplit(texts, ":")) == 3L
  theirs <- readr::parse_time(texts)
  theirs[seconds] <- readr::parse_time(texts[seconds], format = "%H:%M:%OS")
  expect_equal(as.numeric(ours), as.numeric(theirs), tolerance = 1e-14)
  expect_identical(format(ours[!grepl("\\.", texts)]), format(theirs[!grepl("\\.", texts)]))
  # readr takes some texts this reader refuses on purpose: one-digit seconds,
  # a point without digits, hours beyond 24 and AM/PM without a format.
  # Everything else readr refuses, this reader refuses too.
  others <- c("08:30:0", "08:30:00.", "25:00", "99:59", "8:30 PM", "12:00 am", "100:00:00", "1:2",
              "12:60", "23:59:60", "-1:00", "08:30Z", "T08:30", "0830", "08.30", "x")
  readr_reads <- !is.na(suppressWarnings(readr::parse_time(others)))
  expect_identical(others[readr_reads], c("08:30:0", "08:30:00.", "25:00", "99:59", "8:30 PM", "12:00 am"))
  expect_true(all(is.na(time_seconds(others))))
})

test_that("seconds and every fraction digit are rounded once, to the nearest double", {
  cases <- random_time_texts(2000, 12)
  nearest <- python_nearest(cases$whole, cases$frac)
  skip_if(is.null(nearest), "python3 is not available")
  expect_identical(time_seconds(cases$text), nearest)
  # Halfway cases of 86399 + 2^-k and their neighbours, where a sum of the
  # seconds and a separately rounded fraction would round twice.
  half <- c("23:59:59.000000000005820766091346740722656250",
            "23:59:59.000000000005820766091346740722656251",
            "23:59:59.000000000005820766091346740722656249",
            "12:00:00.00000000000363797880709171295166015625")
  expect_identical(time_seconds(half),
                   python_nearest(c(86399, 86399, 86399, 43200), sub("^[^.]*\\.", "", half)))
})

test_that("a format reads times with AM/PM and other separators, as readr does", {
  skip_if_not_installed("readr")
  cases <- list(
    list(format = "%I:%M %p", text = c("8:30 PM", "08:30 am", "12:00 AM", "12:00 pm", "12:59 PM", "1:00 AM")),
    list(format = "%I:%M:%S%p", text = c("11:59:59PM", "01:02:03am")),
    list(format = "%Hh%M", text = c("08h30", "23h59", "0h00")),
    list(format = "%H.%M.%S", text = c("08.30.15", "23.59.59")),
    list(format = "%H:%M:%OS", text = c("08:30:15.25", "23:59:59.125", "00:00:00"))
  )
  for (case in cases) {
    expect_equal(as.numeric(qx_parse_time(case$text, format = case$format)),
                 as.numeric(readr::parse_time(case$text, format = case$format)),
                 tolerance = 1e-14, label = case$format)
  }
  refused <- list(
    list(format = "%I:%M %p", text = c("13:00 PM", "0:30 AM", "8:30", "8:30 XM")),
    list(format = "%H:%M", text = c("24:00", "8:30:00", "8:60")),
    list(format = "%H:%M:%S", text = "23:59:60")
  )
  for (case in refused) {
    expect_true(all(is.na(time_seconds(case$text, format = case$format))), label = case$format)
  }
  got <- with_parse_warning(qx_parse_time("8:30", format = "%I:%M %p"))
  expect_identical(qx_problems(got)$expected, "a time of day like %I:%M %p")
})

test_that("a format with a date or zone directive, or an unknown one, is the argument error", {
  cases <- list(
    list(format = "%Y %H:%M", regexp = "\"%Y %H:%M\" is not"),
    list(format = "%H:%M %z", regexp = "no date or zone"),
    list(format = "%d %H", regexp = "no date or zone"),
    list(format = "hello", regexp = "with an hour, a minute or a second"),
    list(format = "%H:%Q", regexp = "has the unknown %Q"),
    list(format = "%H:%M%", regexp = "has the unknown %")
  )
  for (case in cases) {
    expect_error(qx_parse_time("08:30", format = case$format), class = "quorix_error_arg",
                 regexp = case$regexp, fixed = TRUE, label = case$format)
  }
  expect_error(qx_parse_time("08:30", format = c("%H", "%M")), class = "quorix_error_arg", regexp = "`format`")
  expect_snapshot(qx_parse_time("08:30", format = "%Y-%m-%d %H:%M"), error = TRUE)
})

# ---- qx_type_convert() ----------------------------------------------------------------

test_that("columns of times are guessed as readr guesses them, never stealing other types", {
  skip_if_not_installed("readr")
  cases <- list(
    list(text = c("08:30", "9:05", NA, ""), type = "time"),
    list(text = c("08:30:00", "23:59:59.125"), type = "time"),
    list(text = c("24:00:00", "00:00"), type = "time"),
    list(text = c("08:30", "2024-01-01T08:30:00Z"), type = "character"),
    list(text = c("2024-01-01 08:30"), type = "datetime"),
    list(text = c("08:30", "1.5"), type = "character"),
    list(text = c("08:30", "TRUE"), type = "character"),
    list(text = c("8:30", "1:2"), type = "character"),
    list(text = c("12", "8"), type = "double")
  )
  readr_type <- c(time = "hms", character = "character", datetime = "POSIXct", double = "numeric")
  for (case in cases) {
    got <- qx_type_convert(data.frame(v = case$text))
    expect_identical(qx_col_types(got)[["v"]], case$type, label = paste(case$text, collapse = " "))
    theirs <- readr::type_convert(data.frame(v = case$text), col_types = readr::cols(),
                                  guess_integer = FALSE)
    expect_true(inherits(theirs$v, readr_type[[case$type]]), label = paste(case$text, collapse = " "))
    if (case$type == "time") expect_equal(as.numeric(got$v), round(as.numeric(theirs$v)), tolerance = 0.2)
  }
})

test_that("a forced time column reads by \"t\", \"time\" or qx_col() with a format, failures reported", {
  df <- data.frame(a = c("08:30", "x", "9:00:00.5"), b = c("8:30 PM", "9:15 am", "21:00"))
  for (code in c("t", "time")) {
    got <- with_parse_warning(qx_type_convert(df, col_types = c(a = code, b = "c")))
    expect_identical(as.numeric(got$a), c(30600, NA, 32400.5))
    expect_s3_class(got$a, "hms")
    expect_identical(qx_problems(got)$index, 2L)
    expect_identical(qx_problems(got)$column, "a")
  }
  got <- with_parse_warning(qx_type_convert(df, col_types = list(b = qx_col("time", format = "%I:%M %p"))))
  expect_identical(as.numeric(got$b), c(73800, 33300, NA))
  expect_identical(qx_problems(got)$expected, "a time of day like %I:%M %p")
  expect_identical(unname(qx_col_types(got)), c("character", "time"))
  expect_error(qx_col("time", format = "%Y"), class = "quorix_error_arg")
  expect_error(qx_col("time", tz = "UTC"), class = "quorix_error_arg", regexp = "date-times only")
  # The locale's date-time format is not a time format: a time column with
  # none reads hh:mm:ss.
  got <- qx_type_convert(c("08:30"), col_types = "t", locale = qx_locale(datetime_format = "%d/%m/%Y %H:%M"))
  expect_identical(as.numeric(got), 30600)
})

# ---- the writer ------------------------------------------------------------------------

test_that("hms columns are written exactly and read back to the same doubles", {
  skip_if_not_installed("hms")
  set.seed(21)
  seconds <- c(0, 0.5, 1 / 3, 30600.125, 86399.999999, 86399 + 2^-20, runif(500, 0, 86400),
               round(runif(200, 0, 86400)), NA)
  df <- data.frame(t = hms::hms(seconds))
  text <- qx_format_csv(df, na = "NA")
  back <- qx_type_convert(utils::read.csv(text = text, colClasses = "character", na.strings = NULL))
  expect_identical(qx_col_types(back)[["t"]], "time")
  expect_identical(as.numeric(back$t), seconds)
  # Whole seconds are written as hms formats them.
  whole <- round(seconds[!is.na(seconds)])
  expect_identical(qx_format_csv(data.frame(t = hms::hms(whole)), col_names = FALSE),
                   paste0(paste(format(hms::hms(whole)), collapse = "\n"), "\n"))
})

test_that("durations beyond a day or below zero, integer storage and NA are written as decided", {
  skip_if_not_installed("hms")
  cases <- list(
    list(-5400, "-01:30:00"), list(90000, "25:00:00"), list(360000.25, "100:00:00.25"),
    list(-0.5, "-00:00:00.5"), list(-0, "00:00:00"), list(86400, "24:00:00"),
    list(NaN, "NA"), list(Inf, "NA"), list(-Inf, "NA"), list(1e300, "NA"),
    list(7.25e10, "20138888:53:20")
  )
  for (case in cases) {
    df <- data.frame(t = hms::hms(case[[1]]), n = 1L)
    expect_identical(qx_format_csv(df, na = "NA", col_names = FALSE), paste0(case[[2]], ",1\n"),
                     label = format(case[[1]]))
  }
  integer_storage <- structure(c(1L, NA, 3600L), units = "secs", class = c("hms", "difftime"))
  expect_identical(qx_format_csv(data.frame(t = integer_storage), col_names = FALSE),
                   "00:00:01\nNA\n01:00:00\n")
  # readr reads the written text back.
  skip_if_not_installed("readr")
  times <- hms::hms(c(1.5, 30600, 86399.25))
  path <- tempfile(fileext = ".csv")
  on.exit(unlink(path))
  qx_write_csv(data.frame(t = times), path)
  back <- readr::read_csv(path, col_types = readr::cols(t = readr::col_time("%H:%M:%OS")))
  expect_equal(as.numeric(back$t), as.numeric(times))
})

# ---- qx_locale()

test_that("a locale holds its seven fields, readr's defaults", {
  loc <- qx_locale()
  expect_s3_class(loc, "qx_locale")
  expect_identical(unclass(loc)[c(1:5, 7)], list(decimal_mark = ".", grouping_mark = "", tz = "UTC",
                                                 date_format = NULL, datetime_format = NULL, encoding = "UTF-8"))
  expect_identical(names(loc), c("decimal_mark", "grouping_mark", "tz", "date_format", "datetime_format",
                                 "date_names", "encoding"))
  expect_identical(attr(loc$date_names, "language"), "en")
  loc <- qx_locale(",", ".", "Europe/Berlin", "%d.%m.%Y", "%d.%m.%Y %H:%M")
  expect_identical(loc$grouping_mark, ".")
  expect_output(print(loc), "time zone:       Europe/Berlin")
})

test_that("bad locale fields are errors naming the field", {
  cases <- list(
    list(args = list(decimal_mark = ";"), pattern = "`decimal_mark` must be"),
    list(args = list(grouping_mark = "12"), pattern = "`grouping_mark` must be"),
    list(args = list(grouping_mark = "1"), pattern = "not be a digit, letter or sign"),
    list(args = list(decimal_mark = ",", grouping_mark = ","), pattern = "must differ"),
    list(args = list(tz = NA_character_), pattern = "`tz` must be a time zone name"),
    list(args = list(tz = c("UTC", "UTC")), pattern = "`tz` must be"),
    list(args = list(date_format = 1), pattern = "`date_format` must be NULL or"),
    list(args = list(datetime_format = ""), pattern = "`datetime_format` must be NULL or"),
    list(args = list(encoding = "no-such-encoding"), pattern = "`encoding` must be an encoding iconv"),
    list(args = list(encoding = NA_character_), pattern = "`encoding` must be a single string")
  )
  for (case in cases) {
    expect_error(do.call(qx_locale, case$args), case$pattern, class = "quorix_error_arg")
  }
})

test_that("a mark given alone brings its partner, as readr::locale() does", {
  skip_if_not_installed("readr")
  cases <- list(list(decimal_mark = ","), list(grouping_mark = "."),
                list(decimal_mark = ",", grouping_mark = " "), list(decimal_mark = ".", grouping_mark = ","),
                list(grouping_mark = "'"), list(decimal_mark = ",", grouping_mark = "\u00a0"))
  for (args in cases) {
    qx <- do.call(qx_locale, args)
    readr <- do.call(readr::locale, args)
    expect_identical(c(qx$decimal_mark, qx$grouping_mark), c(readr$decimal_mark, readr$grouping_mark),
                     label = deparse(args))
  }
  # Where readr's default grouping mark "," would apply, quorix keeps "": a
  # whole-element number is not read with marks unless they are asked for.
  expect_identical(qx_locale()$grouping_mark, "")
  expect_identical(qx_locale(decimal_mark = ".")$grouping_mark, "")
  expect_identical(qx_parse_number("1.234,5", locale = qx_locale(decimal_mark = ",")), 1234.5)
  expect_identical(qx_type_convert("1.234,5", locale = qx_locale(decimal_mark = ",")), 1234.5)
})

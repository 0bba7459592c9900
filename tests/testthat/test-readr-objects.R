# ---- readr's cols() and locale() against readr::type_convert()

test_that("a readr user switches by the function's name: same values as readr::type_convert()", {
  skip_if_not_installed("readr")
  for (name in names(readr_cases())) {
    case <- readr_cases()[[name]]
    df <- if (is.null(case$x)) readr_fixture() else case$x
    ours <- suppressWarnings(qx_type_convert(df, col_types = case$col_types, locale = case$locale))
    given <- if (is.null(case$readr_col_types)) case$col_types else case$readr_col_types
    theirs <- suppressWarnings(suppressMessages(
      readr::type_convert(df, col_types = given, locale = case$locale)))
    expect_identical(ours, theirs, ignore_attr = c("col_types", "problems", "coltypes"), label = name)
  }
})

test_that("grouping marks of a readr locale are read between groups of three only, unlike readr", {
  skip_if_not_installed("readr")
  # readr reads a grouping mark anywhere, so a decimal comma under its
  # default locale becomes a number ten times too large; quorix keeps the
  # text of a guessed column and fails the element of a forced one.
  df <- data.frame(share = c("1,5", "2,25"), n = c("1.5", "2.000"))
  loc <- readr::locale(grouping_mark = ".")
  expect_identical(suppressMessages(readr::type_convert(df["share"]))$share, c(15, 225))
  expect_identical(qx_type_convert(df["share"], locale = readr::locale())$share, df$share)
  expect_warning(ours <- qx_type_convert(df["n"], col_types = readr::cols(n = readr::col_number()),
                                         locale = loc), class = "quorix_warning_parse")
  expect_identical(ours$n, c(NA, 2000))
  expect_identical(suppressWarnings(readr::type_convert(df["n"], col_types = "n", locale = loc))$n,
                   c(15, 2000))
})

test_that("readr's collectors stand for types wherever col_types takes one", {
  skip_if_not_installed("readr")
  df <- data.frame(id = c("7", "8"), day = c("01/02/2020", "03/04/2021"), n = c(1.5, 2))
  expected <- data.frame(id = c(7L, 8L), day = as.Date(c("2020-02-01", "2021-04-03")), n = c(1.5, 2))
  cases <- list(
    plain_list = list(id = readr::col_integer(), day = readr::col_date("%d/%m/%Y")),
    mixed_list = list(id = "i", day = readr::col_date("%d/%m/%Y")),
    positional_list = list(readr::col_integer(), readr::col_date("%d/%m/%Y"), readr::col_guess()),
    coltypes = readr::cols(id = "i", day = readr::col_date("%d/%m/%Y"), .default = readr::col_character())
  )
  for (name in names(cases)) {
    out <- qx_type_convert(df, col_types = cases[[name]])
    expect_identical(out, expected, ignore_attr = "col_types", label = name)
  }
  # A single collector for a single vector, as its one type.
  expect_identical(qx_type_convert(c(a = "2", b = "x"), col_types = readr::col_character()),
                   c(a = "2", b = "x"))
  expect_identical(suppressWarnings(qx_type_convert(c("2", "x"), col_types = readr::col_integer())),
                   c(2L, NA), ignore_attr = "problems")
})

test_that("a skipped or unlisted column is dropped, and columns that are not text stay, as in readr", {
  skip_if_not_installed("readr")
  df <- data.frame(a = c("1", "2"), b = c("x", "y"), n = c(1.5, 2), d = c("2020-01-01", "2021-02-03"))
  for (coltypes in list(readr::cols_only(a = readr::col_double()), readr::cols(b = "_", d = readr::col_skip()),
                    readr::cols(.default = readr::col_skip(), a = "d"))) {
    ours <- qx_type_convert(df, col_types = coltypes)
    expect_identical(names(ours), c("a", "n"))
    expect_identical(ours, suppressMessages(readr::type_convert(df, col_types = coltypes)),
                     ignore_attr = c("col_types", "coltypes"))
  }
})

test_that("readr's locale is read by every parser as the same qx_locale()", {
  skip_if_not_installed("readr")
  cases <- list(
    list(qx = quote(qx_parse_date(x, locale = loc)), readr = quote(readr::parse_date(x, locale = loc)),
         x = c("01.06.2023", "29.02.2024", "31.04.2023"), loc = readr::locale(date_format = "%d.%m.%Y")),
    list(qx = quote(qx_parse_date(x, locale = loc)), readr = quote(readr::parse_date(x, locale = loc)),
         x = c("2023-06-01", "1999-12-31"), loc = readr::locale()),
    list(qx = quote(qx_parse_datetime(x, locale = loc)), readr = quote(readr::parse_datetime(x, locale = loc)),
         x = c("2023-06-01 12:00:00", "2024-11-03 01:30:00", "2023-01-01T00:00:00Z"),
         loc = readr::locale(tz = "America/New_York")),
    list(qx = quote(qx_parse_number(x, locale = loc)), readr = quote(readr::parse_number(x, locale = loc)),
         x = c("1.234,5 EUR", "-7,25", "12"), loc = readr::locale(decimal_mark = ",")),
    list(qx = quote(qx_parse_number(x, locale = loc)), readr = quote(readr::parse_number(x, locale = loc)),
         x = c("$1,234.50", "12%"), loc = readr::locale())
  )
  for (case in cases) {
    env <- list2env(list(x = case$x, loc = case$loc))
    expect_identical(suppressWarnings(eval(case$qx, env)), suppressWarnings(eval(case$readr, env)),
                     ignore_attr = "problems", label = deparse(case$qx))
  }
  # A time format reads no date: it leaves them as the locale's date format does.
  expect_identical(qx_parse_date("01.06.2023", locale = readr::locale(date_format = "%d.%m.%Y",
                                                                      time_format = "%H.%M")),
                   as.Date("2023-06-01"))
  # readr's zone "" is the session's.
  withr_tz <- Sys.getenv("TZ")
  on.exit(Sys.setenv(TZ = withr_tz))
  Sys.setenv(TZ = "Asia/Tokyo")
  expect_identical(attr(qx_parse_datetime("2023-06-01 12:00", locale = readr::locale(tz = "")), "tzone"),
                   "Asia/Tokyo")
})

test_that("readr objects without a quorix counterpart are classed errors naming the argument", {
  skip_if_not_installed("readr")
  df <- data.frame(a = "1", b = "x", n = 1)
  alien <- structure(list(), class = c("collector_alien", "collector"))
  expect_snapshot(error = TRUE, {
    qx_type_convert(df, col_types = readr::cols(a = alien))
    qx_type_convert(df, col_types = readr::cols(b = readr::col_double(), .default = alien))
    qx_type_convert(df, col_types = list(a = "d", b = alien))
    qx_type_convert(df, col_types = readr::col_double())
    qx_type_convert("1", col_types = readr::cols(a = readr::col_double()))
    qx_type_convert(df, col_types = readr::cols(zz = readr::col_double()))
    qx_type_convert(df, col_types = readr::cols(n = readr::col_date()))
    qx_type_convert(df, col_types = readr::cols(a = readr::col_date("%d/%m")))
  })
  for (coltypes in list(readr::cols(a = alien), readr::cols(n = "d"), readr::col_double())) {
    expect_error(qx_type_convert(df, col_types = coltypes), class = "quorix_error_arg")
  }
  # readr's times and factors, levels and order included, read as readr reads them.
  times <- data.frame(b = c("08:30", "x", "23:59:59"))
  for (coltypes in list(readr::cols(b = readr::col_time()), readr::cols(b = readr::col_factor()),
                    readr::cols(b = readr::col_factor(levels = c("23:59:59", "x"), ordered = TRUE)))) {
    ours <- suppressWarnings(qx_type_convert(times, col_types = coltypes))
    theirs <- suppressWarnings(readr::type_convert(times, col_types = coltypes))
    expect_equal(ours$b, theirs$b, ignore_attr = "problems")
  }
})

test_that("the column types readr recorded for a table it read types the same text as readr typed it", {
  skip_if_not_installed("readr")
  csv <- paste("id,price,day,at,flag,note,zip",
               "1,1.5,2024-01-31,2024-01-31T10:00:00Z,TRUE,a,02134",
               "2,-2e3,2024-02-29,2024-02-29 23:59:59,false,,10001",
               "3,NA,1999-12-31,1970-01-01T00:00:00.5Z,T,\"x, y\",00501",
               sep = "\n")
  typed <- readr::read_csv(I(csv), show_col_types = FALSE, progress = FALSE)
  text <- readr::read_csv(I(csv), col_types = readr::cols(.default = "c"), progress = FALSE)
  ours <- qx_type_convert(text, col_types = readr::spec(typed))
  expect_identical(ours, typed, ignore_attr = c("col_types", "coltypes", "problems"))
})

test_that("vroom's big integers become integer64 columns", {
  skip_if_not_installed("vroom")
  skip_if_not_installed("bit64")
  df <- data.frame(id = c("9007199254740993", "-9223372036854775807", NA))
  out <- qx_type_convert(df, col_types = list(id = vroom::col_big_integer()))
  expect_identical(as.character(out$id), c("9007199254740993", "-9223372036854775807", NA))
  expect_s3_class(out$id, "integer64")
})

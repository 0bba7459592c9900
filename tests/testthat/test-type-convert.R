# qx_type_convert(): the guessed type of a column is checked against a brute
# force that reads the column under every type with the single-vector parsers
# and takes the first that reads every present element; values are checked
# against the same parsers and, where base R is exact, against base R.

LOGICAL_TEXT <- c("TRUE", "true", "True", "T", "FALSE", "false", "False", "F")

# A parser's values, or NULL when any element failed (its warning muffled).
read_or_null <- function(expr) {
  failed <- FALSE
  value <- withCallingHandlers(expr, quorix_warning_parse = function(w) {
    failed <<- TRUE
    invokeRestart("muffleWarning")
  })
  if (failed) NULL else value
}

strip_space <- function(text) gsub("^[\t\n\v\f\r ]+|[\t\n\v\f\r ]+$", "", text)

# The type and value a column should get: each type in turn, read by the
# vector parsers (logical by as.logical() over the words it reads), and the
# first one under which nothing fails.
brute_force <- function(text, na = c("", "NA"), trim = TRUE, guess_integer = FALSE) {
  seen <- if (trim) strip_space(text) else text
  present <- !is.na(text) & !(text %in% na) & !(seen %in% na)
  readers <- list(
    logical = function() {
      if (!all(seen[present] %in% LOGICAL_TEXT)) return(NULL)
      value <- as.logical(seen)
      value[!present] <- NA
      value
    },
    integer = function() if (guess_integer) read_or_null(qx_parse_integer(text, na, trim)),
    double = function() read_or_null(qx_parse_double(text, na, trim)),
    # The guess takes the strict ISO form only (the one qx_datetime_fields()
    # reads): the parsers' looser forms would make digit runs dates and
    # date-times.
    date = function() {
      if (is.null(read_or_null(qx_datetime_fields(text, na, trim)))) return(NULL)
      read_or_null(qx_parse_date(text, na, trim))
    },
    datetime = function() {
      if (is.null(read_or_null(qx_datetime_fields(text, na, trim)))) return(NULL)
      read_or_null(qx_parse_datetime(text, na, trim))
    },
    time = function() read_or_null(qx_parse_time(text, na, trim))
  )
  for (type in names(readers)) {
    value <- readers[[type]]()
    if (!is.null(value)) return(list(type = type, value = value))
  }
  text[text %in% na] <- NA
  list(type = "character", value = text)
}

# Converts `text` alone and as a one-column data frame; both must agree.
convert_both_ways <- function(text, ...) {
  alone <- qx_type_convert(text, ...)
  framed <- qx_type_convert(data.frame(v = text, stringsAsFactors = FALSE), ...)
  expect_identical(framed$v, alone)
  list(value = alone, type = qx_col_types(framed)[["v"]])
}

# ---- guessing ------------------------------------------------------------------

test_that("each guessing rule and its edge cases give the first type that reads every element", {
  cases <- list(
    list(text = LOGICAL_TEXT, type = "logical"),
    list(text = c("T", NA, "", "NA", " false "), type = "logical"),
    list(text = c(" TRUE"), trim = FALSE, type = "character"),
    list(text = c("TRUE", "1"), type = "character"),            # logical and numbers
    list(text = c("1", "0"), type = "double"),                   # not logical
    list(text = c("yes", "no"), type = "character"),
    list(text = c("1", "-2", "+7", ""), guess_integer = TRUE, type = "integer"),
    list(text = c("1", "-2", "+70"), type = "double"),
    list(text = c("1", "2", "1e5"), guess_integer = TRUE, type = "double"),
    list(text = c("2147483647", "-2147483647"), guess_integer = TRUE, type = "integer"),
    list(text = c("1", "2147483648"), guess_integer = TRUE, type = "double"),
    list(text = c("-2147483648", "1"), guess_integer = TRUE, type = "double"),
    list(text = c("1.5", "inf", "-Infinity", "nan", "-0", "1e400", ".5", "5."), type = "double"),
    list(text = c("0x10", "1"), type = "character"),
    list(text = c("2024-02-29", "+010000-01-01", " 2024-01-01 ", "-000001-12-31"), type = "date"),
    list(text = c("2024-01-01", "2024-02-30"), type = "character"),  # one bad date
    list(text = c("2024-01-01", "2024-01-01T10:00:00.5Z"), type = "datetime"),
    list(text = c("2024-01-01T10:00:00+05:30", "2024-01-01 10:00", "2024-01-01"), type = "datetime"),
    list(text = c("2024-01-01T10:00Z", "1.5"), type = "character"),
    list(text = c("20240101", "2024-01-01"), type = "character"),
    list(text = c(NA, "", "NA", " ", "\tNA "), type = "logical"),   # nothing present
    list(text = character(0), type = "logical"),
    list(text = c("-999", "1.5"), na = "-999", type = "double"),
    list(text = c("", "1"), na = character(0), type = "character"),
    list(text = c("n/a", "2024-01-01"), na = "n/a", type = "date"),
    list(text = c(" 1 ", "2"), type = "double"),
    list(text = c(" 1 ", "2"), trim = FALSE, type = "character"),
    list(text = c("2024-01-01 ", "2024-01-02"), trim = FALSE, type = "character"),
    list(text = c("caf\u00e9", "1"), type = "character"),
    list(text = c("caf\u00e9", "x", "", NA), na = c("caf\u00e9", ""), type = "character"),
    list(text = c(iconv("caf\u00e9", "UTF-8", "latin1"), "NA", "x"), na = c("caf\u00e9", "NA"),
         type = "character")
  )
  for (case in cases) {
    options <- case[setdiff(names(case), c("text", "type"))]
    got <- do.call(convert_both_ways, c(list(case$text), options))
    want <- do.call(brute_force, c(list(case$text), options))
    label <- paste(deparse(case$text), deparse(options))
    expect_identical(got$type, case$type, label = label)
    expect_identical(want$type, case$type, label = label)
    expect_identical(got$value, want$value, label = label)
  }
})

test_that("values agree with base R where base R is exact", {
  set.seed(131)
  ints <- as.character(sample(c(-2147483647L, 2147483647L, sample(-1e9:1e9, 500))))
  expect_identical(qx_type_convert(ints, guess_integer = TRUE), as.integer(ints))
  words <- sample(c(LOGICAL_TEXT, NA), 500, TRUE)
  expect_identical(qx_type_convert(words), as.logical(words))
  days <- format(as.Date("1900-01-01") + sample(0:80000, 500))
  expect_identical(qx_type_convert(days), as.Date(days))
  stamps <- format(as.POSIXct("1950-01-01", tz = "UTC") + sample(0:3e9, 500), "%Y-%m-%d %H:%M:%S",
                   tz = "UTC")
  expect_identical(qx_type_convert(stamps), as.POSIXct(stamps, tz = "UTC"))
  # Short decimals, which as.numeric() reads correctly.
  decimals <- sprintf("%.3f", runif(500, -1e3, 1e3))
  expect_identical(qx_type_convert(decimals), as.numeric(decimals))
})

# Random columns: mostly one kind of text, with a few elements of another
# kind anywhere (often after the first thousand rows), missing cells, padding.
random_column <- function() {
  kinds <- list(
    logical = function(n) sample(LOGICAL_TEXT, n, TRUE),
    integer = function(n) as.character(sample(-1e6:1e6, n, TRUE)),
    huge = function(n) sample(c("2147483648", "-2147483648", "99999999999"), n, TRUE),
    double = function(n) sprintf("%.17g", rnorm(n) * 10^sample(-5:5, n, TRUE)),
    exponent = function(n) sprintf("%de%d", sample(1:9, n, TRUE), sample(0:20, n, TRUE)),
    date = function(n) qx_format_date(sample(-1e5:1e5, n, TRUE)),
    datetime = function(n) qx_format_datetime(runif(n, -1e9, 3e9), 3),
    word = function(n) sample(c("abc", "x y", "1.5.6", "2024-13-01", "TRUEx"), n, TRUE)
  )
  n <- sample(c(0:20, 900:2600), 1)
  main <- sample(names(kinds), 1)
  text <- kinds[[main]](n)
  if (n > 0 && runif(1) < 0.6) {
    at <- sample(n, sample(1:2, 1))
    text[at] <- kinds[[sample(names(kinds), 1)]](length(at))
  }
  if (n > 0 && runif(1) < 0.5) {
    at <- sample(n, n %/% 10)
    text[at] <- sample(c(NA, "", "NA", " ", "n/a"), length(at), TRUE)
  }
  if (n > 1200 && runif(1) < 0.3) text[1:1100] <- ""  # a long missing start
  if (n > 0 && runif(1) < 0.3) {
    at <- sample(n, max(1, n %/% 50))
    text[at] <- paste0(" ", text[at], "\t")
  }
  text
}

test_that("guessing random columns agrees with the brute force over every type", {
  set.seed(132)
  for (i in 1:150) {
    text <- random_column()
    na <- sample(list(c("", "NA"), c("", "NA", "n/a"), character(0)), 1)[[1]]
    trim <- runif(1) < 0.7
    guess_integer <- runif(1) < 0.5
    got <- convert_both_ways(text, na = na, trim = trim, guess_integer = guess_integer)
    want <- brute_force(text, na = na, trim = trim, guess_integer = guess_integer)
    label <- sprintf("column %d (%d rows, na = %s, trim = %s, guess_integer = %s)", i,
                     length(text), deparse(na), trim, guess_integer)
    expect_identical(got$type, want$type, label = label)
    expect_identical(got$value, want$value, label = label)
  }
})

test_that("a failure far down a long column is found past missing cells and the first rows", {
  long <- function(fill, at, odd, blank = 0) {
    text <- rep(fill, 6000)
    if (blank > 0) text[seq_len(blank)] <- ""
    text[at] <- odd
    text
  }
  cases <- list(
    list(text = long("1", 5999, "x"), type = "character"),
    list(text = long("1", 4000, "1.5"), guess_integer = TRUE, type = "double"),
    list(text = long("1", 4000, "1e10"), guess_integer = TRUE, type = "double"),
    list(text = long("12", c(10, 4000), c("1.5", "TRUE")), guess_integer = TRUE,
         type = "character"),
    list(text = long("2024-01-01", 5000, "2024-01-01T00:00:01Z"), type = "datetime"),
    list(text = long("2024-01-01", c(5000, 5001), c("2024-01-01T00:00:01Z", "1")),
         type = "character"),
    list(text = long("TRUE", 5000, "1"), type = "character"),
    list(text = long("1", 5990, "x", blank = 5900), type = "character"),
    list(text = long("1", 5990, " 2 ", blank = 5000), type = "double"),
    list(text = long("1", 6000, "+010000-01-01", blank = 5000), type = "character")
  )
  for (case in cases) {
    options <- case[setdiff(names(case), c("text", "type"))]
    got <- do.call(convert_both_ways, c(list(case$text), options))
    want <- do.call(brute_force, c(list(case$text), options))
    expect_identical(got$type, case$type, label = case$type)
    expect_identical(got$value, want$value, label = case$type)
  }
})

# ---- data frames -----------------------------------------------------------------

test_that("only plain character columns change; names, row names and other columns stay", {
  df <- data.frame(n = c("1", "2", "3"), f = factor(c("1", "2", "3")), d = c(1.5, 2, 3),
                   asis = I(c("1", "2", "3")), s = c("a", "", "c"), stringsAsFactors = FALSE,
                   row.names = c("r1", "r2", "r3"))
  df$l <- list("1", 2, NULL)
  out <- qx_type_convert(df)
  expect_s3_class(out, "data.frame", exact = TRUE)
  expect_identical(names(out), names(df))
  expect_identical(rownames(out), c("r1", "r2", "r3"))
  expect_identical(out$n, c(1, 2, 3))
  for (kept in c("f", "d", "asis", "l")) expect_identical(out[[kept]], df[[kept]], label = kept)
  expect_identical(out$s, c("a", NA, "c"))
  expect_identical(qx_col_types(out), c(n = "double", s = "character"))
  expect_null(attr(out, "problems"))
})

test_that("duplicate column names are converted by position", {
  df <- data.frame(a = c("1", "2"), a = c("x", "y"), a = c("TRUE", NA), check.names = FALSE)
  out <- qx_type_convert(df)
  expect_identical(names(out), c("a", "a", "a"))
  columns <- function(df) lapply(seq_along(df), function(j) df[[j]])
  expect_identical(columns(out), list(c(1, 2), c("x", "y"), c(TRUE, NA)))
  expect_identical(qx_col_types(out), c(a = "double", a = "character", a = "logical"))
  # A type given to a name applies to every column of that name.
  forced <- qx_type_convert(df, col_types = c(a = "character"))
  expect_identical(columns(forced), columns(df))
})

test_that("zero rows give logical columns and zero columns give the frame back", {
  empty <- data.frame(a = character(0), b = numeric(0), stringsAsFactors = FALSE)
  out <- qx_type_convert(empty)
  expect_identical(out$a, logical(0))
  expect_identical(out$b, numeric(0))
  expect_identical(nrow(out), 0L)
  forced <- qx_type_convert(empty, col_types = list(a = "date"))
  expect_identical(forced$a, structure(numeric(0), class = "Date"))
  none <- data.frame(row.names = 1:3)
  expect_identical(qx_col_types(qx_type_convert(none)), setNames(character(0), character(0)))
  expect_identical(dim(qx_type_convert(none)), c(3L, 0L))
})

test_that("tibbles and data.tables keep their class", {
  skip_if_not_installed("tibble")
  tb <- tibble::tibble(a = c("1", "2"), b = c("2024-01-01", NA), c = 1:2)
  out <- qx_type_convert(tb)
  expect_identical(class(out), class(tb))
  expect_identical(out$b, as.Date(c("2024-01-01", NA)))
  expect_identical(out$c, 1:2)

  skip_if_not_installed("data.table")
  dt <- data.table::data.table(a = c("1", "2"), b = c("T", "F"))
  out <- qx_type_convert(dt)
  expect_identical(class(out), class(dt))
  expect_identical(out$b, c(TRUE, FALSE))
  # The converted table can grow by reference without complaint.
  expect_silent(data.table::set(out, j = "z", value = 3:4))
  expect_identical(out$z, 3:4)
  expect_identical(dt$a, c("1", "2"))  # the input is untouched
})

test_that("a character vector keeps its names in every type", {
  cases <- list(c(a = "1", b = NA), c(a = "TRUE", b = ""), c(a = "2024-01-01", b = "NA"),
                c(a = "2024-01-01T00:00Z", b = NA), c(a = "x", b = "NA"))
  for (text in cases) {
    expect_identical(names(qx_type_convert(text)), c("a", "b"), label = text[[1]])
  }
  expect_identical(qx_type_convert(c(a = "x", b = "NA")), c(a = "x", b = NA))
})

# ---- col_types -------------------------------------------------------------------

test_that("forced types read every column as asked and report failures by column", {
  df <- data.frame(id = c("007", "8", "x9"), price = c("1.5", "abc", ""),
                   day = c("2024-01-01", "2024-02-30", "NA"), at = c("2024-01-01T10:00Z", "", "x"),
                   n = c("1", "1e3", "2"), ok = c("T", "yes", NA), note = c("1", "", "2"),
                   stringsAsFactors = FALSE)
  types <- c(id = "character", price = "double", day = "date", at = "datetime", n = "integer",
             ok = "logical", note = "character")
  w <- NULL
  out <- withCallingHandlers(qx_type_convert(df, col_types = types), warning = function(c) {
    w <<- c
    invokeRestart("muffleWarning")
  })
  expect_s3_class(w, "quorix_warning_parse")
  expect_identical(as.character(conditionCall(w)[[1]]), "qx_type_convert")
  expect_snapshot(out <- qx_type_convert(df, col_types = types))
  expect_identical(qx_problems(out), data.frame(
    index = c(2L, 2L, 3L, 2L, 2L),
    expected = c("a double", "a date in ISO 8601", "a date-time in ISO 8601", "an integer", "a logical value"),
    text = c("abc", "2024-02-30", "x", "1e3", "yes"),
    column = c("price", "day", "at", "n", "ok")))
  expect_identical(out$id, df$id)
  expect_identical(out$price, parsed_values(qx_parse_double(df$price)))
  expect_identical(out$day, parsed_values(qx_parse_date(df$day)))
  expect_identical(out$at, parsed_values(qx_parse_datetime(df$at)))
  expect_identical(out$n, parsed_values(qx_parse_integer(df$n)))
  expect_identical(out$ok, c(TRUE, NA, NA))
  expect_identical(out$note, c("1", NA, "2"))
  expect_identical(qx_col_types(out), types)
})

test_that("a forced type on a vector reports like its parser, and a single type names the noun", {
  text <- c(a = "1", b = "x", c = "")
  w <- tryCatch(qx_type_convert(text, col_types = "integer"), warning = function(w) w)
  expect_s3_class(w, "quorix_warning_parse")
  expect_snapshot(out <- qx_type_convert(text, col_types = "integer"))
  out <- suppressWarnings(qx_type_convert(text, col_types = "integer"))
  expect_identical(qx_problems(out), data.frame(index = 2L, expected = "an integer", text = "x",
                                                column = "x"))
  attr(out, "problems") <- NULL
  expect_identical(out, c(a = 1L, b = NA, c = NA))
  expect_silent(qx_type_convert(text, col_types = "character"))
  expect_identical(qx_type_convert(text, col_types = "guess"), qx_type_convert(text))
})

test_that("guess in col_types guesses, and qx_col_types() of one table types another", {
  first <- data.frame(id = c("1", "2"), day = c("2024-01-01", "2024-01-02"), x = c("a", "b"))
  out <- qx_type_convert(first, guess_integer = TRUE, col_types = list(x = "guess"))
  expect_identical(qx_col_types(out), c(id = "integer", day = "date", x = "character"))
  second <- data.frame(id = c("3", ""), day = c("", "2024-01-03"), x = c("1", "2"))
  again <- qx_type_convert(second, col_types = qx_col_types(out))
  expect_identical(again$id, c(3L, NA))
  expect_identical(again$x, c("1", "2"))
  # A stale report from an earlier call does not survive a clean one.
  failed <- suppressWarnings(qx_type_convert(first, col_types = c(id = "date")))
  expect_identical(nrow(qx_problems(failed)), 2L)
  failed$id <- c("1", "2")
  expect_null(attr(qx_type_convert(failed), "problems"))
})

test_that("wrong col_types are classed errors that name the column", {
  df <- data.frame(a = "1", b = "2", n = 3, f = factor("x"))
  cases <- list(
    quote(qx_type_convert(df, col_types = c(a = "float"))),
    quote(qx_type_convert(df, col_types = list(b = NA_character_))),
    quote(qx_type_convert(df, col_types = c(a = "double", zz = "double"))),
    quote(qx_type_convert(df, col_types = c(n = "double"))),
    quote(qx_type_convert(df, col_types = c(f = "character"))),
    quote(qx_type_convert(df, col_types = c(a = "double", a = "date"))),
    quote(qx_type_convert(df, col_types = c("double"))),
    quote(qx_type_convert(df, col_types = "dd")),
    quote(qx_type_convert(df, col_types = c("d", "d", "d", "?"))),
    quote(qx_type_convert(df, col_types = list("d", "x", "?", "?"))),
    quote(qx_type_convert(df, big_integer = "float")),
    quote(qx_type_convert(df, locale = list(decimal_mark = ","))),
    quote(qx_type_convert(df, col_types = c(a = "double", "date"))),
    quote(qx_type_convert(df, col_types = list(a = 1))),
    quote(qx_type_convert(df, col_types = list(a = c("double", "date")))),
    quote(qx_type_convert(df, col_types = 1)),
    quote(qx_type_convert(df, col_types = factor("a"))),
    quote(qx_type_convert("1", col_types = c(x = "double"))),
    quote(qx_type_convert("1", col_types = c("double", "date"))),
    quote(qx_type_convert("1", col_types = "_")),
    quote(qx_type_convert("1", col_types = "float")),
    quote(qx_type_convert(matrix("1"))),
    quote(qx_type_convert(list("1"))),
    quote(qx_type_convert("1", guess_integer = NA)),
    quote(qx_type_convert("1", verbose = "yes")),
    quote(qx_type_convert("1", na = NA))
  )
  for (case in cases) {
    e <- tryCatch(eval(case), error = function(e) e)
    expect_s3_class(e, "quorix_error_arg")
    expect_s3_class(e, "quorix_error")
    expect_identical(as.character(conditionCall(e)[[1]]), "qx_type_convert", label = deparse(case))
  }
  expect_error_snapshots(cases)
})

# ---- summary ---------------------------------------------------------------------

test_that("the one-line summary is printed only when asked", {
  df <- data.frame(id = c("1", "2"), at = c("2024-01-01T00:00Z", NA), day = c("2024-01-01", ""),
                   p = c("1.5", "2"), ok = c("T", "F"), note = c("a", "b"), k = 1:2)
  expect_message(qx_type_convert(df, guess_integer = TRUE, verbose = TRUE),
                 paste0("^qx_type_convert: id <integer>, at <datetime>, day <date>, p <double>, ",
                        "ok <logical>, note <character>\n$"))
  expect_silent(qx_type_convert(df))
  expect_message(qx_type_convert(c("1", "2"), verbose = TRUE), "^qx_type_convert: x <double>\n$")
  expect_message(qx_type_convert(df["k"], verbose = TRUE),
                 "^qx_type_convert: no character columns\n$")
  expect_null(qx_col_types(qx_type_convert(c("1", "2"))))
  expect_null(qx_col_types(df))
})

# ---- what a table keeps --------------------------------------------------------

test_that("a data.table keeps only the keys and indices that still hold", {
  skip_if_not_installed("data.table")
  dt <- data.table::data.table(a = c("10", "9", "100"), b = c("x", "y", "z"), c = c("3", "1", "2"))
  data.table::setkey(dt, b, a)
  data.table::setindex(dt, c)
  data.table::setindex(dt, b)
  out <- qx_type_convert(dt)
  # `a` and `c` became numbers: the key keeps `b`, the index on `b` stays.
  expect_identical(data.table::key(out), "b")
  expect_identical(data.table::indices(out), "b")
  expect_identical(nrow(out[a == 9]), 1L)
  expect_identical(out[a == 9]$b, "y")
  # A key led by a converted column goes whole; the query then scans.
  dt <- data.table::data.table(a = c("10", "9", "100"), b = c("x", "y", "z"))
  data.table::setkey(dt, a)
  out <- qx_type_convert(dt)
  expect_null(data.table::key(out))
  expect_identical(out[a == 9]$b, "y")
})

test_that("a data.table result shares no column with its input", {
  skip_if_not_installed("data.table")
  dt <- data.table::data.table(id = c("3", "1", "2"), n = c(10, 20, 30), s = c("p", "q", "r"))
  out <- qx_type_convert(dt)
  data.table::setkey(out, id)
  out[1, n := 0]
  out[1, s := "changed"]
  expect_identical(dt$n, c(10, 20, 30))
  expect_identical(dt$s, c("p", "q", "r"))
  expect_identical(dt$id, c("3", "1", "2"))
})

test_that("a data.table with a problems report still grows by reference without warning", {
  skip_if_not_installed("data.table")
  dt <- data.table::data.table(a = c("1", "x"))
  out <- suppressWarnings(qx_type_convert(dt, col_types = c(a = "double")))
  expect_identical(qx_problems(out)$index, 2L)
  expect_silent(out[, z := 1])
  expect_identical(out$z, c(1, 1))
})

test_that("matrix columns are left whole; classed text is read as text", {
  df <- data.frame(n = c("1", "2"))
  df$m <- matrix(c("1", "2", "3", "4"), 2)
  df$g <- structure(c("1.5", "2.5"), class = c("glue", "character"))
  out <- qx_type_convert(df)
  expect_identical(out$m, df$m)
  expect_identical(out$g, c(1.5, 2.5))
  expect_identical(qx_col_types(out), c(n = "double", g = "double"))
  expect_error(qx_type_convert(df, col_types = c(m = "double")), "a character matrix",
               class = "quorix_error_arg")
  glued <- structure(c(a = "1", b = "x"), class = c("glue", "character"))
  expect_identical(qx_type_convert(glued), c(a = "1", b = "x"))
  expect_identical(qx_parse_double(glued[1]), c(a = 1))
  expect_identical(qx_hash(glued), qx_hash(unclass(glued)))
})

test_that("converted columns keep their labels; automatic row names stay automatic", {
  df <- data.frame(a = c("1", "2"), b = c("x", "y"))
  attr(df$a, "label") <- "Amount"
  attr(df$b, "label") <- "Code"
  attr(df, "read_as") <- structure(list(cols = list()), class = "col_spec")
  out <- qx_type_convert(df)
  expect_identical(attr(out$a, "label"), "Amount")
  expect_identical(out$b, df$b)
  expect_identical(.row_names_info(out), .row_names_info(df))
  expect_null(attr(out, "read_as"))
  skip_if_not_installed("tibble")
  tb <- qx_type_convert(tibble::tibble(a = c("1", "2")))
  expect_false(tibble::has_rownames(tb))
})

test_that("a one-type col_types for a vector names what it got", {
  expect_error(qx_type_convert(c("1", "2"), col_types = c(a = "double")),
               "a type named \"a\"", class = "quorix_error_arg")
})

# ---- locale: decimal and grouping marks ------------------------------------------------

test_that("a table written by write.csv2() reads back numeric under a decimal-comma locale", {
  path <- tempfile(fileext = ".csv")
  on.exit(unlink(path))
  utils::write.csv2(mtcars, path, row.names = FALSE)
  text <- utils::read.csv2(path, colClasses = "character")
  out <- qx_type_convert(text, locale = qx_locale(decimal_mark = ","))
  expect_true(all(vapply(out, is.double, NA)))
  # Base R's reading of the same text, which is exact for these short numbers.
  expect_identical(out, utils::read.csv2(path, colClasses = "numeric"), ignore_attr = "col_types")
  # Under the default locale the commas keep those columns as text.
  expect_true(any(qx_col_types(qx_type_convert(text)) == "character"))
})

test_that("grouping marks are read when the locale has them, and never guessed otherwise", {
  df <- data.frame(n = c("1,234", "12,345,678.5", "7"), bad = c("1,234", "12,34", "5"))
  out <- qx_type_convert(df, locale = qx_locale(grouping_mark = ","))
  expect_identical(out$n, c(1234, 12345678.5, 7))
  # A mark out of its groups is not a number: the column stays text.
  expect_identical(out$bad, df$bad)
  expect_identical(qx_col_types(qx_type_convert(df)), c(n = "character", bad = "character"))
  ints <- qx_type_convert(c("1.234.567", "-2"), guess_integer = TRUE,
                          locale = qx_locale(decimal_mark = ",", grouping_mark = "."))
  expect_identical(ints, c(1234567L, -2L))
})

test_that("the number type reads numbers inside text only when asked", {
  df <- data.frame(price = c("$1,234.50", "$7", NA), share = c("12%", "3.5%", "n/a"))
  expect_identical(qx_col_types(qx_type_convert(df)), c(price = "character", share = "character"))
  out <- qx_type_convert(df, col_types = "nn", na = c("", "NA", "n/a"))
  expect_identical(out$price, qx_parse_number(df$price))
  expect_identical(out$share, c(12, 3.5, NA))
  expect_identical(qx_col_types(out), c(price = "number", share = "number"))
  expect_warning(qx_type_convert(df, col_types = c(share = "n")), "numbers",
                 class = "quorix_warning_parse")
})

# ---- big whole numbers and leading zeros ---------------------------------------------

test_that("whole numbers beyond 2^53 become integer64, never merged doubles", {
  skip_if_not_installed("bit64")
  ids <- c("1234567890123456789", "1234567890123456790", "-9223372036854775807", NA)
  df <- data.frame(id = ids, edge = c("9007199254740992", "1", "2", "3"),
                   over = c("9007199254740993", "1", "2", "3"))
  out <- qx_type_convert(df)
  expect_identical(qx_col_types(out), c(id = "integer64", edge = "double", over = "integer64"))
  expect_identical(out$id, bit64::as.integer64(ids))
  expect_identical(as.character(out$over), df$over)
  expect_identical(out$edge, c(2^53, 1, 2, 3))
  # The other choices: doubles on request, or the text.
  expect_identical(qx_type_convert(df, big_integer = "double")$id, as.numeric(ids))
  expect_identical(qx_type_convert(df, big_integer = "character")$id, ids)
  # Beyond integer64, or mixed with fractions, there is no exact whole type.
  expect_identical(qx_type_convert(c("99999999999999999999", "1")), c("99999999999999999999", "1"))
  expect_identical(qx_type_convert(c("-9223372036854775808", "1")), c("-9223372036854775808", "1"))
  expect_identical(qx_type_convert(c("12345678901234567890.5", "1")), c(12345678901234567890.5, 1))
  # Grouped IDs and a forced integer64 column, with its failures reported.
  grouped <- qx_type_convert(c("1,234,567,890,123,456,789", "2"), locale = qx_locale(grouping_mark = ","))
  expect_identical(grouped, bit64::as.integer64(c("1234567890123456789", "2")))
  expect_warning(forced <- qx_type_convert(c("5", "5.5"), col_types = "integer64"),
                 "64-bit integers", class = "quorix_warning_parse")
  expect_identical(as.character(forced), c("5", NA))
  expect_identical(qx_problems(forced)$index, 2L)
})

test_that("whole numbers written with a leading zero keep their column as text", {
  cases <- list(
    list(text = c("02134", "10001"), type = "character"),
    list(text = c("-007", "5"), type = "character"),
    list(text = c("0,123", "1"), type = "character", locale = qx_locale(grouping_mark = ",")),
    list(text = c("0", "-0", "0.5", "00.5", "0e3", "10"), type = "double"),
    list(text = c("0", "1"), type = "integer", guess_integer = TRUE)
  )
  for (case in cases) {
    locale <- if (is.null(case$locale)) qx_locale() else case$locale
    df <- data.frame(v = case$text)
    out <- qx_type_convert(df, locale = locale, guess_integer = isTRUE(case$guess_integer))
    expect_identical(qx_col_types(out), c(v = case$type), label = paste(case$text, collapse = " "))
  }
  # A forced type reads them as numbers.
  expect_identical(qx_type_convert(c("02134", "10001"), col_types = "d"), c(2134, 10001))
})

# ---- col_types: readr's codes, positions, skipping ---------------------------------

test_that("readr's codes, long names, positions and one string of codes mean the same", {
  df <- data.frame(l = "TRUE", i = "7", d = "1.5", n = "$3", D = "2024-02-29",
                   T = "2024-02-29T12:00:00Z", c = "8", s = "x", num = 1)
  long <- c(l = "logical", i = "integer", d = "double", n = "number", D = "date",
            T = "datetime", c = "character", s = "skip")
  want <- qx_type_convert(df, col_types = long)
  expect_identical(names(want), c("l", "i", "d", "n", "D", "T", "c", "num"))
  expect_identical(want$n, 3)
  expect_identical(qx_col_types(want), long[-8])
  given <- list(
    c(l = "l", i = "i", d = "d", n = "n", D = "D", T = "T", c = "c", s = "_"),
    as.list(c(l = "l", i = "i", d = "d", n = "n", D = "D", T = "T", c = "c", s = "-")),
    c("logical", "integer", "double", "number", "date", "datetime", "character", "skip", "guess"),
    list("l", "i", "d", "n", "D", "T", "c", "_", "?"),
    "lidnDTc_?"
  )
  for (types in given) {
    expect_identical(qx_type_convert(df, col_types = types), want, label = deparse(types))
  }
  # A non-text column by position may be dropped too.
  expect_identical(names(qx_type_convert(df, col_types = "????????_")), names(df)[-9])
  # Every column dropped: the rows remain, with automatic row names.
  none <- qx_type_convert(df[1:8], col_types = strrep("_", 8))
  expect_identical(dim(none), c(1L, 0L))
  expect_identical(.row_names_info(none), -1L)
})

test_that("skipped columns leave a tibble a tibble and a data.table's other keys intact", {
  skip_if_not_installed("tibble")
  tb <- tibble::tibble(a = c("1", "2"), b = c("x", "y"), n = 1:2)
  out <- qx_type_convert(tb, col_types = c(b = "_"))
  expect_s3_class(out, "tbl_df")
  expect_identical(names(out), c("a", "n"))
  expect_false(tibble::has_rownames(out))
  skip_if_not_installed("data.table")
  dt <- data.table::data.table(k = c("a", "b"), drop = c("x", "y"), v = c("1", "2"))
  data.table::setkey(dt, k)
  res <- qx_type_convert(dt, col_types = c(drop = "-"))
  expect_identical(names(res), c("k", "v"))
  expect_identical(data.table::key(res), "k")
  res[, w := 1]  # still grows by reference
  expect_identical(names(res), c("k", "v", "w"))
  expect_identical(names(dt), c("k", "drop", "v"))
  keyed <- qx_type_convert(dt, col_types = c(k = "_"))
  expect_null(data.table::key(keyed))
})

# ---- the locale's zone and formats -----------------------------------------------

test_that("date-times without an offset are read in the locale's zone, offsets stay exact", {
  skip_if_not_installed("tzdb")
  instants <- as.POSIXct("2024-03-09 12:00:00", tz = "UTC") + 3600 * c(0, 13, 14, 15, 200)
  local <- format(instants, "%Y-%m-%dT%H:%M:%S", tz = "America/New_York")
  df <- data.frame(at = local, exact = "2024-01-01T00:00:00Z", n = "1")
  out <- qx_type_convert(df, locale = qx_locale(tz = "America/New_York"))
  expect_identical(qx_col_types(out), c(at = "datetime", exact = "datetime", n = "double"))
  expect_identical(as.double(out$at), as.double(instants))
  expect_identical(attr(out$at, "tzone"), "America/New_York")
  expect_identical(as.double(out$exact), rep(as.double(as.POSIXct("2024-01-01", tz = "UTC")), 5))
  # A wall time the zone skips is NA and reported.
  gap <- suppressWarnings(qx_type_convert(c("2024-03-10T02:30:00", "2024-03-10T03:30:00"),
                                          locale = qx_locale(tz = "America/New_York")))
  expect_identical(is.na(gap), c(TRUE, FALSE))
  expect_identical(qx_problems(gap)$index, 1L)
})

test_that("a guessed date-time column reads in the locale's zone as the parser and a forced column do", {
  skip_if_not_installed("tzdb")
  set.seed(12)
  # Every hour around both 2024 transitions in two zones, repeated and
  # shuffled, with offsets, fractions, NA and `na` texts among them.
  hours <- as.POSIXct(c("2024-03-09", "2024-03-30", "2024-10-26", "2024-11-02"), tz = "UTC")
  walls <- format(rep(hours, each = 72) + 3600 * (0:71), "%Y-%m-%dT%H:%M:%S", tz = "UTC")
  x <- sample(c(walls, paste0(walls[1:20], ".25"), paste0(walls[1:20], "+01:00"), NA, "", "NA"),
               20000, replace = TRUE)
  for (tz in c("America/New_York", "Europe/London")) {
    locale <- qx_locale(tz = tz)
    guessed <- suppressWarnings(qx_type_convert(data.frame(at = x), locale = locale))
    forced <- suppressWarnings(qx_type_convert(data.frame(at = x), col_types = "T", locale = locale))
    parsed <- suppressWarnings(qx_parse_datetime(x, tz = tz, na = c("", "NA")))
    expect_identical(qx_col_types(guessed), c(at = "datetime"))
    expect_identical(guessed$at, forced$at)
    expect_identical(as.double(guessed$at), as.double(parsed))
    expect_identical(attr(guessed$at, "tzone"), tz)
    # Every skipped wall time is reported, at each of its positions.
    gaps <- which(is.na(parsed) & !is.na(x) & !x %in% c("", "NA"))
    expect_gt(length(gaps), 0)
    expect_identical(qx_problems(guessed)$index, gaps)
    expect_identical(qx_problems(forced)$index, gaps)
  }
  # A zone the database does not have is an error when a column is guessed.
  expect_error(qx_type_convert(data.frame(at = x[1:3]), locale = qx_locale(tz = "Nowhere/Zone")),
               class = "quorix_error_arg")
})

test_that("columns with their own formats and zones read what the parsers read with them", {
  skip_if_not_installed("tzdb")
  set.seed(13)
  # Every hour around both 2024 transitions, in ISO-8601 (its looser forms
  # too) and in a format of its own, with text that fails and NA.
  hours <- as.POSIXct(c("2024-03-09", "2024-03-30", "2024-10-26", "2024-11-02"), tz = "UTC")
  walls <- rep(hours, each = 72) + 3600 * (0:71)
  pick <- function(x) sample(x, 4000, replace = TRUE)
  iso <- pick(c(format(walls, "%Y-%m-%dT%H:%M:%S", tz = "UTC"), "20240310T023000", "2024-03-10T02",
                "2024-06-01T12:00:00+02:00", "x", NA, ""))
  dotted <- pick(c(format(walls, "%d.%m.%Y %H:%M", tz = "UTC"), "31.02.2024 10:00", "2024-06-01 12:00", NA))
  days <- pick(c(format(walls, "%d/%m/%Y", tz = "UTC"), "30/02/2024", "2024-01-01", NA))
  df <- data.frame(ny = iso, london = dotted, utc = dotted, day = days, kolkata = iso, paris = iso)
  dotted_format <- "%d.%m.%Y %H:%M"
  types <- list(ny = qx_col("T", tz = "America/New_York"),
                london = qx_col("T", format = dotted_format, tz = "Europe/London"),
                utc = qx_col("T", format = dotted_format, tz = "UTC"),
                day = qx_col("D", format = "%d/%m/%Y"), kolkata = "T",
                paris = qx_col("datetime", tz = "Europe/Paris"))
  out <- suppressWarnings(qx_type_convert(df, col_types = types, locale = qx_locale(tz = "Asia/Kolkata")))
  quietly <- function(expr) suppressWarnings(expr)
  want <- list(
    ny = quietly(qx_parse_datetime(iso, tz = "America/New_York")),
    london = quietly(qx_parse_datetime(dotted, tz = "Europe/London", format = dotted_format)),
    utc = quietly(qx_parse_datetime(dotted, format = dotted_format)),
    day = quietly(qx_parse_date(days, format = "%d/%m/%Y")),
    kolkata = quietly(qx_parse_datetime(iso, tz = "Asia/Kolkata")),
    paris = quietly(qx_parse_datetime(iso, tz = "Europe/Paris"))
  )
  problems <- qx_problems(out)
  for (col in names(want)) {
    expect_identical(out[[col]], structure(want[[col]], problems = NULL), label = col)
    expect_identical(problems$index[problems$column == col], qx_problems(want[[col]])$index, label = col)
    expect_identical(unique(problems$expected[problems$column == col]),
                     unique(qx_problems(want[[col]])$expected), label = col)
  }
})

test_that("a table with per-column formats and zones is converted by one native call", {
  ns <- asNamespace("quorix")
  expect_false(exists("read_dates", envir = ns, inherits = FALSE))
  # Every function of the package that qx_type_convert() reaches, and the
  # native routines they name: the table routine alone, called once.
  seen <- character(0)
  todo <- "qx_type_convert"
  while (length(todo) > 0) {
    f <- todo[1]
    todo <- todo[-1]
    if (f %in% seen || !exists(f, envir = ns, inherits = FALSE) || !is.function(get(f, envir = ns))) next
    seen <- c(seen, f)
    todo <- c(todo, codetools::findGlobals(get(f, envir = ns)))
  }
  natives <- unique(unlist(lapply(seen, function(f) {
    grep("^quorix_", codetools::findGlobals(get(f, envir = ns)), value = TRUE)
  })))
  expect_identical(natives, "quorix_ext_type_convert")
  expect_identical(sum(all.names(body(qx_type_convert)) == ".External"), 1L)
})

test_that("the locale's formats read dates and date-times that are not ISO-8601", {
  skip_if_not_installed("tzdb")
  df <- data.frame(day = c("01/06/2023", "31/12/1999", NA), word = c("01/06/2023", "x", "y"),
                   at = c("01.06.2023 13:05", "02.06.2023 00:00", ""))
  loc <- qx_locale(date_format = "%d/%m/%Y", datetime_format = "%d.%m.%Y %H:%M")
  out <- qx_type_convert(df, locale = loc)
  expect_identical(qx_col_types(out), c(day = "date", word = "character", at = "datetime"))
  expect_identical(out$day, as.Date(c("2023-06-01", "1999-12-31", NA)))
  expect_identical(as.double(out$at),
                   as.double(as.POSIXct(c("2023-06-01 13:05:00", "2023-06-02 00:00:00", NA), tz = "UTC")))
  forced <- suppressWarnings(qx_type_convert(df, col_types = c(word = "date"), locale = loc))
  expect_identical(forced$word, as.Date(c("2023-06-01", NA, NA)))
  expect_identical(qx_problems(forced)$index, c(2L, 3L))
})

test_that("an ISO-8601 date-time column is still guessed under a locale date-time format", {
  skip_if_not_installed("tzdb")
  # The locale's format is for text that is not ISO-8601: a guessed ISO
  # column is read as ISO-8601 (once wrongly read with the format: all NA).
  df <- data.frame(iso = c("2024-01-02T03:04:05", "2024-06-01T00:00:00"),
                   local = c("01/02/2024 10:00", "02/03/2024 11:00"))
  for (tz in c("UTC", "Europe/Paris")) {
    out <- qx_type_convert(df, locale = qx_locale(tz = tz, datetime_format = "%d/%m/%Y %H:%M"))
    expect_identical(nrow(qx_problems(out)), 0L)
    expect_identical(as.double(out$iso), as.double(as.POSIXct(df$iso, tz = tz, format = "%Y-%m-%dT%H:%M:%S")))
    expect_identical(as.double(out$local), as.double(as.POSIXct(df$local, tz = tz, format = "%d/%m/%Y %H:%M")))
  }
})

test_that("a guessed ISO-8601 column's skipped wall times expect ISO-8601, not the locale's format", {
  skip_if_not_installed("tzdb")
  loc <- qx_locale(tz = "America/New_York", datetime_format = "%d/%m/%Y %H:%M")
  out <- suppressWarnings(qx_type_convert(data.frame(at = c("2024-03-10T02:30:00", "2024-03-10T03:30:00")),
                                          locale = loc))
  expect_identical(qx_col_types(out), c(at = "datetime"))
  expect_identical(qx_problems(out)$expected, "a date-time in ISO 8601 in America/New_York")
})

test_that("qx_col() gives one column its own format or zone over the locale's", {
  skip_if_not_installed("tzdb")
  df <- data.frame(
    day = c("16.12.2026", "29.02.2024", "x"),
    ny = c("2024-03-10 02:30", "2024-11-03 01:30", "2024-07-01 12:00"),
    when = c("16/12/2026 09:30", "17/12/2026 14:05", NA),
    here = c("2024-07-01 12:00", "2024-07-01T12:00Z", NA)
  )
  types <- list(day = qx_col("D", format = "%d.%m.%Y"), ny = qx_col("datetime", tz = "America/New_York"),
                when = qx_col("T", format = "%d/%m/%Y %H:%M", tz = "Europe/London"))
  expect_warning(qx_type_convert(df, col_types = types, locale = qx_locale(tz = "Asia/Kolkata")),
                 class = "quorix_warning_parse")
  out <- suppressWarnings(qx_type_convert(df, col_types = types, locale = qx_locale(tz = "Asia/Kolkata")))
  expect_identical(qx_col_types(out), c(day = "date", ny = "datetime", when = "datetime", here = "datetime"))
  expect_identical(out$day, as.Date(c("2026-12-16", "2024-02-29", NA)))
  # New York's spring gap is NA and reported; its autumn overlap is the earlier instant.
  expect_identical(as.double(out$ny),
                   as.double(as.POSIXct(c(NA, "2024-11-03 05:30", "2024-07-01 16:00"), tz = "UTC")))
  expect_identical(attr(out$ny, "tzone"), "America/New_York")
  expect_identical(as.double(out$when),
                   as.double(as.POSIXct(c("2026-12-16 09:30", "2026-12-17 14:05", NA), tz = "Europe/London")))
  expect_identical(attr(out$when, "tzone"), "Europe/London")
  # The column without one takes the locale's zone; an offset stays exact.
  expect_identical(as.double(out$here),
                   as.double(as.POSIXct(c("2024-07-01 06:30", "2024-07-01 12:00", NA), tz = "UTC")))
  expect_identical(attr(out$here, "tzone"), "Asia/Kolkata")
  expect_identical(qx_problems(out)[c("index", "column")],
                   data.frame(index = c(3L, 1L), column = c("day", "ny")))
  # By position, and for a vector.
  positional <- suppressWarnings(qx_type_convert(df, col_types = list("D", types$ny, "c", "?")))
  expect_identical(qx_col_types(positional), c(day = "date", ny = "datetime", when = "character",
                                               here = "datetime"))
  expect_identical(qx_type_convert(c(a = "1/2/2024", b = "3/4/2025"), col_types = list(qx_col("D", "%m/%d/%Y"))),
                   as.Date(c(a = "2024-01-02", b = "2025-03-04")))
})

test_that("qx_col() refuses what it cannot read, naming the argument", {
  errors <- list(
    quote(qx_col("double")), quote(qx_col(c("date", "datetime"))), quote(qx_col(NA_character_)),
    quote(qx_col("date", tz = "UTC")), quote(qx_col("date", format = "%d/%m")),
    quote(qx_col("datetime", format = "%Y %Q")), quote(qx_col("datetime", tz = "")),
    quote(qx_type_convert(data.frame(a = "1"), col_types = list(a = 1))),
    quote(qx_type_convert(data.frame(a = 1), col_types = list(a = qx_col("date"))))
  )
  for (e in errors) expect_error(eval(e), class = "quorix_error_arg")
  expect_error(qx_type_convert(data.frame(a = "1"), col_types = list(a = qx_col("T", tz = "Mars/Base"))),
               class = "quorix_error_arg")
  expect_output(print(qx_col("T", "%d/%m/%Y %H:%M", "Europe/Paris")),
                "<qx_col> datetime format \"%d/%m/%Y %H:%M\" in Europe/Paris", fixed = TRUE)
})

test_that("formats are judged by the parser's own format compiler, zones where they are opened", {
  skip_if_not_installed("tzdb")
  expect_snapshot(error = TRUE, qx_col("date", format = "%d/%m"))
  expect_snapshot(error = TRUE, qx_col("datetime", format = "%Y-%m-%d %Q"))
  expect_snapshot(error = TRUE, qx_type_convert("1", locale = qx_locale(date_format = "%Y/%E")))
  expect_snapshot(error = TRUE, qx_type_convert(data.frame(a = "1"), col_types = list(a = qx_col("T", tz = "Mars/Base"))))
  expect_snapshot(error = TRUE, qx_type_convert("1", big_integer = "float"))
  # The locale's format is checked when a call uses the locale, even where no
  # column reads it.
  expect_error(qx_type_convert(data.frame(n = 1), locale = qx_locale(datetime_format = "%H:%M")),
               class = "quorix_error_arg")
})

# ---- keys, indices and groups of a converted table ------------------------------

test_that("a data.table drops each key and index that may order a converted column", {
  skip_if_not_installed("data.table")
  # data.table names the index on `user__id` and the one on (`user`, `id`)
  # alike, "__user__id": converting any of the three columns condemns it.
  cases <- list(
    list(key = NULL, index = list("user__id"), convert = "user__id", indices = NULL),
    list(key = NULL, index = list("user__id"), convert = "user", indices = NULL),
    list(key = NULL, index = list(c("user", "id")), convert = "id", indices = NULL),
    list(key = NULL, index = list("user__id", "other"), convert = "other", indices = "user__id"),
    list(key = NULL, index = list(c("user", "id"), "other"), convert = "user__id", indices = "other"),
    list(key = c("other", "user__id"), index = list(), convert = "user__id", indices = NULL)
  )
  query_value <- c(user__id = 9, user = 1, id = 8, other = 6)
  for (case in cases) {
    dt <- data.table::data.table(user__id = c("10", "9", "100"), user = c("3", "1", "2"),
                                 id = c("7", "8", "9"), other = c("5", "6", "4"))
    if (!is.null(case$key)) data.table::setkeyv(dt, case$key)
    for (cols in case$index) data.table::setindexv(dt, cols)
    types <- setNames(ifelse(names(dt) == case$convert, "double", "character"), names(dt))
    out <- qx_type_convert(dt, col_types = types)
    label <- paste("converting", case$convert)
    expect_identical(data.table::indices(out), case$indices, label = label)
    # A key keeps the columns before the converted one.
    if (!is.null(case$key)) expect_identical(data.table::key(out), "other", label = label)
    # An indexed query finds the row a scan finds.
    value <- query_value[[case$convert]]
    found <- eval(bquote(out[.(as.name(case$convert)) == .(value)]))
    expect_identical(found, out[which(out[[case$convert]] == value)], label = label)
    expect_identical(nrow(found), 1L, label = label)
  }
})

test_that("a grouped tibble is grouped again by its converted columns, as dplyr groups them", {
  skip_if_not_installed("dplyr")
  tb <- tibble::tibble(g = c("10", "9", "2", "10", NA), k = c("a", "b", "a", "a", "b"), v = 1:5)
  grouped <- dplyr::group_by(tb, g)
  out <- qx_type_convert(grouped)
  want <- dplyr::group_by(qx_type_convert(tb), g)
  expect_identical(class(out), class(grouped))
  expect_identical(qx_col_types(out), c(g = "double", k = "character"))
  expect_identical(dplyr::group_data(out), dplyr::group_data(want))
  # Summaries are keyed by numbers in numeric order, not by text in text order.
  sums <- dplyr::summarise(out, n = sum(v))
  expect_identical(sums$g, c(2, 9, 10, NA))
  expect_identical(sums$n, c(3L, 2L, 5L, 5L))

  # Groups over unchanged columns are kept as they are; `.drop` is kept.
  by_k <- dplyr::group_by(tb, k, .drop = FALSE)
  expect_identical(attr(qx_type_convert(by_k), "groups"), attr(by_k, "groups"))
  two <- qx_type_convert(dplyr::group_by(tb, k, g, .drop = FALSE))
  expect_identical(dplyr::group_data(two),
                   dplyr::group_data(dplyr::group_by(qx_type_convert(tb), k, g, .drop = FALSE)))
  # A skipped grouping column leaves the grouping; a row-wise table is regrouped too.
  skipped <- qx_type_convert(dplyr::group_by(tb, k, g), col_types = c(g = "skip"))
  expect_identical(dplyr::group_vars(skipped), "k")
  expect_identical(dplyr::group_data(skipped), dplyr::group_data(dplyr::group_by(tb[c("k", "v")], k)))
  rows <- qx_type_convert(dplyr::rowwise(tb, g))
  expect_s3_class(rows, "rowwise_df")
  expect_identical(dplyr::group_data(rows)$g, c(10, 9, 2, 10, NA))
})

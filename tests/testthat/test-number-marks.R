# ---- grouping marks on qx_parse_double() and qx_parse_integer() -----------------

test_that("grouping marks are read only between digit groups of three", {
  cases <- list(
    list(text = "1,234,567.5", mark = ",", want = 1234567.5),
    list(text = "-12,345", mark = ",", want = -12345),
    list(text = "+999,999e-3", mark = ",", want = 999.999),
    list(text = "1234567", mark = ",", want = 1234567),
    list(text = "1.234.567,25", mark = ".", decimal = ",", want = 1234567.25),
    list(text = "1 000 000", mark = " ", want = 1e6),
    list(text = "1'000", mark = "'", want = 1000),
    list(text = "12,34", mark = ",", want = NA),
    list(text = "1234,567", mark = ",", want = NA),
    list(text = "1,23,456", mark = ",", want = NA),
    list(text = ",123", mark = ",", want = NA),
    list(text = "1,,234", mark = ",", want = NA),
    list(text = "1,234,", mark = ",", want = NA),
    list(text = "0.123,456", mark = ",", want = NA),
    list(text = "1,234", mark = "", want = NA)
  )
  for (case in cases) {
    decimal <- if (is.null(case$decimal)) "." else case$decimal
    got <- suppressWarnings(qx_parse_double(case$text, decimal_mark = decimal,
                                            grouping_mark = case$mark))
    expect_identical(as.vector(got), as.double(case$want), label = case$text)
    whole <- !grepl("[.e]", case$text) && decimal == "."
    if (whole) {
      int <- suppressWarnings(qx_parse_integer(case$text, grouping_mark = case$mark))
      expect_identical(as.vector(int), as.integer(case$want), label = paste("integer", case$text))
    }
  }
  # A failure is reported like any other.
  x <- c("1,234", "12,34")
  expect_warning(got <- qx_parse_double(x, grouping_mark = ","), class = "quorix_warning_parse")
  expect_identical(qx_problems(got)$text, "12,34")
})

test_that("grouped texts read to the same double as their bare digits, as strtod reads them", {
  set.seed(11)
  bare <- long_plain_decimals(3000)
  grouped <- group_digits(bare)
  want <- parse_vs_strtod(bare)[, 2]  # the C library's correctly rounded strtod
  expect_identical(qx_parse_double(grouped, grouping_mark = ","), want)
  expect_identical(qx_parse_double(bare), want)
  expect_identical(qx_parse_double(chartr(",.", ".,", grouped), decimal_mark = ",",
                                   grouping_mark = "."), want)
  # Whole numbers within R's integer range, grouped and bare.
  ints <- as.character(sample(-2147483647:2147483647, 2000))
  expect_identical(qx_parse_integer(group_digits(ints), grouping_mark = ","), as.integer(ints))
})

test_that("grouped numbers longer than any stack copy read exactly", {
  # 10^300 written in full: 100 groups of "000" behind a "1".
  big <- paste0("1", strrep(",000", 100))
  expect_identical(qx_parse_double(big, grouping_mark = ","), 1e300)
  expect_identical(qx_parse_number(paste0("-$", big, " USD")), -1e300)
  long_fraction <- paste0("1,234.", strrep("9", 400))
  expect_identical(qx_parse_double(long_fraction, grouping_mark = ","), 1235)
})

# ---- qx_parse_number() ---------------------------------------------------------------

test_that("qx_parse_number() agrees with readr::parse_number() on its usual texts", {
  skip_if_not_installed("readr")
  cases <- list(
    list(x = c("$1000", "20%", "3,000", "$1,234,567.78", "4,567.78 miles", "1e3",
               "-.5", "v1.2.3", "1.", "12-5", "+5", "1,234.5.6", "$-5", "USD 7", "abc"),
         qx = qx_locale(), readr = readr::locale()),
    list(x = c("1", "2", "3", "NA"), qx = qx_locale(), readr = readr::locale()),
    list(x = c("1.234.567,78", "€ 4,5", "12,5 %"), qx = qx_locale(decimal_mark = ","),
         readr = readr::locale(decimal_mark = ",")),
    list(x = c("1.234.567,78", "4.567"), qx = qx_locale(decimal_mark = ",", grouping_mark = "."),
         readr = readr::locale(decimal_mark = ",", grouping_mark = ".")),
    list(x = c("1 234 567", "12 345,6"), qx = qx_locale(decimal_mark = ",", grouping_mark = " "),
         readr = readr::locale(decimal_mark = ",", grouping_mark = " "))
  )
  for (case in cases) {
    want <- suppressWarnings(readr::parse_number(case$x, locale = case$readr))
    got <- suppressWarnings(qx_parse_number(case$x, locale = case$qx))
    expect_identical(as.vector(got), as.vector(want), label = paste(case$x, collapse = " "))
  }
  na <- c("1", "Nothing", "3")
  expect_identical(qx_parse_number(na, na = c("NA", "Nothing")),
                   as.vector(readr::parse_number(na, na = c("NA", "Nothing"))))
})

test_that("qx_parse_number() refuses what it cannot read without guessing", {
  # Marks out of their groups and a minus that is not the number's sign fail,
  # where readr reads 1234, 123 and NA or drops the sign; "-$5" is minus five.
  x <- c("12,34", "1,2,3", "- 5", "-x5", "--5", "abc", "", "-$5", "-\u20ac5", "\u00a3-5.5")
  got <- suppressWarnings(qx_parse_number(x))
  expect_identical(as.vector(got), c(NA, NA, NA, NA, NA, NA, NA, -5, -5, -5.5))
  expect_identical(qx_problems(got)$index, 1:6)
  # Without a grouping mark, text after the first digits is text.
  expect_identical(qx_parse_number("1,234", grouping_mark = ""), 1)
})

test_that("qx_parse_number() gives the correctly rounded value of the number's digits", {
  set.seed(12)
  bare <- long_plain_decimals(3000)
  wrapped <- paste0(sample(c("$", "USD ", "~", "\u20ac", "total: "), 3000, TRUE),
                    group_digits(bare),
                    sample(c("", "%", " per unit", " kg.", "!"), 3000, TRUE))
  # A "-" before the "$" or "USD " prefix is the number's sign only right before it.
  wrapped <- sub("^(\\$|~|\u20ac|USD |total: )-", "-\\1", wrapped)
  wrapped <- sub("^-(USD |total: |~)", "\\1-", wrapped)
  expect_identical(qx_parse_number(wrapped), parse_vs_strtod(bare)[, 2])
  # Midpoints between doubles go to the even one; digits past the 17th count.
  exact <- c("9,007,199,254,740,993 IDs" = 2^53, "$9,007,199,254,740,995" = 2^53 + 4,
             "9,007,199,254,740,993.000000000000000000001%" = 2^53 + 2,
             "0.1000000000000000055511151231257827021181583404541015625 m" = 0.1)
  expect_identical(qx_parse_number(names(exact)), unname(exact))
  # Short texts that a parser summing digits in doubles gets wrong (readr
  # gives the neighbouring double of each, 7729269744.5081005 for the first).
  short <- c("7729269744.5081", "-418802611034000239549968.8106383")
  expect_identical(qx_parse_number(paste0("$", group_digits(short), " each")),
                   parse_vs_strtod(short)[, 2])
  expect_identical(qx_parse_number("x 1e400 y"), Inf)
})

test_that("qx_parse_number() takes its marks from the locale unless given", {
  expect_identical(qx_parse_number("1.234,5", locale = qx_locale(decimal_mark = ",")), 1234.5)
  expect_identical(qx_parse_number("1.234,5", decimal_mark = ","), 1234.5)
  expect_identical(qx_parse_number("1'234.5", locale = qx_locale(grouping_mark = "'")), 1234.5)
  expect_identical(qx_parse_number("1'234.5", grouping_mark = "'",
                                   locale = qx_locale(grouping_mark = ",")), 1234.5)
  expect_identical(qx_parse_number(c(a = " 7% ", b = NA)), c(a = 7, b = NA))
})

test_that("wrong arguments are classed errors naming the argument", {
  cases <- list(
    quote(qx_parse_number(1)),
    quote(qx_parse_number("1", decimal_mark = ";")),
    quote(qx_parse_number("1", grouping_mark = ".")),
    quote(qx_parse_number("1", locale = "C")),
    quote(qx_parse_double("1", grouping_mark = "12")),
    quote(qx_parse_integer("1", grouping_mark = "-"))
  )
  for (case in cases) expect_error(eval(case), class = "quorix_error_arg")
  expect_error_snapshots(cases)
})

# ---- signs -------------------------------------------------------------------------

test_that("qx_parse_number() reads a sign or fails, and never drops one", {
  cases <- SIGNED_NUMBER_TEXTS
  got <- suppressWarnings(qx_parse_number(cases$text))
  expect_identical(setNames(as.vector(got), cases$text), setNames(cases$want, cases$text))
  expect_identical(qx_problems(got)$index, which(is.na(cases$want)))
  # readr drops these signs; the texts without one read as readr reads them.
  skip_if_not_installed("readr")
  plain <- c("5", "+5", "5+", "123.45", "5)", "12-5", "3-month", "see (page 5)")
  expect_identical(qx_parse_number(plain), as.vector(readr::parse_number(plain)))
})

test_that("a negative number in any accepted sign reads as its negated twin", {
  set.seed(21)
  bare <- group_digits(sub("^-", "", long_plain_decimals(300)))
  twin <- qx_parse_number(bare)
  signed <- list(paste0("-", bare), paste0("\u2212", bare), paste0("\uff0d", bare),
                 paste0("(", bare, ")"), paste0("($", bare, ")"), paste0("\u2212\u20ac", bare, " net"))
  for (x in signed) expect_identical(qx_parse_number(x), -twin, label = x[1])
  # A dash, a trailing minus or a sign inside parentheses: failures, never the twin.
  unclear <- c(paste0("\u2013", bare), paste0(bare, "-"), paste0("(-", bare, ")"))
  expect_true(all(is.na(suppressWarnings(qx_parse_number(unclear)))))
})

# ---- grouping marks beyond ASCII ------------------------------------------------------

test_that("any one character groups digits: no-break spaces, the Swiss apostrophe", {
  cases <- list(
    list(x = "1\u00a0234\u00a0567,5", decimal = ",", mark = "\u00a0", want = 1234567.5),
    list(x = "-1\u202f234,25", decimal = ",", mark = "\u202f", want = -1234.25),
    list(x = "1\u2019234\u2019567.5", decimal = ".", mark = "\u2019", want = 1234567.5),
    list(x = "12\u00a034", decimal = ",", mark = "\u00a0", want = NA),
    list(x = "1\u00a0\u00a0234", decimal = ",", mark = "\u00a0", want = NA),
    list(x = "1 234", decimal = ",", mark = "\u00a0", want = NA)
  )
  for (case in cases) {
    got <- suppressWarnings(qx_parse_double(case$x, decimal_mark = case$decimal,
                                            grouping_mark = case$mark))
    expect_identical(as.vector(got), as.double(case$want), label = case$x)
  }
  expect_identical(qx_parse_integer("-2\u202f147\u202f483\u202f647", grouping_mark = "\u202f"),
                   -2147483647L)
  # Numbers inside text, as readr reads the same text with a space for the
  # mark (readr takes no mark beyond ASCII: it reads 1 for the first).
  x <- c("1\u00a0234\u00a0567,5 EUR", "Prix : 12\u00a0345,60\u00a0\u20ac", "env. 7,5 %")
  got <- qx_parse_number(x, decimal_mark = ",", grouping_mark = "\u00a0")
  expect_identical(got, c(1234567.5, 12345.6, 7.5))
  skip_if_not_installed("readr")
  spaced <- gsub("\u00a0", " ", x)
  expect_identical(got, as.vector(readr::parse_number(
    spaced, locale = readr::locale(decimal_mark = ",", grouping_mark = " "))))
})

test_that("a mark given in latin1 reads UTF-8 text, and a locale's mark reaches every reader", {
  nbsp <- "\xa0"
  Encoding(nbsp) <- "latin1"
  expect_identical(qx_parse_double("1\u00a0234,5", decimal_mark = ",", grouping_mark = nbsp), 1234.5)
  loc <- qx_locale(decimal_mark = ",", grouping_mark = "\u202f")
  expect_identical(qx_parse_number("-1\u202f234,5 %", locale = loc), -1234.5)
  df <- data.frame(n = c("1\u202f234,5", "-7"), i = c("1\u202f234", "2"))
  out <- qx_type_convert(df, guess_integer = TRUE, locale = loc)
  expect_identical(out$n, c(1234.5, -7))
  expect_identical(out$i, c(1234L, 2L))
})

test_that("a mark that is part of a number's own text is refused, naming the argument", {
  own <- c("e", "E", "n", "1", "\u0665", "+", "-", "\u2212", "\u2013", "(", "\u00e9")
  for (mark in own) {
    calls <- list(quote(qx_parse_double("1", grouping_mark = mark)),
                  quote(qx_parse_integer("1", grouping_mark = mark)),
                  quote(qx_parse_number("1", grouping_mark = mark)),
                  quote(qx_locale(grouping_mark = mark)))
    for (call in calls) {
      expect_error(eval(call), "`grouping_mark` must not be a digit, letter or sign",
                   class = "quorix_error_arg", label = paste(deparse(call), mark))
    }
  }
  for (mark in list("ab", "\u00a0\u00a0", NA_character_, 1, c(",", "."))) {
    expect_error(qx_parse_number("1", grouping_mark = mark),
                 "`grouping_mark` must be \"\" or a single character", class = "quorix_error_arg")
  }
  expect_error(qx_parse_double("1", decimal_mark = ",", grouping_mark = ","), "must differ",
               class = "quorix_error_arg")
})

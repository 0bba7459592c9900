# Factor columns of qx_type_convert() ("f", "factor", qx_col("factor", ...)),
# checked against readr::parse_factor() on many vectors, and the writer's
# factors.

# readr's factor of `text` under the same options, and its failures.
readr_factor <- function(text, levels, ordered, include_na, na, trim) {
  value <- suppressWarnings(readr::parse_factor(text, levels = levels, ordered = ordered, na = na,
                                                include_na = include_na, trim_ws = trim))
  failed <- readr::problems(value)$row
  attr(value, "problems") <- NULL
  list(value = value, failed = failed)
}

quorix_factor <- function(text, levels, ordered, include_na, na, trim) {
  coltypes <- qx_col("factor", levels = levels, ordered = ordered, include_na = include_na)
  value <- suppressWarnings(qx_type_convert(text, col_types = list(coltypes), na = na, trim = trim))
  failed <- qx_problems(value)$index
  attr(value, "problems") <- NULL
  list(value = value, failed = if (length(failed) > 0L) failed else integer(0))
}

# ---- against readr ---------------------------------------------------------------

test_that("factors agree with readr::parse_factor() on many vectors and options", {
  skip_if_not_installed("readr")
  set.seed(31)
  words <- c("a", "b", "c", "apple", "Banana", "é", "NA", "", " a", "b ", "\ta", "-", NA)
  for (k in 1:300) {
    text <- sample(words, sample(0:12, 1), TRUE)
    levels <- if (k %% 3 == 0) NULL else sample(c("a", "b", "c", "apple", "é", "z"), sample(1:4, 1))
    ordered <- k %% 5 == 0
    include_na <- k %% 2 == 0
    na <- if (k %% 7 == 0) c("-", "") else c("", "NA")
    trim <- k %% 4 != 1
    label <- sprintf("case %d: %s", k, paste(encodeString(text, quote = "\""), collapse = " "))
    theirs <- readr_factor(text, levels, ordered, include_na, na, trim)
    ours <- quorix_factor(text, levels, ordered, include_na, na, trim)
    expect_identical(ours$value, theirs$value, label = label)
    expect_identical(ours$failed, as.integer(theirs$failed), label = label)
  }
})

test_that("a factor column keeps its names and the table's other columns, and reports failures", {
  df <- data.frame(id = c("1", "2", "3"), size = c("small", " large", "huge"))
  got <- with_parse_warning(qx_type_convert(df, col_types = list(
    size = qx_col("f", levels = c("small", "large"), ordered = TRUE))))
  expect_identical(got$size, factor(c("small", "large", NA), levels = c("small", "large"), ordered = TRUE))
  expect_identical(got$id, c(1, 2, 3))
  expect_identical(qx_col_types(got), c(id = "double", size = "factor"))
  expect_identical(qx_problems(got)[, c("index", "expected", "text", "column")],
                   data.frame(index = 3L, expected = "a value in the levels", text = "huge", column = "size"))
  named <- qx_type_convert(c(x = "b", y = "a", z = "b"), col_types = "f")
  expect_identical(named, structure(factor(c("b", "a", "b"), levels = c("b", "a")), names = c("x", "y", "z")))
  expect_identical(qx_type_convert(data.frame(v = c("q", "r")), col_types = "factor")$v,
                   factor(c("q", "r")))
})

test_that("qx_col() refuses factor options on other types and bad levels", {
  cases <- list(
    list(quote(qx_col("date", levels = "a")), "apply to factors only"),
    list(quote(qx_col("factor", format = "%Y")), "dates, date-times and times only"),
    list(quote(qx_col("factor", levels = c("a", "a"))), "distinct levels"),
    list(quote(qx_col("factor", levels = c("a", NA))), "distinct levels"),
    list(quote(qx_col("factor", levels = 1:2)), "distinct levels"),
    list(quote(qx_col("factor", ordered = NA)), "`ordered`"),
    list(quote(qx_col("factor", include_na = "yes")), "`include_na`"),
    list(quote(qx_col("fct")), "\"factor\" (\"f\")")
  )
  for (case in cases) {
    expect_error(eval(case[[1]]), class = "quorix_error_arg", regexp = case[[2]], fixed = TRUE,
                 label = deparse(case[[1]]))
  }
  expect_output(print(qx_col("f", levels = c("lo", "hi"), ordered = TRUE)),
                "<qx_col> factor levels \"lo\", \"hi\" ordered", fixed = TRUE)
})

# ---- the writer ----------------------------------------------------------------------

test_that("factors are written as their labels, NA and an NA level as na, and read back", {
  f <- factor(c("b", NA, "a", "b, c"), levels = c("b", "a", "b, c"))
  with_na_level <- addNA(factor(c("x", NA)))
  text <- qx_format_csv(data.frame(f = f, g = c(with_na_level, with_na_level)), na = "NA")
  expect_identical(text, "f,g\nb,x\nNA,NA\na,x\n\"b, c\",NA\n")
  back <- qx_type_convert(utils::read.csv(text = text, colClasses = "character", na.strings = NULL),
                          col_types = list(f = qx_col("factor", levels = levels(f))))
  expect_identical(back$f, f)
})

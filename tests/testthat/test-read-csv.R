# ---- round trips through the writer

test_that("random tables of every type read back identical through the writer", {
  skip_if_not_installed("bit64")
  set.seed(20261218)
  for (trial in 1:25) {
    made <- random_read_table(sample(c(1:5, 50, 400), 1))
    path <- tempfile(fileext = ".csv")
    qx_write_csv(made$table, path)
    types <- c(strsplit(made$types, "")[[1]], made$big)
    back <- qx_read_csv(path, col_types = as.list(types))
    unlink(path)
    expect_identical(back, structure(made$table, col_types = stats::setNames(
      c("double", "integer", "logical", "character", "date", "datetime", "integer64"),
      names(made$table))), label = sprintf("trial %d", trial))
  }
})

test_that("guessed types of a written table come back with their classes", {
  skip_if_not_installed("bit64")
  table <- data.frame(
    n = c(1.5, NA, -0, 1e-310), when = as.POSIXct(c(0.25, NA, 1e9, -1), origin = "1970-01-01", tz = "UTC"),
    day = as.Date(c("2024-02-29", NA, "0001-01-01", "9999-12-31")), ok = c(TRUE, NA, FALSE, TRUE),
    text = c("NA", "", "x,\"y\"", NA), stringsAsFactors = FALSE
  )
  table$id <- bit64::as.integer64(c("9007199254740993", "1", NA, "-5"))
  path <- tempfile(fileext = ".csv")
  on.exit(unlink(path))
  qx_write_csv(table, path)
  back <- qx_read_csv(path)
  expect_identical(unname(qx_col_types(back)),
                   c("double", "datetime", "date", "logical", "character", "integer64"))
  attr(back, "col_types") <- NULL
  expect_identical(back, table)
})

# ---- the dialect

test_that("quoting, line ends, BOM and empty fields follow the dialect", {
  cases <- list(
    list("LF", "a,b\n1,x\n2,y\n", list(a = c(1, 2), b = c("x", "y"))),
    list("CRLF", "a,b\r\n1,x\r\n2,y\r\n", list(a = c(1, 2), b = c("x", "y"))),
    list("CR", "a,b\r1,x\r2,y", list(a = c(1, 2), b = c("x", "y"))),
    list("BOM", "\xEF\xBB\xBFa,b\n1,x\n", list(a = 1, b = "x")),
    list("no final line end", "a,b\n1,x", list(a = 1, b = "x")),
    list("quoted delimiters and line ends", "a,b\n1,\"x,\r\ny\"\n2,\"p\nq\rr\"\n",
         list(a = c(1, 2), b = c("x,\r\ny", "p\nq\rr"))),
    list("doubled quotes", "a,b\n1,\"say \"\"hi\"\"\"\n", list(a = 1, b = "say \"hi\"")),
    list("quoted NA and empty are text", "a,b\n1,\"NA\"\n2,\"\"\n3,\n4,NA\n",
         list(a = c(1, 2, 3, 4), b = c("NA", "", NA, NA))),
    list("quoted numbers keep their type", "a\n\"1.5\"\n2\n", list(a = c(1.5, 2))),
    list("a quote inside a field is a byte", "a,b\n1,x\"y\n", list(a = 1, b = "x\"y")),
    list("white space trimmed unless quoted", "a,b\n 1 , x \n2,\" y \"\n", list(a = c(1, 2), b = c("x", " y "))),
    list("blank lines skipped", "a,b\n\n1,x\n\r\n\n2,y\n\n", list(a = c(1, 2), b = c("x", "y"))),
    list("header only", "a,b\n", list(a = logical(0), b = logical(0)))
  )
  for (case in cases) {
    out <- qx_read_csv(I(case[[2]]))
    expect_identical(unclass_table(out), case[[3]], label = case[[1]])
  }
})

test_that("quote = \"\" reads quotes as bytes, and a delimiter given is used as is", {
  out <- qx_read_csv(I("a|b\n\"x|1\n\"y\"|2\n"), quote = "", delim = "|")
  expect_identical(unclass_table(out), list(a = c("\"x", "\"y\""), b = c(1, 2)))
  out <- qx_read_csv(I("a;b\n1,5;2\n"), delim = ";", col_types = "cd")
  expect_identical(out$a, "1,5")
})

test_that("the delimiter is sniffed from consistent field counts", {
  for (delim in c(",", ";", "\t", "|")) {
    text <- paste0(paste("a", "b", "c", sep = delim), "\n",
                   paste(rep(paste("1.5", "x y", "2024-01-01", sep = delim), 30), collapse = "\n"))
    out <- qx_read_csv(I(text))
    expect_identical(names(out), c("a", "b", "c"), label = encodeString(delim))
    expect_identical(out$a, rep(1.5, 30), label = encodeString(delim))
  }
  # Commas inside a semicolon file's fields do not win: their count varies.
  out <- qx_read_csv(I("a;b\n1,5;x\n2;y,z,w\n3;q\n"))
  expect_identical(names(out), c("a", "b"))
  # One column: nothing is consistent, the comma stays.
  expect_identical(names(qx_read_csv(I("only\n1\n2\n"))), "only")
  # A short file whose last record is short: the delimiter most records
  # agree on, not one that never occurs.
  out <- suppressWarnings(qx_read_csv(I("x;y\n1;2\n3")))
  expect_identical(names(out), c("x", "y"))
  expect_identical(out$y, c(2, NA))
})

test_that("names are made unique as readr makes them", {
  skip_if_not_installed("readr")
  for (header in c("a,a,,b,a", "x...2,x,,", "\"\",\"\",c")) {
    text <- paste0(header, "\n", paste(rep("1", length(strsplit(header, ",", fixed = TRUE)[[1]]) +
                                             grepl(",$", header)), collapse = ","), "\n")
    expected <- names(suppressMessages(readr::read_csv(I(text), show_col_types = FALSE,
                                                       progress = FALSE)))
    expect_identical(names(qx_read_csv(I(text))), expected, label = header)
  }
  expect_identical(names(qx_read_csv(I("1,2\n3,4\n"), col_names = FALSE)), c("X1", "X2"))
  expect_identical(names(qx_read_csv(I("1,2\n"), col_names = c("p", "q"))), c("p", "q"))
})

# ---- types over the whole file

test_that("a value late in a file bumps its column without losing a value", {
  n <- 60000
  x <- as.character(seq_len(n))
  when <- format(as.Date("2020-01-01") + seq_len(n) %% 1000)
  at <- 37777  # between the sample's places
  x[at] <- "0.5"
  when[at + 1] <- "2020-01-01T10:00:00Z"
  code <- rep("17", n)
  code[at + 2] <- "x17"
  path <- local_bytes_file(paste0("x,when,code\n", paste(x, when, code, sep = ",", collapse = "\n"), "\n"))
  out <- qx_read_csv(path)
  expect_identical(unname(qx_col_types(out)), c("double", "datetime", "character"))
  expect_identical(out$x, as.numeric(x))
  expect_identical(out$when, qx_parse_datetime(when))
  expect_identical(out$code, code)
  expect_length(qx_problems(out)$row, 0)
})

test_that("readr's challenge file reads with its late doubles and dates", {
  skip_if_not_installed("readr")
  path <- readr::readr_example("challenge.csv")
  out <- qx_read_csv(path)
  # readr splits the fields; R's own strtod and as.Date() read the values
  # (readr's number reader is not correctly rounded).
  text <- readr::read_csv(path, col_types = "cc", progress = FALSE)
  expect_identical(unname(qx_col_types(out)), c("double", "date"))
  expect_identical(out$x, as.numeric(text$x))
  expect_identical(out$y, as.Date(text$y))
  expect_gt(sum(!is.na(out$y)), 900)
  expect_true(any(out$x[1001:2000] %% 1 != 0, na.rm = TRUE))
})

test_that("columns follow qx_type_convert()'s rules on the same text", {
  skip_if_not_installed("bit64")
  columns <- list(
    zip = c("02134", "10001", ""), big = c("9007199254740993", "1", "NA"),
    huge = c("99999999999999999999", "1", "2"), int = c("1", "-7", "NA"), none = c("", "NA", ""),
    mixed = c("2024-01-01", "2024-01-01 10:00", "")
  )
  text <- paste0(paste(names(columns), collapse = ","), "\n",
                 paste(do.call(paste, c(columns, sep = ",")), collapse = "\n"), "\n")
  for (guess_integer in c(FALSE, TRUE)) {
    read <- qx_read_csv(I(text), guess_integer = guess_integer)
    converted <- qx_type_convert(as.data.frame(columns, stringsAsFactors = FALSE),
                                 guess_integer = guess_integer)
    expect_identical(unclass_table(read), unclass_table(converted))
    expect_identical(qx_col_types(read), qx_col_types(converted))
  }
})

test_that("forced types, formats and zones read as qx_type_convert() reads them", {
  text <- "day,at,n\n16/12/2026,2026-12-16 09:30,1\nx,2026-03-08 02:30,y\n"
  out <- suppressWarnings(qx_read_csv(I(text), col_types = list(
    day = qx_col("date", format = "%d/%m/%Y"), at = qx_col("datetime", tz = "America/New_York"), n = "d")))
  expect_identical(out$day, as.Date(c("2026-12-16", NA)))
  expect_identical(attr(out$at, "tzone"), "America/New_York")
  expect_identical(out$n, c(1, NA))
  problems <- qx_problems(out)
  expect_identical(problems$column, c("day", "at", "n"))
  expect_identical(problems$line, c(3, 3, 3))
  expect_identical(problems$text, c("x", "2026-03-08 02:30", "y"))
  expect_identical(problems$expected[c(1, 3)], c("a date like %d/%m/%Y", "a double"))
})

test_that("qx_col_types() of a result reads the next file the same way", {
  first <- qx_read_csv(I("a,b\n1,2024-01-01\n"))
  second <- suppressWarnings(qx_read_csv(I("a,b\nx,2024-01-02\n"), col_types = qx_col_types(first)))
  expect_identical(qx_col_types(second), qx_col_types(first))
  expect_identical(second$a, NA_real_)
  expect_message(qx_read_csv(I("a,b\n1,x\n"), verbose = TRUE), "qx_read_csv: a <double>, b <character>")
})

# ---- rows

test_that("skip, comment, n_max, skip_empty_rows and col_select choose the rows and columns", {
  text <- "junk line\n# a comment\na,b,c\n1,x,2 # tail\n\n# more\n3,\"y#z\",4\n5,w,6\n"
  cases <- list(
    list(list(skip = 1, comment = "#"), list(a = c(1, 3, 5), b = c("x", "y#z", "w"), c = c(2, 4, 6))),
    list(list(skip = 1, comment = "#", n_max = 2), list(a = c(1, 3), b = c("x", "y#z"), c = c(2, 4))),
    list(list(skip = 1, comment = "#", n_max = 0), list(a = logical(0), b = logical(0), c = logical(0))),
    list(list(skip = 1, comment = "#", col_select = c("c", "a")), list(c = c(2, 4, 6), a = c(1, 3, 5))),
    list(list(skip = 1, comment = "#", col_select = 2), list(b = c("x", "y#z", "w"))),
    list(list(skip = 1, comment = "#", skip_empty_rows = FALSE),
         list(a = c(1, NA, 3, 5), b = c("x", NA, "y#z", "w"), c = c(2, NA, 4, 6)))
  )
  for (case in cases) {
    out <- do.call(qx_read_csv, c(list(I(text)), case[[1]]))
    expect_identical(unclass_table(out), case[[2]], label = deparse(case[[1]]))
  }
})

test_that("short and long records are filled, dropped or stopped at, and always reported", {
  text <- "a,b,c\n1,2,3\n4,5\n6,7,8,9\n10,11,12\n"
  expect_warning(filled <- qx_read_csv(I(text)), class = "quorix_warning_parse")
  expect_identical(unclass_table(filled), list(a = c(1, 4, 6, 10), b = c(2, 5, 7, 11), c = c(3, NA, 8, 12)))
  expect_identical(qx_problems(filled)[c("row", "line", "expected", "text")],
                   data.frame(row = c(2, 3), line = c(3, 4), expected = "3 columns",
                              text = c("2 columns", "4 columns")))
  expect_warning(skipped <- qx_read_csv(I(text), bad_rows = "skip"), class = "quorix_warning_parse")
  expect_identical(skipped$a, c(1, 10))
  expect_identical(qx_problems(skipped)$row, c(NA_real_, NA_real_))
  expect_snapshot(qx_read_csv(I(text), bad_rows = "error"), error = TRUE)
})

test_that("problems of a read come with one warning", {
  warnings <- 0
  out <- withCallingHandlers(
    qx_read_csv(I("a,b\n1,x\n2\nz,y\n"), col_types = "dc"),
    warning = function(w) {
      warnings <<- warnings + 1
      invokeRestart("muffleWarning")
    }
  )
  expect_identical(warnings, 1)
  expect_identical(names(qx_problems(out)), c("row", "line", "column", "expected", "text"))
  expect_snapshot(qx_read_csv(I("a,b\n1,x\n2\nz,y\n"), col_types = "dc"))
})

test_that("an unterminated quote and bad arguments are classed errors", {
  expect_snapshot(error = TRUE, {
    qx_read_csv(I("a,b\n1,2\n3,\"open\n4,5\n"))
    qx_read_csv("no/such/file.csv")
    qx_read_csv(I("a\n1\n"), delim = ",,")
    qx_read_csv(I("a\n1\n"), col_select = "zz")
    qx_read_csv(I("a\n1\n"), n_max = -1)
  })
  expect_error(qx_read_csv(I("a,b\n\"x\n")), class = "quorix_error_arg")
  # NUL bytes: a text field cannot hold one; a number's problem shows its text up to it.
  nul <- local_bytes_file(as.raw(c(charToRaw("a,b\n1,x\n2,"), 0x79, 0x00, 0x7a, 0x0a)))
  expect_error(qx_read_csv(nul), "NUL byte in a text field on line 3", class = "quorix_error_arg")
  nul_number <- local_bytes_file(as.raw(c(charToRaw("a\n1\n2"), 0x00, charToRaw("5\n"))))
  out <- suppressWarnings(qx_read_csv(nul_number, col_types = "d"))
  expect_identical(out$a, c(1, NA))
  expect_identical(qx_problems(out)$text, "2")
  expect_error(qx_read_csv(tempfile()), class = "quorix_error_io")
})

# ---- inputs

test_that("gzip files, several files with an id, and paths with ~ are read", {
  plain <- local_bytes_file("a,b\n1,x\n2,y\n")
  gz <- tempfile(fileext = ".csv.gz")
  on.exit(unlink(gz))
  con <- gzfile(gz, "wb")
  writeLines(c("a,b", sprintf("%d,%s", 3:20002, "z")), con)
  close(con)
  from_gz <- qx_read_csv(gz)
  expect_identical(from_gz$a, as.numeric(3:20002))
  both <- qx_read_csv(c(plain, gz), id = "file")
  expect_identical(both$file, rep(c(plain, gz), c(2, 20000)))
  expect_identical(both$a, as.numeric(c(1, 2, 3:20002)))
  narrow <- local_bytes_file("a\n1\n")
  expect_error(qx_read_csv(c(plain, narrow)), "has 1 columns, not 2", class = "quorix_error_io")
  home <- normalizePath("~")
  if (startsWith(normalizePath(plain), home)) {
    expect_identical(qx_read_csv(sub(home, "~", normalizePath(plain), fixed = TRUE))$a, c(1, 2))
  }
})

test_that("latin1 and windows-1252 text becomes UTF-8", {
  bytes <- as.raw(c(charToRaw("name,n\n"), 0x63, 0x61, 0x66, 0xe9, charToRaw(",1\n"), 0x80, charToRaw(",2\n")))
  path <- local_bytes_file(bytes)
  latin1 <- qx_read_csv(path, locale = qx_locale(encoding = "latin1"))
  expect_identical(enc2utf8(latin1$name[1]), "caf\u00e9")
  cp1252 <- qx_read_csv(path, locale = qx_locale(encoding = "windows-1252"))
  expect_identical(cp1252$name, c("caf\u00e9", "\u20ac"))
  expect_identical(cp1252$n, c(1, 2))
})

# ---- output

test_that("tibble and data.table results are valid of their kind", {
  skip_if_not_installed("tibble")
  skip_if_not_installed("data.table")
  text <- "a,b\n1,x\n2,y\n"
  tb <- qx_read_csv(I(text), output = "tibble")
  expect_s3_class(tb, "tbl_df")
  expect_identical(tb$a, c(1, 2))
  dt <- qx_read_csv(I(text), output = "data.table")
  expect_s3_class(dt, "data.table")
  expect_gt(data.table::truelength(dt), length(dt))
  expect_silent(dt[, z := a * 2])
  expect_identical(dt$z, c(2, 4))
})

test_that("no file stays open after a read, whether it returns or stops", {
  skip_if_not(dir.exists("/proc/self/fd"))
  open_files <- function() length(list.files("/proc/self/fd"))
  good <- local_bytes_file("a,b\n1,2\n")
  bad <- local_bytes_file("a,b\n1,2\n3,4,5\n")
  gz <- tempfile(fileext = ".gz")
  on.exit(unlink(gz))
  con <- gzfile(gz, "wb")
  writeLines(c("a,b", "1,2", "3,\"open"), con)
  close(con)
  before <- open_files()
  for (k in 1:20) {
    qx_read_csv(good)
    try(qx_read_csv(bad, bad_rows = "error"), silent = TRUE)
    try(qx_read_csv(gz), silent = TRUE)
  }
  expect_identical(open_files(), before)
})

test_that("times of day read with their own format; factors as qx_type_convert() and readr make them", {
  got <- qx_read_csv(I("a,b\n08:30,8:30 PM\n9:05:01.5,9:00 AM\n"),
                     col_types = list(b = qx_col("time", format = "%I:%M %p")))
  expect_identical(unclass(got$a), c(30600, 32701.5), ignore_attr = TRUE)
  expect_identical(unclass(got$b), c(73800, 32400), ignore_attr = TRUE)
  expect_s3_class(got$b, "hms")
  text <- "size,n\nS,1\nL,2\n,3\nXL,4\n\"M\",5\n"
  plain <- qx_read_csv(I(text), col_types = c(size = "f"))
  expect_identical(plain$size, factor(c("S", "L", NA, "XL", "M"), levels = c("S", "L", "XL", "M")))
  given <- list(size = qx_col("factor", levels = c("S", "M", "L"), ordered = TRUE))
  expect_warning(got <- qx_read_csv(I(text), col_types = given), class = "quorix_warning_parse")
  skip_if_not_installed("readr")
  theirs <- suppressWarnings(readr::read_csv(I(text), show_col_types = FALSE, progress = FALSE,
                                             col_types = readr::cols(size = readr::col_factor(c("S", "M", "L"),
                                                                                              ordered = TRUE))))
  expect_identical(got$size, theirs$size)
  expect_identical(qx_problems(got)[, c("row", "column", "text")],
                   data.frame(row = 4L, column = "size", text = "XL", stringsAsFactors = FALSE))
  expect_identical(qx_col_types(got)[["size"]], "factor")
})

# ---- long and repetitive columns

test_that("short texts repeated over many chunks come back exactly, near twins apart", {
  # More distinct short texts than a chunk keeps, and twins that differ in
  # one byte, in length, in case, or by a multi-byte character.
  set.seed(20261219)
  twins <- c("a", "a ", " a", "A", "ab", "ba", "1", "01", "10", "\u00e9", "e\u0301", "1234567",
             "12345678", "123456", "x\"y", "a,b", "NA", "")
  made <- vapply(1:3000, function(i) paste(sample(c(letters, 0:9), sample(1:7, 1), TRUE), collapse = ""), "")
  n <- 80000
  text <- sample(c(twins, made), n, replace = TRUE)
  text[sample(n, 500)] <- NA
  table <- data.frame(id = seq_len(n), text = text, stringsAsFactors = FALSE)
  path <- tempfile(fileext = ".csv")
  on.exit(unlink(path))
  qx_write_csv(table, path)
  back <- qx_read_csv(path, col_types = list("integer", "character"))
  expect_identical(back$text, text)
  expect_identical(Encoding(back$text[!is.na(text) & text == "\u00e9"])[1], "UTF-8")
  # The same bytes unquoted, against R's own reader of the same file.
  plain <- ifelse(is.na(text) | grepl("[\",]", text) | trimws(text) != text | text %in% c("", "NA"),
                  "z", text)
  path2 <- local_bytes_file(paste0("id,text\n", paste(seq_len(n), plain, sep = ",", collapse = "\n"), "\n"))
  expect_identical(qx_read_csv(path2)$text,
                   utils::read.csv(path2, colClasses = "character", encoding = "UTF-8")$text)
})

test_that("each text of `na` is missing, and texts that share its first byte or length are not", {
  cases <- list(
    list(na = c("", "NA"), fields = c("NA", "NB", "MA", "Na", "", "N", "NAN", "12"),
         text = c(NA, "NB", "MA", "Na", NA, "N", "NAN", "12")),
    list(na = c("12", "-"), fields = c("12", "13", "22", "-", "-1", "1", "121", "+"),
         text = c(NA, "13", "22", NA, "-1", "1", "121", "+")),
    list(na = c("N/A", "n/a", "?"), fields = c("N/A", "N/B", "n/a", "N/a", "?", "??", "!", "1.5"),
         text = c(NA, "N/B", NA, "N/a", NA, "??", "!", "1.5"))
  )
  for (case in cases) {
    body <- paste(case$fields, case$fields, sep = ",", collapse = "\n")
    path <- local_bytes_file(paste0("t,n\n", body, "\n"))
    out <- suppressWarnings(qx_read_csv(path, na = case$na, col_types = list("character", "double")))
    label <- paste(case$na, collapse = " ")
    expect_identical(out$t, case$text, label = label)
    # The number column: R's as.numeric() of what is not `na`.
    expect_identical(out$n, suppressWarnings(as.numeric(case$text)), label = label)
  }
})

test_that("columns of several MiB read back bit for bit, a late bump included", {
  set.seed(20261220)
  n <- 600000
  table <- data.frame(x = rnorm(n) * 10^runif(n, -8, 8), k = sample(-1e9:1e9, n, TRUE),
                      day = .Date(as.double(sample(-3000:20000, n, TRUE))))
  path <- tempfile(fileext = ".csv")
  on.exit(unlink(path))
  qx_write_csv(table, path)
  back <- qx_read_csv(path, col_types = list("double", "integer", "date"))
  attr(back, "col_types") <- NULL
  expect_identical(back, table)
  # A guessed whole-number column that meets a fraction in its last row is
  # read again whole, as doubles.
  lines <- readLines(path)
  lines[n + 1] <- sub(",-?[0-9]+,", ",0.5,", lines[n + 1])
  writeLines(lines, path)
  back <- qx_read_csv(path, guess_integer = TRUE)
  expect_identical(back$k, c(as.double(table$k[-n]), 0.5))
  expect_identical(back$x, table$x)
})

# ---- exact date-time text (qx_format_datetime() and the writer share it)

test_that("the exact date-time text is one decimal that reads back, with the fewest digits", {
  set.seed(221)
  x <- exact_instants(3000)
  text <- qx_format_datetime(x)
  expect_false(anyNA(text))
  decimal <- epoch_decimal(text)
  # Read as one decimal (correctly rounded): the same double, -0 as 0.
  expect_identical(qx_parse_double(decimal), x + 0)
  # Its digits are the shortest decimal of x: no shorter text reads back.
  expect_identical(significant_digits(decimal), significant_digits(qx_format_double(x)))
  # Fixed digits keep their rule.
  expect_identical(qx_format_datetime(c(1.5, -0.5), 3), c("1970-01-01T00:00:01.500Z", "1969-12-31T23:59:59.500Z"))
  # The instants the old default (microseconds) changed on the way back.
  k <- 1.5e9 + (1:2000) * 1e-9
  expect_identical(qx_parse_double(epoch_decimal(qx_format_datetime(k))), k)
})

test_that("the exact text reads back as the same POSIXct", {
  set.seed(222)
  x <- exact_instants(3000)
  expect_identical(as.numeric(qx_parse_datetime(qx_format_datetime(x))), x + 0)
})

test_that("date-times are written in the locale's zone with their offset and read back as the same instants", {
  set.seed(223)
  x <- exact_instants(2000)
  # The zone rules cover years -9999 to 9999; the gap and overlap hours of
  # New York in 2024; an NA first, so that its empty line is kept.
  at <- .POSIXct(c(NA, x[abs(x) < 2.5e11], 1710052200, 1730611800), tz = "UTC")
  df <- data.frame(at = at)
  for (tz in c("America/New_York", "Australia/Lord_Howe", "UTC")) {
    text <- qx_format_csv(df, locale = qx_locale(tz = tz))
    lines <- strsplit(text, "\n")[[1]][-1]
    # The writer's text is the formatter's, zone and all.
    expect_identical(lines[!is.na(at)], qx_format_datetime(at, tz = tz)[!is.na(at)], label = tz)
    back <- qx_type_convert(data.frame(at = lines))$at
    expect_identical(as.numeric(back), as.numeric(at) + 0, label = tz)
  }
  expect_error(qx_format_csv(df, locale = qx_locale(tz = "Mars/Base")), class = "quorix_error_arg",
               regexp = "Mars/Base")
  # No date-time column: the zone is not looked at.
  expect_identical(qx_format_csv(data.frame(n = 1), locale = qx_locale(tz = "Mars/Base")), "n\n1\n")
})

# ---- qx_format_csv(): the exact text

test_that("fields are quoted, escaped and written exactly as documented", {
  df <- data.frame(s = c("plain", "a,b", "say \"hi\"", "x\ny", "c\rd", "", " lead", "tail\t", "NA", NA),
                   n = c(1.5, NA, NaN, Inf, -Inf, 0.1 + 0.2, 1e21, 5e-324, -0, 100))
  expect_identical(
    qx_format_csv(df),
    paste0("s,n\nplain,1.5\n\"a,b\",\n\"say \"\"hi\"\"\",NaN\n\"x\ny\",Inf\n\"c\rd\",-Inf\n",
           "\"\",0.30000000000000004\n\" lead\",1e+21\n\"tail\t\",5e-324\n\"NA\",-0\n,100\n"))
  expect_identical(
    qx_format_csv(df[c(1, 6, 9, 10), ], na = "NA", quote = "all", eol = "\r\n"),
    "\"s\",\"n\"\r\n\"plain\",1.5\r\n\"\",0.30000000000000004\r\n\"NA\",-0\r\nNA,100\r\n")
  expect_identical(qx_format_csv(df[1:2, ], quote = "none", delim = ";", col_names = FALSE),
                   "plain;1.5\na,b;\n")
  expect_identical(qx_format_csv(data.frame(`a;b` = 1, check.names = FALSE), delim = ";"), "\"a;b\"\n1\n")
  # One column: an empty field is quoted, or the line would be empty.
  expect_identical(qx_format_csv(data.frame(s = c("", "a")), na = "NA"), "s\n\"\"\na\n")
  expect_identical(qx_format_csv(data.frame(a = 1, b = "x"), bom = TRUE),
                   rawToChar(c(as.raw(c(0xEF, 0xBB, 0xBF)), charToRaw("a,b\n1,x\n"))))
  expect_identical(qx_format_csv(data.frame(a = numeric(0))), "a\n")
  expect_identical(qx_format_csv(data.frame(a = numeric(0)), col_names = FALSE), "")
  expect_identical(qx_format_csv(data.frame()), "\n")
})

test_that("every column type is written as its exact text", {
  df <- data.frame(
    l = c(TRUE, FALSE, NA),
    i = c(.Machine$integer.max, -.Machine$integer.max, NA),
    f = factor(c("b", NA, "a,z"), levels = c("a,z", "b")),
    d = as.Date(c("2024-02-29", NA, "1969-12-31")) + c(0, 0, 0.75),
    e = .Date(c(2932897, -719529, 2147483647)),
    t = .POSIXct(c(1.5, NA, -1e-7), tz = "America/New_York"),
    u = as.difftime(c(1.25, NA, 90), units = "mins"),
    ti = .POSIXct(c(1L, NA, -1L), tz = "UTC"),
    di = structure(c(19782L, NA, 0L), class = "Date")
  )
  expect_identical(
    qx_format_csv(df, na = "NA"),
    paste0("l,i,f,d,e,t,u,ti,di\n",
           "TRUE,2147483647,b,2024-02-29,+010000-01-01,1970-01-01T00:00:01.5Z,1.25,1970-01-01T00:00:01Z,2024-02-29\n",
           "FALSE,-2147483647,NA,NA,-000001-12-31,NA,NA,NA,NA\n",
           "NA,NA,\"a,z\",1969-12-31,+5881580-07-11,1969-12-31T23:59:59.9999999Z,90,1969-12-31T23:59:59Z,1970-01-01\n"))
  expect_identical(qx_format_csv(data.frame(x = c(0.125, 2.5, -0.001, NA, NaN), y = 1/3), digits = 2),
                   "x,y\n0.12,0.33\n2.50,0.33\n-0.00,0.33\n,0.33\nNaN,0.33\n")
  expect_identical(qx_format_csv(data.frame(x = 0.5, t = .POSIXct(1.9999, tz = "UTC")),
                                 digits = c(t = 3, x = 0)),
                   "x,t\n0,1970-01-01T00:00:02.000Z\n")
  # Text as stored; latin1 text in UTF-8.
  latin <- iconv("caf\u00e9", "UTF-8", "latin1")
  expect_identical(Encoding(latin), "latin1")
  out <- qx_format_csv(data.frame(a = c(latin, "\u65e5"), b = factor(latin)))
  expect_identical(Encoding(out), "UTF-8")
  expect_identical(out, "a,b\ncaf\u00e9,caf\u00e9\n\u65e5,caf\u00e9\n")
  skip_if_not_installed("bit64")
  big <- bit64::as.integer64(c("9223372036854775807", "-9223372036854775807", NA, "0"))
  expect_identical(qx_format_csv(data.frame(big = big)), "big\n9223372036854775807\n-9223372036854775807\nNA\n0\n")
})

test_that("tibbles and data.tables are written as their plain data frames", {
  df <- data.frame(a = c(1.5, NA), b = c("x", "y,z"))
  text <- qx_format_csv(df)
  skip_if_not_installed("tibble")
  expect_identical(qx_format_csv(tibble::as_tibble(df)), text)
  skip_if_not_installed("data.table")
  dt <- data.table::as.data.table(df)
  data.table::setkey(dt, b)
  expect_identical(qx_format_csv(dt), text)
})

# ---- round trip

test_that("random tables of every type come back the same through readr and qx_type_convert()", {
  skip_if_not_installed("readr")
  set.seed(2024)
  for (n in c(5, 7, 2000)) {
    tab <- random_table(n)
    df <- tab$df
    path <- tempfile(fileext = ".csv")
    qx_write_csv(df, path, na = "\\N")
    text <- readr::read_csv(path, col_types = readr::cols(.default = "c"), na = "\\N", trim_ws = FALSE,
                            progress = FALSE, lazy = FALSE)
    unlink(path)
    expect_identical(names(text), names(df))
    expect_identical(nrow(text), nrow(df))
    back <- qx_type_convert(as.data.frame(text), na = character(0), col_types = tab$types)
    expect_identical(back$dbl, df$dbl)
    expect_identical(back$int, df$int)
    expect_identical(back$lgl, df$lgl)
    expect_identical(back$chr, df$chr)
    expect_identical(back$fct, as.character(df$fct))
    expect_identical(back$day, df$day)
    expect_identical(back$dur, as.numeric(df$dur))
    if (!is.null(df$big)) expect_identical(back$big, as.character(df$big))
    # Date-times: the text is exact as one decimal...
    at <- text$at[!is.na(text$at)]
    expect_identical(qx_parse_double(epoch_decimal(at)), as.numeric(df$at)[!is.na(df$at)] + 0)
    expect_identical(is.na(text$at), is.na(df$at))
    # ...and reads back as the same POSIXct.
    expect_identical(as.numeric(back$at), as.numeric(df$at) + 0)
  }
})

test_that("files: chunks join, gzip reads back, append adds rows, eol and bom hold", {
  # More cells than one native call writes, so the file is several chunks
  # (and the gzip file several members); the oracle is base R's text.
  n <- 600000
  df <- data.frame(a = seq_len(n), b = rev(seq_len(n)) - 300000L)
  lines <- c("a,b", sprintf("%d,%d", df$a, df$b))
  dir <- tempfile("qx-write-")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE), add = TRUE)
  plain <- file.path(dir, "t.csv")
  gz <- file.path(dir, "t.csv.gz")
  expect_identical(qx_write_csv(df, plain), df)
  qx_write_csv(df, gz)
  expect_identical(readLines(plain), lines)
  con <- gzfile(gz)
  expect_identical(readLines(con), lines)
  close(con)
  expect_identical(readBin(gz, "raw", 2), as.raw(c(0x1f, 0x8b)))
  expect_lt(file.size(gz), file.size(plain))

  small <- data.frame(x = c("a", "b"), y = 1:2)
  for (path in file.path(dir, c("s.csv", "s.csv.gz"))) {
    qx_write_csv(small, path, eol = "\r\n", bom = TRUE)
    qx_write_csv(small[2:1, ], path, append = TRUE, eol = "\r\n", bom = TRUE)
    qx_write_csv(small, path, append = TRUE, col_names = TRUE, eol = "\r\n")
    con <- if (endsWith(path, ".gz")) gzfile(path, "rb") else file(path, "rb")
    bytes <- readBin(con, "raw", 1000)
    close(con)
    expect_identical(rawToChar(bytes),
                     "\xEF\xBB\xBFx,y\r\na,1\r\nb,2\r\nb,2\r\na,1\r\nx,y\r\na,1\r\nb,2\r\n",
                     label = path)
  }
  # Appending to a file that does not exist creates it.
  fresh <- file.path(dir, "fresh.csv")
  qx_write_csv(small, fresh, append = TRUE)
  expect_identical(readLines(fresh), c("a,1", "b,2"))
  # Writing replaces; nothing is left beside the target.
  qx_write_csv(small, plain)
  expect_identical(readLines(plain), c("x,y", "a,1", "b,2"))
  expect_setequal(list.files(dir, all.files = TRUE, no.. = TRUE),
                  c("t.csv", "t.csv.gz", "s.csv", "s.csv.gz", "fresh.csv"))
})

# ---- every row and value reads back

test_that("a one-column table keeps every row through read.csv and readr", {
  skip_if_not_installed("readr")
  dir <- local_csv_dir()
  path <- file.path(dir, "t.csv")
  # Missing values are written NA, not as empty lines that readers skip.
  qx_write_csv(airquality["Ozone"], path)
  expect_identical(read.csv(path)$Ozone, airquality$Ozone)
  back <- readr::read_csv(path, show_col_types = FALSE, progress = FALSE)
  expect_identical(back$Ozone, as.numeric(airquality$Ozone))
  # Text: NA is NA, the empty string is quoted. read.csv skips a line holding
  # only "" unless told not to (as for write.csv's files); readr reads "" as
  # NA under its default `na`, and as "" when "" is not one of its `na`.
  text <- data.frame(s = c("a", NA, "", "b", NA))
  qx_write_csv(text, path)
  expect_identical(read.csv(path, colClasses = "character", blank.lines.skip = FALSE)$s, text$s)
  expect_identical(readr::read_csv(path, na = "NA", col_types = "c", progress = FALSE)$s, text$s)
  expect_identical(nrow(readr::read_csv(path, col_types = "c", progress = FALSE)), nrow(text))
  # Other one-column tables, and a non-empty `na`, keep their text.
  expect_identical(qx_format_csv(data.frame(d = as.Date(c(NA, "2024-01-02")))), "d\nNA\n2024-01-02\n")
  expect_identical(qx_format_csv(data.frame(l = c(NA, TRUE)), na = "\\N"), "l\n\\N\nTRUE\n")
})

test_that("text that reads as a missing value is quoted", {
  skip_if_not_installed("data.table")
  # Namibia's code: bare NA would come back missing through readers' default
  # `na`; fread keeps a quoted "NA" as text.
  df <- data.frame(country = c("NA", "ZA", NA), n = 1:3)
  text <- qx_format_csv(df)
  expect_identical(text, "country,n\n\"NA\",1\nZA,2\n,3\n")
  expect_identical(data.table::fread(text = text)$country[1:2], c("NA", "ZA"))
  # Text equal to `na` is quoted, so it stays apart from NA.
  expect_identical(qx_format_csv(data.frame(s = c("\\N", NA), n = 1:2), na = "\\N"),
                   "s,n\n\"\\N\",1\n\\N,2\n")
})

test_that("each delimiter allowed reads back every kind of value; the others are refused", {
  skip_if_not_installed("readr")
  dir <- local_csv_dir()
  path <- file.path(dir, "t.csv")
  t0 <- .POSIXct(c(1.5e9 + 0.125, -1e10, NA), tz = "UTC")
  df <- data.frame(x = c(-1.5e-300, 1e21, NA), d = as.Date(c("2024-02-29", NA, "-0044-03-15")), at = t0,
                   s = c("a,b;c|d e\tf", "", NA), l = c(TRUE, NA, FALSE), i = c(-1L, NA, 2L))
  for (delim in c(",", ";", "|", "\t", " ")) {
    qx_write_csv(df, path, delim = delim)
    text <- readr::read_delim(path, delim = delim, col_types = readr::cols(.default = "c"), na = "",
                              trim_ws = FALSE, progress = FALSE)
    back <- qx_type_convert(as.data.frame(text), na = character(0),
                            col_types = c("double", "date", "datetime", "character", "logical", "integer"))
    expect_identical(back$x, df$x, label = delim)
    expect_identical(back$d, df$d, label = delim)
    expect_identical(as.numeric(back$at), as.numeric(df$at), label = delim)
    expect_identical(back$l, df$l, label = delim)
    expect_identical(back$i, df$i, label = delim)
    expect_identical(back$s[1], df$s[1], label = delim)
  }
  writeLines("old", path)
  for (delim in c(":", "-", ".", "Z", "1", "+", "T", "e", "E", "\"", "\r", "\n", "\u00e9", "")) {
    expect_error(qx_write_csv(df, path, delim = delim), "`delim` must be a single ASCII character other than a letter",
                 class = "quorix_error_arg")
  }
  expect_identical(readLines(path), "old")
})

test_that("only line ends readers read are taken as `eol`", {
  skip_if_not_installed("readr")
  df <- data.frame(s = c("a", "x\ny", NA), n = c(1.5, NA, 3))
  for (eol in c("\n", "\r\n", "\r")) {
    text <- qx_format_csv(df, eol = eol)
    back <- readr::read_csv(I(text), col_types = "cd", na = "", progress = FALSE)
    expect_identical(back$s, df$s, label = encodeString(eol))
    expect_identical(back$n, df$n, label = encodeString(eol))
  }
  for (eol in c(",", "", " ", "\n\n", "\n\r", "EOL", NA)) {
    expect_error(qx_format_csv(df, eol = eol), "`eol` must be", class = "quorix_error_arg")
  }
})

test_that("an `na` that a value could be written as is refused", {
  df <- data.frame(x = c(-999, NaN, Inf), b = c(TRUE, FALSE, NA), d = as.Date(c("2024-01-01", NA, NA)))
  refused <- c("-999", "NaN", "nan", "Inf", "-Inf", "1e5", " 1 ", "0", "TRUE", "T", "false", "F",
               "2024-01-01", "2024-01-01T00:00:00Z", "+010000-01-01", "00:00", "12:00:00.5", "24:00")
  for (na in refused) {
    expect_error(qx_format_csv(df, na = na),
                 "`na` must not read as a number, logical, date, date-time or time of day",
                 class = "quorix_error_arg", label = na)
  }
  for (na in c("a,b", "q\"", "x\ny", "c\rd")) {
    expect_error(qx_format_csv(df, na = na), "`na` must not hold", class = "quorix_error_arg")
  }
  if (isTRUE(l10n_info()[["UTF-8"]])) {
    expect_error(qx_format_csv(df, na = "caf\xe9"), "`na` is not valid UTF-8", class = "quorix_error_arg")
  }
  expect_identical(qx_format_csv(data.frame(s = NA), na = iconv("\u00e9", "UTF-8", "latin1")), "s\n\u00e9\n")
  for (na in c("", "NA", "\\N", "NULL", "-", "n/a", " ")) {
    expect_type(qx_format_csv(df, na = na), "character")
  }
})

test_that("every date is written as qx_format_date() writes it", {
  days <- EXTREME_DAYS
  text <- qx_format_csv(data.frame(d = .Date(days), n = seq_along(days)), na = "NA", col_names = FALSE)
  written <- sub(",[0-9]+$", "", strsplit(text, "\n")[[1]])
  expected <- qx_format_date(.Date(days))
  expect_identical(written, ifelse(is.na(expected), "NA", expected))
})

test_that("every string is written as UTF-8, and bytes that are not UTF-8 are refused by column and row", {
  latin <- iconv("caf\u00e9", "UTF-8", "latin1")
  utf8_bytes <- "\u65e5"
  Encoding(utf8_bytes) <- "bytes"
  df <- data.frame(a = c(latin, utf8_bytes), b = factor(c(latin, "x")))
  names(df)[2] <- latin
  out <- qx_format_csv(df)
  expect_true(validUTF8(out))
  expect_identical(out, "a,caf\u00e9\ncaf\u00e9,caf\u00e9\n\u65e5,x\n")
  # Unmarked latin1 (invalid in a UTF-8 session), "bytes" that are not UTF-8.
  raw_latin <- "caf\xe9"
  bytes <- raw_latin
  Encoding(bytes) <- "bytes"
  cases <- list(
    list(df = data.frame(n = 1:3, s = c("a", "b", raw_latin)), msg = "Column `s` of `x` in row 3 is not valid UTF-8"),
    list(df = data.frame(s = c("a", bytes)), msg = "Column `s` of `x` in row 2 is not valid UTF-8"),
    list(df = data.frame(f = factor(c("a", "a", raw_latin, raw_latin))), msg = "Column `f` of `x` in row 3 is not valid UTF-8"),
    list(df = stats::setNames(data.frame(1, 2), c("ok", raw_latin)), msg = "The name of column 2 of `x` is not valid UTF-8")
  )
  if (!isTRUE(l10n_info()[["UTF-8"]])) cases <- cases[-c(1, 3, 4)]
  dir <- local_csv_dir()
  path <- file.path(dir, "t.csv")
  writeLines("old", path)
  for (case in cases) {
    expect_error(qx_format_csv(case$df), case$msg, class = "quorix_error_arg")
    expect_error(qx_write_csv(case$df, path), case$msg, class = "quorix_error_arg")
    expect_error(qx_write_csv(case$df, path, append = TRUE, col_names = TRUE), case$msg, class = "quorix_error_arg")
  }
  expect_identical(readLines(path), "old")
  expect_identical(list.files(dir, all.files = TRUE, no.. = TRUE), "t.csv")
})

test_that("quote = \"none\" refuses the first field that would not read back, before writing", {
  dir <- local_csv_dir()
  path <- file.path(dir, "t.csv")
  linked <- file.path(dir, "linked.csv")
  writeLines("old", path)
  file.link(path, linked)
  cases <- list(
    list(df = data.frame(n = 1:4, s = c("a", "b", "c,d", "e\"f")), msg = "Column `s` of `x` in row 3 holds the delimiter"),
    list(df = data.frame(s = c("a", "b"), t = c("c", "x\ny")), msg = "Column `t` of `x` in row 2 holds .* a line end"),
    list(df = data.frame(s = c("a", "b\rc"), t = c("c", "\"")), msg = "Column `s` of `x` in row 2 holds"),
    list(df = data.frame(s = c("a", ""), n = 1:2), msg = "Column `s` of `x` in row 2 is the text of a missing value"),
    list(df = data.frame(s = c("a", "NA")), msg = "Column `s` of `x` in row 2 is the text of a missing value \\(\"NA\"\\)"),
    list(df = data.frame(s = c("a", "")), na = "\\N", msg = "Column `s` of `x` in row 2 is empty and alone on its line"),
    list(df = data.frame(f = factor(c("a", "b,c"))), msg = "Column `f` of `x` in row 2 holds the delimiter"),
    list(df = data.frame(`a,b` = 1, check.names = FALSE), msg = "The name of column 1 of `x` holds the delimiter")
  )
  for (case in cases) {
    na <- if (is.null(case$na)) "" else case$na
    expect_error(qx_format_csv(case$df, quote = "none", na = na), case$msg, class = "quorix_error_arg")
    for (target in c(path, linked)) {
      for (append in c(FALSE, TRUE)) {
        expect_error(qx_write_csv(case$df, target, quote = "none", na = na, append = append, col_names = TRUE),
                     case$msg, class = "quorix_error_arg")
      }
    }
  }
  expect_identical(readLines(path), "old")
  expect_setequal(list.files(dir, all.files = TRUE, no.. = TRUE), c("t.csv", "linked.csv"))
  # What reads back bare is written bare.
  expect_identical(qx_format_csv(data.frame(s = c(" a", "NA", "b"), n = 1:3), quote = "none", na = "\\N"),
                   "s,n\n a,1\nNA,2\nb,3\n")
})

# ---- writing into the user's file

test_that("appending adds a line end first when the file's text does not end with one", {
  dir <- local_csv_dir()
  small <- data.frame(x = c("a", "b"), y = 1:2)
  for (path in file.path(dir, c("s.csv", "s.csv.gz"))) {
    con <- if (endsWith(path, ".gz")) gzfile(path, "wb") else file(path, "wb")
    writeChar("x,y\r\n1,2", con, eos = NULL)
    close(con)
    qx_write_csv(small, path, append = TRUE, eol = "\r\n")
    # Ends with a line end already: none is added.
    qx_write_csv(small[2, ], path, append = TRUE, eol = "\r\n")
    con <- if (endsWith(path, ".gz")) gzfile(path, "rb") else file(path, "rb")
    expect_identical(rawToChar(readBin(con, "raw", 1000)), "x,y\r\n1,2\r\na,1\r\nb,2\r\nb,2\r\n", label = path)
    close(con)
  }
})

test_that("a replaced file keeps its mode; a new file gets the umask's", {
  dir <- local_csv_dir()
  path <- file.path(dir, "t.csv")
  for (mode in c("600", "640", "755")) {
    writeLines("old", path)
    Sys.chmod(path, mode, use_umask = FALSE)
    qx_write_csv(data.frame(a = 1), path)
    expect_identical(format(file.info(path)$mode), mode)
    expect_identical(readLines(path), c("a", "1"))
  }
  fresh <- file.path(dir, "fresh.csv")
  qx_write_csv(data.frame(a = 1), fresh)
  expect_identical(file.info(fresh)$mode, as.octmode("666") & !Sys.umask())
})

test_that("symbolic links stay links and their final target gets the text", {
  dir <- local_csv_dir()
  sub <- file.path(dir, "sub")
  dir.create(sub)
  target <- file.path(sub, "target.csv")
  writeLines("old", target)
  Sys.chmod(target, "600", use_umask = FALSE)
  file.symlink("sub/target.csv", file.path(dir, "one.csv"))  # relative, from the link's folder
  file.symlink(file.path(dir, "one.csv"), file.path(dir, "two.csv"))  # a link to a link
  for (k in 1:2) {
    link <- file.path(dir, c("one.csv", "two.csv")[k])
    qx_write_csv(data.frame(n = k), link)
    expect_identical(file_kind(link), "symbolic link")
    expect_identical(readLines(target), c("n", as.character(k)))
    expect_identical(format(file.info(target)$mode), "600")
  }
  # A link to nothing yet: the file it points to is made.
  file.symlink("made.csv", file.path(dir, "dangling.csv"))
  qx_write_csv(data.frame(n = 3), file.path(dir, "dangling.csv"), append = TRUE)
  expect_identical(file_kind(file.path(dir, "dangling.csv")), "symbolic link")
  expect_identical(readLines(file.path(dir, "made.csv")), "3")
  expect_setequal(list.files(dir, all.files = TRUE, no.. = TRUE, recursive = TRUE),
                  c("sub/target.csv", "one.csv", "two.csv", "dangling.csv", "made.csv"))
})

test_that("a file of several hard links is written in place, so every name sees the text", {
  dir <- local_csv_dir()
  a <- file.path(dir, "a.csv")
  b <- file.path(dir, "b.csv")
  writeLines("old", a)
  expect_true(file.link(a, b))
  qx_write_csv(data.frame(n = 1:2), b)
  expect_identical(readLines(a), c("n", "1", "2"))
  qx_write_csv(data.frame(n = 3L), a, append = TRUE)
  expect_identical(readLines(b), c("n", "1", "2", "3"))
  expect_identical(system2("stat", c("-c", "%h", shQuote(a)), stdout = TRUE), "2")
  expect_setequal(list.files(dir, all.files = TRUE, no.. = TRUE), c("a.csv", "b.csv"))
})

test_that("a FIFO and a device are written into, never replaced", {
  skip_on_os("windows")
  skip_if(Sys.which("mkfifo") == "" || Sys.which("timeout") == "", "no mkfifo or timeout")
  dir <- local_csv_dir()
  received <- file.path(dir, "received")
  df <- data.frame(n = seq_len(3e5), s = "text")
  expected <- c("n,s", sprintf("%d,text", df$n))
  # One stream from the first row to the last, gzip or not: the reader sees
  # every row, and the FIFO stays a FIFO.
  for (fifo in file.path(dir, c("pipe", "pipe.gz"))) {
    expect_identical(system2("mkfifo", shQuote(fifo)), 0L)
    reader <- if (endsWith(fifo, ".gz")) "gzip -dc" else "cat"
    # The time limit ends a reader whose FIFO never gets a writer.
    system(sprintf("timeout 60 sh -c %s", shQuote(sprintf("%s < %s > %s", reader, fifo, received))), wait = FALSE)
    qx_write_csv(df, fifo, progress = FALSE)
    for (i in 1:400) {
      if (file.exists(received) && length(readLines(received)) == length(expected)) break
      Sys.sleep(0.05)
    }
    expect_identical(readLines(received), expected, label = fifo)
    expect_identical(file_kind(fifo), "fifo")
    unlink(received)
  }
  skip_if(file.access("/dev/null", 2) != 0, "/dev/null is not writable")
  qx_write_csv(df, "/dev/null")
  qx_write_csv(df, "/dev/null", append = TRUE)
  expect_identical(file_kind("/dev/null"), "character special file")
})

test_that("a folder that takes no new files: its writable file is written in place, a new file is refused", {
  dir <- local_csv_dir()
  path <- file.path(dir, "t.csv")
  writeLines("old", path)
  local_no_new_files(dir)
  qx_write_csv(data.frame(n = 1:2), path)
  expect_identical(readLines(path), c("n", "1", "2"))
  # A value error is found before the file is opened: the file is whole.
  expect_error(qx_write_csv(data.frame(s = "a,b"), path, quote = "none"), class = "quorix_error_arg")
  expect_identical(readLines(path), c("n", "1", "2"))
  fresh <- file.path(dir, "fresh.csv")
  err <- expect_error(qx_write_csv(data.frame(n = 1), fresh), class = "quorix_error_io")
  expect_match(conditionMessage(err), fresh, fixed = TRUE)
  expect_identical(list.files(dir, all.files = TRUE, no.. = TRUE), "t.csv")
})

test_that("a full disk is an I/O error naming the user's file, for a write and an append", {
  skip_if_not(file.exists("/dev/full"))
  df <- data.frame(x = runif(5e4))
  for (append in c(FALSE, TRUE)) {
    err <- expect_error(qx_write_csv(df, "/dev/full", append = append), class = "quorix_error_io")
    expect_match(conditionMessage(err), "Cannot write `/dev/full`", fixed = TRUE)
  }
  expect_identical(file_kind("/dev/full"), "character special file")
})

test_that("a file system that fills up leaves a replaced file as it was and fails an append loudly", {
  disk <- local_small_disk(64)
  path <- file.path(disk, "t.csv")
  writeLines("old", path)
  df <- data.frame(x = runif(2e4))
  for (name in c(path, paste0(path, ".gz"))) {
    if (endsWith(name, ".gz")) writeLines("old", name)
    err <- expect_error(qx_write_csv(df, name), class = "quorix_error_io")
    expect_match(conditionMessage(err), sprintf("Cannot write `%s`", name), fixed = TRUE)
    expect_no_match(conditionMessage(err), ".qx-write", fixed = TRUE)
  }
  expect_identical(readLines(path), "old")
  expect_setequal(list.files(disk, all.files = TRUE, no.. = TRUE), c("t.csv", "t.csv.gz"))
  unlink(paste0(path, ".gz"))
  err <- expect_error(qx_write_csv(df, path, append = TRUE), class = "quorix_error_io")
  expect_match(conditionMessage(err), "No space left", fixed = TRUE)
})

# ---- errors: nothing written

test_that("columns the writer cannot write are refused by name before a byte is written", {
  dir <- tempfile("qx-write-")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE), add = TRUE)
  target <- file.path(dir, "t.csv")
  writeLines("old", target)
  ok <- data.frame(a = 1:2)
  bad <- list(
    list(col = I(list(1, "a")), msg = "Column `bad` of `x` is a list"),
    list(col = as.raw(1:2), msg = "Column `bad` of `x` is a raw vector"),
    list(col = complex(2), msg = "Column `bad` of `x` is a complex vector"),
    list(col = matrix(1:4, 2), msg = "Column `bad` of `x` is an? .*matri"),
    list(col = structure(1:2, class = "units"), msg = "Column `bad` of `x` is an <units> object")
  )
  for (case in bad) {
    df <- ok
    df$bad <- case$col
    expect_error(qx_write_csv(df, target), case$msg, class = "quorix_error_arg")
    expect_error(qx_format_csv(df), case$msg, class = "quorix_error_arg")
  }
  args <- list(
    list(list(delim = ",,"), "`delim` must be a single ASCII character"),
    list(list(delim = "\""), "`delim` must be a single ASCII character"),
    list(list(na = NA_character_), "`na` must be a single string"),
    list(list(na = "a,b"), "`na` must not hold"),
    list(list(quote = "some"), "`quote` must be one of \"needed\", \"all\", \"none\""),
    list(list(eol = ""), "`eol` must be \"\\\\n\", \"\\\\r\\\\n\" or \"\\\\r\""),
    list(list(digits = 1075), "`digits` must be NULL or a whole number from 0 to 1074"),
    list(list(digits = c(a = 10)), "`digits` names column `a`, which is an integer vector"),
    list(list(digits = c(zz = 1)), "`digits` names column `zz`, which `x` does not have"),
    list(list(digits = 1.5), "`digits` must be NULL, a whole number"),
    list(list(col_names = NA), "`col_names` must be TRUE or FALSE"),
    list(list(locale = list()), "`locale` must be a <qx_locale> object")
  )
  for (case in args) {
    expect_error(do.call(qx_write_csv, c(list(ok, target), case[[1]])), case[[2]],
                 class = "quorix_error_arg")
  }
  expect_error(qx_write_csv(as.matrix(ok), target), "`x` must be a data frame", class = "quorix_error_arg")
  expect_error(qx_write_csv(ok, dir), "`file` is a directory", class = "quorix_error_arg")
  expect_error(qx_write_csv(ok, file.path(dir, "no", "t.csv")), "does not exist", class = "quorix_error_arg")
  expect_identical(readLines(target), "old")
  expect_identical(list.files(dir, all.files = TRUE, no.. = TRUE), "t.csv")
})

test_that("an interrupted write leaves the target as it was, no file beside it, no file open", {
  skip_on_cran()
  skip_if_not(dir.exists("/proc/self/fd"))
  dir <- tempfile("qx-write-")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE), add = TRUE)
  target <- file.path(dir, "t.csv")
  writeLines("old", target)
  df <- data.frame(x = runif(4e6), t = .POSIXct(runif(4e6, 0, 2e9), tz = "UTC"))
  whole <- system.time(qx_format_csv(df[1:2e5, ]))[["elapsed"]] * 20
  if (whole < 1) skip(sprintf("the whole write takes only %.1f s here", whole))
  fds <- length(list.files("/proc/self/fd"))
  for (path in c(target, paste0(target, ".gz"))) {
    setTimeLimit(elapsed = 0.3, transient = TRUE)
    err <- tryCatch(qx_write_csv(df, path), error = function(e) e)
    setTimeLimit(elapsed = Inf)
    # The time limit stays R's own error: nothing takes it for a failed write.
    expect_s3_class(err, "error")
    expect_false(inherits(err, "quorix_error"))
    expect_match(conditionMessage(err), "time limit", fixed = TRUE)
  }
  expect_identical(length(list.files("/proc/self/fd")), fds)
  expect_identical(readLines(target), "old")
  expect_identical(list.files(dir, all.files = TRUE, no.. = TRUE), "t.csv")
})

test_that("qx_format_csv() makes its text in memory, without a temporary file", {
  trace("tempfile", quote(stop("no temporary file")), where = baseenv(), print = FALSE)
  on.exit(untrace("tempfile", where = baseenv()), add = TRUE)
  df <- data.frame(a = c(1.5, NA), s = c("x", "y,z"), t = .POSIXct(c(0, 1.25), tz = "UTC"))
  expect_identical(qx_format_csv(df, bom = TRUE, eol = "\r\n"),
                   "\ufeffa,s,t\r\n1.5,x,1970-01-01T00:00:00Z\r\n,\"y,z\",1970-01-01T00:00:01.25Z\r\n")
  # Text longer than the first buffer grows it, and reads back whole.
  big <- data.frame(x = seq(0.5, by = 1, length.out = 2e5), s = strrep("\u00e9", 10))
  text <- qx_format_csv(big)
  expect_identical(Encoding(text), "UTF-8")
  expect_identical(utils::read.csv(text = text, encoding = "UTF-8"), big)
})

test_that("the writer's choices and refusals are errors of the user's arguments", {
  expect_snapshot(error = TRUE, {
    qx_format_csv(data.frame(a = 1), quote = "some")
    qx_format_csv(data.frame(a = 1), quote = c("all", "none"))
    qx_format_csv(data.frame(t = .POSIXct(0)), locale = qx_locale(tz = "Mars/Base"))
    qx_format_csv(data.frame(s = c("a", "NA")), quote = "none", na = "NA")
  })
})

# ---- in the workers of the future framework

test_that("files convert and write the same in future workers as in this process", {
  skip_on_cran()
  skip_if_not_installed("future")
  skip_if_not_installed("future.apply")
  dir <- tempfile("qx-future-")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE), add = TRUE)
  set.seed(31)
  inputs <- file.path(dir, sprintf("in-%d.csv", 1:4))
  for (path in inputs) {
    df <- random_table(200)$df
    df$fct <- NULL
    # The files arrive as text, as from another system.
    utils::write.csv(as.data.frame(lapply(df, function(col) {
      if (inherits(col, "POSIXct")) qx_format_datetime(col) else as.character(col)
    })), path, row.names = FALSE, na = "\\N")
  }
  # The first file's guessed types are reused for the rest.
  read_text <- function(path) utils::read.csv(path, colClasses = "character", na.strings = "\\N")
  types <- qx_col_types(qx_type_convert(read_text(inputs[1])))
  convert_and_write <- function(path, types, read_text) {
    out <- sub("in-", "out-", path)
    quorix::qx_write_csv(quorix::qx_type_convert(read_text(path), col_types = types), out,
                         progress = FALSE)
    unname(tools::md5sum(out))
  }
  sequential <- lapply(inputs, convert_and_write, types = types, read_text = read_text)
  unlink(sub("in-", "out-", inputs))
  old_plan <- future::plan(future::multisession, workers = 2)
  on.exit(future::plan(old_plan), add = TRUE)
  parallel <- future.apply::future_lapply(inputs, convert_and_write, types = types,
                                          read_text = read_text, future.seed = TRUE)
  expect_identical(parallel, sequential)
  expect_true(all(file.exists(sub("in-", "out-", inputs))))
})

# ---- columns in formats of their own

test_that("qx_col() formats and zones per column are written as the formatters write them and read back", {
  s <- c(random_instants(60, seed = 51, fraction = TRUE), NA)
  d <- as.Date(c(random_days(60, seed = 52), NA), origin = "1970-01-01")
  df <- data.frame(at = .POSIXct(s, tz = "UTC"), day = d, plain = .POSIXct(s, tz = "UTC"))
  ct <- list(day = qx_col("D", format = "%A %d %B %Y"),
             at = qx_col("T", format = "%d/%m/%Y %H:%M:%OS %z", tz = "Australia/Lord_Howe"))
  fr <- qx_locale(date_names = "fr", tz = "Asia/Kolkata")
  txt <- qx_format_csv(df, col_types = ct, locale = fr)
  cols <- utils::read.csv(text = txt, colClasses = "character", na.strings = NULL)
  expect_identical(cols$day, ifelse(is.na(d), "", qx_format_date(d, format = "%A %d %B %Y", locale = fr)))
  expect_identical(cols$at, ifelse(is.na(s), "", qx_format_datetime(s, format = "%d/%m/%Y %H:%M:%OS %z",
                                                                     tz = "Australia/Lord_Howe")))
  # a column without one keeps the ISO text in the locale's zone
  expect_identical(cols$plain, ifelse(is.na(s), "", qx_format_datetime(s, tz = "Asia/Kolkata")))
  back <- qx_type_convert(cols, col_types = ct, locale = fr, na = "")
  expect_identical(as.double(back$at), s)
  expect_identical(as.double(back$day), as.double(d))
})

test_that("a value in a format is a text field: quoted when needed, refused bare", {
  df <- data.frame(day = as.Date(c("2024-05-06", NA)))
  one <- list(day = qx_col("D", format = "%d, %b %Y"))
  expect_identical(qx_format_csv(df, col_types = one), "day\n\"06, May 2024\"\nNA\n")
  expect_error(qx_format_csv(df, quote = "none", col_types = one), class = "quorix_error_arg",
               regexp = "Column `day` of `x` in row 1 holds the delimiter")
  expect_snapshot(error = TRUE, {
    qx_format_csv(data.frame(n = 1L), col_types = list(n = qx_col("D")))
    qx_format_csv(df, col_types = list(other = qx_col("D")))
    qx_format_csv(df, col_types = qx_col("D"))
  })
})

# qx_write_csv() to connections: the bytes equal the file's, in chunks of
# rows; unopened connections are opened and closed, open ones left open;
# closed and read-only ones are refused before anything is written.

connection_table <- function(n = 7) {
  data.frame(id = seq_len(n), price = c(0.1 + 0.2, 1 / 3, NA, rep(2.5, n - 3)),
             note = rep_len(c("plain", "with, comma", "say \"hi\"", "\u00e9t\u00e9", "", NA), n),
             day = as.Date("2024-05-06") + seq_len(n))
}

# The bytes qx_write_csv() puts in a file for x (with its other arguments).
file_bytes <- function(x, ...) {
  path <- tempfile(fileext = ".csv")
  on.exit(unlink(path))
  qx_write_csv(x, path, ...)
  readBin(path, "raw", file.size(path))
}

# Counts the native writer's calls while `expr` runs.
count_chunks <- function(expr) {
  counter <- new.env()
  counter$n <- 0L
  trace("csv_write", where = asNamespace("quorix"), print = FALSE,
        tracer = bquote(assign("n", get("n", envir = .(counter)) + 1L, envir = .(counter))))
  on.exit(untrace("csv_write", where = asNamespace("quorix")))
  force(expr)
  counter$n
}

test_that("a rawConnection gets the bytes a file gets, in one chunk or many", {
  x <- connection_table(50)
  for (args in list(list(), list(na = "NA", eol = "\r\n", bom = TRUE), list(col_names = FALSE, quote = "all"))) {
    expected <- do.call(file_bytes, c(list(x), args))
    for (cells in c(2^20, 4, 13)) {
      rlang::local_options(quorix.csv_chunk_cells = cells)
      con <- rawConnection(raw(0), "wb")
      do.call(qx_write_csv, c(list(x, con), args))
      got <- rawConnectionValue(con)
      close(con)
      expect_identical(got, expected, label = sprintf("%d cells a chunk, %s", cells, deparse(args)))
    }
  }
})

test_that("a big table goes to a connection in several chunks, never as one text", {
  x <- connection_table(1000)
  rlang::local_options(quorix.csv_chunk_cells = 400)  # 100 rows of 4 columns
  con <- rawConnection(raw(0), "wb")
  on.exit(close(con))
  chunks <- count_chunks(qx_write_csv(x, con))
  # one check pass over every row, then ten chunks of 100 rows
  expect_identical(chunks, 11L)
  expect_identical(rawConnectionValue(con), file_bytes(x))
})

test_that("stdout, text connections and gzfile connections are written and read back", {
  x <- connection_table()
  expected <- rawToChar(file_bytes(x))
  Encoding(expected) <- "UTF-8"
  printed <- capture.output(qx_write_csv(x, stdout()))
  expect_identical(paste0(paste(printed, collapse = "\n"), "\n"), expected)

  sink_text <- NULL
  con <- textConnection("sink_text", "w", local = TRUE)
  qx_write_csv(x, con)
  close(con)
  expect_identical(paste0(paste(sink_text, collapse = "\n"), "\n"), expected)

  gz <- tempfile(fileext = ".csv.gz")
  on.exit(unlink(gz))
  qx_write_csv(x, gzfile(gz))
  reader <- gzfile(gz, "r", encoding = "UTF-8")
  expect_identical(readLines(reader), strsplit(expected, "\n")[[1]])
  close(reader)
  skip_if_not_installed("readr")
  back <- readr::read_csv(gz, col_types = readr::cols(.default = "c"), na = character())
  expect_identical(back$note, ifelse(is.na(x$note), "", x$note))
})

test_that("an unopened connection is opened and closed; an open one is left open where it stands", {
  x <- connection_table(3)
  path <- tempfile(fileext = ".csv")
  on.exit(unlink(path))
  con <- file(path)
  qx_write_csv(x, con)
  # closed again, which in R destroys it, as write.csv() does
  expect_error(isOpen(con), "invalid connection")
  expect_identical(readBin(path, "raw", 1e5), file_bytes(x))

  con <- file(path, "wb")
  writeLines("# a comment first", con)
  qx_write_csv(x, con)
  qx_write_csv(x, con, append = TRUE)
  expect_true(isOpen(con))
  close(con)
  lines <- readLines(path, encoding = "UTF-8")
  expect_identical(lines[1], "# a comment first")
  expect_identical(length(lines), 1L + 4L + 3L)

  gz <- tempfile(fileext = ".gz")
  on.exit(unlink(gz), add = TRUE)
  con <- gzcon(file(gz, "wb"))
  qx_write_csv(x, con)
  close(con)
  expect_identical(memDecompress(readBin(gz, "raw", 1e5), "gzip"), file_bytes(x))
})

test_that("closed and read-only connections are refused before anything is written", {
  x <- connection_table(3)
  path <- tempfile(fileext = ".csv")
  on.exit(unlink(path))
  writeLines("keep", path)
  # Caught right here: R reuses a closed connection's number for the next
  # one opened, and testthat opens some to capture output.
  closed <- file(path)
  close(closed)
  err <- tryCatch(qx_write_csv(x, closed), error = identity)
  expect_s3_class(err, "quorix_error_arg")
  expect_match(conditionMessage(err), "closed")
  reader <- file(path, "r")
  expect_error(qx_write_csv(x, reader), class = "quorix_error_arg", regexp = "reading only")
  expect_snapshot(qx_write_csv(x, reader), error = TRUE,
                  transform = function(t) gsub("\"/[^\"]*\"", "<path>", t))
  close(reader)
  expect_identical(readLines(path), "keep")
  # A table the writer refuses leaves the connection untouched.
  con <- rawConnection(raw(0), "wb")
  expect_error(qx_write_csv(data.frame(a = "x,y"), con, quote = "none"), class = "quorix_error_arg")
  expect_identical(rawConnectionValue(con), raw(0))
  close(con)
})

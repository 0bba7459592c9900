# qx_read_csv() on files that quorix did not write, each against an
# independent reading: readr's example files against readr, files written by
# Python's csv module (every quoting style, both line ends, other delimiters,
# a byte-order mark) against Python's own reading of them and the values they
# were written from; and a set of files read in future workers with the
# types guessed once from the first.

# ---- readr's example files -----------------------------------------------------

test_that("readr's example tables read as readr reads them", {
  skip_if_not_installed("readr")
  files <- c("mtcars.csv", "chickens.csv", sprintf("mini-gapminder-%s.csv",
             c("africa", "americas", "asia", "europe", "oceania")))
  for (file in files) {
    path <- readr::readr_example(file)
    want <- readr::read_csv(path, show_col_types = FALSE, progress = FALSE, lazy = FALSE)
    got <- qx_read_csv(path, progress = FALSE)
    expect_s3_class(got, "data.frame")
    expect_identical(nrow(got), nrow(want), label = file)
    expect_same_columns(got, want, file)
  }
})

test_that("challenge.csv: the late doubles and dates come out right", {
  # readr guesses from the first 1000 rows, all whole numbers in `x` and NA
  # in `y`: it reads `y` as logical and loses its 1000 dates (with a parsing
  # problem each). quorix types each column from all of its values. The
  # oracle here is readr told the right types.
  skip_if_not_installed("readr")
  path <- readr::readr_example("challenge.csv")
  got <- qx_read_csv(path, progress = FALSE)
  want <- readr::read_csv(path, col_types = readr::cols(x = readr::col_double(), y = readr::col_date()),
                          progress = FALSE, lazy = FALSE)
  expect_identical(nrow(got), 2000L)
  expect_type(got$x, "double")
  expect_s3_class(got$y, "Date")
  expect_identical(sum(is.na(got$y)), 1000L)
  expect_identical(as.numeric(got$y), as.numeric(want$y))
  # The doubles of the second half have 16 to 17 digits: compared with
  # Python's correctly rounded float() where it is at hand, else with readr
  # (whose own reading of doubles is within a unit in the last place).
  late <- readLines(path)[-1][1001:2000]
  text <- sub(",.*", "", late)
  if (python_csv_available()) {
    src <- tempfile()
    writeLines(text, src)
    on.exit(unlink(src))
    hex <- system2("python3", c("-c", shQuote(paste0(
      "import sys\nfor line in open(sys.argv[1]): print(float(line).hex())")), src), stdout = TRUE)
    expect_identical(got$x[1001:2000], as.numeric(hex))
  }
  expect_equal(got$x, want$x, tolerance = 2^-52)
  expect_identical(got$x[1:1000], as.numeric(sub(",.*", "", readLines(path)[2:1001])))
})

# ---- files written by Python's csv module ----------------------------------------

# Quoting style, line end, delimiter and encoding of each file.
python_dialects <- tibble::tribble(
  ~label,                        ~quoting,           ~eol,   ~delim, ~encoding,
  "minimal quoting, CRLF",       "QUOTE_MINIMAL",    "\r\n", ",",    "utf-8",
  "minimal quoting, LF",         "QUOTE_MINIMAL",    "\n",   ",",    "utf-8",
  "every field quoted, CRLF",    "QUOTE_ALL",        "\r\n", ",",    "utf-8",
  "text quoted, numbers not",    "QUOTE_NONNUMERIC", "\r\n", ",",    "utf-8",
  "semicolons, LF",              "QUOTE_MINIMAL",    "\n",   ";",    "utf-8",
  "tabs, byte-order mark, CRLF", "QUOTE_MINIMAL",    "\r\n", "\t",   "utf-8-sig"
)

test_that("fields read exactly as Python's csv module reads them, in every dialect", {
  skip_if_no_python()
  df <- python_fixture()
  for (i in seq_len(nrow(python_dialects))) {
    d <- python_dialects[i, ]
    path <- tempfile(fileext = ".csv")
    rows <- python_write_csv(df, path, d$quoting, d$eol, d$delim, d$encoding)
    want <- python_rows_table(rows)
    # As text, nothing missing and nothing trimmed: the fields themselves.
    got <- qx_read_csv(path, delim = d$delim, col_types = strrep("c", ncol(df)), na = character(),
                       trim = FALSE, progress = FALSE)
    expect_same_columns(as.data.frame(got), want, d$label)
    unlink(path)
  }
})

test_that("Python's files read into the values they were written from", {
  skip_if_no_python()
  df <- python_fixture()
  for (i in seq_len(nrow(python_dialects))) {
    d <- python_dialects[i, ]
    path <- tempfile(fileext = ".csv")
    python_write_csv(df, path, d$quoting, d$eol, d$delim, d$encoding)
    got <- qx_read_csv(path, delim = d$delim, progress = FALSE)
    label <- d$label
    expect_identical(names(got), names(df), label = label)
    expect_identical(got$id, as.double(df$id), label = paste(label, "id"))
    # Bit for bit, the sign of zero included.
    expect_identical(got$x, df$x, label = paste(label, "x"))
    expect_identical(1 / got$x[df$x == 0], -Inf, label = paste(label, "-0"))
    expect_identical(got$day, as.Date(df$day), label = paste(label, "day"))
    expect_identical(got$flag, df$flag, label = paste(label, "flag"))
    expect_identical(got$note, df$note, label = paste(label, "note"))
    # The delimiter is found when it is not given.
    guessed <- qx_read_csv(path, progress = FALSE)
    expect_identical(names(guessed), names(df), label = paste(label, "guessed delimiter"))
    expect_identical(guessed$note, df$note, label = paste(label, "guessed delimiter"))
    unlink(path)
  }
})

test_that("n_max counts records, not lines: quoted line ends stay inside their fields", {
  skip_if_no_python()
  df <- python_fixture()
  path <- tempfile(fileext = ".csv")
  on.exit(unlink(path))
  python_write_csv(df, path, "QUOTE_MINIMAL", "\r\n", ",", "utf-8")
  whole <- qx_read_csv(path, col_types = strrep("c", ncol(df)), na = character(), trim = FALSE,
                       progress = FALSE)
  # Quoted line ends are inside fields: rows are counted as records.
  part <- qx_read_csv(path, col_types = strrep("c", ncol(df)), na = character(), trim = FALSE,
                      n_max = 7, progress = FALSE)
  expect_identical(nrow(part), 7L)
  expect_same_columns(as.data.frame(part), as.data.frame(whole)[1:7, ], "n_max = 7")
})

# ---- many files, the types guessed once ------------------------------------------

test_that("files read in future workers with the first file's types agree with readr", {
  skip_if_not_installed("future")
  skip_if_not_installed("future.apply")
  skip_if_not_installed("readr")
  dir <- tempfile("qx-read-future-")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE), add = TRUE)
  # Alone, the second file's codes would be numbers and the third file's
  # scores (all missing) logical: under the first file's types they are not.
  parts <- list(
    data.frame(code = c("A1", "B2", "C3"), score = c(1.5, 0.1, 2 / 3),
               day = as.Date(c("2026-01-01", "2026-02-01", "2026-03-01")), stringsAsFactors = FALSE),
    data.frame(code = c("12", "13"), score = c(1e-300, -4), day = as.Date(c("1970-01-01", NA)),
               stringsAsFactors = FALSE),
    data.frame(code = c("Z9", NA), score = c(NA_real_, NA_real_),
               day = as.Date(c("1900-03-01", "2100-12-31")), stringsAsFactors = FALSE)
  )
  files <- file.path(dir, sprintf("part-%d.csv", seq_along(parts)))
  for (i in seq_along(parts)) readr::write_csv(parts[[i]], files[i])

  coltypes <- qx_col_types(qx_read_csv(files[1], progress = FALSE))
  expect_identical(coltypes, c(code = "character", score = "double", day = "date"))
  read_all <- function() {
    future.apply::future_lapply(files, function(path, coltypes) {
      quorix::qx_read_csv(path, col_types = coltypes, progress = FALSE)
    }, coltypes = coltypes)
  }
  old_plan <- future::plan(future::sequential)
  on.exit(future::plan(old_plan), add = TRUE)
  sequential <- read_all()
  for (i in seq_along(files)) {
    got <- sequential[[i]]
    expect_identical(qx_col_types(got), coltypes, label = files[i])
    want <- readr::read_csv(files[i], col_types = qx_col_types_readr(coltypes), progress = FALSE,
                            lazy = FALSE)
    expect_same_columns(as.data.frame(got), as.data.frame(want), basename(files[i]))
  }
  together <- do.call(rbind, lapply(sequential, as.data.frame))
  expect_identical(together$score, unlist(lapply(parts, `[[`, "score")))

  skip_on_cran()
  future::plan(future::multisession, workers = 2)
  expect_identical(read_all(), sequential)
})

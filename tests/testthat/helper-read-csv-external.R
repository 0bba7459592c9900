# Files for the CSV reader that quorix did not write: CSV written by Python's
# csv module, with Python's own reading of the same file as the oracle.
# Values cross between R and Python as hexadecimal UTF-8 (and doubles as C99
# hexadecimal floats), so that no JSON or CSV code of either side stands
# between the two.

python_csv_available <- function() {
  nzchar(Sys.which("python3")) &&
    identical(suppressWarnings(system2("python3", c("-c", shQuote("import csv, sys")),
                                       stdout = FALSE, stderr = FALSE)), 0L)
}

skip_if_no_python <- function() {
  skip_if_not(python_csv_available(), "python3 with its csv module is not available")
}

# Writes the rows it reads (one line per row, fields "<tag><hex>" separated
# by tabs: s text, f double as float.hex(), i integer, b boolean, n None) with
# csv.writer, then reads the file back with csv.reader and writes each row's
# fields as "x<hex of UTF-8>" separated by tabs.
PYTHON_CSV_SCRIPT <- r"(
import csv, sys
src, path, back, quoting, eol, delim, encoding = sys.argv[1:8]
eol, delim = (s.encode("ascii").decode("unicode_escape") for s in (eol, delim))
def value(field):
    tag, text = field[0], field[1:]
    if tag == "n": return None
    if tag == "f": return float.fromhex(text)
    if tag == "i": return int(text)
    if tag == "b": return text == "1"
    return bytes.fromhex(text).decode("utf-8")
with open(src, encoding="ascii") as f:
    rows = [[value(x) for x in line.rstrip("\n").split("\t")] for line in f]
with open(path, "w", newline="", encoding=encoding) as f:
    csv.writer(f, quoting=getattr(csv, quoting), lineterminator=eol, delimiter=delim).writerows(rows)
with open(path, newline="", encoding=encoding) as f, open(back, "w", encoding="ascii") as out:
    for row in csv.reader(f, delimiter=delim):
        out.write("\t".join("x" + x.encode("utf-8").hex() for x in row) + "\n")
)"

utf8_hex <- function(x) {
  vapply(enc2utf8(x), function(s) paste(as.character(charToRaw(s)), collapse = ""), "",
         USE.NAMES = FALSE)
}

hex_utf8 <- function(h) {
  vapply(h, function(x) {
    if (!nzchar(x)) return("")
    bytes <- as.raw(strtoi(substring(x, seq(1, nchar(x), 2), seq(2, nchar(x), 2)), 16L))
    s <- rawToChar(bytes)
    Encoding(s) <- "UTF-8"
    s
  }, "", USE.NAMES = FALSE)
}

# Writes data frame `df` (header, then rows) to `path` with Python's csv
# module and returns Python's reading of the file: a list of rows, each a
# character vector of fields, the header first.
python_write_csv <- function(df, path, quoting = "QUOTE_MINIMAL", eol = "\r\n", delim = ",",
                             encoding = "utf-8") {
  tagged <- lapply(df, function(col) {
    out <- if (is.logical(col)) paste0("b", as.integer(col))
      else if (is.integer(col)) paste0("i", col)
      else if (is.double(col)) paste0("f", sprintf("%a", col))
      else paste0("s", utf8_hex(col))
    out[is.na(col)] <- "n"
    out
  })
  lines <- c(paste0("s", utf8_hex(names(df)), collapse = "\t"),
             do.call(paste, c(tagged, sep = "\t")))
  src <- tempfile(fileext = ".tsv")
  back <- tempfile(fileext = ".tsv")
  script <- tempfile(fileext = ".py")
  on.exit(unlink(c(src, back, script)))
  writeLines(lines, src)
  writeLines(PYTHON_CSV_SCRIPT, script)
  # Line ends and delimiters cross the shell as backslash escapes.
  escape <- function(s) gsub("\t", "\\\\t", gsub("\n", "\\\\n", gsub("\r", "\\\\r", s)))
  status <- system2("python3", c(script, src, path, back, quoting, shQuote(escape(eol)), shQuote(escape(delim)),
                                 encoding))
  if (!identical(status, 0L)) stop("python3 failed to write ", path)
  lapply(strsplit(readLines(back), "\t", fixed = TRUE), function(fields) {
    hex_utf8(substring(fields, 2))
  })
}

# Python's rows as a data frame of text, the first row giving the names.
python_rows_table <- function(rows) {
  body <- do.call(rbind, rows[-1])
  out <- as.data.frame(body, stringsAsFactors = FALSE)
  names(out) <- rows[[1]]
  out
}

# A table whose every column is hard for a CSV reader somewhere: doubles that
# need all 17 digits, the extremes and subnormals; text with the delimiters,
# quotes, line ends of both kinds, tabs and characters beyond ASCII; text
# with white space at its ends (kept apart: readers may trim it).
python_fixture <- function() {
  x <- c(0.1, 1 / 3, 2 / 3, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
         123456789012345678, 9007199254740993, -0.0, 1e23, 8.41e21, 0.30000000000000004,
         4.35679e-310, 1e-5, 123.456, -2.5e-7)
  n <- length(x)
  note <- c("plain", "comma, inside", "quote \" inside", "\"starts with a quote",
            "ends with a quote\"", "two\nlines", "crlf\r\ninside", "caf\u00e9 \u65e5\u672c \U0001F600",
            "semi;colon", "tab\tinside", "\"\"", "x\"\"y", "line end\n", "NA here", "#hash", "\u00a0nbsp")
  spaced <- rep(c(" padded ", "trailing ", "  two", "\tatab"), length.out = n)
  data.frame(
    id = seq_len(n),
    x = x,
    day = format(as.Date("1999-12-31") + seq(-400, by = 397, length.out = n)),
    flag = rep(c(TRUE, FALSE), length.out = n),
    note = note,
    spaced = spaced,
    stringsAsFactors = FALSE
  )
}

# Every column of `got` identical to the one of `want`, by name, with
# attributes (row names, readr's col_spec, a tibble's class) set aside.
expect_same_columns <- function(got, want, label) {
  expect_identical(names(got), names(want), label = paste(label, "names"))
  for (name in intersect(names(got), names(want))) {
    expect_identical(class(got[[name]]), class(want[[name]]), label = paste(label, name, "class"))
    a <- got[[name]]
    b <- want[[name]]
    attributes(a) <- NULL
    attributes(b) <- NULL
    expect_identical(a, b, label = paste(label, name))
  }
}

#' Read a CSV file into exact, typed columns
#'
#' Reads delimited text (a file, a gzip file, several files, or literal text)
#' straight into typed columns, with the same types, rules and numbers as
#' [qx_type_convert()]: doubles correctly rounded, ISO-8601 dates and
#' date-times exact, whole numbers beyond 2^53 as `bit64::integer64`, zip
#' codes with leading zeros kept as text. The text of a cell becomes an R
#' string only in text columns.
#'
#' @section The text:
#' Fields are separated by `delim`; a record ends at LF, CRLF or CR. A field
#' that begins with `quote` runs to the next quote that is not doubled and may
#' hold the delimiter, line ends and quotes (written twice). An unquoted
#' field that is one of `na` is missing (an empty field is `NA` under the
#' default `na`); a quoted field never is: `""` is the empty string and
#' `"NA"` is the text `NA`, so text written by [qx_write_csv()] reads back as
#' it was. With `trim = TRUE` the white space around an unquoted field is
#' dropped; a quoted field keeps it. A UTF-8 byte order mark is skipped. With
#' `comment`, a line that begins with it is skipped and, outside quotes, the
#' rest of a line from it is dropped.
#'
#' `delim = NULL` picks the delimiter among `","`, `";"`, tab and `"|"`:
#' the one under which records read at four places of the file (the start
#' and three later places) most consistently have the same number of fields,
#' more than one; `","` when none does.
#'
#' @section Types:
#' Each column's type is guessed as [qx_type_convert()] guesses it, over the
#' whole file: a first guess from rows read at up to eight places spread over
#' the file (start, middle, end), then one pass reads every value. When a
#' later value does not read as its column's type, the column is bumped to
#' the next type of the guess order that reads it and only that column is
#' read again, so a double or a text late in a file is never lost. A column
#' without a present value is logical `NA`. `col_types` forces types, as in
#' [qx_type_convert()] (names, positions, readr's codes, [qx_col()] formats
#' and zones); `"skip"` (`"_"`, `"-"`) leaves a column out without reading
#' it. `qx_col_types()` of the result can be passed as `col_types` of the
#' next file.
#'
#' @section Rows and problems:
#' A record with fewer fields than the header is filled with `NA`, one with
#' more loses the extra fields; both are reported. `bad_rows = "error"`
#' stops at the first such record, naming its line; `"skip"` drops it and
#' reports it. A quoted field that never ends is an error naming the line it
#' starts on. Values that fail a forced type are `NA` and reported.
#' Everything reported is listed by [qx_problems()] on the result (columns
#' `row`, `line` (the line of the file the record starts on), `column`,
#' `expected`, `text`, and `file` when several files were read), with one
#' warning per call.
#'
#' @param file A path (`~` is expanded; a gzip file is read through zlib,
#'   without a temporary file), several paths (read with the column types of the
#'   first and bound, see `id`), or literal text marked with [I()] (lines
#'   joined by `"\n"`).
#' @param delim The delimiter, one byte; `NULL` (the default) to sniff it.
#' @param quote The quote byte, or `""` for none.
#' @param col_names `TRUE` to read names from the first record (empty and
#'   repeated names are made unique as readr does: `"a...1"`, `"...3"`),
#'   `FALSE` for `X1`, `X2`, ..., or the names as a character vector, one per
#'   column.
#' @param col_types `NULL` to guess every column, or types as in
#'   [qx_type_convert()], readr's `cols()` included. A factor column is read
#'   as text (quoted fields as written) and matched to its levels; a value
#'   outside given levels is a problem that names its row (its line is not
#'   kept).
#' @param col_select `NULL` for every column, or the columns to read by name
#'   or position, in the order of the result.
#' @param na,trim,guess_integer,big_integer As in [qx_type_convert()].
#' @param locale A [qx_locale()]: marks, zone, formats, and `encoding`.
#' @param skip Lines to skip before the header (or the first record).
#' @param n_max The most rows to read.
#' @param comment `""` for none, or the byte that starts a comment.
#' @param skip_empty_rows `TRUE` to skip empty lines; `FALSE` reads each as a
#'   row of `NA`.
#' @param bad_rows What a record with the wrong number of fields does:
#'   `"problem"` (the default), `"error"` or `"skip"`.
#' @param id `NULL`, or the name of a first column holding each row's file.
#' @param output The class of the result: `"data.frame"`, `"tibble"` or
#'   `"data.table"`.
#' @param progress Accepted for compatibility; the reader shows no progress.
#' @param verbose `TRUE` to print the columns' types with [message()].
#' @return A data frame (or tibble, or data.table) with the columns read;
#'   `qx_col_types()` gives their types.
#' @seealso [qx_write_csv()], [qx_type_convert()], [qx_problems()].
#' @export
#' @examples
#' path <- tempfile(fileext = ".csv")
#' qx_write_csv(data.frame(id = c(1, 2), day = as.Date(c("2026-01-02", NA)),
#'                         note = c("NA", "a, \"quoted\" text")), path)
#' out <- qx_read_csv(path, verbose = TRUE)
#' str(out)
#' qx_read_csv(I("x;y\n1;2\n3"), col_types = "dc")
#' qx_problems(suppressWarnings(qx_read_csv(I("x,y\n1,2\n3"))))
qx_read_csv <- function(file, delim = NULL, quote = "\"", col_names = TRUE, col_types = NULL,
                        col_select = NULL, na = c("", "NA"), trim = TRUE, guess_integer = FALSE,
                        big_integer = c("integer64", "double", "character"), locale = qx_locale(),
                        skip = 0, n_max = Inf, comment = "", skip_empty_rows = TRUE,
                        bad_rows = c("problem", "error", "skip"), id = NULL,
                        output = c("data.frame", "tibble", "data.table"), progress = interactive(),
                        verbose = FALSE) {
  call <- environment()
  sources <- read_sources(file, call)
  if (!is.null(delim)) check_byte(delim, "delim", call)
  check_byte(quote, "quote", call, empty = TRUE)
  check_byte(comment, "comment", call, empty = TRUE)
  if (!is.null(delim) && (delim %in% c(quote, comment, "\n", "\r"))) {
    abort_arg("`delim` must differ from `quote`, `comment` and the line ends.", call)
  }
  check_na_strings(na)
  check_flag(trim)
  check_flag(guess_integer)
  check_flag(skip_empty_rows)
  check_flag(progress)
  check_flag(verbose)
  check_count(skip, "skip", call)
  check_count(n_max, "n_max", call, infinite = TRUE)
  if (identical(big_integer, eval(formals()$big_integer))) big_integer <- big_integer[[1]]
  check_single_string(big_integer)
  bad_rows <- rlang::arg_match(bad_rows, error_call = call)
  output <- rlang::arg_match(output, error_call = call)
  if (!is.null(id)) check_single_string(id)
  locale <- resolve_locale(locale)
  encoding <- if (is.null(locale$encoding)) "UTF-8" else locale$encoding
  native_encoding <- if (encoding %in% c("UTF-8", "latin1")) encoding else "native"
  if (identical(big_integer, "integer64") && !requireNamespace("bit64", quietly = TRUE)) {
    big_integer <- "character"
  }

  dialect <- list(quote = quote, comment = comment, header = isTRUE(col_names), skip = as.integer(skip),
                  encoding = native_encoding)
  head <- .External(quorix_ext_read_csv, call, sources[[1]],
                    c(list(op = "header", delim = if (is.null(delim)) "" else delim), dialect))
  m <- as.integer(head$columns)
  names <- read_names(col_names, head$names, m, encoding, call)
  shell <- structure(rep(list(character()), m), names = names, class = "data.frame",
                     row.names = integer())
  forced <- check_col_types(col_types, shell, COLUMN_TYPES, COLUMN_CODES)
  selected <- read_selection(col_select, names, call)
  forced[-selected] <- "skip"
  if ("integer64" %in% forced) check_installed("bit64", "to make integer64 columns", call)
  own <- column_formats_and_zones(attr(forced, "options"))
  options <- c(dialect, list(op = "read", delim = head$delim, n_max = as.double(n_max),
                             skip_empty_rows = skip_empty_rows, bad_rows = bad_rows,
                             col_types = native_column_types(forced), col_format = own$format,
                             col_tz = own$tz, na = na, trim = trim, guess_integer = guess_integer,
                             decimal_mark = locale$decimal_mark, grouping_mark = locale$grouping_mark,
                             number_grouping_mark = number_grouping_mark(locale),
                             big_integer = big_integer, tz = locale$tz,
                             date_format = locale$date_format, datetime_format = locale$datetime_format,
                             date_names = locale$date_names))

  parts <- vector("list", length(sources))
  for (k in seq_along(sources)) {
    if (k == 2L) {
      # One set of types for every file: those the first file took.
      options$col_types[options$col_types != "skip"] <- parts[[1]]$types
    }
    if (k > 1L) read_check_width(sources[[k]], options, m, call)
    parts[[k]] <- .External(quorix_ext_read_csv, call, sources[[k]], options)
  }
  kept <- which(forced != "skip")
  types <- parts[[1]]$types
  columns <- if (length(parts) == 1L) parts[[1]]$values else bind_parts(parts, length(kept))
  if (encoding != native_encoding) columns <- lapply(columns, recode_text, encoding)
  factors <- read_factors(columns, kept, forced, names, parts, file)
  columns <- factors$columns
  types[factors$made] <- "factor"
  names(columns) <- names[kept]
  names(types) <- names[kept]
  # col_select gives the order of the result.
  order <- match(selected[selected %in% kept], kept)
  columns <- columns[order]
  types <- types[order]
  rows <- sum(vapply(parts, function(p) p$rows, 0))
  if (!is.null(id)) {
    labels <- if (inherits(file, "AsIs")) "text" else as.character(file)
    counts <- vapply(parts, function(p) p$rows, 0)
    columns <- c(stats::setNames(list(rep(labels, counts)), id), columns)
  }
  out <- structure(columns, names = names(columns), class = "data.frame",
                   row.names = .set_row_names(as.integer(rows)))
  attr(out, "col_types") <- types
  if (verbose) message(sub("^qx_type_convert", "qx_read_csv", format_col_types(types)))
  problems <- rbind(read_problems(parts, names, forced, own, locale, file), factors$problems)
  out <- read_output(out, output, call)
  report_read_problems(out, problems, call)
}

# ---- factors ------------------------------------------------------------------------

# The types the native reader reads the columns as: a factor column is read
# as text (under `na` and `trim`, a quoted field kept as written), then
# matched to its levels by factor_column(), the rule qx_type_convert() uses.
native_column_types <- function(forced) {
  types <- unname(forced)
  types[types == "factor"] <- "character"
  types
}

# The factor columns of `columns` (the kept columns, in file order) made
# from their text, with a problem for each value outside given levels: its
# row, the column and the text (the line is not known here).
read_factors <- function(columns, kept, forced, names, parts, file) {
  made <- which(forced[kept] == "factor")
  problems <- NULL
  options <- attr(forced, "options")
  for (k in made) {
    j <- kept[k]
    col <- options[[j]]
    if (is.null(col)) col <- new_qx_factor_col()
    text <- columns[[k]]
    got <- factor_column(text, col, character(0), FALSE)
    columns[[k]] <- got$value
    if (length(got$failed) > 0L) {
      found <- data.frame(row = got$failed, line = NA_real_, column = names[j],
                          expected = "a value in the levels", text = text[got$failed], stringsAsFactors = FALSE)
      if (length(parts) > 1L) {
        ends <- cumsum(vapply(parts, function(p) p$rows, 0))
        found$file <- as.character(file)[findInterval(got$failed - 1, ends) + 1L]
      }
      problems <- rbind(problems, found)
    }
  }
  list(columns = columns, made = made, problems = problems)
}

# ---- inputs and arguments ----------------------------------------------------------

# What each input is natively: a path (expanded, in the native encoding) or
# the bytes of literal text.
read_sources <- function(file, call) {
  if (inherits(file, "AsIs")) {
    if (!is.character(file)) abort_must("file", "a path or text marked with I()", file, call)
    text <- enc2utf8(paste(unclass(file), collapse = "\n"))
    return(list(charToRaw(text)))
  }
  if (!is_plain(file, is.character) || length(file) == 0L || anyNA(file)) {
    abort_must("file", "one or more paths, or text marked with I()", file, call)
  }
  paths <- path.expand(file)
  missing <- paths[!file.exists(paths)]
  if (length(missing) > 0L) {
    rlang::abort(sprintf("`file` \"%s\" does not exist.", missing[1]),
                 class = c("quorix_error_io", "quorix_error"), call = call)
  }
  lapply(enc2native(paths), identity)
}

# One byte (or "" where `empty`).
check_byte <- function(x, arg, call, empty = FALSE) {
  if (!is_plain(x, is.character) || length(x) != 1L || is.na(x) ||
      nchar(x, type = "bytes") > 1L || (!empty && nchar(x, type = "bytes") != 1L)) {
    must <- if (empty) "a single byte or \"\"" else "a single byte"
    abort_arg(sprintf("`%s` must be %s, not %s.", arg, must, describe_scalar(x)), call)
  }
}

# A whole number >= 0 (or Inf where `infinite`).
check_count <- function(x, arg, call, infinite = FALSE) {
  ok <- is_plain_number(x) && length(x) == 1L && !is.na(x) && x >= 0 &&
    (is.finite(x) && x == floor(x) && x <= .Machine$integer.max || (infinite && x == Inf))
  if (!ok) {
    must <- if (infinite) "a whole number >= 0 or Inf" else "a whole number >= 0"
    abort_arg(sprintf("`%s` must be %s, not %s.", arg, must, describe_scalar(x)), call)
  }
}

# The names of the m columns: the header's made unique, X1..Xm, or the
# user's.
read_names <- function(col_names, header, m, encoding, call) {
  if (isTRUE(col_names)) {
    if (!encoding %in% c("UTF-8", "latin1")) header <- recode_text(header, encoding)
    return(unique_names(header))
  }
  if (isFALSE(col_names)) return(paste0("X", seq_len(m)))
  if (!is_plain(col_names, is.character) || anyNA(col_names)) {
    abort_must("col_names", "TRUE, FALSE or a character vector", col_names, call)
  }
  if (length(col_names) != m) {
    abort_arg(sprintf("`col_names` must name every column of the file (%d), not %d.", m,
                      length(col_names)), call)
  }
  unique_names(col_names)
}

# Names made unique as readr makes them (vctrs' "unique" repair): a suffix
# "...<position>" that a name already carries goes, then every empty name
# and every name given twice gets "...<its position>".
unique_names <- function(x) {
  x <- sub("[.][.][.][0-9]+$", "", enc2utf8(x))
  x[is.na(x)] <- ""
  fix <- x == "" | x %in% x[duplicated(x)]
  x[fix] <- paste0(x[fix], "...", which(fix))
  x
}

# The positions of the columns read, in the order asked.
read_selection <- function(col_select, names, call) {
  if (is.null(col_select)) return(seq_along(names))
  if (is_plain(col_select, is.character) && !anyNA(col_select)) {
    at <- match(col_select, names)
    if (anyNA(at)) {
      abort_arg(sprintf("`col_select` names column `%s`, which the file does not have.",
                        col_select[is.na(at)][1]), call)
    }
    return(unique(at))
  }
  if (is_plain_number(col_select) && !anyNA(col_select) && all(col_select == floor(col_select))) {
    bad <- col_select[col_select < 1 | col_select > length(names)]
    if (length(bad) > 0L) {
      abort_arg(sprintf("`col_select` has position %s, but the file has %d columns.", bad[1],
                        length(names)), call)
    }
    return(unique(as.integer(col_select)))
  }
  abort_must("col_select", "NULL, column names or positions", col_select, call)
}

# A later file of a multi-file read must be as wide as the first.
read_check_width <- function(source, options, m, call) {
  head <- .External(quorix_ext_read_csv, call, source, c(options[c("quote", "comment", "header", "skip",
                                                                   "encoding", "delim")],
                                                         list(op = "header")))
  if (head$columns != m) {
    rlang::abort(sprintf("`file` \"%s\" has %d columns, not %d as the first file.", source,
                         as.integer(head$columns), m),
                 class = c("quorix_error_io", "quorix_error"), call = call)
  }
}

# Text of an encoding R does not mark, read as native strings, made UTF-8.
recode_text <- function(x, encoding) {
  if (!is.character(x)) return(x)
  out <- iconv(x, from = encoding, to = "UTF-8")
  attributes(out) <- attributes(x)
  out
}

# The columns of several reads bound, each keeping the first's class and zone.
bind_parts <- function(parts, n) {
  lapply(seq_len(n), function(j) {
    pieces <- lapply(parts, function(p) p$values[[j]])
    keep <- attributes(pieces[[1]])
    out <- unlist(lapply(pieces, unclass), use.names = FALSE)
    attributes(out) <- keep
    out
  })
}

# ---- the result ---------------------------------------------------------------------

# The result in the class asked for; a data.table made in place, with its
# spare column slots.
read_output <- function(out, output, call) {
  if (output == "tibble") {
    check_installed("tibble", "for `output = \"tibble\"`", call)
    return(tibble::new_tibble(unclass_df(out), nrow = .row_names_info(out, 2L)))
  }
  if (output == "data.table") {
    check_installed("data.table", "for `output = \"data.table\"`", call)
    data.table::setDT(out)
  }
  out
}

unclass_df <- function(x) {
  types <- attr(x, "col_types", exact = TRUE)
  out <- unclass(x)
  attr(out, "row.names") <- NULL
  attr(out, "col_types") <- types
  out
}

# The problems of every file as one table: records first by line, then
# values, with what each should have been.
read_problems <- function(parts, names, forced, own, locale, file) {
  tables <- lapply(seq_along(parts), function(k) {
    p <- parts[[k]]$problems
    if (length(p$row) == 0L) return(NULL)
    record <- p$column == 0L
    column <- ifelse(record, NA_character_, names[pmax(p$column, 1L)])
    expected <- character(length(p$row))
    expected[record] <- count_columns(length(names))
    types <- parts[[k]]$types
    kept <- which(forced != "skip")
    for (i in which(!record)) {
      j <- p$column[i]
      type <- types[match(j, kept)]
      expected[i] <- column_expected(type, forced[j], own$format[j], own$tz[j], locale)
    }
    text <- p$text
    text[record] <- count_columns(p$fields[record])
    out <- data.frame(row = p$row, line = p$line, column = column, expected = expected,
                      text = text, stringsAsFactors = FALSE)
    if (length(parts) > 1L) out$file <- as.character(file)[k]
    out[order(out$line, is.na(out$column)), , drop = FALSE]
  })
  out <- do.call(rbind, tables)
  if (!is.null(out)) row.names(out) <- NULL
  out
}

# "1 column", "3 columns".
count_columns <- function(n) paste(formatC(n, format = "d", big.mark = ","), ifelse(n == 1, "column", "columns"))

report_read_problems <- function(out, problems, call) {
  if (is.null(problems) || nrow(problems) == 0L) return(out)
  out <- set_problems(out, problems)
  shown <- seq_len(min(nrow(problems), PROBLEMS_SHOWN))
  where <- ifelse(is.na(problems$line[shown]),
                  paste("row", formatC(problems$row[shown], format = "d", big.mark = ",")),
                  paste("line", formatC(problems$line[shown], format = "d", big.mark = ",")))
  lines <- sprintf("  %s%s: %s, not %s", where,
                   ifelse(is.na(problems$column[shown]), "", paste0(" `", problems$column[shown], "`")),
                   ifelse(is.na(problems$column[shown]), problems$text[shown],
                          encodeString(problems$text[shown], quote = "\"")),
                   problems$expected[shown])
  more <- if (nrow(problems) > PROBLEMS_SHOWN) {
    sprintf("  ... and %s more", format_count(nrow(problems) - PROBLEMS_SHOWN))
  }
  n <- nrow(problems)
  warn_parse(paste(c(
    sprintf("%s found reading `file`:", if (n == 1) "1 problem" else paste(format_count(n), "problems")),
    lines, more, "Use qx_problems() on the result to see them all."
  ), collapse = "\n"), call)
  out
}

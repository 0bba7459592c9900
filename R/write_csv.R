#' Write a table as exact CSV text
#'
#' Writes a data frame (a plain data frame, a tibble or a data.table) as CSV
#' text whose values read back exactly: every double as its shortest
#' round-trip text, every date-time as the shortest ISO-8601 text that reads
#' back to the same instant, text as stored. `qx_write_csv()` writes a file;
#' `qx_format_csv()` returns the text as one string.
#'
#' @section Columns:
#' * double: the shortest text that reads back to the same double, as
#'   [qx_format_double()] writes it (`"0.1"`, `"1e+21"`, `"5e-324"`); `NaN`,
#'   `Inf` and `-Inf` as those words, which [qx_type_convert()], readr and
#'   `data.table::fread()` read back. `digits` asks for fixed decimals.
#' * integer: its digits; logical: `TRUE` or `FALSE`.
#' * character: its text in UTF-8 (latin1 text translated; UTF-8, `"bytes"`
#'   and native text in a UTF-8 session as stored when they are valid UTF-8);
#'   factor: its labels, written as text. Text, factor levels and names that
#'   are not valid UTF-8 (latin1 bytes not marked latin1, `"bytes"` of
#'   another encoding) are refused, naming the column and row, so that the
#'   file is all UTF-8.
#' * `Date`: ISO-8601 `YYYY-MM-DD`, with a sign and six or more digits for
#'   years outside 0 to 9999, exactly as [qx_format_date()] writes it
#'   (fractional days are rounded down to their day).
#' * `POSIXct`: the instant as local time in `locale$tz` with its offset,
#'   `YYYY-MM-DDThh:mm:ss.fff+hh:mm`, or `YYYY-MM-DDThh:mm:ss.fffZ` when
#'   `locale$tz` is UTC (the default), with the shortest fraction that reads
#'   back to the same double (as [qx_format_datetime()] writes by default), or
#'   fixed fraction digits with `digits`. The column's own display time zone
#'   does not matter: with the offset the text names the instant exactly and
#'   unambiguously in any zone.
#' * `hms` (times of day, from the hms package or [qx_parse_time()]):
#'   `hh:mm:ss` with the shortest fraction that reads back to the same
#'   double, as [qx_parse_time()] and [qx_type_convert()] read it
#'   (`"08:30:00.125"`). A duration beyond a day or below zero is written as
#'   hms prints it (`"25:00:00"`, `"-01:30:00"`), which those readers refuse
#'   as a time of day; `NaN` and infinities are written as `na`. `digits`
#'   does not apply.
#' * `integer64` (bit64): its exact digits; another `difftime`: its numbers
#'   in its own units.
#' * A date or date-time column given a [qx_col()] in `col_types` is written
#'   with that column's own `format` (as [qx_format_date()] and
#'   [qx_format_datetime()] write it, in `locale$date_names`) and, for a
#'   date-time, in its own `tz`; the same `col_types` reads the text back
#'   with [qx_type_convert()] (a format that [qx_col()] takes is one the
#'   readers read, so `%Z`, which is written only, is not among them). A
#'   value in a format is a text field, quoted when its text needs it (see
#'   Quoting).
#'
#' `NA` of every type is written as `na`, except in a table of one column
#' with the default `na = ""`, where it is written `NA`: an empty line would
#' be skipped by readers and the row lost. Any other column (a list, raw or
#' complex vector, a matrix or data frame column, another class) is refused
#' before anything is written. Numbers are always written with a `"."`
#' decimal mark, whatever `locale$decimal_mark`: the text is meant to be read
#' back exactly, and a decimal comma would collide with the delimiter.
#'
#' @section Quoting:
#' With `quote = "needed"` a text field (character, factor or column name) is
#' put in double quotes when it would not read back otherwise: when it holds
#' the delimiter, a double quote, a carriage return or a line feed (RFC 4180),
#' when it equals the text of `NA` (so the empty string is `""` under the
#' default `na = ""`), when it is `"NA"` (which readers take for a missing
#' value by default), when it begins or ends with a space or tab (which
#' readers trim), or when it is empty in a one-column table (readers skip
#' empty lines). A quote inside a quoted field is doubled. `quote = "all"`
#' quotes every text field. Numbers, dates, logicals and `NA` are never
#' quoted.
#'
#' Readers differ on quoted `"NA"`: `data.table::fread()` reads it as text,
#' while `readr::read_csv()` and [utils::read.csv()] read it as missing under
#' their default `na` (readr keeps it as text with `na = ""`). [utils::read.csv()]
#' also skips a line holding only `""` (an empty string in a one-column table)
#' unless `blank.lines.skip = FALSE`.
#'
#' `quote = "none"` never quotes, and refuses (before anything is written,
#' naming the column and row) a field that could not read back unquoted: one
#' that holds the delimiter, a double quote, CR or LF, one equal to the text
#' of `NA`, or an empty field alone on its line. Text `"NA"` and text with
#' white space at its ends are written as they are, and read back only with
#' readers told not to take `"NA"` for missing or not to trim.
#'
#' @section Files:
#' The file is written in chunks of rows, each formatted into a fixed buffer
#' of a few MiB and written out, so memory does not grow with the table. A
#' `file` ending in `.gz` is written as one gzip stream. Every text field is
#' checked before the file is opened, so an error about a value (text that
#' is not UTF-8, a field `quote = "none"` cannot write) leaves `file` as it
#' was. Every write and the closing of the file are checked: a failure (a
#' full disk) is an error naming `file`.
#'
#' A symbolic link is followed: the text goes to the file it finally names,
#' and the link stays a link. A new file, or a regular file with one link, is
#' replaced whole: the text goes to a temporary file beside it, given the old
#' file's permissions, which is renamed over it when complete, so an
#' interrupted or failed write leaves the old file as it was and no partial
#' file behind. (A new file gets the permissions the umask allows.) Other
#' targets are written into, keeping the file itself: a regular file with
#' more than one hard link (every name sees the new text) or in a folder
#' where no file may be created is emptied and written in place; a FIFO or a
#' device (`/dev/stdout`, `/dev/null`) is opened and written as a stream,
#' waiting for a FIFO's reader. An interrupted or failed write in place can
#' leave part of the text.
#'
#' With `append = TRUE` the rows are written at the end of `file` (created if
#' absent), after a line end when the file's text does not end with one, so
#' the first new row does not continue its last line. Appended rows get no
#' header unless `col_names = TRUE`, and no byte-order mark. An interrupted or
#' failed append can leave part of the rows.
#'
#' @section Connections:
#' `file` may be a connection: [stdout()], a [rawConnection()], a [gzfile()]
#' or [gzcon()], a [file()], a [textConnection()]. The text is written a chunk
#' of rows at a time (each made in memory, as `qx_format_csv()` makes it, and
#' handed to the connection), so memory does not grow with the table. A
#' binary connection gets the UTF-8 bytes; a text connection gets the text
#' as [cat()] writes it. A connection that is not open is opened (`"wb"`),
#' written and closed, as `readr::write_csv()` and [utils::write.csv()] do;
#' an open one is written from where it stands and left open. A closed
#' connection, or one open for reading only, is an error of class
#' `quorix_error_arg`; a failed write one of class `quorix_error_io`.
#' `append` only decides whether the column names are written by default:
#' where the text goes is the connection's own business. There is no atomic
#' replacement: what was written before a failure stays written.
#'
#' @param x A data frame, tibble or data.table.
#' @param file The path of the file to write; a name ending in `.gz` is
#'   compressed with gzip. Or a connection (see Connections).
#' @param delim The field delimiter (`","` by default): a single ASCII
#'   character that no unquoted value is written with, such as `","`, `";"`,
#'   `"\t"`, `"|"` or `" "`. Letters, digits, `"."`, `"-"`, `"+"` and `":"`
#'   (which numbers, dates and date-times are written with), the double quote,
#'   CR and LF are refused.
#' @param na The text of missing values (`""` by default; `NA` in a table of
#'   one column, see Columns). It must not hold the delimiter, a double quote,
#'   CR or LF, and must not read as a number, logical, date, date-time or
#'   time of day (`"-999"`, `"NaN"`, `"TRUE"`, `"2024-01-01"`, `"12:00"` are
#'   refused), or a value and `NA` could be written alike. Text equal to `na` is quoted.
#' @param quote When text fields are quoted: `"needed"` (the default), `"all"`
#'   or `"none"` (see Quoting).
#' @param col_names `TRUE` to write the column names as the first line;
#'   `FALSE` not to. By default, `TRUE` unless appending.
#' @param append `TRUE` to add the rows to the end of `file` (see Files).
#' @param eol The end of each line: `"\n"` (the default), `"\r\n"` or
#'   `"\r"`.
#' @param digits `NULL` (the default) for exact text. Otherwise fixed
#'   decimals: a single whole number from 0 to 1074 for every double column, or
#'   a named integer vector giving the decimals of some double and `POSIXct`
#'   columns by name (0 to 9 for a date-time: fraction digits, rounded half
#'   up). Fixed decimals of doubles are rounded from the exact binary value,
#'   half to even.
#' @param locale A [qx_locale()]. Its `tz` is the zone date-times are written
#'   in (with their offset); dates are ISO-8601 and the decimal mark `"."`
#'   whatever the locale says (see Columns).
#' @param bom `TRUE` to begin the file with the UTF-8 byte-order mark, which
#'   some spreadsheet programs need to read UTF-8.
#' @param col_types `NULL`, or a list of [qx_col()] named by date and
#'   date-time columns: the format and zone each is written in (see
#'   Columns), such as `list(when = qx_col("T", format = "%d/%m/%Y %H:%M",
#'   tz = "Europe/Paris"))`. The type must be the column's (`"date"` for a
#'   `Date`, `"datetime"` for a `POSIXct`).
#' @param progress `TRUE` to show a progress bar (with the cli package) on a
#'   write that takes more than about two seconds; by default when R is
#'   interactive.
#' @return `qx_write_csv()` returns `x` invisibly; `qx_format_csv()` returns
#'   the text as one string marked UTF-8, made in memory (no file is
#'   written).
#' @section Errors:
#' An argument of the wrong type or value, a column of a type the writer
#' does not write, or a text it cannot write (see Columns and Quoting) is an
#' error of class `quorix_error_arg` (and `quorix_error`) that names it (a
#' text by its column and row), raised before anything is written. A file
#' that cannot be opened or written is an error of class `quorix_error_io`
#' that names `file`; an interrupt or a time limit during a write stays what
#' it is. A text too long for one R string (2^31 - 1 bytes) is an error of
#' class `quorix_error_limit` in `qx_format_csv()`.
#' @seealso [qx_type_convert()] to read the text back exactly (after reading
#'   it as text); `readr::write_csv()`, `data.table::fwrite()` and
#'   [utils::write.csv()].
#' @export
#' @examples
#' t0 <- as.POSIXct("2024-05-06 07:08:09", tz = "UTC")
#' df <- data.frame(
#'   price = c(0.1 + 0.2, 1/3, NA),
#'   at = t0 + c(0.125, 1e-6, 1/3),
#'   day = as.Date(c("2024-05-06", NA, "1969-07-20")),
#'   note = c("plain", "with, comma", "say \"hi\"")
#' )
#' cat(qx_format_csv(df))
#' path <- tempfile(fileext = ".csv")
#' qx_write_csv(df, path)
#' back <- qx_type_convert(read.csv(path, colClasses = "character", na.strings = NULL))
#' identical(back$price, df$price)
#' identical(unclass(back$at), unclass(df$at))
#' cat(qx_format_csv(df, digits = c(price = 2, at = 3), na = "NA"))
#' own <- list(day = qx_col("D", format = "%d %b %Y"),
#'             at = qx_col("T", format = "%d/%m/%Y %H:%M:%OS", tz = "Asia/Kolkata"))
#' cat(qx_format_csv(df, col_types = own))
qx_write_csv <- function(x, file, delim = ",", na = "", quote = c("needed", "all", "none"),
                         col_names = !append, append = FALSE, eol = "\n", digits = NULL,
                         locale = qx_locale(), bom = FALSE, progress = interactive(), col_types = NULL) {
  call <- environment()
  check_flag(append)
  plan <- csv_plan(x, delim, na, quote, col_names, eol, digits, locale, bom, call, col_types)
  connection <- inherits(file, "connection")
  if (!connection) check_output_path(file, call = call)
  check_flag(progress)
  csv_check_text(plan, call)
  if (connection) {
    csv_to_connection(plan, file, progress, call)
    return(invisible(x))
  }
  gz <- grepl("\\.gz$", file)
  target <- csv_link_target(path.expand(file))
  if (append) {
    csv_append(plan, target, gz, progress, file, call)
  } else {
    csv_replace(plan, target, gz, progress, file, call)
  }
  invisible(x)
}

#' @rdname qx_write_csv
#' @export
qx_format_csv <- function(x, delim = ",", na = "", quote = c("needed", "all", "none"),
                          col_names = TRUE, eol = "\n", digits = NULL, locale = qx_locale(),
                          bom = FALSE, col_types = NULL) {
  call <- environment()
  plan <- csv_plan(x, delim, na, quote, col_names, eol, digits, locale, bom, call, col_types)
  csv_check_text(plan, call)
  csv_write(plan, "text", NULL, c(0, plan$n_row), TRUE, call)
}

# ---- plan ----------------------------------------------------------------------

# Everything the native writer needs, every argument checked: the columns as
# the writer reads them, their factor levels, their names, and the writer's
# options by name (the column kinds, decimals and names among them).
csv_plan <- function(x, delim, na, quote, col_names, eol, digits, locale, bom, call, col_types = NULL) {
  if (!is.data.frame(x)) abort_must("x", "a data frame", x, call)
  check_delim(delim, call = call)
  check_csv_na(na, delim, call)
  quote <- check_quote_mode(quote, call)
  check_flag(col_names, call = call)
  check_eol(eol, call)
  check_flag(bom, call = call)
  locale <- resolve_locale(locale, call = call)

  columns <- unclass(x)
  n_col <- length(columns)
  n_row <- nrow(x)
  labels <- if (is.null(names(x))) rep("", n_col) else names(x)
  kinds <- character(n_col)
  levels <- vector("list", n_col)
  for (j in seq_len(n_col)) {
    col <- columns[[j]]
    kind <- csv_column_kind(col, labels[j], n_row, call)
    if (kind == "factor") {
      levels[j] <- list(levels(col))
      col <- unclass(col)
    } else if (inherits(col, "POSIXlt")) {
      col <- as.POSIXct(col)
    }
    if (is.object(col) && !inherits(col, c("Date", "POSIXct", "difftime", "integer64"))) col <- unclass(col)
    columns[j] <- list(col)
    kinds[j] <- kind
  }
  # A one-column table writes a missing value as NA when `na` is empty: an
  # empty line would be skipped by readers, and the row lost.
  na_text <- if (n_col == 1L && !nzchar(na)) "NA" else na
  own <- csv_col_types(col_types, labels, kinds, columns, call)
  list(columns = unname(columns), levels = levels, n_row = n_row, bom = bom,
       options = list(kinds = kinds, digits = csv_digits(digits, labels, kinds, columns, call),
                      formats = own$format, zones = own$tz, date_names = locale$date_names,
                      names = labels, col_names = if (col_names) labels, delim = delim,
                      na = na_text, quote = quote, eol = eol, bom = bom, tz = locale$tz,
                      native_utf8 = isTRUE(l10n_info()[["UTF-8"]])))
}

# The writer's kind of one column, or an error naming it.
csv_column_kind <- function(col, label, n_row, call) {
  refuse <- function(what) {
    abort_arg(sprintf("Column `%s` of `x` is %s, which qx_write_csv() cannot write. %s", label,
                      describe_type(col), what), call)
  }
  if (is.null(dim(col)) && inherits(col, "AsIs")) col <- unclass(col)
  if (!is.null(dim(col)) || is.data.frame(col)) refuse("Columns must be plain vectors, not matrices or data frames.")
  if (inherits(col, "integer64") && typeof(col) == "double") return("integer64")
  if (is.factor(col)) return("factor")
  number <- typeof(col) %in% c("double", "integer")
  if (inherits(col, "Date") && number) return("date")
  if (inherits(col, "POSIXct") && number) return("datetime")
  if (inherits(col, "POSIXlt")) return("datetime")
  if (inherits(col, "hms") && number) return("time")
  if (inherits(col, "difftime") && number) return(if (is.integer(col)) "integer" else "double")
  if (is.object(col) && !is.character(col)) {
    refuse("Convert it to a plain vector first, for example with as.character() or as.numeric().")
  }
  kind <- switch(typeof(col), logical = "logical", integer = "integer", double = "double",
                 character = "character", NULL)
  if (is.null(kind)) refuse("The writer takes logical, integer, double, character, factor, Date, POSIXct, hms, difftime and integer64 columns.")
  kind
}

# The formats and zones of their own that `col_types` (NULL, or a list of
# qx_col() named by date and date-time columns, as the readers take it) gives
# columns: character vectors, NA where a column has none. The formats are
# judged natively, naming `col_types`.
csv_col_types <- function(col_types, labels, kinds, columns, call) {
  out <- list(format = rep(NA_character_, length(kinds)), tz = rep(NA_character_, length(kinds)))
  if (is.null(col_types)) return(out)
  if (!is.list(col_types) || inherits(col_types, "qx_col") || is.null(names(col_types)) ||
      any(!nzchar(names(col_types))) ||
      !all(vapply(col_types, inherits, logical(1), what = "qx_col"))) {
    abort_arg(sprintf("`col_types` must be NULL or a list of qx_col() named by columns, not %s.",
                      describe_type(col_types)), call)
  }
  for (name in names(col_types)) {
    j <- which(labels == name)
    if (length(j) == 0L) {
      abort_arg(sprintf("`col_types` names column `%s`, which `x` does not have.", name), call)
    }
    given <- col_types[[name]]
    if (!all(kinds[j] == given$type)) {
      abort_arg(sprintf("`col_types` gives column `%s` the type %s, but it is %s.", name, given$type,
                        describe_type(columns[[j[1]]])), call)
    }
    if (!is.null(given$format)) out$format[j] <- enc2utf8(given$format)
    if (!is.null(given$tz)) out$tz[j] <- given$tz
  }
  out
}

# Fixed decimals per column: -1 (exact) unless `digits` asks.
csv_digits <- function(digits, labels, kinds, columns, call) {
  out <- rep(-1L, length(kinds))
  if (is.null(digits)) return(out)
  is_double <- kinds == "double"
  is_datetime <- kinds == "datetime"
  whole <- is_plain_number(digits) && !anyNA(digits) && all(digits == trunc(digits))
  if (!whole || length(digits) == 0L) {
    abort_arg(sprintf("`digits` must be NULL, a whole number, or whole numbers named by columns, not %s.",
                      describe_scalar(digits)), call)
  }
  if (is.null(names(digits))) {
    if (length(digits) != 1L) {
      abort_arg("`digits` must be a single number for every double column, or named by columns.", call)
    }
    check_number_choice(digits, 0:FIXED_DIGITS_MAX, "NULL or a whole number from 0 to 1074",
                        call = call)
    out[is_double] <- as.integer(digits)
    return(out)
  }
  for (k in seq_along(digits)) {
    name <- names(digits)[k]
    j <- match(name, labels)
    if (is.na(j)) abort_arg(sprintf("`digits` names column `%s`, which `x` does not have.", name), call)
    d <- digits[[k]]
    if (is_double[j]) {
      if (d < 0 || d > FIXED_DIGITS_MAX) {
        abort_arg(sprintf("`digits` gives double column `%s` %s decimals; it takes 0 to 1074.", name,
                          format(d)), call)
      }
    } else if (is_datetime[j]) {
      if (d < 0 || d > 9) {
        abort_arg(sprintf("`digits` gives date-time column `%s` %s fraction digits; it takes 0 to 9.",
                          name, format(d)), call)
      }
    } else {
      abort_arg(sprintf("`digits` names column `%s`, which is %s: only double and date-time columns take digits.",
                        name, describe_type(columns[[j]])), call)
    }
    out[labels == name] <- as.integer(d)
  }
  out
}

# ---- writing -------------------------------------------------------------------

# Cells per native call: a few tens of milliseconds of work, so that progress
# moves and the calls cost nothing next to the formatting.
CSV_CHUNK_CELLS <- 2^20

# One call of the native writer over rows rows[1] .. rows[2] - 1 (0-based):
# `output` "check", "text" or "file" (into `target`, an open file); `first`
# says whether the header and the byte-order mark, when asked, come first.
# `file` is the user's name of the file, for the error of a failed write.
csv_write <- function(plan, output, target, rows, first, call, file = "") {
  options <- plan$options
  options$output <- output
  options$rows <- rows
  if (!first) options["col_names"] <- list(NULL)
  options$bom <- first && plan$bom
  options$file <- file
  .External(quorix_ext_write_csv, call, target, plan$columns, plan$levels, options)
}

# Refuses, before any file is touched, the first text of the table (names,
# then row by row) that the writer cannot write: text that is not UTF-8, and
# with `quote = "none"` a field that would not read back unquoted; and a zone
# the database does not have, when a column is a date-time.
csv_check_text <- function(plan, call) {
  csv_write(plan, "check", NULL, c(0, plan$n_row), TRUE, call)
  invisible()
}

# Writes the table over `target` (a regular file of one link, or a new one)
# through a new file beside it, renamed over it when complete, so that a
# failure leaves `target` as it was; the new file takes the old one's mode.
# A file of several links, one in a folder where no new file may be made, and
# a FIFO or device are written into instead, keeping the file itself: its
# links, owner and mode, or its being a stream. `file` is the user's name.
csv_replace <- function(plan, target, gz, progress, file, call) {
  info <- csv_stat(target, file, call)
  if (is.null(info) || (info$kind == "file" && info$links == 1)) {
    staged <- tempfile(".qx-write-", tmpdir = dirname(target), fileext = if (gz) ".gz" else ".csv")
    # Where the folder refuses a new file, an existing file is written in place.
    out <- csv_open(staged, "new", gz, file, call, mode = if (is.null(info)) -1L else info$mode,
                    fallback = !is.null(info))
    if (!is.null(out)) {
      on.exit(unlink(staged), add = TRUE)
      csv_write_all(plan, out, progress, file, call)
      csv_file("rename", staged, file, call, to = target)
      return(invisible())
    }
  }
  out <- csv_open(target, if (info$kind == "file") "truncate" else "stream", gz, file, call)
  csv_write_all(plan, out, progress, file, call)
}

# Adds the table's rows to the end of `target` (created if absent), first a
# line end when its text does not end with one, so that the first new row
# does not continue its last line.
csv_append <- function(plan, target, gz, progress, file, call) {
  plan$bom <- FALSE
  info <- csv_stat(target, file, call)
  stream <- !is.null(info) && info$kind != "file"
  lead <- if (!is.null(info) && !stream && csv_last_line_open(target, gz, info$size)) plan$options$eol
  out <- csv_open(target, if (stream) "stream" else "append", gz, file, call)
  csv_write_all(plan, out, progress, file, call, lead)
}

# Writes `lead` (text, or NULL) and the plan's rows to the open file `out`,
# then closes it; every write and the close are checked, and a failure is
# the I/O error naming `file`. On any way out the file is closed.
csv_write_all <- function(plan, out, progress, file, call, lead = NULL) {
  on.exit(csv_file("discard", out, file, call), add = TRUE)
  if (!is.null(lead)) csv_file("write", out, file, call, text = charToRaw(lead))
  csv_write_chunks(plan, out, progress, file, call)
  csv_file("close", out, file, call)
}

# Writes the plan's rows to the open file `out`, one native call per chunk
# of rows, with a progress bar when asked.
csv_write_chunks <- function(plan, out, progress, file, call) {
  csv_each_chunk(plan, progress, function(rows, first) csv_write(plan, "file", out, rows, first, call, file))
}

# Calls write(rows, first) for each chunk of the plan's rows in order (rows:
# c(from, to), 0-based, `to` excluded; first: whether it is the first chunk,
# which begins with the header), with a progress bar when asked. A chunk has
# about CSV_CHUNK_CELLS cells; the option quorix.csv_chunk_cells, which the
# tests set, makes them smaller.
csv_each_chunk <- function(plan, progress, write) {
  n <- plan$n_row
  cells <- getOption("quorix.csv_chunk_cells", CSV_CHUNK_CELLS)
  per_chunk <- max(1, floor(cells / max(1L, length(plan$columns))))
  starts <- if (n == 0) 0 else seq(0, n - 1, by = per_chunk)
  bar <- NULL
  if (progress && length(starts) > 1L && requireNamespace("cli", quietly = TRUE)) {
    # cli shows the bar only once the write has taken two seconds.
    bar <- cli::cli_progress_bar("Writing CSV", total = n, .envir = environment())
  }
  for (k in seq_along(starts)) {
    from <- starts[k]
    to <- min(n, from + per_chunk)
    write(c(from, to), k == 1L)
    if (!is.null(bar)) cli::cli_progress_update(id = bar, set = to)
  }
  invisible()
}

# ---- connections ---------------------------------------------------------------

# Writes the table to the connection `con` a chunk of rows at a time: each
# chunk's text is made by the native writer in memory (as qx_format_csv()
# makes the whole text) and handed to R's connection, so a large table never
# becomes one string. A binary connection (a file, gzfile or rawConnection
# opened "wb", or one opened here) gets the UTF-8 bytes as they are; a text
# connection (stdout(), a textConnection, one opened "w") gets them through
# cat(), as R writes text to it. A connection that is not open is opened
# for writing ("wb") and closed when done, as readr and write.csv() do; a
# closed (destroyed) or read-only connection is refused before anything is
# written. A failed write is the I/O error naming the connection.
csv_to_connection <- function(plan, con, progress, call) {
  what <- csv_writable_connection(con, call)
  if (!isOpen(con)) {
    opened <- tryCatch(open(con, "wb"), error = function(e) e)
    if (inherits(opened, "error")) {
      abort_io(sprintf("Cannot open the connection `file` (%s) for writing: %s", what,
                       conditionMessage(opened)), call)
    }
    on.exit(close(con), add = TRUE)
    what <- csv_writable_connection(con, call)
  }
  binary <- identical(summary(con)$text, "binary")
  csv_each_chunk(plan, progress, function(rows, first) {
    text <- csv_write(plan, "text", NULL, rows, first, call)
    done <- tryCatch({
      if (binary) writeBin(charToRaw(text), con) else cat(text, file = con, sep = "")
      NULL
    }, error = function(e) e)
    if (!is.null(done)) {
      abort_io(sprintf("Cannot write to the connection `file` (%s): %s", what, conditionMessage(done)), call)
    }
  })
}

# The connection's description for messages ("file \"out.csv\"",
# "rawConnection"), after refusing one that is destroyed or, when open, not
# open for writing.
csv_writable_connection <- function(con, call) {
  info <- tryCatch(summary(con), error = function(e) NULL)
  if (is.null(info)) {
    abort_arg("`file` is a connection that is closed: it no longer exists, and cannot be written.", call)
  }
  what <- sprintf("%s \"%s\"", info$class, info$description)
  if (identical(info$opened, "opened") && !identical(info[["can write"]], "yes")) {
    abort_arg(sprintf("`file` is a connection (%s) open for reading only, not for writing.", what), call)
  }
  what
}

# ---- the file ------------------------------------------------------------------

# One file operation (see csv_file.inc); a failure is the I/O error naming
# `file`, the user's name of the file.
csv_file <- function(op, x, file, call, ...) {
  .External(quorix_ext_csv_file, call, x, list(op = op, file = file, ...))
}

# An open file (see csv_file.inc for `how`), or with `fallback` NULL where
# the folder refuses a new file.
csv_open <- function(path, how, gz, file, call, mode = -1L, fallback = FALSE) {
  csv_file("open", path, file, call, how = how, gz = gz, mode = as.integer(mode), fallback = fallback)
}

# What is at `path` (links followed): NULL when nothing, else list(kind, links,
# mode, size) with kind "file", "fifo", "device" or "other" (a directory is
# the argument error).
csv_stat <- function(path, file, call) {
  info <- csv_file("stat", path, file, call)
  if (!is.null(info) && info$kind == "directory") abort_arg(sprintf("`file` is a directory: \"%s\".", file), call)
  info
}

# The file a path finally names, its symbolic links followed (a relative
# link from the link's own folder): the text is written into that file and
# the links stay links. A link that points nowhere names the file it would
# point to. After 40 links the path is left to fail to open (ELOOP).
csv_link_target <- function(path) {
  for (hop in seq_len(40L)) {
    link <- Sys.readlink(path)
    if (is.na(link) || !nzchar(link)) return(path)
    path <- if (startsWith(link, "/")) link else file.path(dirname(path), link)
  }
  path
}

# Whether the text of the regular file at `path` (of `size` bytes) ends
# without a line end (a gzip file's text is read through to its end). A file
# that cannot be read is taken to end with one.
csv_last_line_open <- function(path, gz, size) {
  if (size == 0) return(FALSE)
  last <- tryCatch(suppressWarnings({
    con <- if (gz) gzfile(path, "rb") else file(path, "rb")
    on.exit(close(con))
    if (gz) {
      last <- raw(0)
      while (length(chunk <- readBin(con, "raw", 2^20)) > 0L) last <- chunk[length(chunk)]
      last
    } else {
      seek(con, size - 1)
      readBin(con, "raw", 1L)
    }
  }), error = function(e) raw(0))
  length(last) == 1L && !last %in% charToRaw("\r\n")
}

# ---- checks --------------------------------------------------------------------

# The delimiter: one ASCII character that no unquoted field is written with.
# Numbers, dates, date-times and logicals are never quoted, and their text
# is made of letters, digits and ".", "-", "+", ":", so those are refused, as
# are the quote and the line ends.
check_delim <- function(x, arg = "delim", call) {
  if (!is_plain(x, is.character) || length(x) != 1L || is.na(x) || nchar(x, "bytes") != 1L ||
      charToRaw(x) >= as.raw(0x80) || grepl("[A-Za-z0-9.+:\"\r\n-]", x)) {
    abort_arg(sprintf(paste("`%s` must be a single ASCII character other than a letter, a digit,",
                            "\".\", \"-\", \"+\", \":\", a double quote, CR or LF, not %s."),
                      arg, describe_scalar(x)), call)
  }
}

# The text of a missing value: without structure, and not the text of any
# value the writer writes bare (a number, logical, date, date-time or time
# of day, as quorix's parsers read them), so NA and every value stay apart. Text equal
# to it is quoted. (Its encoding is checked with the table's text.)
check_csv_na <- function(na, delim, call) {
  check_single_text(na, "na", call)
  refuse <- function(why) abort_arg(sprintf("`na` must %s, not %s.", why, describe_scalar(na)), call)
  if (grepl("[\"\r\n]", na, useBytes = TRUE) || grepl(delim, na, fixed = TRUE, useBytes = TRUE)) {
    refuse("not hold a double quote, CR, LF or the delimiter")
  }
  if (csv_reads_as_value(na)) {
    refuse("not read as a number, logical, date, date-time or time of day, which a value could be written as")
  }
}

# Whether `text` reads as a logical, a double (NaN included), a date, a
# date-time or a time of day under the parsers' own rules (trimmed, no
# `na`): the text a value of those types could be written as. One native pass per type, without the
# exported parsers' checks and problem reports.
csv_reads_as_value <- function(text) {
  for (type in c("logical", "double", "date", "datetime", "time")) {
    value <- .External(quorix_ext_parse, environment(), text,
                       list(type = type, na = character(0), trim = TRUE, decimal_mark = ".",
                            grouping_mark = "", format = NULL))$value
    if (!is.na(value) || is.nan(value)) return(TRUE)
  }
  FALSE
}

# The line end: one that readers take for one.
check_eol <- function(eol, call) {
  if (!is_plain(eol, is.character) || length(eol) != 1L || is.na(eol) || !eol %in% c("\n", "\r\n", "\r")) {
    abort_arg(sprintf("`eol` must be \"\\n\", \"\\r\\n\" or \"\\r\", not %s.", describe_scalar(eol)), call)
  }
}

check_single_text <- function(x, arg, call) {
  if (!is_plain(x, is.character) || length(x) != 1L || is.na(x)) {
    abort_arg(sprintf("`%s` must be a single string, not %s.", arg, describe_scalar(x)), call)
  }
}

# The quote mode is a single string; which strings are modes the native
# writer's table says (checked with the table's text, before any file is
# touched).
check_quote_mode <- function(quote, call) {
  quote <- choose_default(quote, c("needed", "all", "none"))
  if (!is_plain(quote, is.character) || length(quote) != 1L || is.na(quote)) {
    abort_arg(sprintf("`quote` must be a single string, not %s.", describe_scalar(quote)), call)
  }
  quote
}

check_output_path <- function(file, arg = "file", call) {
  if (!is_plain(file, is.character) || length(file) != 1L || is.na(file) || !nzchar(file)) {
    abort_arg(sprintf("`%s` must be a file path, not %s.", arg, describe_scalar(file)), call)
  }
  if (dir.exists(file)) abort_arg(sprintf("`%s` is a directory: \"%s\".", arg, file), call)
  if (!dir.exists(dirname(file))) {
    abort_arg(sprintf("`%s` is in a directory that does not exist: \"%s\".", arg, dirname(file)), call)
  }
}

#' Convert text columns to typed, exact columns
#'
#' Reads every character column of a data frame (or a character vector) as
#' the narrowest type that holds all of its values: logical, integer (on
#' request), double, date, date-time or, failing all, character. Numbers are
#' correctly rounded, as [qx_parse_double()] reads them, and dates and
#' date-times follow ISO-8601, as [qx_parse_date()] and [qx_parse_datetime()]
#' read them. This is the job of `utils::type.convert()` and
#' `readr::type_convert()` on a table that arrived as text (a CSV file read
#' with `colClasses = "character"`, a JSON or database dump, a scraped table),
#' done many times faster and without misread digits.
#'
#' @section Guessing:
#' A column is read over its present elements: those that are not `NA` and
#' whose text (with `trim = TRUE`, their text without white space around it)
#' is not one of `na`. It takes the first of these types under which every
#' present element parses:
#' 1. logical: `TRUE`, `FALSE`, `T`, `F`, `true`, `false`, `True`, `False`
#'    (the words [as.logical()] reads);
#' 2. integer, only with `guess_integer = TRUE`: an optional sign and digits,
#'    within -2147483647 to 2147483647 (a value outside R's integer range makes
#'    the column double);
#' 3. double: any number [qx_parse_double()] reads under the locale's decimal
#'    and grouping marks, including `"1e5"`, `"inf"` and `"nan"`;
#' 4. date: an ISO-8601 date, giving a `Date`;
#' 5. date-time: an ISO-8601 date-time in the strict form (`YYYY-MM-DD`, then
#'    `T` or a space and `hh:mm[:ss[.fff]]`, then an optional offset, which
#'    may have seconds), giving a `POSIXct` in UTC;
#' 6. time of day: `h:mm`, `hh:mm:ss` or `hh:mm:ss.fff` (hours 0 to 23, or
#'    `24:00:00`), as [qx_parse_time()] reads it, giving an `hms` value, as
#'    readr guesses times (readr also takes hours up to 99 and AM/PM, which
#'    stay text here: force the column with a format for those);
#' 7. character: the text itself.
#'
#' A column guessed as integer or double whose present elements are all
#' whole numbers (a sign and digits) gets a second look:
#' * if any of them is written with a leading zero (`"02134"`, `"-007"`; not
#'   `"0"`, `"0.5"` or `"00.5"`), the column stays character, as readr keeps
#'   zip codes and IDs: their zeros are part of the text;
#' * if any exceeds 2^53 in magnitude, where different numbers can become the
#'   same double, the column follows `big_integer`. Up to 2^53 every whole
#'   number is a distinct double, so such columns stay double.
#'
#' `"Inf"` and `"-Inf"` are read as infinite dates and date-times too, as
#' [qx_write_csv()] writes them: a column of them alone is a double column
#' (numbers come first), beside dates a date column, beside date-times a
#' date-time column.
#'
#' A column forced to `"datetime"` (or given by [qx_col()]) reads exactly
#' what [qx_parse_datetime()] reads in the same zone: every ISO-8601 form it
#' takes, the basic form (`"20230601T120000Z"`), an hour alone and a comma
#' before the fraction included, which guessing leaves as text.
#'
#' A column without a present element (all `NA`, all one of `na`, or no rows)
#' becomes logical `NA`, as with `utils::type.convert()` and readr.
#'
#' A character result keeps its text exactly as given: `trim` does not change
#' it, and only the elements whose text is exactly one of `na` become `NA`.
#' Character columns of any class (glue strings, file paths) are read as
#' text; columns of other types (numbers, factors, lists), text marked with
#' [I()] and character matrices are left as they are.
#'
#' A converted column keeps the names of its text and the attributes a user
#' gave it (`label`, `units`, `comment`, ...); its class is that of its new
#' type. The table keeps its class, names and row names (automatic row names
#' stay automatic); readr's record of its column types (an attribute of
#' class `col_spec`) is dropped. A data.table result shares no column with `x`; its key is cut
#' short before the first column whose values changed, and its indices that
#' may involve such a column are dropped, as data.table does when a column
#' changes. (data.table names an index after its columns joined by `"__"`, so
#' the index on `user__id` and the one on `user` and `id` share a name: it goes
#' when any of the three changes.) A grouped or row-wise tibble (dplyr's
#' `grouped_df`, `rowwise_df`) whose grouping columns changed, or were
#' skipped, is grouped again by the remaining grouping columns with dplyr, as
#' `group_by()` on the result would group it (keys of the new type, sorted as
#' that type sorts, with `.drop` kept); when no grouping column changed, the
#' groups stay as they are. Without dplyr installed, a tibble whose grouping
#' columns changed loses its grouping instead of keeping groups of the old
#' text.
#'
#' Guessing reads a column once in the common case: one native pass
#' converts it under the type its first present element suggests, and only an
#' element that type cannot read sends the column to the first later type
#' that reads every such element seen so far.
#'
#' @param x A data frame (a plain data frame, a tibble or a data.table) or a
#'   character vector.
#' @param na A character vector of texts that mean a missing value (default
#'   `c("", "NA")`), as for every quorix parser.
#' @param trim `TRUE` (the default) to ignore white space around each element
#'   when reading a value or matching `na`; `FALSE` to refuse it (an element
#'   with white space around it is then not a number, date or logical).
#' @param guess_integer `TRUE` to guess integer columns; `FALSE` (the default)
#'   reads whole numbers as doubles, as readr does.
#' @param col_types `NULL` (the default) to guess every column, or the types
#'   of some or all columns, each a long name or readr's one-letter code:
#'   `"logical"` (`"l"`), `"integer"` (`"i"`), `"double"` (`"d"`), `"number"`
#'   (`"n"`, the first number inside the text, as [qx_parse_number()] reads it;
#'   never guessed), `"date"` (`"D"`), `"datetime"` (`"T"`), `"time"` (`"t"`,
#'   a time of day as `hms`, read as [qx_parse_time()] reads it),
#'   `"character"` (`"c"`), `"factor"` (`"f"`, never guessed: the text,
#'   trimmed under `trim`, as a factor whose levels are its values in the
#'   order they first appear, as `readr::parse_factor()` makes them; give the
#'   levels with [qx_col()]), `"integer64"` (whole numbers as
#'   `bit64::integer64`), `"guess"` (`"?"`) or `"skip"` (`"_"` or `"-"`: the column is dropped from the
#'   result). Given as
#'   * a named character vector or list: by column name (a type given to a
#'     name applies to every column of that name);
#'   * an unnamed character vector or list with one type per column of `x`:
#'     by position; columns that are not character take only `"guess"`
#'     (left as they are) and `"skip"`;
#'   * one string of codes, one per column, as readr writes them (`"dD?_"`).
#'
#'   In a list, a date, date-time or time column may be given as [qx_col()]
#'   with its own format or time zone instead of the locale's, and a factor
#'   column with its levels.
#'
#'   readr's own column types are read too: a `readr::cols()` or
#'   `readr::cols_only()` (or the `col_spec` of a table readr read), by name or
#'   by position, and its collectors, also as entries of a list:
#'   `col_logical()`, `col_integer()`, `col_double()`, `col_number()`,
#'   `col_character()`, `col_date(format)`, `col_datetime(format)`,
#'   `col_guess()`, `col_skip()` and vroom's `col_big_integer()` (as
#'   `"integer64"`). A collector's format `""` (and readr's automatic `"%AD"`
#'   and `"%AT"`) is the locale's format, or ISO-8601. `.default` applies to
#'   the character columns that are not named; the others stay as they are,
#'   and a skipped or unlisted column of `cols_only()` is dropped, as
#'   `readr::type_convert()` does. Unlike readr, a `cols()` without names
#'   gives the columns their types by position, as readr's readers do. A
#'   collector quorix has no counterpart of is an error naming it.
#'
#'   For a character vector `x`, a single unnamed type or collector (not
#'   `"skip"`). The result of `qx_col_types()` can be passed back.
#' @param verbose `TRUE` to print the one-line column summary with
#'   [message()].
#' @param locale A [qx_locale()] or a `readr::locale()` (read as
#'   [qx_locale()] describes): its `decimal_mark` and `grouping_mark` are
#'   those of every number column (grouping marks only between groups of
#'   three digits, see [qx_parse_double()]). The `"number"` type uses the
#'   locale's grouping mark or, when it has none, the partner of its decimal
#'   mark, as [qx_parse_number()] does. Date-times without an offset are
#'   read as local time in its `tz` (text with an offset stays exact; a wall
#'   time the zone skips gives `NA` and is reported; a repeated one is the
#'   earlier instant), and the result carries that zone. With `date_format`
#'   or `datetime_format`, a text column every present element of which
#'   matches the format takes that type, and a column forced to the type is
#'   read with the format. Guessing otherwise reads ISO-8601 only. A column's
#'   own format or zone is given in `col_types` by [qx_col()].
#' @param big_integer What a guessed column of whole numbers beyond 2^53 in
#'   magnitude becomes: `"integer64"` (the default; `bit64::integer64`, exact
#'   to 2^63 - 1; a column with a value beyond that, or without the bit64
#'   package installed, stays character), `"double"` (the nearest doubles, so
#'   different IDs may become equal), or `"character"` (the text).
#' @return For a data frame, a data frame of the same class, names and row
#'   names, whose character columns hold the converted values; the types
#'   chosen are read by `qx_col_types()`. For a character vector, the
#'   converted vector, with the names of `x`.
#'
#'   Under a forced type, an element that does not parse gives `NA`; these
#'   failures are listed by [qx_problems()] on the result, with a last column
#'   `column` (the column name, or `"x"` for a character vector). A guessed
#'   column takes a type every present element reads as, so its elements do
#'   not fail, with one exception: a guessed date-time column read in a
#'   locale's zone gives `NA` for a wall time the zone skips, and that element
#'   is listed as a failure too.
#'   Its `expected` column says what each failed element should have been:
#'   for a forced date or date-time column, in the column's format and zone
#'   (`"a date like %d/%m/%Y"`, `"a date-time in ISO 8601 in
#'   America/New_York"`); for a guessed date-time column, an ISO-8601
#'   date-time in the locale's zone.
#'
#'   `qx_col_types()` gives the named character vector of the types chosen for
#'   the character columns of a data frame returned by `qx_type_convert()`,
#'   or `NULL` for any other value; `verbose = TRUE` prints it as one line,
#'   `"qx_type_convert: id <integer>, price <double>, day <date>"`.
#' @section Errors and warnings:
#' An argument of the wrong type or value is an error of class
#' `quorix_error_arg` (and `quorix_error`); in `col_types`, an unknown type, or
#' a name that is not a character column of `x`, is an error naming the
#' column (by name and, for types given by position, by its position too).
#' The locale's `date_format` and `datetime_format`, and its `tz` or a
#' column's when a column reads date-times in it, are checked when the call
#' uses them: a format with a directive the date-time parser does not read or
#' without a year, or a zone the tz database does not have, is such an error
#' naming the argument. Elements that fail under a forced type give one
#' warning of class `quorix_warning_parse` (and `quorix_warning`) for the
#' whole call.
#' @seealso [qx_parse_double()], [qx_parse_integer()], [qx_parse_date()],
#'   [qx_parse_datetime()] for single vectors, [qx_problems()] for the
#'   failures; [utils::type.convert()] in base R, `readr::type_convert()`.
#' @export
#' @examples
#' log <- data.frame(
#'   id = c("17", "18", "19", "20"),
#'   at = c("2026-03-01T08:15:02.125Z", "2026-03-01T08:15:07.5Z", "",
#'          "2026-03-01T08:16:00Z"),
#'   day = c("2026-03-01", "2026-03-01", "2026-03-01", "2026-03-02"),
#'   latency = c("0.1", "12.25", "NA", "1e-3"),
#'   ok = c("TRUE", "FALSE", "T", NA),
#'   note = c("start", "retry", "", "done")
#' )
#' out <- qx_type_convert(log, guess_integer = TRUE, verbose = TRUE)
#' str(out)
#' qx_col_types(out)
#'
#' # Forcing types: failures give NA and are listed.
#' out <- qx_type_convert(log, col_types = c(id = "character", note = "double"))
#' qx_problems(out)
#'
#' # A decimal-comma table with grouped digits, IDs beyond 2^53 and zip codes
#' eu <- data.frame(amount = c("1.234,5", "7,25"), zip = c("02134", "10001"),
#'                  id = c("1234567890123456789", "1234567890123456790"))
#' qx_col_types(qx_type_convert(eu, locale = qx_locale(decimal_mark = ",", grouping_mark = ".")))
#'
#' # readr's codes by position: a number inside text, and a dropped column
#' qx_type_convert(data.frame(price = c("$5", "$7.5"), note = c("a", "b")), col_types = "n_")
#'
#' # A single character vector
#' qx_type_convert(c(a = "1.5", b = " 2 ", c = "NA"))
qx_type_convert <- function(x, na = c("", "NA"), trim = TRUE, guess_integer = FALSE,
                            col_types = NULL, verbose = FALSE, locale = qx_locale(),
                            big_integer = c("integer64", "double", "character")) {
  check_table_or_text(x)
  check_na_strings(na)
  check_flag(trim)
  check_flag(guess_integer)
  check_flag(verbose)
  locale <- resolve_locale(locale)
  if (identical(big_integer, eval(formals()$big_integer))) big_integer <- big_integer[[1]]
  check_single_string(big_integer)
  forced <- check_col_types(col_types, x, COLUMN_TYPES, COLUMN_CODES)
  if ("integer64" %in% forced) check_installed("bit64", "to make integer64 columns", environment())
  # Without bit64 a column of big whole numbers stays text: never merged.
  if (identical(big_integer, "integer64") && !requireNamespace("bit64", quietly = TRUE)) {
    big_integer <- "character"
  }

  table <- is.data.frame(x)
  columns <- if (table) unclass(x) else list(x)
  labels <- if (table) names(x) else "x"
  text <- which(vapply(columns, is_text_column, NA) & forced != "skip")
  own <- column_formats_and_zones(attr(forced, "options")[text])
  # One native call reads every column, each with its own format and zone
  # or the locale's. A factor column's text is matched to its levels here,
  # after the call has kept it as text.
  native_types <- forced[text]
  factors <- native_types == "factor"
  native_types[factors] <- "character"
  converted <- .External(quorix_ext_type_convert, environment(), lapply(columns[text], unclass_text),
                         list(col_types = native_types, na = na, trim = trim,
                              guess_integer = guess_integer, decimal_mark = locale$decimal_mark,
                              grouping_mark = locale$grouping_mark,
                              number_grouping_mark = number_grouping_mark(locale),
                              big_integer = big_integer, tz = locale$tz,
                              date_format = locale$date_format, datetime_format = locale$datetime_format,
                              col_format = own$format, col_tz = own$tz, date_names = locale$date_names))
  columns[text] <- converted$values
  types <- converted$types
  failed <- list()
  changed <- logical(length(columns))
  for (k in seq_along(text)) {
    j <- text[k]
    expected <- NULL
    if (factors[k]) {
      col <- attr(forced, "options")[text][[k]]
      made <- factor_column(unclass_text(x_text(x, j)), col, na, trim)
      columns[[j]] <- made$value
      converted$failed[k] <- list(made$failed)
      types[k] <- "factor"
      expected <- "a value in the levels"
    }
    columns[[j]] <- keep_column_attributes(columns[[j]], x_text(x, j))
    changed[j] <- !identical(columns[[j]], x_text(x, j))
    index <- converted$failed[[k]]
    if (length(index) > 0L) {
      failed[[length(failed) + 1L]] <- list(
        index = index, text = x_text(x, j)[index], column = labels[j], type = types[k],
        expected = if (is.null(expected)) {
          column_expected(types[k], forced[text][k], own$format[k], own$tz[k], locale)
        } else expected)
    }
  }
  names(types) <- labels[text]
  if (verbose) message(format_col_types(types))

  kept <- forced != "skip"
  out <- if (table) rebuild_table(columns, x, types, changed, kept) else columns[[1]]
  if ("time" %in% types) out <- with_hms_methods(out)
  report_forced_failures(out, failed, environment())
}

#' @rdname qx_type_convert
#' @export
qx_col_types <- function(x) attr(x, "col_types", exact = TRUE)

#' A column type with its own format, time zone or levels
#'
#' An entry of `col_types` in [qx_type_convert()] (given as a list) for a
#' column whose dates, date-times or times of day are written in a format,
#' or a time zone, of their own (it overrides the locale's for that column
#' alone), or for a factor column with its levels.
#'
#' @param type `"date"` (`"D"`), `"datetime"` (`"T"`), `"time"` (`"t"`) or
#'   `"factor"` (`"f"`).
#' @param format `NULL` (the default) for the locale's format of the type
#'   (ISO-8601 unless it gives one; `hh:mm[:ss[.fff]]` for times), or a format
#'   such as `"%d/%m/%Y"` with the directives [qx_parse_datetime()] reads, and
#'   a year (`%Y` or `%y`); for times, a time-of-day format such as
#'   `"%I:%M %p"` (see [qx_parse_time()]). The date-time parser's own format
#'   compiler judges it, here. Text that does not match it is a failure,
#'   never a guess.
#' @param tz For `"datetime"`: `NULL` (the default) for the locale's zone, or
#'   the IANA name of the zone of the column's date-times without an offset.
#' @param levels For `"factor"`: `NULL` (the default) for the column's values
#'   in the order they first appear, or a character vector of distinct levels;
#'   a value outside them is `NA` and a failure, listed by [qx_problems()]
#'   (`expected` is `"a value in the levels"`), as `readr::parse_factor()`
#'   reports it.
#' @param ordered For `"factor"`: `TRUE` for an ordered factor.
#' @param include_na For `"factor"`: `TRUE` to make missing values (`NA` and
#'   the texts of `na`) a level of their own, `NA`, in its order of appearance
#'   (last after given levels), as readr's default does; `FALSE` (the
#'   default) leaves them `NA` codes, as [factor()] does, so that [is.na()]
#'   finds them. A value outside given levels is never the `NA` level.
#' @return An object of class `qx_col`.
#' @seealso [qx_type_convert()], [qx_locale()].
#' @export
#' @examples
#' log <- data.frame(day = c("16/12/2026", "17/12/2026"),
#'                   at = c("2026-12-16 09:30", "2026-12-17 14:05"))
#' out <- qx_type_convert(log, col_types = list(
#'   day = qx_col("date", format = "%d/%m/%Y"),
#'   at = qx_col("datetime", tz = "America/New_York")
#' ))
#' out$at
#' qx_type_convert(data.frame(size = c("S", "L", "M", "XL")), col_types = list(
#'   size = qx_col("factor", levels = c("S", "M", "L"), ordered = TRUE)
#' ))
#' qx_type_convert(c("8:30 PM", "9:05 AM"), col_types = list(qx_col("time", format = "%I:%M %p")))
qx_col <- function(type, format = NULL, tz = NULL, levels = NULL, ordered = FALSE, include_na = FALSE) {
  long <- QX_COL_TYPES
  if (!is_plain(type, is.character) || length(type) != 1L || is.na(type) || !type %in% names(long)) {
    abort_arg(sprintf(paste("`type` must be \"date\" (\"D\"), \"datetime\" (\"T\"), \"time\" (\"t\")",
                            "or \"factor\" (\"f\"), not %s."), describe_scalar(type)), environment())
  }
  type <- long[[type]]
  if (!is.null(format)) {
    if (type == "factor") abort_arg("`format` applies to dates, date-times and times only.", environment())
    check_format_string(format)
    check_format_natively(format, type, environment())
  }
  if (!is.null(tz)) {
    if (type != "datetime") abort_arg("`tz` applies to date-times only: a date or time is read as written.", environment())
    check_tz(tz)
  }
  factor_options <- !is.null(levels) || !identical(ordered, FALSE) || !identical(include_na, FALSE)
  if (type != "factor") {
    if (factor_options) abort_arg("`levels`, `ordered` and `include_na` apply to factors only.", environment())
    return(new_qx_col(type, format, tz))
  }
  if (!is.null(levels) && (!is_plain(levels, is.character) || anyNA(levels) || anyDuplicated(levels))) {
    abort_must("levels", "NULL or a character vector of distinct levels, without NA", levels, environment())
  }
  check_flag(ordered)
  check_flag(include_na)
  new_qx_factor_col(levels, ordered, include_na)
}

# The types a qx_col() may carry options for, by each name a user may give
# them.
QX_COL_TYPES <- c(D = "date", T = "datetime", t = "time", f = "factor", date = "date", datetime = "datetime",
                  time = "time", factor = "factor")

# A qx_col() of checked fields.
new_qx_col <- function(type, format = NULL, tz = NULL) {
  structure(list(type = type, format = format, tz = tz), class = "qx_col")
}

new_qx_factor_col <- function(levels = NULL, ordered = FALSE, include_na = FALSE) {
  structure(list(type = "factor", levels = levels, ordered = ordered, include_na = include_na), class = "qx_col")
}

#' @export
print.qx_col <- function(x, ...) {
  cat("<qx_col> ", x$type,
      if (!is.null(x$format)) paste0(" format ", encodeString(x$format, quote = "\"")),
      if (!is.null(x$tz)) paste0(" in ", x$tz),
      if (!is.null(x$levels)) paste0(" levels ", paste(encodeString(x$levels, quote = "\""), collapse = ", ")),
      if (isTRUE(x$ordered)) " ordered", if (isTRUE(x$include_na)) " with NA level", "\n", sep = "")
  invisible(x)
}

# The types `col_types` accepts; guessing tries them in this order (integer
# only with guess_integer = TRUE).
# "number", "integer64" and "factor" are never guessed; "skip" drops the
# column.
COLUMN_TYPES <- c("guess", "logical", "integer", "double", "number", "date", "datetime", "time",
                  "character", "integer64", "factor", "skip")

# readr's one-letter codes of the types.
COLUMN_CODES <- c("?" = "guess", l = "logical", i = "integer", d = "double", n = "number",
                  D = "date", T = "datetime", t = "time", c = "character", f = "factor",
                  "_" = "skip", "-" = "skip")

# The formats and zones the qx_col() entries of `col_types` give their
# columns (`options`: per column a qx_col() or NULL): character vectors, NA
# where the locale's applies.
column_formats_and_zones <- function(options) {
  own <- function(field) {
    vapply(options, function(o) if (is.null(o[[field]])) NA_character_ else o[[field]], "",
           USE.NAMES = FALSE)
  }
  list(format = own("format"), tz = own("tz"))
}

# What a failure of a column of type `type` should have been: a forced date
# or date-time column reads its own format (`format`, NA for none) or the
# locale's, in its own zone (`tz`, NA for none) or the locale's; a guessed
# column's failures are ISO-8601 date-times whose wall time its zone skips.
column_expected <- function(type, forced, format, tz, locale) {
  format <- if (forced == "guess") NULL else if (!is.na(format)) format else locale[[paste0(type, "_format")]]
  expected_text(type, format, if (is.na(tz)) locale$tz else tz)
}

# A column of text as a factor, by the rules every parser shares: an R NA,
# and a text that is one of `na` (with `trim`, also once trimmed), is missing;
# with `trim` the others lose the white space around them (the core's white
# space: space, tab, LF, VT, FF, CR). The levels are `col$levels`, or the
# values in the order they first appear (readr's rule); with
# `col$include_na` a missing value is a level of its own (NA), in its order
# of appearance, or last after given levels (when any value is missing). A value outside given levels is
# NA and a failure. `col` is a qx_col() or NULL. R's match() hashes the
# levels once, so the matching is one native pass. Returns list(value,
# failed): the factor (with the names of `text`) and the positions that
# failed, or NULL.
factor_column <- function(text, col, na, trim) {
  value <- if (trim) trimws(text, whitespace = "[ \t\n\v\f\r]") else text
  missing <- is.na(text) | text %in% na | value %in% na
  value[missing] <- NA_character_
  levels <- col$levels
  include_na <- isTRUE(col$include_na)
  if (is.null(levels)) {
    levels <- unique(value)
    if (!include_na) levels <- levels[!is.na(levels)]
  } else if (include_na && any(missing)) {
    levels <- c(levels, NA_character_)
  }
  codes <- match(value, levels)
  # A value outside the levels is NA but never the NA level: that stands
  # for missing values alone.
  failed <- which(!missing & is.na(codes))
  out <- structure(codes, levels = levels,
                   class = if (isTRUE(col$ordered)) c("ordered", "factor") else "factor")
  names(out) <- names(text)
  list(value = out, failed = if (length(failed) > 0L) failed)
}

# Column `j` of `x` as text (`x` a data frame or a character vector).
x_text <- function(x, j) if (is.data.frame(x)) x[[j]] else x

# What the warning says each forced type could not read.
TYPE_WHAT <- c(logical = "logical values", integer = "integers", double = "doubles",
               number = "numbers", date = "dates", datetime = "date-times",
               time = "times of day", integer64 = "64-bit integers", factor = "levels of their factor")

# ---- the result ------------------------------------------------------------------

# The converted columns with the attributes of `x` (names, row names, class
# and any others) and the chosen types. `changed` marks the columns whose
# values differ from those of `x`, `kept` those that stay (the others were
# skipped: they go, and count as changed for a data.table's key and indices).
rebuild_table <- function(columns, x, types, changed, kept = rep(TRUE, length(x))) {
  # attributes() would expand automatic row names into 1..n (n integers made,
  # then stored as explicit ones): they are carried in their internal,
  # compact form instead.
  row_names <- .row_names_info(x, 0L)
  shell <- x
  attr(shell, "row.names") <- NULL
  attrs <- attributes(shell)
  attrs$names <- names(x)[kept]
  attrs$row.names <- row_names
  attrs$problems <- NULL  # from an earlier conversion of `x`
  # readr's record of how it read the text (an attribute of class
  # "col_spec") says every column is character: no longer true.
  attrs <- attrs[!vapply(attrs, inherits, NA, "col_spec")]
  attrs$col_types <- types
  columns <- columns[kept]
  attributes(columns) <- attrs
  if (inherits(columns, "data.table")) columns <- rebuild_data_table(columns, x, changed | !kept, kept)
  if (inherits(columns, c("grouped_df", "rowwise_df"))) columns <- rebuild_groups(columns, names(x)[changed | !kept])
  columns
}

# A data.table is modified by reference, so its result must share no column
# with `x`: an unchanged column is copied. Its key and indices describe the
# order of the text; each that mentions a changed column no longer holds. The
# key keeps its columns before the first changed one (a prefix of a sort key
# is still sorted); an index goes when any of its columns changed. Last,
# data.table renews its spare column slots, found through a pointer to
# itself that a copy made by R no longer matches.
rebuild_data_table <- function(columns, x, changed, kept) {
  for (j in which(!changed[kept])) columns[[j]] <- rlang::duplicate(columns[[j]], shallow = FALSE)
  gone <- names(x)[changed]
  key <- attr(columns, "sorted", exact = TRUE)
  if (!is.null(key)) {
    hit <- match(TRUE, key %in% gone)
    attr(columns, "sorted") <- if (is.na(hit)) key else if (hit > 1L) key[seq_len(hit - 1L)]
  }
  index <- attr(columns, "index", exact = TRUE)
  if (!is.null(index)) {
    orders <- setdiff(names(attributes(index)), "names")
    for (name in orders) {
      if (index_may_involve(name, names(x), gone)) attr(index, name) <- NULL
    }
    attr(columns, "index") <- if (length(setdiff(names(attributes(index)), "names")) > 0L) index
  }
  if (requireNamespace("data.table", quietly = TRUE)) columns <- data.table::setalloccol(columns)
  columns
}

# Whether the data.table index named `name` may be an order of a column in
# `gone`. data.table names an index "__" followed by its columns' names joined
# with "__", and a column's name may itself hold "__": "__user__id" is the
# index on `user__id` or the one on (`user`, `id`), and data.table uses it for
# both. So the name is read in every way it splits into the names of
# `columns` (a walk over the name's positions, each step one "__<name>"), and
# any split that uses a gone column condemns it. A name that no split
# explains is no index of these columns, and is left alone.
index_may_involve <- function(name, columns, gone) {
  steps <- unique(paste0("__", columns))
  n <- nchar(name)
  # The steps that match the name at each position (0-based) and the
  # positions they lead to.
  fits <- lapply(seq_len(n) - 1L, function(p) steps[startsWith(substring(name, p + 1L), steps)])
  reached <- c(TRUE, logical(n))  # a split of the name's first p characters exists
  for (p in seq_len(n) - 1L) {
    if (reached[p + 1L]) reached[p + nchar(fits[[p + 1L]]) + 1L] <- TRUE
  }
  finishes <- c(logical(n), TRUE)  # the rest from p on splits into steps
  for (p in rev(seq_len(n) - 1L)) finishes[p + 1L] <- any(finishes[p + nchar(fits[[p + 1L]]) + 1L])
  gone_steps <- paste0("__", gone)
  for (p in seq_len(n) - 1L) {
    if (!reached[p + 1L]) next
    on_a_split <- fits[[p + 1L]][finishes[p + nchar(fits[[p + 1L]]) + 1L]]
    if (any(on_a_split %in% gone_steps)) return(TRUE)
  }
  FALSE
}

# dplyr's grouped (and row-wise) tibbles carry their groups in an attribute: a
# tibble of each group's values of the grouping columns, in sorted order,
# with the rows of each. Once a grouping column changes type those keys are
# still its text, in the text's order ("10" before "9"), and summaries come
# out keyed and sorted by text: the groups are computed again from the new
# columns by dplyr, as group_by() on the converted table would. A grouping
# column that was skipped leaves the grouping. Without dplyr, which alone
# computes and reads these groups, the grouping is dropped: the result is a
# plain tibble rather than one with wrong groups.
rebuild_groups <- function(out, gone) {
  groups <- attr(out, "groups", exact = TRUE)
  vars <- setdiff(names(groups), ".rows")
  if (!any(vars %in% gone)) return(out)
  rowwise <- inherits(out, "rowwise_df")
  drop <- !identical(attr(groups, ".drop", exact = TRUE), FALSE)
  attr(out, "groups") <- NULL
  class(out) <- setdiff(class(out), c("grouped_df", "rowwise_df"))
  vars <- intersect(vars, names(out))
  if (!requireNamespace("dplyr", quietly = TRUE)) return(out)
  if (rowwise) return(dplyr::rowwise(out, dplyr::all_of(vars)))
  if (length(vars) == 0L) return(out)
  dplyr::grouped_df(out, vars, drop)
}

# Text with its class removed (glue strings, file paths), so that the
# parsers' subsetting and matching see plain character vectors.
unclass_text <- function(text) if (is.object(text)) unclass(text) else text

# A converted column keeps the names of its text and the attributes a user
# gave the column (a `label`, `units`, a `comment`); those that describe the
# text as a vector (its class, dimensions, factor levels) are not carried
# over, and the new value's own class and time zone stay.
keep_column_attributes <- function(value, text) {
  if (identical(value, text)) return(value)
  extra <- attributes(text)
  extra[c("class", "dim", "dimnames", "levels", "tzone", "problems")] <- NULL
  for (name in names(extra)) {
    if (name == "names" || is.null(attr(value, name, exact = TRUE))) attr(value, name) <- extra[[name]]
  }
  value
}

# "qx_type_convert: id <integer>, price <double>"
format_col_types <- function(types) {
  if (length(types) == 0L) return("qx_type_convert: no character columns")
  paste0("qx_type_convert: ", paste(sprintf("%s <%s>", names(types), types), collapse = ", "))
}

# One warning and one problems list for every element that failed a forced
# type, column by column.
report_forced_failures <- function(out, failed, call) {
  if (length(failed) == 0L) return(out)
  field <- function(name) unlist(lapply(failed, function(f) {
    if (name %in% c("column", "type", "expected")) rep(f[[name]], length(f$index)) else f[[name]]
  }), use.names = FALSE)
  types <- unique(field("type"))
  what <- if (length(types) == 1L) TYPE_WHAT[[types]] else "the types in `col_types`"
  report_problems(out, field("index"), field("text"), call, what, field("expected"),
                  column = field("column"))
}

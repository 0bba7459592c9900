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
#' 3. double: any number [qx_parse_double()] reads, including `"1e5"`, `"inf"`
#'    and `"nan"`;
#' 4. date: an ISO-8601 date, giving a `Date`;
#' 5. date-time: an ISO-8601 date-time, giving a `POSIXct` in UTC;
#' 6. character: the text itself.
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
#' stay automatic); readr's `spec` attribute, which describes the text, is
#' dropped. A data.table result shares no column with `x`; its key is cut
#' short before the first column whose values changed, and its indices that
#' involve such a column are dropped, as data.table does when a column
#' changes.
#'
#' Guessing reads a column once in the common case: the first present element
#' picks the candidate type, the first thousand elements are tried before the
#' whole column, and a failure moves straight to the first later type that
#' reads every element seen to fail so far.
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
#' @param col_types `NULL` (the default) to guess every column, or a named
#'   character vector or list giving the type of some character columns:
#'   `"logical"`, `"integer"`, `"double"`, `"date"`, `"datetime"`,
#'   `"character"` or `"guess"`. Names are column names; a type given to a
#'   name applies to every column of that name. For a character vector `x`, a
#'   single unnamed type. The result of `qx_col_types()` can be passed back.
#' @param verbose `TRUE` to print the one-line column summary with
#'   [message()].
#' @return For a data frame, a data frame of the same class, names and row
#'   names, whose character columns hold the converted values; the types
#'   chosen are read by `qx_col_types()`. For a character vector, the
#'   converted vector, with the names of `x`.
#'
#'   Under a forced type, an element that does not parse gives `NA`; these
#'   failures are listed by [qx_problems()] on the result, with a third column
#'   `column` (the column name, or `"x"` for a character vector). Guessed
#'   columns never fail.
#'
#'   `qx_col_types()` gives the named character vector of the types chosen for
#'   the character columns of a data frame returned by `qx_type_convert()`,
#'   or `NULL` for any other value; `verbose = TRUE` prints it as one line,
#'   `"qx_type_convert: id <integer>, price <double>, day <date>"`.
#' @section Errors and warnings:
#' An argument of the wrong type or value is an error of class
#' `quorix_error_arg` (and `quorix_error`); in `col_types`, an unknown type, or
#' a name that is not a character column of `x`, is an error naming the
#' column. Elements that fail under a forced type give one warning of class
#' `quorix_warning_parse` (and `quorix_warning`) for the whole call.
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
#' # A single character vector
#' qx_type_convert(c(a = "1.5", b = " 2 ", c = "NA"))
qx_type_convert <- function(x, na = c("", "NA"), trim = TRUE, guess_integer = FALSE,
                            col_types = NULL, verbose = FALSE) {
  check_table_or_text(x)
  check_na_strings(na)
  check_flag(trim)
  check_flag(guess_integer)
  check_flag(verbose)
  forced <- check_col_types(col_types, x, COLUMN_TYPES)

  opts <- list(na = na, trim = trim, call = environment(),
               guess_order = if (guess_integer) GUESS_ORDER else setdiff(GUESS_ORDER, "integer"))
  table <- is.data.frame(x)
  columns <- if (table) unclass(x) else list(x)
  labels <- if (table) names(x) else "x"
  text <- which(vapply(columns, is_text_column, NA))

  types <- character(0)
  failed <- list()
  changed <- logical(length(columns))
  for (j in text) {
    converted <- convert_column(unclass_text(columns[[j]]), forced[j], opts)
    columns[[j]] <- keep_column_attributes(converted$value, x_text(x, j))
    changed[j] <- !identical(columns[[j]], x_text(x, j))
    types[[length(types) + 1L]] <- converted$type
    if (length(converted$failed) > 0L) {
      failed[[length(failed) + 1L]] <- list(
        index = converted$failed, text = x_text(x, j)[converted$failed], column = labels[j],
        type = converted$type)
    }
  }
  names(types) <- labels[text]
  if (verbose) message(format_col_types(types))

  out <- if (table) rebuild_table(columns, x, types, changed) else columns[[1]]
  report_forced_failures(out, failed, opts$call)
}

#' @rdname qx_type_convert
#' @export
qx_col_types <- function(x) attr(x, "col_types", exact = TRUE)

# The types `col_types` accepts, and the order in which guessing tries them.
COLUMN_TYPES <- c("guess", "logical", "integer", "double", "date", "datetime", "character")
GUESS_ORDER <- c("logical", "integer", "double", "date", "datetime")

# How many elements guessing tries before a whole column.
PROBE_ROWS <- 1000L

# Column `j` of `x` as text (`x` a data frame or a character vector).
x_text <- function(x, j) if (is.data.frame(x)) x[[j]] else x

# ---- one column ----------------------------------------------------------------

# The value and type of one text column under `type` ("guess" or a forced
# type), and the positions of the elements that failed a forced type.
convert_column <- function(text, type, opts) {
  if (type == "guess") return(c(guess_column(text, opts), list(failed = integer(0))))
  if (type == "character") {
    return(list(type = type, value = read_text(text, opts), failed = integer(0)))
  }
  read <- read_column(text, type, opts)
  list(type = type, value = read$value, failed = read$failed)
}

# Guessing the type of a column, reading it as few times as possible.
#
# Each element parses under a set of types, and the column takes the first
# type (in GUESS_ORDER) that holds every present element. The search keeps a
# few witnesses, elements known to be present: the first one, then each
# element that made a candidate fail. A candidate must read every witness;
# testing that costs a handful of elements, so a column is read in full only
# under a type that its witnesses allow:
#
#   1. The first present element picks the first candidate: the first type
#      that reads it. Free text is recognised here, without any full read.
#   2. The candidate reads the first PROBE_ROWS elements; most mixed columns
#      ("12" then "12.5", numbers then words) fail here, cheaply.
#   3. The candidate reads the whole column: one native pass, then only the
#      elements left missing are looked at again (NA and `na` texts, padded
#      text, expanded years), in growing chunks that stop at the first real
#      failure.
#   4. A failure adds its element to the witnesses, and the next candidate is
#      the first later type that reads every witness (types in between fail on
#      that element; earlier ones failed on an earlier witness).
#
# A column of one type costs one full read; integers that overflow, or dates
# followed by date-times after the first thousand rows, cost two. The `passes`
# field counts the full reads (the benchmark prints it).
guess_column <- function(text, opts) {
  first <- first_present(text, opts)
  if (is.na(first)) return(list(type = "logical", value = rep(NA, length(text)), passes = 0L))
  witnesses <- text[first]
  type <- next_type(NULL, witnesses, opts)
  probe <- if (length(text) > PROBE_ROWS) text[seq_len(PROBE_ROWS)]
  passes <- 0L
  while (type != "character") {
    failed <- if (!is.null(probe)) read_column(probe, type, opts, first_only = TRUE)$failed
    if (length(failed) == 0L) {
      read <- read_column(text, type, opts, first_only = TRUE)
      passes <- passes + 1L
      if (length(read$failed) == 0L) {
        return(list(type = type, value = read$value, passes = passes))
      }
      failed <- read$failed
      probe <- NULL  # the column has been read once: a probe cannot fail sooner
    }
    witnesses <- c(witnesses, text[failed[1]])
    type <- next_type(type, witnesses, opts)
  }
  list(type = "character", value = read_text(text, opts), passes = passes)
}

# The first type after `after` (NULL: from the start) that reads every witness.
next_type <- function(after, witnesses, opts) {
  order <- opts$guess_order
  later <- if (is.null(after)) order else order[-seq_len(match(after, order))]
  for (type in later) {
    if (length(read_column(witnesses, type, opts, first_only = TRUE)$failed) == 0L) return(type)
  }
  "character"
}

# Position of the first present element, or NA. Looks at growing windows, so
# a column that starts with a value costs nothing.
first_present <- function(text, opts) {
  start <- 1
  size <- 64
  while (start <= length(text)) {
    at <- seq.int(start, min(length(text), start + size - 1))
    window <- text[at]
    missing <- is.na(window) | is_na_text(window, opts$na)
    if (opts$trim) missing <- missing | is_na_text(trim_space(window), opts$na)
    if (!all(missing)) return(at[which(!missing)[1]])
    start <- start + size
    size <- size * 8
  }
  NA
}

# A character result: the text as given, NA where it is exactly one of `na`.
# Matching whole strings costs most when they are marked UTF-8 (each is
# translated to be compared); with ASCII `na` strings only the elements of
# the same byte length can match, and counting bytes is cheap.
read_text <- function(text, opts) {
  na <- opts$na
  if (length(na) == 0L) return(text)
  if (any(grepl("[^\\x01-\\x7f]", na, perl = TRUE, useBytes = TRUE))) {
    text[is_na_text(text, na)] <- NA
    return(text)
  }
  same_size <- which(nchar(text, "bytes") %in% nchar(na, "bytes"))
  text[same_size[is_na_text(text[same_size], na)]] <- NA
  text
}

# ---- reading under one type ------------------------------------------------------

# Reads `text` as `type` under the parsers' rules (`na`, `trim`, expanded
# years), with the same values and classes as qx_parse_*(). Returns the values
# and the positions of the elements that failed. The native parser reads everything once; only the
# elements it left missing go through the rules again, in chunks. With
# `first_only`, the chunks start small and grow, and reading stops at the
# chunk holding the first failure (the values are then incomplete).
read_column <- function(text, type, opts, first_only = FALSE) {
  reader <- type_reader(type)
  value <- reader$parse(text)
  # Only when an `na` string parses (as "-999" does): passing `value` on to
  # another function would make the fill below copy it.
  na_value <- reader$parse(opts$na)
  if (any(!is.na(na_value) | is.nan(na_value))) {
    value <- apply_parsable_na(value, text, reader$parse, opts$na, opts$trim)
  }
  if (!opts$trim && reader$trims) value <- refuse_edge_space(value, text)
  # Few elements are missing: find them in one scan, then look only at them.
  missing <- which(is.na(value))
  missing <- missing[!is.nan(value[missing]) & !is.na(text[missing])]

  failed <- integer(0)
  start <- 1
  size <- if (first_only) 1024 else length(missing)
  while (start <= length(missing)) {
    at <- missing[seq.int(start, min(length(missing), start + size - 1))]
    part <- read_quietly(text[at], reader, opts)
    bad <- qx_problems(part)$index
    value[at] <- part
    if (length(bad) > 0L) {
      failed <- c(failed, at[bad])
      if (first_only) break
    }
    start <- start + size
    size <- size * 4
  }
  # Set here, where `value` has no other reference, so no copy is made.
  if (type == "date") {
    class(value) <- "Date"
  } else if (type == "datetime") {
    class(value) <- c("POSIXct", "POSIXt")
    attr(value, "tzone") <- "UTC"
  }
  list(value = value, failed = failed)
}

# parse_with_rules() without its warning: guessing expects failures, and
# forced types report theirs once for the whole table.
read_quietly <- function(text, reader, opts) {
  parse_with_rules(text, reader$parse, opts$na, opts$trim, opts$call, reader$what,
                   trims = reader$trims, fallback = reader$fallback, report = note_problems)
}

# The native parser of each type and how parse_with_rules() should treat it
# (as the matching qx_parse_*() function does).
type_reader <- function(type) {
  switch(type,
    logical = list(parse = parse_logical_words, trims = FALSE, fallback = NULL,
                   what = "logical values"),
    integer = list(parse = parse_integer_native, trims = TRUE, fallback = NULL,
                   what = "integers"),
    double = list(parse = parse_double_native, trims = TRUE, fallback = NULL, what = "doubles"),
    date = list(parse = parse_date_native, trims = FALSE, fallback = parse_date_expanded,
                what = "dates"),
    datetime = list(parse = parse_datetime_native, trims = FALSE,
                    fallback = parse_datetime_expanded, what = "date-times")
  )
}

# The words as.logical() reads, and their values.
LOGICAL_WORDS <- c("TRUE", "true", "True", "T", "FALSE", "false", "False", "F")
LOGICAL_VALUES <- rep(c(TRUE, FALSE), each = 4L)

parse_logical_words <- function(text) LOGICAL_VALUES[match(text, LOGICAL_WORDS)]

# ---- the result ------------------------------------------------------------------

# The converted columns with the attributes of `x` (names, row names, class
# and any others) and the chosen types. `changed` marks the columns whose
# values differ from those of `x`.
rebuild_table <- function(columns, x, types, changed) {
  attributes(columns) <- attributes(x)
  # attributes() expands automatic row names into 1..n, which would then be
  # stored as explicit ones.
  if (.row_names_info(x) < 0L) attr(columns, "row.names") <- .set_row_names(length(columns[[1]]))
  attr(columns, "problems") <- NULL  # from an earlier conversion of `x`
  attr(columns, "spec") <- NULL      # readr's record of the text's column types
  attr(columns, "col_types") <- types
  if (inherits(columns, "data.table")) columns <- rebuild_data_table(columns, x, changed)
  columns
}

# A data.table is modified by reference, so its result must share no column
# with `x`: an unchanged column is copied. Its key and indices describe the
# order of the text; each that mentions a changed column no longer holds. The
# key keeps its columns before the first changed one (a prefix of a sort key
# is still sorted); an index goes when any of its columns changed. Last,
# data.table renews its spare column slots, found through a pointer to
# itself that a copy made by R no longer matches.
rebuild_data_table <- function(columns, x, changed) {
  for (j in which(!changed)) columns[[j]] <- rlang::duplicate(columns[[j]], shallow = FALSE)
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
      if (any(strsplit(sub("^__", "", name), "__", fixed = TRUE)[[1]] %in% gone)) {
        attr(index, name) <- NULL
      }
    }
    attr(columns, "index") <- if (length(setdiff(names(attributes(index)), "names")) > 0L) index
  }
  if (requireNamespace("data.table", quietly = TRUE)) columns <- data.table::setalloccol(columns)
  columns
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
    if (name %in% c("column", "type")) rep(f[[name]], length(f$index)) else f[[name]]
  }), use.names = FALSE)
  types <- unique(field("type"))
  what <- if (length(types) == 1L) type_reader(types)$what else "the types in `col_types`"
  report_problems(out, field("index"), field("text"), call, what, column = field("column"))
}

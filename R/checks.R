# Argument checks shared by the exported functions, and the two functions that
# raise quorix conditions. Every check takes `call`, the environment of the
# exported function, so that the error reports that function ("Error in
# `qx_parse_double()`:") rather than the helper that noticed the problem.
# Messages name the argument and say what it got: "`x` must be a character
# vector, not an integer vector."

# ---- raising conditions ------------------------------------------------------

abort_arg <- function(message, call) {
  rlang::abort(message, class = c("quorix_error_arg", "quorix_error"), call = call)
}

abort_limit <- function(message, call) {
  rlang::abort(message, class = c("quorix_error_limit", "quorix_error"), call = call)
}

abort_io <- function(message, call) {
  rlang::abort(message, class = c("quorix_error_io", "quorix_error"), call = call)
}

# Warnings carry the exported function's call as their `call` field, which is
# what R prints after "In".
warn_parse <- function(message, call) {
  rlang::warn(message, class = c("quorix_warning_parse", "quorix_warning"),
              call = rlang::frame_call(call))
}

# "`x` must be <must>, not <what x is>."
abort_must <- function(arg, must, x, call, hint = NULL) {
  message <- sprintf("`%s` must be %s, not %s.", arg, must, describe_type(x))
  if (!is.null(hint)) message <- paste(message, hint)
  abort_arg(message, call)
}

# What a value is, with its article: "NULL", "a list", "a factor", "a <Date>
# object", "an integer vector".
describe_type <- function(x) {
  if (is.null(x)) return("NULL")
  if (is.factor(x)) return("a factor")
  if (is.data.frame(x)) return("a data frame")
  if (is.object(x)) {
    article <- if (grepl("^[AEIOUaeiou]", class(x)[1])) "an" else "a"
    return(sprintf("%s <%s> object", article, class(x)[1]))
  }
  switch(typeof(x),
    logical = "a logical vector",
    integer = "an integer vector",
    double = "a double vector",
    complex = "a complex vector",
    character = "a character vector",
    raw = "a raw vector",
    list = "a list",
    closure = , builtin = , special = "a function",
    environment = "an environment",
    symbol = "a symbol",
    language = "a call",
    sprintf("an object of type %s", typeof(x))
  )
}

# A plain (unclassed) vector of the base type: factors, dates and other
# classed vectors do not count, however they are stored.
is_plain <- function(x, test) test(x) && !is.object(x)
is_plain_number <- function(x) is_plain(x, is.numeric)

# Text: any character vector, classed ones included (glue strings, file
# paths): their class adds behaviour, not a different kind of value.
is_text <- function(x) is.character(x)

# A table column that qx_type_convert() reads: text of the table's length,
# not marked with I() (kept as it is on purpose) and not a matrix (whose
# cells are not one column of values).
is_text_column <- function(x) is_text(x) && !inherits(x, "AsIs") && is.null(dim(x))

# The classes whose numbers mean something else than a plain number (days,
# seconds, a unit, factor codes, the bits of an int64): formatters refuse
# them, with a pointer to the right conversion.
NOT_PLAIN_NUMBERS <- c("Date", "POSIXct", "POSIXlt", "difftime", "factor", "integer64")

# Numbers to format: a plain double or integer vector, or a classed one that
# is a plain number underneath (`ts`, `AsIs`, units of other packages), but
# none of NOT_PLAIN_NUMBERS.
is_number_like <- function(x) {
  typeof(x) %in% c("double", "integer") && !inherits(x, NOT_PLAIN_NUMBERS)
}

# ---- input vectors -------------------------------------------------------------

check_character <- function(x, arg = rlang::caller_arg(x), call = rlang::caller_env()) {
  if (!is_text(x)) abort_must(arg, "a character vector", x, call)
}

check_text_or_raw <- function(x, arg = rlang::caller_arg(x), call = rlang::caller_env()) {
  if (!is_text(x) && !is_plain(x, is.raw)) {
    abort_must(arg, "a character or raw vector", x, call)
  }
}

# Text, bytes, or a list whose elements are raw vectors or NULL (what the
# decoders return).
check_text_raw_or_list <- function(x, arg = rlang::caller_arg(x), call = rlang::caller_env()) {
  if (is_text(x) || is_plain(x, is.raw)) return(invisible())
  if (!is_plain(x, is.list)) {
    abort_must(arg, "a character vector, a raw vector or a list of raw vectors", x, call)
  }
  bad <- which(!vapply(x, function(e) is.null(e) || is_plain(e, is.raw), NA))
  if (length(bad) > 0L) {
    i <- bad[1]
    abort_must(sprintf("%s[[%d]]", arg, i), "a raw vector or NULL", x[[i]], call)
  }
}

# Doubles to format: numbers only, and classed numbers are sent to the
# function that formats them.
check_double_input <- function(x, arg = rlang::caller_arg(x), call = rlang::caller_env()) {
  if (is_number_like(x)) return(invisible())
  hint <- if (inherits(x, "Date")) {
    "Use qx_format_date() to format dates."
  } else if (inherits(x, c("POSIXct", "POSIXlt"))) {
    "Use qx_format_datetime() to format date-times."
  } else if (inherits(x, "difftime")) {
    "Convert it with as.numeric(x, units = ) first."
  } else if (is.factor(x)) {
    "Convert its labels with qx_parse_double(as.character(x)) first."
  } else if (inherits(x, "integer64")) {
    "Its exact digits are as.character(x); as.double(x) rounds above 2^53."
  }
  abort_must(arg, "a double or integer vector", x, call, hint)
}

check_date_input <- function(x, datetime_hint = "Use qx_format_datetime() for date-times.",
                             arg = rlang::caller_arg(x), call = rlang::caller_env()) {
  if (inherits(x, "Date") || is_number_like(x)) return(invisible())
  hint <- if (inherits(x, c("POSIXct", "POSIXlt"))) datetime_hint
  abort_must(arg, "a <Date> object or a numeric vector of day counts", x, call, hint)
}

check_datetime_input <- function(x, arg = rlang::caller_arg(x), call = rlang::caller_env()) {
  if (inherits(x, c("POSIXct", "POSIXlt")) || is_number_like(x)) return(invisible())
  hint <- if (inherits(x, "Date")) "Use qx_format_date() for dates."
  abort_must(arg, "a <POSIXct> object or a numeric vector of seconds", x, call, hint)
}

# Whole numbers (or NA) of a numeric vector, such as ISO years and weeks.
check_whole_numbers <- function(x, arg = rlang::caller_arg(x), call = rlang::caller_env()) {
  if (!is_plain_number(x)) abort_must(arg, "a numeric vector", x, call)
  finite <- x[!is.na(x)]
  if (any(!is.finite(finite) | finite != trunc(finite))) {
    abort_arg(sprintf("`%s` must hold whole numbers or NA.", arg), call)
  }
}

# The common length of vectors that recycle: each has that length or length 1
# (any length 0 makes it 0).
check_recycled_lengths <- function(args, call = rlang::caller_env()) {
  lengths <- lengths(args)
  n <- if (any(lengths == 0L)) 0L else max(lengths)
  if (any(lengths != n & lengths != 1L)) {
    abort_arg(sprintf("%s must have the same length or length 1, not lengths %s.",
                      paste(sprintf("`%s`", names(args)), collapse = ", "),
                      paste(lengths, collapse = ", ")), call)
  }
  n
}

# ---- options -----------------------------------------------------------------

check_flag <- function(x, arg = rlang::caller_arg(x), call = rlang::caller_env()) {
  if (!is_plain(x, is.logical) || length(x) != 1L || is.na(x)) {
    abort_arg(sprintf("`%s` must be TRUE or FALSE, not %s.", arg, describe_scalar(x)), call)
  }
}

# What a scalar option got: its value when it is a single plain value ("NA",
# "1.5", "\"yes\""), else its type and length, since the type alone is too
# vague when the value is wrong rather than the type.
describe_scalar <- function(x) {
  if (!is.atomic(x) || is.null(x) || is.object(x)) return(describe_type(x))
  if (length(x) != 1L) return(sprintf("%s of length %d", describe_type(x), length(x)))
  if (is.character(x) && !is.na(x)) return(encodeString(x, quote = "\""))
  format(x, digits = 17)
}

check_number_choice <- function(x, choices, must, arg = rlang::caller_arg(x),
                                call = rlang::caller_env()) {
  if (!is_plain_number(x) || length(x) != 1L || is.na(x) || !x %in% choices) {
    abort_arg(sprintf("`%s` must be %s, not %s.", arg, must, describe_scalar(x)), call)
  }
}

# Enough for the exact value of every double: 2^-1074 has 1074 decimals.
FIXED_DIGITS_MAX <- 1074L

check_fixed_digits <- function(digits, exponent, point_zero, call = rlang::caller_env()) {
  check_number_choice(digits, 0:FIXED_DIGITS_MAX, "NULL or a whole number from 0 to 1074",
                      call = call)
  if (exponent || point_zero) {
    abort_arg("`digits` cannot be combined with `exponent = TRUE` or `point_zero = TRUE`.", call)
  }
}

check_na_strings <- function(x, arg = rlang::caller_arg(x), call = rlang::caller_env()) {
  if (!is_plain(x, is.character)) abort_must(arg, "a character vector", x, call)
}

check_decimal_mark <- function(x, arg = rlang::caller_arg(x), call = rlang::caller_env()) {
  if (!is_plain(x, is.character) || length(x) != 1L || is.na(x) || !x %in% c(".", ",")) {
    abort_arg(sprintf("`%s` must be \".\" or \",\", not %s.", arg, describe_scalar(x)), call)
  }
}

# XXH3 seeds are unsigned 64-bit integers. R writes the largest, 2^64 - 1, as
# the double 2^64 (the nearest double), which the native conversion saturates
# to 2^64 - 1; so 2^64 is the one value beyond the range that is accepted.
check_seed <- function(x, arg = rlang::caller_arg(x), call = rlang::caller_env()) {
  if (!is_plain_number(x) || length(x) != 1L || is.na(x) || !is.finite(x) ||
      x < 0 || x > 2^64 || x != trunc(x)) {
    abort_arg(sprintf("`%s` must be a whole number from 0 to 2^64 - 1, not %s.", arg,
                      describe_scalar(x)), call)
  }
}

# ---- qx_type_convert() -------------------------------------------------------

check_table_or_text <- function(x, arg = rlang::caller_arg(x), call = rlang::caller_env()) {
  if (is.data.frame(x)) return(invisible())
  if (is.matrix(x)) {
    abort_arg(sprintf("`%s` must be a data frame or a character vector, not a matrix. %s", arg,
                      "Convert it with as.data.frame() first."), call)
  }
  if (!is_text(x)) abort_must(arg, "a data frame or a character vector", x, call)
}

# `col_types` of qx_type_convert(): NULL; types by column name; one type per
# column of `x` by position (an unnamed vector or list as long as `x` is
# wide, or one string of readr's one-letter codes such as "dDc_"); a single
# unnamed type for a character vector. Each type is a name of `types` or a
# code of `codes` (a named vector: code -> name), or in a list a qx_col()
# (a type with its own format or zone); readr's cols() and collectors are
# translated into these first (see resolve_col_types()). Returns the type name of each column
# of `x` by position, "guess" where none is given, with the attribute
# `options`: per column, the qx_col() given, or NULL. Columns that are not
# converted (not character) take only "guess" and "skip".
check_col_types <- function(col_types, x, types, codes, arg = rlang::caller_arg(col_types),
                            call = rlang::caller_env()) {
  force(arg)  # before `col_types` changes below
  table <- is.data.frame(x)
  # readr's cols() and collectors become the entries below.
  col_types <- resolve_col_types(col_types, if (table) names(x), if (table) vapply(x, is_text_column, NA),
                                 types, arg, call)
  out <- rep("guess", if (table) length(x) else 1L)
  if (is.null(col_types)) return(structure(out, options = vector("list", length(out))))
  # Per-column formats and zones, from qx_col() entries of a list.
  options <- NULL
  if (is_plain(col_types, is.list)) {
    custom <- vapply(col_types, inherits, NA, "qx_col")
    single <- custom | vapply(col_types, function(t) is_plain(t, is.character) && length(t) == 1L, NA)
    if (!all(single)) {
      i <- which(!single)[1]
      label <- if (is.null(names(col_types)) || names(col_types)[i] == "") i else
        sprintf("\"%s\"", names(col_types)[i])
      abort_must(sprintf("%s[[%s]]", arg, label), "a single type name or a qx_col()", col_types[[i]],
                 call)
    }
    if (any(custom)) options <- lapply(col_types, function(t) if (inherits(t, "qx_col")) t)
    col_types <- vapply(col_types, function(t) if (inherits(t, "qx_col")) t$type else t, "")
  } else if (!is_plain(col_types, is.character)) {
    abort_must(arg, "NULL, a character vector or a list", col_types, call)
  }
  listing <- sprintf("the types are %s, or readr's codes %s",
                     paste(sprintf("\"%s\"", types), collapse = ", "),
                     paste(sprintf("\"%s\"", names(codes)), collapse = ", "))
  # One string of codes, as readr writes a whole table's types.
  compact <- table && length(col_types) == 1L && is.null(names(col_types)) && !is.na(col_types) &&
    nchar(col_types) > 1L && !col_types %in% types &&
    all(strsplit(col_types, "")[[1]] %in% names(codes))
  if (compact) col_types <- strsplit(col_types, "")[[1]]
  named <- !is.null(names(col_types))
  long <- ifelse(col_types %in% names(codes), codes[col_types], col_types)
  unknown <- which(is.na(col_types) | !long %in% types)

  if (!table) {
    if (length(col_types) != 1L || named) {
      got <- if (length(col_types) == 1L) {
        sprintf("a type named \"%s\"", names(col_types))
      } else {
        describe_scalar(col_types)
      }
      abort_arg(sprintf("For a character vector `x`, `%s` must be a single unnamed type, not %s.",
                        arg, got), call)
    }
    if (length(unknown) > 0L) {
      abort_arg(sprintf("`%s` is the unknown type %s; %s.", arg, describe_scalar(col_types), listing),
                call)
    }
    if (long == "skip") {
      abort_arg(sprintf("For a character vector `x`, `%s` cannot be %s: there is no column to drop.",
                        arg, describe_scalar(col_types)), call)
    }
    return(structure(unname(long), options = if (is.null(options)) list(NULL) else unname(options)))
  }

  if (named) {
    given <- names(col_types)
    if (anyNA(given) || any(given == "")) {
      abort_arg(sprintf("Every element of `%s` must be named by a column of `x`, or none.", arg), call)
    }
    twice <- given[duplicated(given)]
    if (length(twice) > 0L) {
      abort_arg(sprintf("`%s` names column `%s` more than once.", arg, twice[1]), call)
    }
    label <- function(i) sprintf("column `%s`", given[i])
  } else {
    if (length(col_types) != length(x)) {
      abort_arg(sprintf("`%s` without names must give one type per column of `x` (%d), not %d.",
                        arg, length(x), length(col_types)), call)
    }
    given <- names(x)
    label <- function(i) sprintf("column %d (`%s`)", i, given[i])
  }
  if (length(unknown) > 0L) {
    i <- unknown[1]
    abort_arg(sprintf("`%s` gives %s the unknown type %s; %s.", arg, label(i),
                      describe_scalar(col_types[[i]]), listing), call)
  }
  if (named) {
    absent <- setdiff(given, names(x))
    if (length(absent) > 0L) {
      abort_arg(sprintf("`%s` names column `%s`, which `x` does not have.", arg, absent[1]), call)
    }
    hit <- match(names(x), given)
  } else {
    hit <- seq_along(x)
  }
  out[!is.na(hit)] <- long[hit[!is.na(hit)]]
  column_options <- vector("list", length(x))
  if (!is.null(options)) column_options[!is.na(hit)] <- options[hit[!is.na(hit)]]
  for (j in which(!out %in% c("guess", "skip"))) {
    if (!is_text_column(x[[j]])) {
      what <- if (is.character(x[[j]])) {
        if (inherits(x[[j]], "AsIs")) "text marked with I()" else "a character matrix"
      } else {
        describe_type(x[[j]])
      }
      where <- if (named) sprintf("names column `%s`", names(x)[j]) else
        sprintf("gives column %d (`%s`) a type", j, names(x)[j])
      abort_arg(sprintf("`%s` %s, which is %s: only character columns are converted.",
                        arg, where, what), call)
    }
  }
  structure(unname(out), options = column_options)
}

# ---- locales -------------------------------------------------------------------

# A grouping mark: "" or any one character (the no-break spaces U+00A0 and
# U+202F and the apostrophe U+2019 of French and Swiss texts among them) that
# no number's own text uses: not a digit, not a letter (the exponent's "e",
# the letters of "inf" and "nan"), not a sign (a dash or a mathematical sign
# such as "+", "-" or U+2212, or an accounting parenthesis), and not the
# decimal mark.
check_grouping_mark <- function(x, decimal_mark = NULL, arg = rlang::caller_arg(x),
                                call = rlang::caller_env()) {
  if (!is_plain(x, is.character) || length(x) != 1L || is.na(x)) {
    abort_arg(sprintf("`%s` must be \"\" or a single character, not %s.", arg, describe_scalar(x)),
              call)
  }
  mark <- enc2utf8(x)
  if (!validUTF8(mark) || nchar(mark, "chars", allowNA = TRUE) > 1L) {
    abort_arg(sprintf("`%s` must be \"\" or a single character, not %s.", arg, describe_scalar(x)),
              call)
  }
  if (grepl("^[\\p{L}\\p{N}\\p{Pd}\\p{Sm}()]$", mark, perl = TRUE)) {
    abort_arg(sprintf(paste0("`%s` must not be a digit, letter or sign, which are part of a ",
                             "number's own text; it is %s."), arg, describe_scalar(x)), call)
  }
  if (!is.null(decimal_mark) && x == decimal_mark) {
    abort_arg(sprintf("`%s` and `decimal_mark` must differ; both are %s.", arg,
                      describe_scalar(x)), call)
  }
}

# A time zone name: its validity is judged where the zone is looked up.
check_tz <- function(x, arg = rlang::caller_arg(x), call = rlang::caller_env()) {
  if (!is_plain(x, is.character) || length(x) != 1L || is.na(x) || !nzchar(x)) {
    abort_arg(sprintf("`%s` must be a time zone name such as \"UTC\" or \"America/New_York\", not %s.",
                      arg, describe_scalar(x)), call)
  }
}

check_format_string <- function(x, arg = rlang::caller_arg(x), call = rlang::caller_env()) {
  if (!is_plain(x, is.character) || length(x) != 1L || is.na(x) || !nzchar(x)) {
    abort_arg(sprintf("`%s` must be NULL or a single format string such as \"%%d/%%m/%%Y\", not %s.",
                      arg, describe_scalar(x)), call)
  }
}

# A single string, such as an option whose accepted values a native table
# of choices knows (the routine names the argument when it is none of them).
check_single_string <- function(x, arg = rlang::caller_arg(x), call = rlang::caller_env()) {
  if (!is_plain(x, is.character) || length(x) != 1L || is.na(x)) {
    abort_arg(sprintf("`%s` must be a single string, not %s.", arg, describe_scalar(x)), call)
  }
}

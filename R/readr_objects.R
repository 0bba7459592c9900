# readr's own objects as arguments: column types made by
# readr::cols() (or cols_only(), or the col_spec of a table readr read), its col_*()
# collectors, and a readr::locale(). Each is translated once, here, into what
# the quorix functions take (col_types entries and a qx_locale()), so every
# function that accepts `col_types` or `locale` reads readr's objects with
# the same rules and the same errors.

# ---- col_types ---------------------------------------------------------------

# The quorix type of each readr collector class. A collector whose type is
# not (yet) among the types `col_types` takes is an error that names it.
READR_COLLECTOR_TYPES <- c(
  collector_guess = "guess",
  collector_logical = "logical",
  collector_integer = "integer",
  collector_double = "double",
  collector_number = "number",
  collector_character = "character",
  collector_date = "date",
  collector_datetime = "datetime",
  collector_time = "time",
  collector_factor = "factor",
  collector_skip = "skip",
  collector_big_integer = "integer64"  # vroom::col_big_integer()
)

# readr's formats that mean "the locale's, or ISO-8601": a collector's ""
# (the locale's format) and the automatic date and time parsers %AD and %AT.
# quorix reads ISO-8601 where no format is given, so they all become NULL.
READR_AUTOMATIC_FORMATS <- c("", "%AD", "%AT", "%AD %AT", "%AD%AT")

# The settings of a collector other than its format, at the values that ask
# for nothing beyond the plain type (col_factor()'s levels found in the data,
# unordered, NA not a level); a factor's others become a qx_col().
READR_PLAIN_SETTINGS <- list(levels = NULL, ordered = FALSE, include_na = FALSE)

# `col_types` with readr's objects in it translated into quorix's own form,
# for the columns `columns` (their names) of which `text` marks those that are
# converted; `columns` is NULL for a character vector `x`. A readr cols()
# becomes a list of one entry per column (named entries to their
# columns, the default to the other text columns, "guess" to the rest, as
# readr::type_convert() leaves columns that are not text as they are; named
# by the columns when their names are unique); a
# single collector, or a collector inside a list, becomes a type name or a
# qx_col(). Anything else is returned as it is, for check_col_types().
resolve_col_types <- function(col_types, columns, text, types, arg, call) {
  if (inherits(col_types, "col_spec")) {
    if (is.null(columns)) {
      abort_arg(sprintf(paste0("For a character vector `x`, `%s` must be a single type or collector ",
                               "such as readr::col_double(), not readr cols() column types."), arg),
                call)
    }
    return(readr_cols_types(col_types, columns, text, types, arg, call))
  }
  if (inherits(col_types, "collector")) {
    if (!is.null(columns)) {
      abort_arg(sprintf(paste0("`%s` must give the types of the columns of the table `x`, not a single ",
                               "collector; give readr::cols(.default = %s) for all of them."), arg,
                        readr_collector_call(col_types)), call)
    }
    return(list(readr_collector_type(col_types, arg, types, call)))
  }
  if (is_plain(col_types, is.list)) {
    collectors <- vapply(col_types, inherits, NA, "collector")
    for (i in which(collectors)) {
      where <- if (is.null(names(col_types)) || names(col_types)[i] == "") i else
        sprintf("\"%s\"", names(col_types)[i])
      col_types[i] <- list(readr_collector_type(col_types[[i]], sprintf("%s[[%s]]", arg, where),
                                                types, call))
    }
  }
  col_types
}

# A readr cols() for a table with columns `columns`: one entry per column.
readr_cols_types <- function(readr_types, columns, text, types, arg, call) {
  given <- readr_types$cols
  default <- readr_types$default
  if (is.null(default)) default <- structure(list(), class = c("collector_guess", "collector"))
  keys <- names(given)
  if (length(given) > 0L && (is.null(keys) || all(keys == ""))) {
    # By position: readr gives every column a collector of its own.
    return(lapply(seq_along(given), function(i) {
      readr_collector_type(given[[i]], sprintf("%s[[%d]]", arg, i), types, call)
    }))
  }
  if (anyNA(keys) || any(keys == "")) {
    abort_arg(sprintf("Every column of the readr column types `%s` must be named, or none.", arg), call)
  }
  absent <- setdiff(keys, columns)
  if (length(absent) > 0L) {
    abort_arg(sprintf("`%s` names column `%s`, which `x` does not have.", arg, absent[1]), call)
  }
  own <- lapply(seq_along(given), function(i) {
    readr_collector_type(given[[i]], sprintf("%s$%s", arg, keys[i]), types, call)
  })
  fallback <- readr_collector_type(default, sprintf("%s$.default", arg), types, call)
  out <- lapply(seq_along(columns), function(j) {
    hit <- match(columns[j], keys)
    if (!is.na(hit)) own[[hit]] else if (text[j]) fallback else "guess"
  })
  # By name where the names are a key, so that errors about a column name it
  # as the user did; by position otherwise.
  if (anyDuplicated(columns) == 0L && !anyNA(columns) && all(nzchar(columns))) names(out) <- columns
  out
}

# One collector as a col_types entry: its type's name, or a qx_col() when it
# carries a format of its own. `where` names the entry in errors.
readr_collector_type <- function(collector, where, types, call) {
  if (!inherits(collector, "collector")) {
    abort_must(where, "a readr collector such as readr::col_double()", collector, call)
  }
  kind <- intersect(class(collector), names(READR_COLLECTOR_TYPES))
  type <- if (length(kind) > 0L) READR_COLLECTOR_TYPES[[kind[1]]] else NA_character_
  if (is.na(type) || !type %in% types) {
    abort_arg(sprintf("`%s` is readr's %s, which quorix cannot read a column as; the types are %s.",
                      where, readr_collector_call(collector),
                      paste(sprintf("\"%s\"", setdiff(types, "guess")), collapse = ", ")), call)
  }
  if (type == "factor") {
    plain <- all(vapply(names(READR_PLAIN_SETTINGS), function(setting)
      identical(collector[[setting]], READR_PLAIN_SETTINGS[[setting]]), TRUE))
    if (plain) return(type)
    return(new_qx_factor_col(collector$levels, isTRUE(collector$ordered), isTRUE(collector$include_na)))
  }
  for (setting in intersect(names(collector), names(READR_PLAIN_SETTINGS))) {
    if (!identical(collector[[setting]], READR_PLAIN_SETTINGS[[setting]])) {
      abort_arg(sprintf("`%s` is readr's %s with `%s`, which quorix has no counterpart of; %s.",
                        where, readr_collector_call(collector), setting,
                        sprintf("give %s alone", readr_collector_call(collector))), call)
    }
  }
  format <- collector$format
  if (is.null(format) || format %in% READR_AUTOMATIC_FORMATS) return(type)
  if (!is_plain(format, is.character) || length(format) != 1L || is.na(format)) {
    abort_must(sprintf("%s$format", where), "a single format string", format, call)
  }
  if (!type %in% QX_COL_TYPES) {
    abort_arg(sprintf("`%s` is readr's %s with a format, which quorix cannot read a %s column with.",
                      where, readr_collector_call(collector), type), call)
  }
  # The routine that reads the column judges the format, as it does a
  # qx_col()'s, naming it as `format`.
  new_qx_col(type, format)
}

# "col_double()": how a user wrote the collector.
readr_collector_call <- function(collector) {
  kind <- grep("^collector_", class(collector), value = TRUE)
  if (length(kind) == 0L) return(sprintf("<%s>", class(collector)[1]))
  paste0("col_", sub("^collector_", "", kind[1]), "()")
}

# ---- locale --------------------------------------------------------------------

# A readr::locale() as a qx_locale(). Its marks, zone and date format carry
# over (readr has resolved the partner marks already, and its default grouping
# mark "," is kept: a readr locale reads "1,234" as readr does). readr's
# automatic formats mean ISO-8601 here, and its zone "" the session's. The
# time format and month and day names go to the qx_locale() fields of those
# names where it has them. The encoding says how readr decodes bytes; text in
# R is already decoded, so it matters only where qx_locale() takes one.
locale_from_readr <- function(locale) {
  fields <- names(formals(qx_locale))
  automatic <- function(format) if (is.null(format) || format %in% READR_AUTOMATIC_FORMATS) NULL else format
  tz <- locale$tz
  if (identical(tz, "")) tz <- Sys.timezone()
  if (is.null(tz) || is.na(tz)) tz <- "UTC"
  args <- list(decimal_mark = locale$decimal_mark, grouping_mark = locale$grouping_mark, tz = tz,
               date_format = automatic(locale$date_format))
  # Fields quorix reads only where qx_locale() has them: the time format of
  # time-of-day columns, and month and day names (readr's date_names object;
  # without the field, formats read English names).
  if ("time_format" %in% fields) args["time_format"] <- list(automatic(locale$time_format))
  if ("date_names" %in% fields) args["date_names"] <- list(locale$date_names)
  if ("encoding" %in% fields) args["encoding"] <- list(locale$encoding)
  do.call(qx_locale, args)
}

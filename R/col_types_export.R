#' Column types for other engines
#'
#' Turns the column types quorix guessed (or that you gave) into the column
#' column types of another reader, so that an engine reading the rest of a
#' data set, or reading it on many machines, reads every column as the same
#' type: guess once on a sample with [qx_type_convert()] or the CSV reader,
#' then hand the types on.
#'
#' * `qx_col_types_arrow()`: a named list of calls to arrow's type
#'   constructors (`arrow::float64()`, `arrow::timestamp("us", "UTC")`, ...).
#'   arrow is not needed to build it; with arrow installed,
#'   `arrow::schema(lapply(types, eval))` makes the `Schema`, for
#'   `arrow::read_csv_arrow(schema = )` or `arrow::open_dataset(schema = )`.
#' * `qx_col_types_duckdb()`: a named character vector of DuckDB type names,
#'   for the `columns` option of DuckDB's `read_csv()`; with `sql = TRUE`, the
#'   struct literal itself (`{'id': 'BIGINT', 'day': 'DATE'}`) to paste into
#'   the query.
#' * `qx_col_types_spark()`: a Spark DDL schema string, each name between
#'   backquotes and followed by its type (`BIGINT`, `DATE`, ...), for
#'   `spark_read_csv(columns = )` in sparklyr or `spark.read.schema()`.
#' * `qx_col_types_readr()`: a `readr::cols()` object, for
#'   `readr::read_csv(col_types = )`, with the format of each date or
#'   date-time column that has its own.
#'
#' @section Types:
#' | quorix | Arrow | DuckDB | Spark | readr |
#' |---|---|---|---|---|
#' | logical | `boolean()` | `BOOLEAN` | `BOOLEAN` | `col_logical()` |
#' | integer | `int32()` | `INTEGER` | `INT` | `col_integer()` |
#' | double | `float64()` | `DOUBLE` | `DOUBLE` | `col_double()` |
#' | number | `utf8()` | `VARCHAR` | `STRING` | `col_number()` |
#' | date | `date32()` | `DATE` | `DATE` | `col_date()` |
#' | datetime | `timestamp("us", tz)` | `TIMESTAMP WITH TIME ZONE` | `TIMESTAMP` | `col_datetime()` |
#' | character | `utf8()` | `VARCHAR` | `STRING` | `col_character()` |
#' | integer64 | `int64()` | `BIGINT` | `BIGINT` | `vroom::col_big_integer()` |
#' | skip | `utf8()` | `VARCHAR` | `STRING` | `col_skip()` |
#' | guess | (refused) | (refused) | (refused) | `col_guess()` |
#'
#' A `"number"` column (the first number inside text such as `"$12.50"`) has
#' no reader in Arrow, DuckDB or Spark, which would fail on its text: it is
#' read there as text, exactly, to be parsed afterwards. A skipped column is
#' read as text too, so that a schema still lists every column of the file in
#' order; drop it after reading. A column without a type (`"guess"`) is
#' refused by the engines whose schema must type every column.
#'
#' Date-times are instants, as quorix reads them: Arrow gets a timestamp in
#' microseconds (R's precision) in the column's zone, DuckDB a `TIMESTAMP WITH
#' TIME ZONE` and Spark a `TIMESTAMP` (both instants; text without an offset
#' is read in the session's zone there, so set it to the zone quorix read
#' with). DuckDB, Spark and Arrow read dates and date-times in ISO-8601 in a
#' column schema; a column with its own format (given by [qx_col()]) is refused
#' by their exporters, as is, for DuckDB, Spark and readr, a column with its
#' own zone: these set formats and zones for a whole read (DuckDB's
#' `dateformat`, Spark's `dateFormat`, `readr::locale(tz = )`), not per column.
#' Numbers are read with a `"."` decimal mark and no grouping mark by the
#' engines: the locale of the quorix read is not part of the types.
#'
#' @param x The types: a table returned by [qx_type_convert()] (its
#'   [qx_col_types()]; date-time columns keep their zone), or a named
#'   character vector or list of types by column name, as `col_types` takes
#'   them (long names or readr's one-letter codes; in a list, [qx_col()]
#'   entries with their own format or zone).
#' @param sql `FALSE` (the default) for the named character vector of types;
#'   `TRUE` for DuckDB's struct literal as one string, names and types in
#'   single quotes (a quote inside doubled).
#' @return See above: a named list of calls (Arrow), a named character vector
#'   or one string (DuckDB), one string (Spark), a `col_spec` (readr). Names
#'   are the column names, in the order of `x`.
#' @section Errors:
#' A table that does not record its column types, an unnamed or unknown type,
#' or a column an engine cannot take as given (above) is an error of class
#' `quorix_error_arg` naming the column.
#' @seealso [qx_col_types()], [qx_type_convert()], [qx_col()].
#' @export
#' @examples
#' sample <- data.frame(id = c("9007199254740993", "12"), price = c("1.5", "2"),
#'                      day = c("2026-12-01", "2026-12-02"),
#'                      at = c("2026-12-01T08:00:00Z", "2026-12-02T09:30:00.25Z"),
#'                      `odd name` = c("x", "y"), check.names = FALSE)
#' typed <- qx_type_convert(sample)
#' qx_col_types(typed)
#' qx_col_types_duckdb(typed)
#' qx_col_types_duckdb(typed, sql = TRUE)
#' qx_col_types_spark(typed)
#' qx_col_types_arrow(typed)
#' qx_col_types_readr(list(day = qx_col("date", format = "%d/%m/%Y"), price = "d"))
qx_col_types_arrow <- function(x) {
  columns <- export_columns(x, "Arrow", environment())
  refuse_own(columns, "format", "Arrow", "its CSV reader's `timestamp_parsers`", environment())
  out <- lapply(seq_len(nrow(columns)), function(i) {
    type <- columns$type[i]
    constructor <- call("::", quote(arrow), as.name(EXPORT_TYPES[[type]][["arrow"]]))
    # R's date-times are microsecond instants; a zone of the column's, or
    # UTC, the zone quorix reads in unless told otherwise.
    if (type == "datetime") {
      return(as.call(list(constructor, "us", if (is.na(columns$tz[i])) "UTC" else columns$tz[i])))
    }
    as.call(list(constructor))
  })
  stats::setNames(out, columns$name)
}

#' @rdname qx_col_types_arrow
#' @export
qx_col_types_duckdb <- function(x, sql = FALSE) {
  check_flag(sql)
  columns <- export_columns(x, "DuckDB", environment())
  refuse_own(columns, "format", "DuckDB", "`dateformat` or `timestampformat`", environment())
  refuse_own(columns, "tz", "DuckDB", "the `TimeZone` setting", environment())
  types <- stats::setNames(engine_names(columns$type, "duckdb"), columns$name)
  if (!sql) return(types)
  quote_sql <- function(s) paste0("'", gsub("'", "''", s, fixed = TRUE), "'")
  paste0("{", paste(quote_sql(names(types)), quote_sql(types), sep = ": ", collapse = ", "), "}")
}

#' @rdname qx_col_types_arrow
#' @export
qx_col_types_spark <- function(x) {
  columns <- export_columns(x, "Spark", environment())
  refuse_own(columns, "format", "Spark", "the `dateFormat` or `timestampFormat` option", environment())
  refuse_own(columns, "tz", "Spark", "`spark.sql.session.timeZone`", environment())
  names <- paste0("`", gsub("`", "``", columns$name, fixed = TRUE), "`")
  paste(names, engine_names(columns$type, "spark"), collapse = ", ")
}

#' @rdname qx_col_types_arrow
#' @export
qx_col_types_readr <- function(x) {
  check_installed("readr", "to make readr column types", environment())
  columns <- export_columns(x, "readr", environment(), guess_allowed = TRUE)
  refuse_own(columns, "tz", "readr", "`readr::locale(tz = )`", environment())
  collectors <- lapply(seq_len(nrow(columns)), function(i) {
    type <- columns$type[i]
    format <- columns$format[i]
    if (type == "date") return(readr::col_date(if (is.na(format)) "" else format))
    if (type == "datetime") return(readr::col_datetime(if (is.na(format)) "" else format))
    # readr reads 64-bit integers through vroom, on which it is built.
    if (type == "integer64") return(vroom::col_big_integer())
    getExportedValue("readr", EXPORT_TYPES[[type]][["readr"]])()
  })
  do.call(readr::cols, stats::setNames(collectors, columns$name))
}

# ---- the one table of engine types ---------------------------------------------

# Each quorix column type in each engine: Arrow's R constructor, DuckDB's and
# Spark's SQL type names, readr's collector. A "number" column (a number
# inside other text) and a skipped one are text where the engine has no such
# reader, so that the schema still covers every column of the file; "guess"
# has no engine type but readr's.
EXPORT_TYPES <- list(
  logical   = c(arrow = "boolean", duckdb = "BOOLEAN", spark = "BOOLEAN", readr = "col_logical"),
  integer   = c(arrow = "int32", duckdb = "INTEGER", spark = "INT", readr = "col_integer"),
  double    = c(arrow = "float64", duckdb = "DOUBLE", spark = "DOUBLE", readr = "col_double"),
  number    = c(arrow = "utf8", duckdb = "VARCHAR", spark = "STRING", readr = "col_number"),
  date      = c(arrow = "date32", duckdb = "DATE", spark = "DATE", readr = "col_date"),
  datetime  = c(arrow = "timestamp", duckdb = "TIMESTAMP WITH TIME ZONE", spark = "TIMESTAMP",
                readr = "col_datetime"),
  character = c(arrow = "utf8", duckdb = "VARCHAR", spark = "STRING", readr = "col_character"),
  integer64 = c(arrow = "int64", duckdb = "BIGINT", spark = "BIGINT", readr = "col_big_integer"),
  skip      = c(arrow = "utf8", duckdb = "VARCHAR", spark = "STRING", readr = "col_skip"),
  guess     = c(readr = "col_guess")
)

engine_names <- function(types, engine) {
  vapply(types, function(type) EXPORT_TYPES[[type]][[engine]], "", USE.NAMES = FALSE)
}

# ---- reading the types ---------------------------------------------------------

# The columns `x` describes, as a data frame of name, type (a long name of
# COLUMN_TYPES), format and tz (NA where the column has none of its own).
# `x` is a converted table (types from its record, zones from its date-time
# columns) or a named vector or list of types as `col_types` takes them.
export_columns <- function(x, engine, call, guess_allowed = FALSE) {
  if (is.data.frame(x)) {
    types <- qx_col_types(x)
    if (is.null(types)) {
      abort_arg(paste("`x` is a data frame without a record of its column types: pass a table",
                      "returned by qx_type_convert(), or the types themselves."), call)
    }
    tz <- vapply(names(types), function(name) {
      zone <- attr(x[[name]], "tzone", exact = TRUE)
      if (inherits(x[[name]], "POSIXct") && length(zone) == 1L && nzchar(zone)) zone else NA_character_
    }, "", USE.NAMES = FALSE)
    columns <- data.frame(name = names(types), type = unname(types), format = NA_character_,
                          stringsAsFactors = FALSE)
    columns$tz <- tz
    # A table's zones are where its date-times were read, not a choice of the
    # user's for one column: engines that set one zone per read take them.
    columns$own_tz <- FALSE
  } else {
    columns <- spec_columns(x, call)
  }
  if (!guess_allowed && any(columns$type == "guess")) {
    name <- columns$name[columns$type == "guess"][1]
    abort_arg(sprintf(paste("`x` gives column `%s` no type (\"guess\"): %s must be told every",
                            "column's type; convert a sample with qx_type_convert() first."),
                      name, engine), call)
  }
  columns
}

# Types by column name, as `col_types` gives them by name.
spec_columns <- function(x, call) {
  if (!is_plain(x, is.character) && !is_plain(x, is.list)) {
    abort_must("x", "a table returned by qx_type_convert(), or a named character vector or list of types",
               x, call)
  }
  given <- names(x)
  if (length(x) == 0L) {
    return(data.frame(name = character(), type = character(), format = character(),
                      tz = character(), own_tz = logical(), stringsAsFactors = FALSE))
  }
  if (is.null(given) || anyNA(given) || any(given == "")) {
    abort_arg("Every type in `x` must be named by its column.", call)
  }
  if (anyDuplicated(given)) {
    abort_arg(sprintf("`x` names column `%s` more than once.", given[duplicated(given)][1]), call)
  }
  entries <- as.list(x)
  type <- character(length(entries))
  format <- tz <- rep(NA_character_, length(entries))
  for (i in seq_along(entries)) {
    e <- entries[[i]]
    if (inherits(e, "qx_col")) {
      type[i] <- e$type
      if (!is.null(e$format)) format[i] <- e$format
      if (!is.null(e$tz)) tz[i] <- e$tz
      next
    }
    if (!is_plain(e, is.character) || length(e) != 1L || is.na(e)) {
      abort_must(sprintf("x$`%s`", given[i]), "a single type name or a qx_col()", e, call)
    }
    long <- if (e %in% names(COLUMN_CODES)) COLUMN_CODES[[e]] else e
    if (!long %in% COLUMN_TYPES) {
      abort_arg(sprintf("`x` gives column `%s` the unknown type %s; the types are %s, or readr's codes %s.",
                        given[i], describe_scalar(e),
                        paste(sprintf("\"%s\"", COLUMN_TYPES), collapse = ", "),
                        paste(sprintf("\"%s\"", names(COLUMN_CODES)), collapse = ", ")), call)
    }
    type[i] <- long
  }
  data.frame(name = given, type = type, format = format, tz = tz, own_tz = !is.na(tz),
             stringsAsFactors = FALSE)
}

# Refuses a column with a format (`field = "format"`) or zone (`"tz"`) of its
# own, which `engine` sets for a whole read only (through `where`).
refuse_own <- function(columns, field, engine, where, call) {
  own <- if (field == "tz") columns$own_tz else !is.na(columns$format)
  if (!any(own)) return(invisible())
  i <- which(own)[1]
  what <- if (field == "tz") sprintf("its own time zone \"%s\"", columns$tz[i]) else
    sprintf("its own format \"%s\"", columns$format[i])
  abort_arg(sprintf("Column `%s` of `x` has %s, which %s sets for a whole read, not per column: use %s.",
                    columns$name[i], what, engine, where), call)
}

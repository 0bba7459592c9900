# The rules every parser shares: `na` strings, `trim`, and the report of
# elements that did not parse. One native pass applies them element by
# element (an R NA is missing; a text in `na`, or with trim = TRUE its text
# without surrounding white space, is missing even if it would parse; the rest
# must parse whole) and returns the values with the positions of the failures,
# so R only attaches the report.

# x (a checked character vector) read as `type` ("double", "date",
# "fields", ...: a name the native parser knows) under the user's `na`,
# `trim`, decimal and grouping marks, and for dates and date-times `format`
# (NULL for ISO-8601), in one native pass. The values keep the names of x and
# carry their class (fields: a data frame). Failures get the "problems"
# attribute and one warning of class `quorix_warning_parse`, naming `what`
# ("doubles") and the exported function whose frame is `call`.
parse_text <- function(x, type, na, trim, call, what, decimal_mark = ".", grouping_mark = "",
                       format = NULL) {
  got <- .External(quorix_ext_parse, call, x,
                   list(type = type, na = na, trim = trim, decimal_mark = decimal_mark,
                        grouping_mark = enc2utf8(grouping_mark), format = format))
  failed <- got$failed
  if (is.null(failed)) return(got$value)
  report_problems(got$value, failed, x[failed], call, what, expected = expected_text(type, format))
}

# A date or date-time format (a string) judged by the native format compiler,
# which knows its directives: an unknown directive, or no year, is an error
# naming the argument `format` of the function whose frame is `call`.
check_format_natively <- function(format, type, call) {
  parse_text(character(0), type, character(0), FALSE, call, type, format = format)
  invisible()
}

# ---- failures ----------------------------------------------------------------

# How many failures the warning shows.
PROBLEMS_SHOWN <- 5L

# `expected` says what each failure should have been (one text, or one per
# element): expected_text() writes it. `column`, when given, names the column
# of each failure (one per element, for a table): it becomes the last field
# of the report and prefixes each line shown. `hint`, when given, is a line
# the warning adds before its last.
report_problems <- function(value, index, text, call, what, expected, column = NULL, hint = NULL) {
  if (length(index) == 0L) return(value)
  value <- set_problems(value, new_problems(index, rep_len(expected, length(index)), text, column))
  shown <- seq_len(min(length(index), PROBLEMS_SHOWN))
  lines <- sprintf("  %s[%s] %s", if (is.null(column)) "" else column[shown],
                   format(index[shown], scientific = FALSE),
                   encodeString(text[shown], quote = "\""))
  more <- if (length(index) > PROBLEMS_SHOWN) {
    sprintf("  ... and %s more", format_count(length(index) - PROBLEMS_SHOWN))
  }
  warn_parse(paste(c(
    sprintf("%s of `x` could not be read as %s:",
            count_elements(length(index)), what),
    lines, more, hint, "Use qx_problems() on the result to see them all."
  ), collapse = "\n"), call)
  value
}

count_elements <- function(n) sprintf("%s element%s", format_count(n), if (n == 1) "" else "s")

# Counts in messages: digits grouped by commas ("178,037").
format_count <- function(n) format(n, big.mark = ",", scientific = FALSE)

# The "problems" attribute of a result. A data.table is given it in place
# (data.table::setattr()): `attr<-` would copy it, and the copy's pointer to
# itself would no longer match, so data.table would warn at the next `:=`.
set_problems <- function(value, problems) {
  if (inherits(value, "data.table") && requireNamespace("data.table", quietly = TRUE)) {
    data.table::setattr(value, "problems", problems)
    return(value)
  }
  attr(value, "problems") <- problems
  value
}

# The columns of readr's problems(): where (index, and column for a table),
# what was expected, and the text found.
new_problems <- function(index = integer(0), expected = character(0), text = character(0),
                         column = NULL) {
  problems <- data.frame(index = unname(index), expected = unname(expected), text = unname(text),
                         stringsAsFactors = FALSE)
  if (!is.null(column)) problems$column <- unname(column)
  problems
}

# What a failure of `type` (a type of the typed readers, or "hexadecimal"
# and "base64" for the decoders) should have been, for the `expected` column of
# qx_problems(): "a double", "a date in ISO 8601", "a date like %d/%m/%Y",
# "a date-time in ISO 8601 in America/New_York". `format` is the format of a
# date or date-time (NULL or NA: ISO 8601), `tz` the zone of a date-time
# (UTC is not named).
expected_text <- function(type, format = NULL, tz = NULL) {
  written <- function(what) {
    if (is.null(format) || is.na(format)) paste(what, "in ISO 8601") else paste(what, "like", format)
  }
  switch(type,
    logical = "a logical value",
    integer = "an integer",
    double = "a double",
    number = "a number",
    integer64 = "a 64-bit integer",
    date = written("a date"),
    datetime = ,
    fields = {
      what <- written("a date-time")
      if (is.null(tz) || identical(tz, "UTC")) what else paste(what, "in", tz)
    },
    time = if (is.null(format) || is.na(format)) "a time of day like hh:mm:ss" else paste("a time of day like", format),
    hexadecimal = "hexadecimal text",
    base64 = "base64 text",
    stop("internal error: no expected text for type ", type)
  )
}

# The rules every parser shares: `na` strings, `trim`, and the report of
# elements that did not parse. The native parsers do the work; these helpers
# only look at the few elements the native pass left missing, so clean input
# costs one scan of the result for NA.
#
# Contract of parse_with_rules(x, parser, na, trim, call, what, ...):
#
#   x         a character vector (already checked).
#   parser    function(text) giving the parsed values of every element of
#             `text`: a vector as long as `text`, or a list of such vectors
#             (one per column, as for date-time fields). A missing value marks
#             an element the parser could not read. A list is judged by its
#             first column.
#   na, trim  the user's options, already checked: texts that mean missing,
#             and whether white space around an element is ignored.
#   call      the exported function's environment, reported by the warning.
#   what      plural noun for the warning ("doubles", "dates").
#   trims     TRUE when `parser` already ignores white space around elements
#             (the number parsers); with trim = FALSE such elements are then
#             made missing and reported, so that trim = FALSE is strict for
#             every parser.
#   fallback  NULL, or function(text) like `parser`, tried last on the
#             elements that still failed (for instance a second syntax that
#             only a few elements use). It sees trimmed text when trim = TRUE.
#   report    function(value, index, text, call, what) that records the
#             failures and returns the value: report_problems() by default;
#             note_problems() records them without warning, for callers that
#             expect failures or report them later.
#
# An element is missing without being a failure when it is NA or its text (or,
# with trim = TRUE, its trimmed text) is one of `na`; such an element is
# missing even if `parser` could read it. Every other element that stays
# missing is a failure: the result then carries a data frame of failures
# (`index`, `text`) as its "problems" attribute, read by qx_problems(), and one
# warning of class `quorix_warning_parse` lists the first few.
#
# Returns the value in the parser's shape. Attributes other than "problems"
# (class, names) are left to the caller.
parse_with_rules <- function(x, parser, na, trim, call, what, trims = FALSE,
                             fallback = NULL, report = report_problems) {
  value <- parser(x)
  if (length(na) > 0L) value <- apply_parsable_na(value, x, parser, na, trim)
  if (!trim && trims) value <- refuse_edge_space(value, x)
  if (!anyNA(first_column(value))) return(value)

  failed <- which(missing_rows(value) & !is.na(x))
  if (length(failed) == 0L) return(value)
  text <- x[failed]
  if (trim) text <- trim_space(text)
  pending <- !(is_na_text(x[failed], na) | is_na_text(text, na))

  if (trim && !trims) {
    retry <- pending & text != x[failed]
    value <- fill_rows(value, failed[retry], parser(text[retry]))
    pending[retry] <- missing_rows(value)[failed[retry]]
  }
  if (!is.null(fallback) && any(pending)) {
    value <- fill_rows(value, failed[pending], fallback(text[pending]))
    pending[pending] <- missing_rows(value)[failed[pending]]
  }
  report(value, failed[pending], x[failed[pending]], call, what)
}

# The `na` strings that the parser itself can read (such as "-999" or
# "1900-01-01") would otherwise come out as values: find the elements with the
# same parsed value, then keep those whose text is one of `na`. Skipped when no
# `na` string parses, as with the default c("", "NA").
apply_parsable_na <- function(value, x, parser, na, trim) {
  na_value <- first_column(parser(na))
  readable <- unique(na_value[!is.na(na_value) | is.nan(na_value)])
  if (length(readable) == 0L) return(value)
  near <- which(first_column(value) %in% readable)
  text <- x[near]
  if (trim) text <- trim_space(text)
  hits <- near[is_na_text(text, na) | is_na_text(x[near], na)]
  fill_rows(value, hits, NULL)
}

# Which texts are one of `na`, byte for byte. A text marked "bytes" cannot be
# translated to be compared with marked text, so when matching refuses, both
# sides are compared as bytes.
is_na_text <- function(text, na) {
  tryCatch(text %in% na, error = function(e) {
    Encoding(text) <- "bytes"
    Encoding(na) <- "bytes"
    text %in% na
  })
}

# trim = FALSE with a parser that trims by itself: elements with white space
# at either end are made missing (they are then reported as failures).
refuse_edge_space <- function(value, x) {
  padded <- which(grepl("^[\t\n\v\f\r ]|[\t\n\v\f\r ]$", x, perl = TRUE, useBytes = TRUE))
  fill_rows(value, padded, NULL)
}

# White space as the number parsers define it: tab, line feed, vertical tab,
# form feed, carriage return and space. Works on bytes, so text that is not
# valid UTF-8 is trimmed too; the encoding mark of each element is kept.
trim_space <- function(text) {
  out <- gsub("^[\t\n\v\f\r ]+|[\t\n\v\f\r ]+$", "", text, perl = TRUE, useBytes = TRUE)
  marked <- Encoding(text) %in% c("UTF-8", "latin1")
  if (any(marked)) Encoding(out[marked]) <- Encoding(text)[marked]
  out
}

# ---- the value's shape: a vector, or a list of equal-length columns ----------

first_column <- function(value) if (is.list(value)) value[[1]] else value

# Missing rows, not counting NaN, which a number parser gives for "nan".
missing_rows <- function(value) {
  v <- first_column(value)
  is.na(v) & !is.nan(v)
}

# Rows `i` of `value` set from `part` (rows in the order of `i`), or to NA
# when `part` is NULL.
fill_rows <- function(value, i, part) {
  if (length(i) == 0L) return(value)
  if (!is.list(value)) {
    value[i] <- if (is.null(part)) NA else part
    return(value)
  }
  for (col in seq_along(value)) {
    value[[col]][i] <- if (is.null(part)) NA else part[[col]]
  }
  value
}

# ---- failures ----------------------------------------------------------------

# How many failures the warning shows.
PROBLEMS_SHOWN <- 5L

# `column`, when given, names the column of each failure (one per element, for
# a table): it becomes a third field of the report and prefixes each line shown.
report_problems <- function(value, index, text, call, what, column = NULL) {
  if (length(index) == 0L) return(value)
  value <- set_problems(value, new_problems(index, text, column))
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
    lines, more, "Use qx_problems() on the result to see them all."
  ), collapse = "\n"), call)
  value
}

# The failures as report_problems() records them, without the warning.
note_problems <- function(value, index, text, call, what) {
  if (length(index) > 0L) value <- set_problems(value, new_problems(index, text))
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

new_problems <- function(index = integer(0), text = character(0), column = NULL) {
  problems <- data.frame(index = unname(index), text = unname(text), stringsAsFactors = FALSE)
  if (!is.null(column)) problems$column <- unname(column)
  problems
}

# Date-times in named time zones: writing instants as local time, and reading
# local time back into instants. The zone rules come from the tzdb package's
# database, read natively (src/ext/tz.h), which also opens the zone (an
# unknown one is its argument error) and knows the gap and overlap policies
# (clock's, in either spelling; under "error" it raises the classed error).
# These helpers check what is cheap to check in R and report failures as
# every parser does. parse_datetime_in_zone() is called by qx_parse_datetime()
# when the zone is not UTC or a format is given, and by qx_parse_date() for a
# format.

#' @importFrom tzdb tzdb_initialize
NULL

# Instants of the texts `x` (a character vector, already checked): ISO-8601
# when `format` is NULL, else text in that strptime-style format (judged
# natively: the format compiler names what it refuses); text
# without an offset is wall time in `tz`, under the policies `nonexistent`
# and `ambiguous` (single strings, matched natively), the names of months
# and weekdays `date_names` (a locale's; NULL for English). `na` and `trim` as for
# every parser, applied natively in the same pass. Returns a POSIXct in `tz`
# with the names of `x`, or with `as_date` the dates as written (`tz` and the
# policies unused); failures, wall times the policies leave NA included, are
# reported with report_problems() (`what` names the values).
parse_datetime_in_zone <- function(x, tz = "UTC", nonexistent = "NA", ambiguous = "earliest",
                                   format = NULL, na = c("", "NA"), trim = TRUE, call,
                                   what = "date-times", as_date = FALSE, date_names = NULL) {
  check_tz(tz, call = call)
  check_policy(nonexistent, "nonexistent", call)
  check_policy(ambiguous, "ambiguous", call)
  if (!is.null(format)) check_format_string(format, call = call)
  got <- .External(quorix_ext_parse_datetime_tz, call, x,
                   list(tz = tz, nonexistent = nonexistent, ambiguous = ambiguous,
                        format = if (!is.null(format)) enc2utf8(format), date_names = date_names,
                        na = na, trim = trim, as_date = as_date))
  value <- got$value
  failed <- got$failed
  expected <- if (as_date) expected_text("date", format) else expected_text("datetime", format, tz)
  report_problems(value, failed, x[failed], call, what, expected)
}

# The policies without reading any text: the native table of their names
# checks them (UTC, which has no gaps or overlaps, is read by the zone-free
# parser, which takes no policies).
check_policies <- function(nonexistent, ambiguous, call) {
  check_policy(nonexistent, "nonexistent", call)
  check_policy(ambiguous, "ambiguous", call)
  .External(quorix_ext_parse_datetime_tz, call, character(0),
            list(tz = "UTC", nonexistent = nonexistent, ambiguous = ambiguous, format = NULL,
                 date_names = NULL, na = character(0), trim = FALSE, as_date = FALSE))
  invisible()
}

# A policy is a single string; which strings are policies the native table
# says.
check_policy <- function(x, arg, call) {
  if (!is_plain(x, is.character) || length(x) != 1L || is.na(x)) {
    abort_arg(sprintf("`%s` must be a single string, not %s.", arg, describe_scalar(x)), call)
  }
}

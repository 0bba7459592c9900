# Date-times in named time zones: writing instants as local time, and reading
# local time back into instants. The zone rules come from the tzdb package's
# database, read natively (src/ext/tz.h); these helpers check what the native
# side cannot, raise the errors, and report failures as every parser does.
# The exported functions call them: format_datetime_in_zone() from
# qx_format_datetime() when `tz` is not "UTC" or `offset` is FALSE, and
# parse_datetime_in_zone() from qx_parse_datetime() when the zone is not UTC or a
# format is given, and from qx_parse_date() for a format.

#' @importFrom tzdb tzdb_initialize
NULL

# The zone policies, in the order of their native codes (0, 1, 2).
NONEXISTENT_POLICIES <- c("NA", "shift_forward")
AMBIGUOUS_POLICIES <- c("earliest", "latest", "NA")

# Local texts of the instants `x` (a POSIXct or numeric seconds, already
# checked) in zone `tz` (a string, checked by check_tz()): with `offset`,
# "YYYY-MM-DDThh:mm:ss+hh:mm"; without, the bare wall time. `digits` is NULL
# for the automatic fraction or 0..9. Keeps the names of `x`.
format_datetime_in_zone <- function(x, tz, offset, digits, call) {
  keep <- names(x)
  if (inherits(x, "POSIXlt")) x <- as.POSIXct(x)
  ready_tzdb()
  out <- .External(quorix_ext_format_datetime_tz, as.double(unclass(x)), tz, offset,
                   if (is.null(digits)) -1L else as.integer(digits))
  if (is.null(out)) abort_unknown_tz(tz, call)
  names(out) <- keep
  out
}

# Instants of the texts `x` (a character vector, already checked): ISO-8601
# when `format` is NULL, else text in that strptime-style format; text
# without an offset is wall time in `tz`. `nonexistent` and `ambiguous` are
# the policies (one of the choices above, checked here). `na` and `trim` as
# for every parser, applied natively in the same pass. Returns a POSIXct in
# `tz` with the names of `x`, or with `as_date` the dates as written (`tz`
# and the policies unused); failures, wall times the policies leave NA
# included, are reported with report_problems() (`what` names the values).
parse_datetime_in_zone <- function(x, tz = "UTC", nonexistent = "NA", ambiguous = "earliest",
                                   format = NULL, na = c("", "NA"), trim = TRUE, call,
                                   what = "date-times", as_date = FALSE) {
  check_tz(tz, call = call)
  gap <- match_policy(nonexistent, NONEXISTENT_POLICIES, "nonexistent", call)
  overlap <- match_policy(ambiguous, AMBIGUOUS_POLICIES, "ambiguous", call)
  if (!is.null(format)) check_datetime_format(format, call = call)
  if (!as_date) ready_tzdb()
  value <- .External(quorix_ext_parse_datetime_tz, x, tz, gap, overlap, format, na, trim, as_date)
  if (is.null(value)) abort_unknown_tz(tz, call)
  failed <- attr(value, "failed", exact = TRUE)
  attr(value, "failed") <- NULL
  names(value) <- names(x)
  if (as_date) {
    class(value) <- "Date"
  } else {
    class(value) <- c("POSIXct", "POSIXt")
    attr(value, "tzone") <- tz
  }
  expected <- if (as_date) expected_text("date", format) else expected_text("datetime", format, tz)
  report_problems(value, failed, x[failed], call, what, expected)
}

# tzdb's C callables exist once its namespace is loaded (Imports loads it
# with quorix); the initializer readies the database for the native side.
ready_tzdb <- function() {
  tzdb::tzdb_initialize()
}

abort_unknown_tz <- function(tz, call) {
  abort_arg(sprintf(paste0("`tz` must be a time zone name of the tz database, such as \"UTC\" ",
                           "or \"America/New_York\", not %s. See tzdb::tzdb_names()."),
                    describe_scalar(tz)), call)
}

# The code (0-based) of a policy given as one of `choices`.
match_policy <- function(x, choices, arg, call) {
  if (!is_plain(x, is.character) || length(x) != 1L || is.na(x) || !x %in% choices) {
    abort_arg(sprintf("`%s` must be one of %s, not %s.", arg,
                      paste(sprintf("\"%s\"", choices), collapse = ", "), describe_scalar(x)),
              call)
  }
  match(x, choices) - 1L
}

# A format string the native matcher knows: every "%" starts one of the
# directives it reads.
check_datetime_format <- function(x, arg = rlang::caller_arg(x), call = rlang::caller_env()) {
  check_format_string(x, arg = arg, call = call)
  directives <- regmatches(x, gregexpr("%(O.|.|$)", x, perl = TRUE))[[1]]
  known <- c("%Y", "%y", "%m", "%d", "%e", "%j", "%H", "%I", "%p", "%M", "%S", "%OS", "%z",
             "%b", "%B", "%%")
  bad <- setdiff(directives, known)
  if (length(bad) > 0L || !any(directives %in% c("%Y", "%y"))) {
    abort_arg(sprintf(paste0("`%s` must be a format of the directives %s with a year (%%Y or %%y); ",
                             "%s %s."), arg, paste(known, collapse = " "), describe_scalar(x),
                      if (length(bad) > 0L) sprintf("has the unknown %s", bad[1]) else "has no year"),
              call)
  }
}

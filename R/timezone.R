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

# The zone policies, clock's, in the order of their native codes (0, 1, ...).
# "error" is read natively as "NA"; the R function then raises the error.
# clock's spellings with "-" ("shift-forward") are the same policies.
NONEXISTENT_POLICIES <- c("NA", "shift_forward", "shift_backward", "roll_forward", "roll_backward",
                          "error")
AMBIGUOUS_POLICIES <- c("earliest", "latest", "NA", "error")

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
  value <- .External(quorix_ext_parse_datetime_tz, x, tz, native_policy(gap, NONEXISTENT_POLICIES),
                     native_policy(overlap, AMBIGUOUS_POLICIES), format, na, trim, as_date)
  if (is.null(value)) abort_unknown_tz(tz, call)
  abort_on_policy(value, "nonexistent", gap, x, tz, call)
  abort_on_policy(value, "ambiguous", overlap, x, tz, call)
  failed <- attr(value, "failed", exact = TRUE)
  attr(value, "failed") <- NULL
  attr(value, "nonexistent") <- NULL
  attr(value, "ambiguous") <- NULL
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

# The code (0-based) of a policy given as one of `choices`, or in clock's
# spelling with "-" for "_".
match_policy <- function(x, choices, arg, call) {
  if (!is_plain(x, is.character) || length(x) != 1L || is.na(x) || !chartr("-", "_", x) %in% choices) {
    abort_arg(sprintf("`%s` must be one of %s (or clock's spellings, such as \"shift-forward\"), not %s.",
                      arg, paste(sprintf("\"%s\"", choices), collapse = ", "), describe_scalar(x)),
              call)
  }
  match(chartr("-", "_", x), choices) - 1L
}

# The code the native reader takes for policy code `code`: "error" reads
# as "NA", and abort_on_policy() raises the error.
native_policy <- function(code, choices) {
  if (choices[code + 1L] == "error") match("NA", choices) - 1L else code
}

# Under the "error" policy (code `code` of `kind`, "nonexistent" or
# "ambiguous"), the first wall time the zone skips or repeats is an error of
# class quorix_error_nonexistent or quorix_error_ambiguous.
abort_on_policy <- function(value, kind, code, x, tz, call) {
  choices <- if (kind == "nonexistent") NONEXISTENT_POLICIES else AMBIGUOUS_POLICIES
  at <- attr(value, kind, exact = TRUE)
  if (choices[code + 1L] != "error" || length(at) == 0L) return(invisible())
  what <- if (kind == "nonexistent") "does not exist in" else "occurs twice in"
  rlang::abort(sprintf("`x[%s]`, %s, %s time zone \"%s\" (`%s = \"error\"`).",
                       format(at[1], scientific = FALSE), encodeString(x[at[1]], quote = "\""), what,
                       tz, kind),
               class = c(paste0("quorix_error_", kind), "quorix_error"), call = call)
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

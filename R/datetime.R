#' Parse ISO-8601 dates
#'
#' Reads calendar dates written `YYYY-MM-DD` (proleptic Gregorian calendar):
#' a four-digit year, or a sign and six or seven digits for the years outside 0
#' to 9999 that [qx_format_date()] writes (`"+010000-01-01"`,
#' `"-000001-12-31"`; `"+000000"` is year 0), then a two-digit month and day.
#' Each element must be exactly one date: a time of day or an impossible date
#' such as `"2023-02-29"` is a failure.
#'
#' `na`, `trim` and the report of failures work as for every quorix parser
#' (see [qx_parse_double()]).
#'
#' @inheritParams qx_parse_double
#' @return A `Date` vector as long as `x`, with the names of `x`; `NA` where
#'   an element is `NA`, one of `na`, or not exactly a valid date (a failure,
#'   listed by [qx_problems()]).
#' @inheritSection qx_parse_double Errors and warnings
#' @seealso [qx_parse_datetime()] for date-times, [qx_format_date()] for the
#'   way back, [qx_iso_week()] for week dates, [qx_problems()]; [as.Date()] in
#'   base R and `readr::parse_date()`.
#' @export
#' @examples
#' qx_parse_date(c("2024-02-29", " 2024-01-01", "+010000-01-01", "", NA))
#' x <- qx_parse_date(c("2023-02-29", "2024-01-01T10:00"))
#' qx_problems(x)
#' qx_parse_date(qx_format_date(c(-800000, 3000000)))
qx_parse_date <- function(x, na = c("", "NA"), trim = TRUE) {
  check_character(x)
  check_na_strings(na)
  check_flag(trim)
  parse_text(x, "date", na, trim, environment(), "dates")
}

#' Parse ISO-8601 date-times
#'
#' Reads ISO-8601 date-times into instants: a date `YYYY-MM-DD` (with a
#' four-digit year, or a sign and six or seven digits as [qx_parse_date()]
#' reads them), optionally followed by `T` (or `t`, or a space) and a time
#' `hh:mm`, `hh:mm:ss` or `hh:mm:ss.fff` with any number of fraction digits,
#' then optionally `Z` (or `z`) or a UTC offset `+hh`, `+hhmm` or `+hh:mm` (or
#' with `-`). A text without a zone is read as UTC, and a date alone as
#' midnight UTC. The offset is applied, so `"1970-01-01T05:30+05:30"` is the
#' epoch. A leap second (`:60`) is read as the first second of the next
#' minute. The seconds and every fraction digit are rounded once, to the
#' double nearest the instant the text writes (ties to even); a double holds
#' the fraction to about a microsecond for present-day dates.
#'
#' `na`, `trim` and the report of failures work as for every quorix parser
#' (see [qx_parse_double()]).
#'
#' @inheritParams qx_parse_double
#' @return A `POSIXct` vector in time zone `"UTC"`, as long as `x`, with the
#'   names of `x`; `NA` where an element is `NA`, one of `na`, or not exactly
#'   one valid date-time (a failure, listed by [qx_problems()]).
#' @inheritSection qx_parse_double Errors and warnings
#' @seealso [qx_datetime_fields()] to keep the fields and the offset,
#'   [qx_format_datetime()] for the way back, [qx_problems()]; [as.POSIXct()]
#'   in base R and `readr::parse_datetime()`.
#' @export
#' @examples
#' qx_parse_datetime(c("2024-05-06T07:08:09Z", "2024-05-06 07:08:09.25+02:00",
#'                     "2024-05-06", "2024-05-06T24:00", NA))
#' qx_parse_datetime(qx_format_datetime(-1e12))
qx_parse_datetime <- function(x, na = c("", "NA"), trim = TRUE) {
  check_character(x)
  check_na_strings(na)
  check_flag(trim)
  parse_text(x, "datetime", na, trim, environment(), "date-times")
}

#' Break ISO-8601 date-times into fields
#'
#' Parses each element as [qx_parse_datetime()] does, but returns the fields
#' as written instead of an instant: the local date and time and the offset
#' are kept apart.
#'
#' @inheritParams qx_parse_double
#' @return A data frame with one row per element of `x` (row names are
#'   `1..n`, never the names of `x`) and the integer columns `year`, `month`,
#'   `day`, `hour`, `minute`, `second`, `nanosecond` and `offset` (seconds east
#'   of UTC) and the logical columns `has_time` and `has_offset`. A date alone
#'   has `NA` time fields; a text without zone has an `NA` offset. Every column
#'   is `NA` for an element that is `NA`, one of `na`, or does not parse (a
#'   failure, listed by [qx_problems()] on the data frame).
#' @inheritSection qx_parse_double Errors and warnings
#' @seealso [qx_parse_datetime()] for instants, [qx_problems()];
#'   [as.POSIXlt()] in base R.
#' @export
#' @examples
#' qx_datetime_fields(c("2024-05-06", "2024-05-06T07:08:09.5-08:00", "-000044-03-15"))
qx_datetime_fields <- function(x, na = c("", "NA"), trim = TRUE) {
  check_character(x)
  check_na_strings(na)
  check_flag(trim)
  parse_text(x, "fields", na, trim, environment(), "date-times")
}

#' Format dates as ISO-8601 text
#'
#' Writes each date as `YYYY-MM-DD`. Years outside 0 to 9999 get a sign and at
#' least six digits (`"+010000-01-01"`, `"-000001-12-31"`), the ISO-8601
#' expanded form.
#'
#' [qx_parse_date()] reads every text this function writes, so
#' `qx_parse_date(qx_format_date(d))` gives `d` back for every whole day count
#' `d` the formatter accepts.
#'
#' @param x A `Date` vector, or a plain numeric vector of days since
#'   1970-01-01 (fractions of a day are dropped, rounding down).
#' @return A character vector as long as `x`, with the names of `x`; `NA` for
#'   `NA`, non-finite values and values whose day (rounded down) lies outside
#'   -2147483648 to 2147483647.
#' @section Errors:
#' An `x` of another type is an error of class `quorix_error_arg`; a
#' date-time (`POSIXct`, `POSIXlt`) is sent to [qx_format_datetime()].
#' @seealso [qx_parse_date()] for the way back, [qx_format_datetime()] for
#'   date-times, [qx_iso_week()] for week dates; [format.Date()] in base R.
#' @export
#' @examples
#' qx_format_date(as.Date(c(leap = "2024-02-29", none = NA)))
#' qx_format_date(c(0, -1, 2.9, 2932897))
qx_format_date <- function(x) {
  check_date_input(x)
  days <- as.double(unclass(x))
  # Fractions of a day round down, so the last day's fractions are in range
  # too (the entry point tests the range before flooring).
  last <- which(days > 2147483647 & days < 2147483648)
  if (length(last) > 0L) days[last] <- 2147483647
  out <- .Call(quorix_format_date, days)
  names(out) <- names(x)
  out
}

#' Format date-times as ISO-8601 text
#'
#' Writes each instant in UTC as `YYYY-MM-DDThh:mm:ssZ`, whatever time zone
#' `x` is displayed in. By default the text is exact: its fraction of the
#' second has the fewest digits with which the text, read as one decimal
#' number of seconds, gives back the same double (`1.5` is `".5"`, a third of
#' a second past a present-day instant takes seven digits, an instant near
#' 1970 may take more than nine). `digits` asks for a fixed number of fraction
#' digits instead, rounded half up; a fraction that rounds to a whole second
#' carries into the seconds.
#'
#' The exact default replaces an earlier one that rounded the fraction to the
#' microsecond and wrote 0, 3 or 6 digits: a double holds a present-day
#' instant to about a quarter of a microsecond, so that text changed most
#' fractional instants on the way back, and nine fixed digits still miss some
#' (an instant near 1970 holds more than nine fraction digits).
#'
#' Years outside 0 to 9999 are written with a sign and six or seven digits
#' (`"-000001-12-31T23:59:59Z"`), which [qx_parse_datetime()] reads back.
#'
#' @param x A `POSIXct` or `POSIXlt` vector, or a plain numeric vector of
#'   seconds since 1970-01-01T00:00:00Z.
#' @param digits `NULL` (the default) for the exact text, or a whole number
#'   from 0 to 9: the number of fraction digits.
#' @return A character vector as long as `x`, with the names of `x`; `NA` for
#'   `NA`, non-finite values and magnitudes above 1.8e14 seconds (about 5.7
#'   million years).
#' @section Errors:
#' An `x` of another type, or a `digits` outside 0 to 9, is an error of class
#' `quorix_error_arg`; a `Date` is sent to [qx_format_date()].
#' @seealso [qx_parse_datetime()] for the way back, [qx_format_date()] for
#'   dates; [format.POSIXct()] in base R.
#' @export
#' @examples
#' t <- as.POSIXct("2024-05-06 07:08:09.25", tz = "UTC")
#' qx_format_datetime(t)
#' qx_format_datetime(t, digits = 0)
#' # Exact: the text reads back to the same double
#' qx_format_datetime(t + c(1/3, 1e-6))
#' qx_format_datetime(c(0, 1.5, -0.5, NA), digits = 3)
qx_format_datetime <- function(x, digits = NULL) {
  check_datetime_input(x)
  if (!is.null(digits)) {
    check_number_choice(digits, 0:9, "NULL or a whole number from 0 to 9")
  }
  keep <- names(x)
  if (inherits(x, "POSIXlt")) x <- as.POSIXct(x)
  out <- .External(quorix_ext_format_datetime, as.double(unclass(x)),
                   if (is.null(digits)) -1L else as.integer(digits))
  names(out) <- keep
  out
}

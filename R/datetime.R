#' Parse ISO-8601 dates
#'
#' Reads calendar dates written `YYYY-MM-DD` (a four-digit year, then a
#' two-digit month and day, proleptic Gregorian calendar). Each element must be
#' exactly one date: surrounding spaces, a time of day, a signed or longer year
#' and impossible dates such as `"2023-02-29"` give `NA`, never an error.
#'
#' @param x A character vector.
#' @return A `Date` vector as long as `x`; `NA` where an element is `NA` or is
#'   not exactly a valid date.
#' @seealso [qx_parse_datetime()] for date-times, [qx_format_date()] for the
#'   way back.
#' @export
#' @examples
#' qx_parse_date(c("2024-02-29", "2023-02-29", "0000-03-01", " 2024-01-01", NA))
qx_parse_date <- function(x) {
  check_character(x)
  structure(.Call(quorix_parse_date, x), class = "Date")
}

#' Parse ISO-8601 date-times
#'
#' Reads ISO-8601 date-times into instants: a date `YYYY-MM-DD`, optionally
#' followed by `T` (or `t`, or a space) and a time `hh:mm`, `hh:mm:ss` or
#' `hh:mm:ss.fff` with any number of fraction digits, then optionally `Z` (or
#' `z`) or a UTC offset `+hh`, `+hhmm` or `+hh:mm` (or with `-`). A text
#' without a zone is read as UTC, and a date alone as midnight UTC. The offset
#' is applied, so `"1970-01-01T05:30+05:30"` is the epoch. A leap second
#' (`:60`) is read as the first second of the next minute. Fraction digits
#' past the ninth are dropped; the result is a double, so it holds the
#' fraction to about a microsecond for present-day dates.
#'
#' @param x A character vector.
#' @return A `POSIXct` vector in time zone `"UTC"`, as long as `x`; `NA` where
#'   an element is `NA` or is not exactly one valid date-time.
#' @seealso [qx_datetime_fields()] to keep the fields and the offset,
#'   [qx_format_datetime()] for the way back.
#' @export
#' @examples
#' qx_parse_datetime(c("2024-05-06T07:08:09Z", "2024-05-06 07:08:09.25+02:00",
#'                     "2024-05-06", "2024-05-06T24:00", NA))
qx_parse_datetime <- function(x) {
  check_character(x)
  .POSIXct(.Call(quorix_parse_datetime, x), tz = "UTC")
}

#' Break ISO-8601 date-times into fields
#'
#' Parses each element as [qx_parse_datetime()] does, but returns the fields
#' as written instead of an instant: the local date and time and the offset
#' are kept apart.
#'
#' @param x A character vector.
#' @return A data frame with one row per element of `x` and the integer
#'   columns `year`, `month`, `day`, `hour`, `minute`, `second`, `nanosecond`
#'   and `offset` (seconds east of UTC) and the logical columns `has_time` and
#'   `has_offset`. A date alone has `NA` time fields; a text without zone has
#'   an `NA` offset. Every column is `NA` for an element that is `NA` or does
#'   not parse.
#' @export
#' @examples
#' qx_datetime_fields(c("2024-05-06", "2024-05-06T07:08:09.5-08:00", "bad"))
qx_datetime_fields <- function(x) {
  check_character(x)
  fields <- .Call(quorix_datetime_fields, x)
  structure(fields, class = "data.frame", row.names = .set_row_names(length(x)))
}

#' Format dates as ISO-8601 text
#'
#' Writes each date as `YYYY-MM-DD`. Years outside 0 to 9999 get a sign and at
#' least six digits (`"+010000-01-01"`, `"-000001-12-31"`), the ISO-8601
#' expanded form.
#'
#' @param x A `Date` vector, or a numeric vector of days since 1970-01-01
#'   (fractions of a day are dropped, rounding down).
#' @return A character vector as long as `x`; `NA` for `NA`, non-finite values
#'   and day counts outside -2147483648 to 2147483647.
#' @export
#' @examples
#' qx_format_date(as.Date(c("2024-02-29", NA)))
#' qx_format_date(c(0, -1, 2.9, 2932897))
qx_format_date <- function(x) {
  if (!inherits(x, "Date") && !(is.numeric(x) && !is.object(x))) {
    stop_arg("x", sprintf("a Date or a numeric vector of day counts, not %s", describe_class(x)))
  }
  .Call(quorix_format_date, as.double(unclass(x)))
}

#' Format date-times as ISO-8601 text
#'
#' Writes each instant in UTC as `YYYY-MM-DDThh:mm:ssZ`, whatever time zone
#' `x` is displayed in. By default the fraction of the second is rounded to
#' the microsecond and written with the fewest of 0, 3 or 6 digits that show
#' it exactly; `digits` asks for a fixed number of fraction digits instead.
#' Rounding is half up, and a fraction that rounds to a whole second carries
#' into the seconds.
#'
#' @param x A `POSIXct` (or `POSIXlt`) vector, or a numeric vector of seconds
#'   since 1970-01-01T00:00:00Z.
#' @param digits `NULL` for the automatic fraction, or a whole number from 0
#'   to 9: the number of fraction digits.
#' @return A character vector as long as `x`; `NA` for `NA`, non-finite values
#'   and magnitudes above 1.8e14 seconds (about 5.7 million years).
#' @export
#' @examples
#' t <- as.POSIXct("2024-05-06 07:08:09.25", tz = "UTC")
#' qx_format_datetime(t)
#' qx_format_datetime(t, digits = 0)
#' qx_format_datetime(c(0, 1.5, -0.5, NA), digits = 3)
qx_format_datetime <- function(x, digits = NULL) {
  if (inherits(x, "POSIXlt")) x <- as.POSIXct(x)
  if (!inherits(x, "POSIXct") && !(is.numeric(x) && !is.object(x))) {
    stop_arg("x", sprintf("a POSIXct or a numeric vector of seconds, not %s", describe_class(x)))
  }
  if (is.null(digits)) {
    digits <- -1L
  } else if (!is.numeric(digits) || length(digits) != 1L || is.na(digits) ||
             !digits %in% 0:9) {
    stop_arg("digits", "NULL or a whole number from 0 to 9")
  }
  .Call(quorix_format_datetime, as.double(unclass(x)), as.integer(digits))
}

describe_class <- function(x) {
  if (is.object(x)) sprintf("an object of class <%s>", class(x)[1]) else describe_type(x)
}

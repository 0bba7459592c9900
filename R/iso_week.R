#' ISO-8601 week dates
#'
#' `qx_iso_week()` gives the ISO-8601 week date of each day: the week-numbering
#' year, the week (1 to 52 or 53) and the weekday (1 = Monday to 7 = Sunday).
#' Weeks run from Monday to Sunday and week 1 is the week that holds the
#' year's first Thursday, so the week-numbering year differs from the calendar
#' year for a few days around 1 January: 2021-01-03 is day 7 of week 53 of
#' 2020. `qx_date_from_iso_week()` goes the other way.
#'
#' Both work on the whole range of 32-bit day counts (about 5.8 million years
#' either side of 1970) in the proleptic Gregorian calendar.
#'
#' @param x A `Date` vector, or a plain numeric vector of days since
#'   1970-01-01 (fractions of a day are dropped, rounding down).
#' @param year,week,day Numeric vectors of whole numbers (or `NA`): the
#'   week-numbering year, the week and the ISO weekday (default 1, Monday).
#'   They are recycled to a common length; each must have that length or
#'   length 1.
#' @return `qx_iso_week()`: a data frame with one row per element of `x` (row
#'   names `1..n`, never the names of `x`) and the integer columns `year`,
#'   `week` and `day`; all three are `NA` where `x` is `NA`, not finite or
#'   outside the 32-bit day counts.
#'
#'   `qx_date_from_iso_week()`: a `Date` vector of the common length, with the
#'   names of `year` when it has that length. `NA` where any argument is `NA`
#'   or the week date does not exist: a week outside 1 to the number of weeks
#'   of that year (52 or 53), a day outside 1 to 7, or a year outside
#'   -5877640 to 5881579.
#' @section Errors:
#' Arguments of the wrong type, fractional numbers and lengths that do not
#' recycle are errors of class `quorix_error_arg`.
#' @seealso [qx_format_date()] and [qx_parse_date()] for calendar dates;
#'   `format(x, "%G-W%V-%u")` in base R ([strftime()]) and
#'   `lubridate::isoweek()`.
#' @export
#' @examples
#' d <- as.Date(c("2020-12-31", "2021-01-03", "2021-01-04", NA))
#' qx_iso_week(d)
#' qx_date_from_iso_week(2020, 53, 1:7)
#' qx_date_from_iso_week(c(2020, 2021), 53)  # 2021 has 52 weeks
qx_iso_week <- function(x) {
  check_date_input(x, datetime_hint = "Convert date-times with as.Date() first.")
  out <- .External(quorix_ext_iso_week, environment(), as.double(unclass(x)))
  names(out) <- c("year", "week", "day")
  structure(out, class = "data.frame", row.names = .set_row_names(length(x)))
}

#' @rdname qx_iso_week
#' @export
qx_date_from_iso_week <- function(year, week, day = 1) {
  check_whole_numbers(year)
  check_whole_numbers(week)
  check_whole_numbers(day)
  n <- check_recycled_lengths(list(year = year, week = week, day = day))
  keep <- if (length(year) == n) names(year)
  year <- rep_len(as.double(year), n)
  week <- rep_len(as.double(week), n)
  day <- rep_len(as.double(day), n)

  out <- .External(quorix_ext_date_from_iso_week, environment(), year, week, day)
  names(out) <- keep
  structure(out, class = "Date")
}

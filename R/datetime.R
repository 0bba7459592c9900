#' Parse ISO-8601 dates
#'
#' Reads calendar dates written `YYYY-MM-DD` (proleptic Gregorian calendar):
#' a four-digit year, or a sign and six or seven digits for the years outside 0
#' to 9999 that [qx_format_date()] writes (`"+010000-01-01"`,
#' `"-000001-12-31"`; `"+000000"` is year 0), then a two-digit month and day.
#' The basic form `YYYYMMDD` (`"20240131"`), which [qx_parse_datetime()] reads
#' as the date of `"20240131T120000Z"`, is read too. Each element must be
#' exactly one date: a time of day or an impossible date such as
#' `"2023-02-29"` is a failure, and so is a date outside the range every
#' conversion of quorix writes back, `-5877641-06-23` to `+5881580-07-11`
#' (the 32-bit day counts). `"Inf"` and `"-Inf"`, the text
#' [qx_format_date()] and [qx_write_csv()] write for infinite dates, are read
#' as those dates.
#'
#' With a `format` (or a `date_format` in `locale`) each element must match
#' that strptime-style format whole instead, as for [qx_parse_datetime()]; the
#' date is the day the text writes (a time or offset the format also reads
#' does not move it). A text that does not match is a failure, never a guess.
#'
#' `na`, `trim` and the report of failures work as for every quorix parser
#' (see [qx_parse_double()]).
#'
#' @inheritParams qx_parse_double
#' @param format `NULL` (the default) for ISO-8601, or a strptime-style
#'   format such as `"%d/%m/%Y"` (the directives are listed under
#'   [qx_parse_datetime()]). Overrides `locale$date_format`.
#' @param locale A [qx_locale()]: its `date_format` is used when `format` is
#'   `NULL`.
#' @return A `Date` vector as long as `x`, with the names of `x`; `NA` where
#'   an element is `NA`, one of `na`, or not exactly a valid date (a failure,
#'   listed by [qx_problems()]).
#' @inheritSection qx_parse_double Errors and warnings
#' @seealso [qx_parse_datetime()] for date-times, [qx_format_date()] for the
#'   way back, [qx_iso_week()] for week dates, [qx_problems()]; [as.Date()] in
#'   base R and `readr::parse_date()`.
#' @export
#' @examples
#' qx_parse_date(c("2024-02-29", " 2024-01-01", "+010000-01-01", "20240131", "", NA))
#' x <- qx_parse_date(c("2023-02-29", "2024-01-01T10:00"))
#' qx_problems(x)
#' qx_parse_date(qx_format_date(c(-800000, 3000000)))
#' qx_parse_date(c("01/06/2023", "31/12/1999"), format = "%d/%m/%Y")
#' qx_parse_date("01.06.2023", locale = qx_locale(date_format = "%d.%m.%Y"))
qx_parse_date <- function(x, na = c("", "NA"), trim = TRUE, format = NULL, locale = qx_locale()) {
  check_character(x)
  check_na_strings(na)
  check_flag(trim)
  if (!is.null(format)) check_format_string(format)
  locale <- resolve_locale(locale, list(date_format = format))
  if (is.null(locale$date_format)) return(parse_text(x, "date", na, trim, environment(), "dates"))
  parse_datetime_in_zone(x, format = locale$date_format, na = na, trim = trim, call = environment(),
                         what = "dates", as_date = TRUE, date_names = locale$date_names)
}

#' Parse ISO-8601 date-times
#'
#' Reads ISO-8601 date-times into instants: a date `YYYY-MM-DD` (with a
#' four-digit year, or a sign and six or seven digits as [qx_parse_date()]
#' reads them, within about 5.7 million years of 1970: the instants
#' [qx_format_datetime()] writes back), optionally followed by `T` (or `t`, or a space) and a time
#' `hh:mm`, `hh:mm:ss` or `hh:mm:ss.fff` with any number of fraction digits,
#' then optionally `Z` (or `z`) or a UTC offset `+hh`, `+hhmm` or `+hh:mm` (or
#' with `-`). The looser ISO-8601 forms other tools write are read too: the
#' basic form `"20230601T120000Z"`, an hour alone (`"2023-06-01T12"`) and a
#' comma before the fraction. An offset may have seconds (`+hh:mm:ss` or
#' `+hhmmss`), as [qx_format_datetime()] writes the local mean time of zones
#' before their first standard offset (`"1900-01-01T00:19:32+00:19:32"`). The
#' offset is applied, so `"1970-01-01T05:30+05:30"` is the epoch whatever `tz`
#' is. `"Inf"` and `"-Inf"`, the text [qx_format_datetime()] writes for
#' infinite instants, are read as those instants.
#'
#' A text without a zone is local time in `tz` (UTC by default), and a date
#' alone is local midnight. The zone's rules come from the tz database of the
#' tzdb package. A local time the zone skips (the hour clocks jump over in
#' spring) follows `nonexistent`, one it repeats (the hour of the autumn
#' change) follows `ambiguous`, with clock's policies; an `NA` either gives
#' is a failure, reported as every other.
#'
#' With a `format` (or a `datetime_format` in `locale`) each element must
#' match that strptime-style format whole: `%Y` (1-4 digits), `%y` (2 digits,
#' 00-68 are 2000-2068), `%m`, `%d`, `%e` (a day with an optional leading
#' space), `%j` (day of the year), `%H`, `%I` with `%p` (AM/PM, any case),
#' `%M`, `%S`, `%OS` (seconds with a fraction of any length, read exactly),
#' `%OSn` (as `%OS`, so a format that writes `n` digits reads its text back),
#' `%z` (`+hhmm`, `+hh:mm` or `Z`, or with seconds: `+hhmmss`), `%b`/`%B`
#' (month names, full or abbreviated), `%a`/`%A` (weekday names, full or
#' abbreviated; a weekday that is not the date's is a failure), `%p`, `%%`,
#' and literal text; white space in the format matches any run of white
#' space. Names are English unless `locale` has other `date_names` (see
#' [qx_locale()]), and are read in any letter case, the longest that matches.
#' `%Z` (a zone's abbreviation) is written by [qx_format_datetime()] but not
#' read: an abbreviation names no single offset. A format must read a year.
#' A leap second (`:60`) is read as the first second of the next minute. The seconds and every fraction digit are rounded once, to the
#' double nearest the instant the text writes (ties to even); a double holds
#' the fraction to about a microsecond for present-day dates.
#'
#' `na`, `trim` and the report of failures work as for every quorix parser
#' (see [qx_parse_double()]).
#'
#' @inheritParams qx_parse_double
#' @param tz The time zone of texts without an offset, an IANA name such as
#'   `"America/New_York"`. `NULL` (the default) takes `locale$tz`, which is
#'   `"UTC"` unless set.
#' @param format `NULL` (the default) for ISO-8601, or a strptime-style
#'   format such as `"%d/%b/%Y:%H:%M:%S %z"`. `NULL` takes
#'   `locale$datetime_format`.
#' @param nonexistent What a local time the zone skips gives, as clock's
#'   `nonexistent` (its spellings with `-`, such as `"shift-forward"`, are
#'   accepted too):
#'   * `"NA"` (the default): `NA`, a reported failure;
#'   * `"shift_forward"`: the wall time moved forward by the gap's length (read
#'     with the offset before the gap: 02:30 in a gap from 02:00 to 03:00 is
#'     03:30);
#'   * `"shift_backward"`: moved backward by the gap's length (read with the
#'     offset after the gap: 01:30);
#'   * `"roll_forward"`: the first instant after the gap, the transition
#'     itself (03:00);
#'   * `"roll_backward"`: one second before the transition (01:59:59), the
#'     last whole second before the gap, as clock gives at second precision;
#'     the rolling policies drop the text's fraction of a second;
#'   * `"error"`: an error of class `quorix_error_nonexistent`.
#' @param ambiguous What a local time the zone repeats gives: `"earliest"`
#'   (the default), `"latest"`, `"NA"` (a reported failure), or `"error"` (an
#'   error of class `quorix_error_ambiguous`).
#' @param locale A [qx_locale()] for `tz` and `datetime_format`; the plain
#'   arguments override it.
#' @return A `POSIXct` vector in time zone `tz`, as long as `x`, with the
#'   names of `x`; `NA` where an element is `NA`, one of `na`, not exactly
#'   one valid date-time, or a local time the policies leave `NA` (a failure,
#'   listed by [qx_problems()]).
#' @inheritSection qx_parse_double Errors and warnings
#' @seealso [qx_datetime_fields()] to keep the fields and the offset,
#'   [qx_format_datetime()] for the way back, [qx_problems()]; [as.POSIXct()]
#'   in base R and `readr::parse_datetime()`.
#' @export
#' @examples
#' qx_parse_datetime(c("2024-05-06T07:08:09Z", "2024-05-06 07:08:09.25+02:00",
#'                     "2024-05-06", "2024-05-06T24:00", NA))
#' qx_parse_datetime(qx_format_datetime(-1e12))
#' qx_parse_datetime(c("2024-03-10 01:30", "2024-03-10 02:30", "2024-11-03 01:30"),
#'                   tz = "America/New_York", nonexistent = "shift_forward")
#' qx_parse_datetime("2024-03-10 02:30", tz = "America/New_York", nonexistent = "roll-forward")
#' qx_parse_datetime(c("1900-01-01T00:19:32+00:19:32", "Inf"))
#' qx_parse_datetime("10/Oct/2000:13:55:36 -0700", format = "%d/%b/%Y:%H:%M:%S %z")
qx_parse_datetime <- function(x, na = c("", "NA"), trim = TRUE, tz = NULL, format = NULL,
                              nonexistent = c("NA", "shift_forward", "shift_backward", "roll_forward",
                                              "roll_backward", "error"),
                              ambiguous = c("earliest", "latest", "NA", "error"), locale = qx_locale()) {
  check_character(x)
  check_na_strings(na)
  check_flag(trim)
  if (!is.null(tz)) check_tz(tz)
  if (!is.null(format)) check_format_string(format)
  nonexistent <- choose_default(nonexistent, eval(formals()$nonexistent))
  ambiguous <- choose_default(ambiguous, eval(formals()$ambiguous))
  locale <- resolve_locale(locale, list(tz = tz, datetime_format = format))
  if (identical(locale$tz, "UTC") && is.null(locale$datetime_format)) {
    # UTC has no gaps or overlaps: the zone-free parser, at its speed.
    check_policies(nonexistent, ambiguous, environment())
    return(parse_text(x, "datetime", na, trim, environment(), "date-times"))
  }
  parse_datetime_in_zone(x, locale$tz, nonexistent, ambiguous, locale$datetime_format, na, trim,
                         call = environment(), date_names = locale$date_names)
}

#' Break ISO-8601 date-times into fields
#'
#' Parses each element as [qx_parse_datetime()] does (the strict ISO-8601
#' form), but returns the fields as written instead of an instant: the local
#' date and time and the offset are kept apart. No time zone applies: a text
#' without an offset keeps its wall time and an `NA` offset.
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
#' With a `format`, each date is written in that strptime-style format
#' instead, with the directives of [qx_format_datetime()] (a date's time is
#' 00:00:00 in UTC). [qx_parse_date()] with the same format reads the text
#' back for years 0 to 9999 whenever the format writes the year and the day
#' (`%Y` or `%y` with `%m`/`%b`/`%B` and `%d`/`%e`, or `%j`).
#'
#' @param x A `Date` vector, or a plain numeric vector of days since
#'   1970-01-01 (fractions of a day are dropped, rounding down).
#' @param format `NULL` (the default) for ISO-8601, or a strptime-style format
#'   such as `"%d/%m/%Y"` or `"%A %e %B %Y"`.
#' @param locale A [qx_locale()]: its `date_names` are the names `%b`, `%B`,
#'   `%a` and `%A` write.
#' @return A character vector as long as `x`, with the names of `x`; `"Inf"`
#'   and `"-Inf"` for infinite dates (as [format.Date()] writes them, and
#'   [qx_parse_date()] reads them back); `NA` for `NA`, `NaN` and values whose
#'   day (rounded down) lies outside -2147483648 to 2147483647.
#' @section Errors:
#' An `x` of another type is an error of class `quorix_error_arg`; a
#' date-time (`POSIXct`, `POSIXlt`) is sent to [qx_format_datetime()].
#' @seealso [qx_parse_date()] for the way back, [qx_format_datetime()] for
#'   date-times, [qx_iso_week()] for week dates; [format.Date()] in base R.
#' @export
#' @examples
#' qx_format_date(as.Date(c(leap = "2024-02-29", none = NA)))
#' qx_format_date(c(0, -1, 2.9, 2932897))
#' qx_format_date(as.Date("2024-02-29"), format = "%A %e %B %Y, day %j")
#' qx_format_date(as.Date("2024-02-29"), format = "%a %d %b %Y", locale = qx_locale(date_names = "fr"))
qx_format_date <- function(x, format = NULL, locale = qx_locale()) {
  check_date_input(x)
  if (!is.null(format)) {
    check_format_string(format)
    locale <- resolve_locale(locale)
    out <- format_in_format(x, format, "UTC", locale$date_names, days = TRUE, call = environment())
    names(out) <- names(x)
    return(out)
  }
  days <- as.double(unclass(x))
  # Fractions of a day round down, so the last day's fractions are in range
  # too (the entry point tests the range before flooring).
  last <- which(days > 2147483647 & days < 2147483648)
  if (length(last) > 0L) days[last] <- 2147483647
  out <- .Call(quorix_format_date, days)
  infinite <- which(is.infinite(days))
  out[infinite] <- ifelse(days[infinite] > 0, "Inf", "-Inf")
  names(out) <- names(x)
  out
}

#' Format date-times as ISO-8601 text
#'
#' Writes each instant as local time in `tz` with its UTC offset,
#' `YYYY-MM-DDThh:mm:ss+hh:mm`, or `YYYY-MM-DDThh:mm:ssZ` in UTC; with
#' `offset = FALSE` the bare local time. `tz` defaults to the zone `x` is
#' shown in (its `"tzone"` attribute), else UTC. The zone's rules come from
#' the tz database of the tzdb package. The text is always the zone's own
#' wall time with its exact offset: an offset that is not a whole number of
#' minutes (the local mean time before a zone's first standard offset, such
#' as Amsterdam's `+00:19:32` before 1937) is written `+hh:mm:ss`, so
#' `offset = TRUE` and `FALSE` write the same wall time, and
#' [qx_parse_datetime()] reads the text back to the same instant.
#' By default the text is exact: its fraction of the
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
#' @param tz The time zone to write local time in, an IANA name. Defaults to
#'   `attr(x, "tzone")` when that is set and not empty, else `"UTC"`.
#' @param offset `TRUE` (the default) to write the offset (`Z` in UTC),
#'   `FALSE` for the bare local time.
#' @param format `NULL` (the default) for ISO-8601 as above, or a
#'   strptime-style format to write the local time in `tz` with instead
#'   (`digits` and `offset` are then unused). The directives are those the
#'   parsers read, as [format.POSIXct()] writes them: `%Y` (at least four
#'   digits, `-` before a negative year), `%y`, `%m`, `%d`, `%e` (a space
#'   before one digit), `%j` (three digits), `%H`, `%I` (01-12), `%p`, `%M`,
#'   `%S` (whole seconds), `%OS` (the seconds and the exact fraction, as the
#'   default text writes it: none for a whole second), `%OSn` (`n` from 0 to 9
#'   fraction digits, truncated as [format.POSIXct()] does, never rounded up
#'   into the next second), `%z` (`+hhmm`, or `+hhmmss` for an offset with
#'   seconds), `%Z` (the zone's abbreviation, such as `"EST"` or `"EDT"`),
#'   `%b`/`%B` and `%a`/`%A` (the abbreviated and full month and weekday
#'   names), `%%`; any other character is written as itself. The format is
#'   compiled once per call. [qx_parse_datetime()] with the same format and
#'   zone reads the text back (for `%OS`, exactly) whenever the format writes
#'   the date, the time of day and, where a wall time repeats, the offset;
#'   `%Z` is written only.
#' @param locale A [qx_locale()]: its `date_names` are the names `%b`, `%B`,
#'   `%a`, `%A` and `%p` write (`tz` is not taken from it).
#' @return A character vector as long as `x`, with the names of `x`; `"Inf"`
#'   and `"-Inf"` for infinite instants (as [format.POSIXct()] writes them,
#'   and [qx_parse_datetime()] reads them back); `NA` for `NA`, `NaN` and
#'   magnitudes above 1.8e14 seconds (about 5.7 million years), or in a zone
#'   other than UTC for years outside -9999 to 9999.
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
#' qx_format_datetime(t, tz = "America/New_York")
#' qx_format_datetime(t, tz = "Asia/Kolkata", offset = FALSE)
#' # Local mean time: the offset has seconds
#' qx_format_datetime(as.POSIXct("1900-01-01", tz = "UTC"), tz = "Europe/Amsterdam")
#' # In a format of your own, in any zone and language
#' qx_format_datetime(t, format = "%d/%m/%Y %I:%M:%OS3 %p %Z", tz = "America/New_York")
#' qx_format_datetime(t, format = "%A %e %B %Y %H:%M", locale = qx_locale(date_names = "de"))
qx_format_datetime <- function(x, digits = NULL, tz = default_tz(x), offset = TRUE, format = NULL,
                               locale = qx_locale()) {
  check_datetime_input(x)
  if (!is.null(digits)) {
    check_number_choice(digits, 0:9, "NULL or a whole number from 0 to 9")
  }
  check_tz(tz)
  check_flag(offset)
  keep <- names(x)
  if (inherits(x, "POSIXlt")) x <- as.POSIXct(x)
  if (!is.null(format)) {
    check_format_string(format)
    locale <- resolve_locale(locale)
    out <- format_in_format(x, format, tz, locale$date_names, days = FALSE, call = environment())
  } else {
    out <- .External(quorix_ext_format_datetime, environment(), as.double(unclass(x)),
                     list(digits = if (!is.null(digits)) as.integer(digits), tz = tz, offset = offset,
                          format = NULL))
  }
  names(out) <- keep
  out
}

# The texts of x (day counts with `days`, else instants written in `tz`) in
# the strptime-style `format`, judged and compiled natively once, with the
# names `date_names` (a locale's).
format_in_format <- function(x, format, tz, date_names, days, call) {
  .External(quorix_ext_format_datetime, call, as.double(unclass(x)),
            list(digits = NULL, tz = tz, offset = TRUE, format = enc2utf8(format),
                 date_names = date_names, days = days))
}

# The zone a date-time is shown in: its "tzone" attribute when set and not
# empty (R's "" means the session's zone, which a text must not depend on),
# else UTC.
default_tz <- function(x) {
  tz <- attr(x, "tzone", exact = TRUE)
  if (is.character(tz) && length(tz) >= 1L && !is.na(tz[1]) && nzchar(tz[1])) tz[1] else "UTC"
}

# A choice argument left at its default (the vector of choices the signature
# shows) is its first choice; any other value is kept for the native table of
# choices to check.
choose_default <- function(x, default) if (identical(x, default)) default[1] else x

#' Parse times of day
#'
#' Reads times of day into `hms` values (seconds since midnight, the class
#' readr and the hms package give times): hours of one or two digits from 0
#' to 23, a colon and two digits of minutes, optionally a colon and two
#' digits of seconds, then optionally a point and a fraction of any number of
#' digits: `"8:05"`, `"08:30:00"`, `"08:30:00.125"`. `"24:00"` and
#' `"24:00:00"` are the end of the day, 86400 seconds, as ISO 8601 allows.
#' The seconds and every fraction digit are rounded once, to the double
#' nearest the time the text writes, so [qx_write_csv()]'s text of an `hms`
#' value reads back to the same double. Hours beyond 24, a leap second
#' (`:60`), one-digit minutes or seconds, a zone and AM/PM are failures:
#' text with AM/PM is read with a `format` such as `"%I:%M %p"`.
#'
#' With a `format` each element must match that format whole, with the
#' time directives of [qx_parse_datetime()]: `%H`, `%I` with `%p` (AM/PM,
#' any case; 12 AM is midnight), `%M`, `%S`, `%OS` (seconds with a fraction,
#' read exactly), `%%`, literal text and white space. A format reads a time
#' alone: a date or zone directive is an error. Fields the format leaves out
#' are 0.
#'
#' `na`, `trim` and the report of failures work as for every quorix parser
#' (see [qx_parse_double()]).
#'
#' @inheritParams qx_parse_double
#' @param format `NULL` (the default) for `hh:mm[:ss[.fff]]`, or a
#'   time-of-day format such as `"%I:%M %p"` or `"%Hh%M"`.
#' @return An `hms` vector (a `difftime` in seconds, of class
#'   `c("hms", "difftime")`) as long as `x`, with the names of `x`; `NA` where
#'   an element is `NA`, one of `na`, or not exactly one valid time (a
#'   failure, listed by [qx_problems()]). It prints as a time when the hms
#'   package is installed.
#' @inheritSection qx_parse_double Errors and warnings
#' @seealso [qx_type_convert()], which guesses columns of times; `hms::hms()`,
#'   `readr::parse_time()`.
#' @export
#' @examples
#' qx_parse_time(c("08:30:00", "8:05", "08:30:00.125", "24:00", "", NA))
#' qx_parse_time(c("8:30 PM", "12:05 am"), format = "%I:%M %p")
#' x <- qx_parse_time(c("25:00", "12:60"))
#' qx_problems(x)
qx_parse_time <- function(x, na = c("", "NA"), trim = TRUE, format = NULL) {
  check_character(x)
  check_na_strings(na)
  check_flag(trim)
  if (!is.null(format)) check_format_string(format)
  with_hms_methods(parse_text(x, "time", na, trim, environment(), "times of day", format = format))
}

# `x`, an hms value or a table that may hold some, with the hms package's
# methods loaded when it is installed, so that the values print as times (a
# method of a package whose namespace is not loaded is not found). Without
# hms they are difftimes in seconds.
with_hms_methods <- function(x) {
  requireNamespace("hms", quietly = TRUE)
  x
}

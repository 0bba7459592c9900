#' Conventions of the text a table was written in
#'
#' One object that says how numbers, dates and date-times are written in
#' some text: the decimal and grouping marks, the time zone of date-times that
#' carry no offset, and the formats of dates and date-times. Every parser, the
#' formatters where a convention applies, [qx_type_convert()] and the writer
#' take it as `locale`; a plain argument of a function (`decimal_mark =`,
#' `tz =`) overrides the same field of its locale. The arguments and defaults
#' follow `readr::locale()`.
#'
#' @param decimal_mark The character between the whole and the fractional
#'   part of a number: `"."` (the default) or `","`. When only `grouping_mark`
#'   is given and it is `"."`, the decimal mark is `","`, as in
#'   `readr::locale()`.
#' @param grouping_mark The character that groups the digits of the whole
#'   part of a number (`","` in `"1,234.5"`), or `""` for none. Any one
#'   character that is not a digit, a letter or a sign, such as the no-break
#'   space `"\u00a0"` or `"\u202f"` of French texts or the apostrophe
#'   `"\u2019"` of Swiss ones; it must differ from `decimal_mark`. When it is
#'   not given it is `""`, or `"."` when `decimal_mark` is `","`, which is
#'   what `readr::locale()` does (readr's own default is `","`: a quorix
#'   locale reads no grouping marks in whole-element numbers unless asked
#'   to). Marks are read only between groups of three digits of the whole
#'   part (see [qx_parse_double()]), so `"12,34"` is never misread as twelve
#'   hundred.
#' @param tz The time zone of date-times written without an offset, an IANA
#'   name such as `"America/New_York"`; `"UTC"` by default.
#' @param date_format,datetime_format `NULL` (the default) for ISO-8601, or a
#'   format such as `"%d/%m/%Y"` for dates and date-times written otherwise.
#' @param date_names The language of the names of months and weekdays (and of
#'   AM/PM) that the formats' `%b`, `%B`, `%a`, `%A` and `%p` read and
#'   write: a language code of `readr::date_names_langs()` (`"en"`, the
#'   default, `"fr"`, `"de"`, `"ja"`, ...; the names are readr's), or a
#'   `readr::date_names()` object of your own. Names are read in any letter
#'   case, accented and non-Latin letters included (`"FÉVRIER"` is
#'   `"février"`): each character of a text may be either the lower or the
#'   upper case form of the name's character. For a language code those forms
#'   come with the package; for a `date_names()` object they are made by the
#'   session's [tolower()] and [toupper()].
#' @param encoding The encoding of the text [qx_read_csv()] reads: `"UTF-8"`
#'   (the default), `"latin1"`, or any other name [iconv()] knows, such as
#'   `"windows-1252"`; text columns and names are made UTF-8 (latin1 strings
#'   are marked as such, which R translates when needed). Numbers, dates and
#'   date-times are ASCII in every one of these and are read from the bytes.
#' @section readr's locales:
#' Every function that takes `locale` also takes a `readr::locale()`, read
#' as the `qx_locale()` of its marks, zone and date format: readr's partner
#' marks are already set, and its default grouping mark `","` is kept (a
#' grouping mark is still read only between groups of three digits, where
#' readr reads it anywhere: `"1,5"` stays text rather than becoming 15).
#' readr's automatic formats `"%AD"` and `"%AT"` mean ISO-8601, and its zone
#' `""` the session's zone (`Sys.timezone()`). Its encoding is the
#' encoding of the files [qx_read_csv()] reads. Its month and day names are
#' the `date_names`; its time format is not used.
#' @return An object of class `qx_locale`: a list of the seven fields.
#' @seealso `readr::locale()`.
#' @export
#' @examples
#' qx_locale(decimal_mark = ",", grouping_mark = ".", tz = "Europe/Berlin")
#' qx_locale(decimal_mark = ",")$grouping_mark
#' qx_locale(decimal_mark = ",", grouping_mark = "\u202f")
#' qx_parse_date("3 f\u00e9vrier 2024", format = "%d %B %Y", locale = qx_locale(date_names = "fr"))
qx_locale <- function(decimal_mark = ".", grouping_mark = "", tz = "UTC", date_format = NULL,
                      datetime_format = NULL, date_names = "en", encoding = "UTF-8") {
  # readr's partner marks: a decimal comma groups with dots, a grouping dot
  # leaves the comma for the decimals.
  if (missing(grouping_mark) && !missing(decimal_mark) && identical(decimal_mark, ",")) {
    grouping_mark <- "."
  } else if (missing(decimal_mark) && !missing(grouping_mark) && identical(grouping_mark, ".")) {
    decimal_mark <- ","
  }
  check_decimal_mark(decimal_mark)
  check_grouping_mark(grouping_mark, decimal_mark)
  check_tz(tz)
  if (!is.null(date_format)) check_format_string(date_format)
  if (!is.null(datetime_format)) check_format_string(datetime_format)
  date_names <- resolve_date_names(date_names)
  check_encoding(encoding)
  structure(list(decimal_mark = decimal_mark, grouping_mark = enc2utf8(grouping_mark), tz = tz,
                 date_format = date_format, datetime_format = datetime_format, date_names = date_names,
                 encoding = encoding),
            class = "qx_locale")
}

#' @export
print.qx_locale <- function(x, ...) {
  show <- function(v) if (is.null(v)) "ISO-8601" else encodeString(v, quote = "\"")
  cat("<qx_locale>\n",
      "  decimal mark:    ", encodeString(x$decimal_mark, quote = "\""), "\n",
      "  grouping mark:   ", encodeString(x$grouping_mark, quote = "\""), "\n",
      "  time zone:       ", x$tz, "\n",
      "  date format:     ", show(x$date_format), "\n",
      "  datetime format: ", show(x$datetime_format), "\n",
      "  date names:      ", date_names_language(x$date_names), "\n",
      "  encoding:        ", if (is.null(x$encoding)) "UTF-8" else x$encoding, "\n", sep = "")
  invisible(x)
}

# The locale a function works under: `locale` with the plain arguments the
# caller gave (a named list; NULL entries are arguments left at their
# default) written over its fields.
resolve_locale <- function(locale, overrides = list(), call = rlang::caller_env()) {
  if (is_readr_locale(locale)) locale <- locale_from_readr(locale)
  if (!inherits(locale, "qx_locale")) {
    abort_must("locale", "a <qx_locale> object made by qx_locale() or readr::locale()", locale, call)
  }
  for (field in names(overrides)) {
    if (!is.null(overrides[[field]])) locale[[field]] <- overrides[[field]]
  }
  locale
}

# A locale made by readr::locale(): its class is "locale".
is_readr_locale <- function(x) inherits(x, "locale") && is.list(x) && !is.null(x$decimal_mark)
# An encoding iconv() knows ("UTF-8", "latin1", "windows-1252", ...).
check_encoding <- function(x, arg = rlang::caller_arg(x), call = rlang::caller_env()) {
  check_single_string(x, arg, call)
  if (!toupper(x) %in% toupper(iconvlist()) && !x %in% c("UTF-8", "latin1")) {
    abort_arg(sprintf("`%s` must be an encoding iconv() knows, such as \"UTF-8\" or \"latin1\", not %s.",
                      arg, describe_scalar(x)), call)
  }
}

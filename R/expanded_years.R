# Expanded years: the date formatters write years outside 0..9999 with a sign
# and six digits ("+010000-01-01", "-000001-12-31T23:59:59Z"), or seven beyond
# 999999. The native parsers read four-digit years only, so these texts take a
# second path, tried only on elements the native pass could not read.
#
# The Gregorian calendar repeats every 400 years, and 400 years are exactly
# 146097 days (a whole number of weeks). A signed year y is replaced by the
# four-digit year y' = 2000 + (y mod 400), which has the same leap years and
# weekdays; the text is parsed natively, and (y - y') / 400 * 146097 days are
# added back. "+000000" is year 0; "-000000" and "-0000000" are not years and fail.

# The pieces of texts with an expanded year: `shifted` is the text with its
# year replaced by y', `year` the year as written and `days` the shift in days
# (NA where the text has no expanded year).
split_expanded <- function(text) {
  signed <- grepl("^[+-][0-9]{6,7}-", text, perl = TRUE, useBytes = TRUE)
  year_text <- rest <- rep(NA_character_, length(text))
  year_text[signed] <- sub("^([+-][0-9]{6,7})(?s:.*)$", "\\1", text[signed], perl = TRUE,
                           useBytes = TRUE)
  rest[signed] <- sub("^[+-][0-9]{6,7}", "", text[signed], perl = TRUE, useBytes = TRUE)
  year <- ifelse(grepl("^-0+$", year_text), NA_real_, as.numeric(year_text))
  short <- 2000 + year %% 400
  shifted <- ifelse(is.na(year), NA_character_, paste0(sprintf("%04.0f", short), rest))
  list(shifted = shifted, year = year, days = (year - short) / 400 * 146097)
}

parse_date_expanded <- function(text) {
  parts <- split_expanded(text)
  .Call(quorix_parse_date, parts$shifted) + parts$days
}

# The native result is whole seconds s' plus the fraction f = nanoseconds / 1e9,
# rounded once. Recovering s' and adding the shift before the fraction keeps
# that single rounding, so the result is the double the native parser would
# give if it read the year itself.
parse_datetime_expanded <- function(text) {
  parts <- split_expanded(text)
  instant <- .Call(quorix_parse_datetime, parts$shifted)
  nanos <- .Call(quorix_datetime_fields, parts$shifted)$nanosecond
  fraction <- ifelse(is.na(nanos), 0, nanos / 1e9)
  whole <- round(instant - fraction)
  (whole + parts$days * 86400) + fraction
}

datetime_fields_expanded <- function(text) {
  parts <- split_expanded(text)
  fields <- .Call(quorix_datetime_fields, parts$shifted)
  parsed <- !is.na(fields$year)
  fields$year[parsed] <- as.integer(parts$year[parsed])
  fields
}

# Shared by the calendar and date-time tests: the fixtures written by
# tools/gen_datetime_fixtures.py (Python's datetime as the oracle) and short
# wrappers over the diagnostics.

read_datetime_fixture <- function(name) {
  utils::read.csv(test_path("fixtures", name), stringsAsFactors = FALSE)
}

# Status codes as the primitives return them.
QX_OK <- 0L
QX_INVALID <- 1L
QX_INCOMPLETE <- 3L

# The parser diagnostic on a string: list(status, consumed, fields, instant, days).
parse_diag <- function(text, date_only = FALSE, flags = 0L) {
  qcall("quorix_test_parse_datetime", charToRaw(text), date_only, flags)
}

# The text a formatting diagnostic wrote (its first `len` bytes), or NA when
# the text did not fit.
written_text <- function(res) {
  len <- res[[1]]
  buf <- res[[2]]
  if (len > length(buf) - 8) return(NA_character_)
  rawToChar(buf[seq_len(len)])
}

format_fields <- function(year, month, day, hour = 0, minute = 0, second = 0, nanosecond = 0,
                          offset = 0, has_time = 1, has_offset = 1, capacity = 42) {
  written_text(qcall("quorix_test_format_datetime",
                     c(year, month, day, hour, minute, second, nanosecond, offset, has_time,
                       has_offset), capacity))
}

civil_from_days <- function(days) qcall("quorix_test_civil_from_days", as.double(days))
iso_week <- function(days) qcall("quorix_test_iso_week", as.double(days))

# The first and last 32-bit day counts.
DAY_MIN <- -2147483648
DAY_MAX <- 2147483647

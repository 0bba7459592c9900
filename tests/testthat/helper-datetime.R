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

# ---- zones

# The ISO-8601 text of UTC offsets in seconds: "+hh:mm", or "+hh:mm:ss" when
# the offset has seconds (local mean time).
offset_text <- function(seconds) {
  a <- abs(seconds)
  out <- sprintf("%s%02d:%02d", ifelse(seconds < 0, "-", "+"), a %/% 3600, a %/% 60 %% 60)
  ifelse(a %% 60 == 0, out, sprintf("%s:%02d", out, a %% 60))
}

# Zones whose local mean time (offsets with seconds) lasted into the 20th
# century, and whole-second instants from 1900 to 2037 in them.
LMT_ZONES <- c("Europe/Amsterdam", "America/St_Johns", "Europe/Dublin", "Asia/Kolkata")
lmt_instants <- function(n, seed) {
  set.seed(seed)
  .POSIXct(round(runif(n, -2208988800, 2145916799)), tz = "UTC")
}

# Wall times in every spring gap of `zone` from `from` to `to` (years), as
# text: the gap's first second, its middle and its last second. The gaps
# come from clock's zone database (the transitions where the offset grows).
gap_wall_times <- function(zone, from, to) {
  days <- seq(as.POSIXct(sprintf("%d-01-01", from), tz = "UTC"),
              as.POSIXct(sprintf("%d-12-31", to), tz = "UTC"), by = "5 days")
  info <- clock::sys_time_info(clock::as_sys_time(days), zone)
  begin <- as.double(clock::as_date_time(info$begin, "UTC"))
  offset <- as.double(info$offset)
  keep <- !duplicated(begin)
  begin <- begin[keep]
  offset <- offset[keep]
  grow <- which(diff(offset) > 0) + 1L
  start <- begin[grow] + offset[grow - 1L]
  len <- offset[grow] - offset[grow - 1L]
  local <- c(start, start + len %/% 2, start + len - 1)
  format(.POSIXct(sort(local), tz = "UTC"), "%Y-%m-%d %H:%M:%S")
}

# Shared by the tests of date-times written in a format and of names in other
# languages: random instants and the zones every differential test covers.

# Zones with the offsets that stress a writer: none, whole hours with DST,
# half an hour with a half-hour DST step (Lord Howe), and half an hour.
FORMAT_ZONES <- c("UTC", "America/New_York", "Australia/Lord_Howe", "Asia/Kolkata")

# Whole-second instants spread over 1902-2037 (the years where the system's
# zone data and tzdb's agree) plus some with a fraction, from a fixed seed.
random_instants <- function(n, seed = 42, fraction = FALSE) {
  set.seed(seed)
  s <- round(stats::runif(n, -2.1e9, 2.1e9))
  if (fraction) s <- s + sample(0:1023, n, replace = TRUE) / 1024
  s
}

# Random dates (day counts) over 1901-2068.
random_days <- function(n, seed = 7) {
  set.seed(seed)
  sample(-25000:36000, n, replace = TRUE)
}

# Every directive the writer shares with format.POSIXct(), one format each
# and all together.
SHARED_DIRECTIVES <- c("%Y", "%y", "%m", "%d", "%e", "%j", "%H", "%I", "%p", "%M", "%S", "%z", "%Z",
                       "%b", "%B", "%a", "%A", "%%")

# The names of a language as readr has them, by month (1-12) and weekday
# (0 = Sunday).
readr_names <- function(lang) readr::date_names_lang(lang)

# The text in any letter case: each character upper-cased or lower-cased at
# random (a fixed seed).
mixed_case <- function(x, seed = 3) {
  set.seed(seed)
  vapply(x, function(s) {
    chars <- strsplit(s, "", fixed = TRUE)[[1]]
    up <- stats::runif(length(chars)) < 0.5
    chars[up] <- toupper(chars[up])
    chars[!up] <- tolower(chars[!up])
    paste(chars, collapse = "")
  }, "", USE.NAMES = FALSE)
}

# A parser's result without the report of its failures.
without_problems <- function(x) {
  attr(x, "problems") <- NULL
  x
}

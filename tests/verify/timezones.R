# Every hour (and a quarter past) of 1900-2100 in four zones with gaps,
# overlaps, half-hour shifts and offsets in seconds: formatting against base
# R's format(tz =), local-time parsing against clock under every gap and
# overlap policy and against as.POSIXct(tz =) where a wall time exists once,
# and the format-parse round trip. Run by `make verify`; stops on the first
# disagreement.
suppressPackageStartupMessages({
  library(quorix)
  library(clock)
})
fmt_zone <- function(x, tz, offset) qx_format_datetime(x, tz = tz, offset = offset)
parse_zone <- function(x, tz, gap = "NA", amb = "earliest") {
  suppressWarnings(qx_parse_datetime(x, tz = tz, nonexistent = gap, ambiguous = amb))
}
check <- function(what, ok) {
  cat(sprintf("%-70s %s\n", what, if (all(ok)) "ok" else sprintf("%d failures", sum(!ok))))
  if (!all(ok)) stop(what, ": ", sum(!ok), " failures")
}

from <- as.POSIXct("1900-01-01", tz = "UTC")
hours <- seq(from, as.POSIXct("2101-01-01", tz = "UTC"), by = 3600)
x <- c(hours, hours + 900)
wall_text <- format(x, "%Y-%m-%d %H:%M:%S", tz = "UTC")
naive <- naive_time_parse(wall_text, format = "%Y-%m-%d %H:%M:%S", precision = "second")

for (tz in c("America/New_York", "Europe/London", "Australia/Lord_Howe", "Asia/Kolkata")) {
  t <- system.time({
    bare <- fmt_zone(x, tz, FALSE)
    check(sprintf("%s: wall times = format(tz =)", tz),
          bare == format(x, "%Y-%m-%dT%H:%M:%S", tz = tz))
    text <- fmt_zone(x, tz, TRUE)
    check(sprintf("%s: offset texts parse back to their instants", tz),
          as.numeric(qx_parse_datetime(text)) == as.numeric(x))
    # The offset exactly, seconds included (local mean time).
    gmtoff <- as.POSIXlt(x, tz = tz)$gmtoff
    a <- abs(gmtoff)
    offset <- sprintf("%s%02d:%02d", ifelse(gmtoff < 0, "-", "+"), a %/% 3600, a %/% 60 %% 60)
    offset <- ifelse(a %% 60 == 0, offset, sprintf("%s:%02d", offset, a %% 60))
    check(sprintf("%s: texts = format(tz =) and the exact offset", tz), text == paste0(bare, offset))
    for (gap in c("NA", "shift-forward", "shift-backward", "roll-forward", "roll-backward")) {
      for (amb in c("earliest", "latest", "NA")) {
        ours <- as.numeric(parse_zone(wall_text, tz, gap, amb))
        theirs <- as.numeric(as_date_time(naive, tz, nonexistent = gap, ambiguous = amb))
        check(sprintf("%s: local times = clock (%s, %s)", tz, gap, amb), identical(ours, theirs))
      }
    }
    once <- as.numeric(parse_zone(wall_text, tz, "NA", "NA"))
    base <- as.numeric(as.POSIXct(wall_text, tz = tz, format = "%Y-%m-%d %H:%M:%S"))
    check(sprintf("%s: local times that exist once = as.POSIXct(tz =)", tz),
          (once == base)[!is.na(once)])
  })
  cat(sprintf("  (%.0f s)\n", t[["elapsed"]]))
}

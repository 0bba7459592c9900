# Date-times in a named zone: formatting 1e6 instants as local time with its
# offset (against the same call in UTC and base R's format(tz =)), reading
# 1e6 local wall times in America/New_York (against as.POSIXct(tz =) and
# clock), and reading 1e6 texts in a strptime-style format (against
# as.POSIXct(strptime()) and readr).
# Run from the repository root: Rscript bench/timezone.R
Sys.setenv(TZ = "UTC")
source("bench/common.R")
suppressPackageStartupMessages({
  library(clock)
  library(readr)
})

n <- 1e6
set.seed(21)
secs <- round(runif(n, as.numeric(as.POSIXct("1900-01-01", tz = "UTC")),
                    as.numeric(as.POSIXct("2100-01-01", tz = "UTC"))))
stamps <- .POSIXct(secs, tz = "UTC")
tz <- "America/New_York"
in_zone <- function(x, tz, offset = TRUE) qx_format_datetime(x, tz = tz, offset = offset)
read_zone <- function(x, tz, format = NULL) qx_parse_datetime(x, tz = tz, format = format)
wall <- format(stamps, "%Y-%m-%d %H:%M:%S", tz = tz)
formatted <- format(stamps, "%d/%m/%Y %H:%M:%S", tz = "UTC")
fmt <- "%d/%m/%Y %H:%M:%S"

# The timed expressions must agree before they are timed.
local_base <- as.POSIXct(wall, tz = tz, format = "%Y-%m-%d %H:%M:%S")
# Where a wall time is repeated, base R's choice of instant varies; compare
# the times that exist once.
ours <- suppressWarnings(qx_parse_datetime(wall, tz = tz, ambiguous = "NA"))
ok <- !is.na(ours)
stopifnot(
  identical(in_zone(stamps, tz, FALSE), format(stamps, "%Y-%m-%dT%H:%M:%S", tz = tz)),
  identical(as.numeric(ours)[ok], as.numeric(local_base)[ok]),
  identical(as.numeric(read_zone(formatted, "UTC", fmt)),
            as.numeric(as.POSIXct(strptime(formatted, fmt, tz = "UTC"))))
)

tables <- list(
  bench_dataset("format 1e6 instants in America/New_York", list(
    quorix_format_in_zone = quote(in_zone(stamps, tz)),
    quorix_format_utc = quote(qx_format_datetime(stamps, tz = "UTC")),
    format_POSIXct_tz = quote(format(stamps, "%Y-%m-%dT%H:%M:%S%z", tz = tz)),
    clock_format = quote(clock::date_format(clock::date_set_zone(stamps, tz),
                                            format = "%Y-%m-%dT%H:%M:%S%Ez"))
  ), n),
  bench_dataset("parse 1e6 wall times in America/New_York", list(
    quorix_parse_in_zone = quote(suppressWarnings(read_zone(wall, tz))),
    as.POSIXct_tz = quote(as.POSIXct(wall, tz = tz, format = "%Y-%m-%d %H:%M:%S")),
    clock_date_time_parse = quote(clock::date_time_parse(wall, zone = tz, ambiguous = "earliest",
                                                          nonexistent = "NA")),
    readr_parse_datetime = quote(readr::parse_datetime(wall, locale = readr::locale(tz = tz)))
  ), n),
  bench_dataset("parse 1e6 ISO texts in UTC", list(
    quorix_parse_utc = quote(qx_parse_datetime(wall)),
    as.POSIXct_utc = quote(as.POSIXct(wall, tz = "UTC", format = "%Y-%m-%d %H:%M:%S"))
  ), n),
  bench_dataset("parse 1e6 texts in the format %d/%m/%Y %H:%M:%S", list(
    quorix_parse_format = quote(read_zone(formatted, "UTC", fmt)),
    as.POSIXct_strptime = quote(as.POSIXct(strptime(formatted, fmt, tz = "UTC"))),
    readr_parse_datetime = quote(readr::parse_datetime(formatted, fmt))
  ), n)
)
res <- print_bench(tables, "Date-times in named zones")
med <- function(f) res$median[res$fun == f]
cat(sprintf(paste0("zone formatting: %.2fx the time of UTC formatting, %.1fx faster than format(tz =)\n",
                   "local parsing: %.1fx faster than as.POSIXct(tz =), %.1fx faster than clock\n",
                   "format parsing: %.1fx faster than as.POSIXct(strptime())\n"),
            med("quorix_format_in_zone") / med("quorix_format_utc"),
            med("format_POSIXct_tz") / med("quorix_format_in_zone"),
            med("as.POSIXct_tz") / med("quorix_parse_in_zone"),
            med("clock_date_time_parse") / med("quorix_parse_in_zone"),
            med("as.POSIXct_strptime") / med("quorix_parse_format")))

# ISO-8601 dates and date-times: parsing and formatting 1e6 values with quorix
# against base R, lubridate, clock, data.table (as.IDate and fread of a
# one-column file, read included) and readr.
# Run from the repository root: Rscript bench/datetime.R
Sys.setenv(TZ = "UTC")
source("bench/common.R")
suppressPackageStartupMessages({
  library(data.table)
  library(lubridate)
  library(clock)
  library(readr)
})
setDTthreads(1)

n <- 1e6
set.seed(17)
secs <- round(runif(n, as.numeric(as.POSIXct("1900-01-01", tz = "UTC")),
                    as.numeric(as.POSIXct("2100-01-01", tz = "UTC"))), 3)
stamps <- .POSIXct(secs, tz = "UTC")
days <- .Date(floor(secs / 86400))
date_text <- format(days)
z_text <- format(stamps, "%Y-%m-%dT%H:%M:%OS3Z")
offset_text <- paste0(format(stamps, "%Y-%m-%dT%H:%M:%S"), "+05:30")

one_column_file <- function(x) {
  f <- tempfile(fileext = ".csv")
  writeLines(c("x", x), f)
  f
}
date_file <- one_column_file(date_text)
z_file <- one_column_file(z_text)
offset_file <- one_column_file(offset_text)
fread_col <- function(f) fread(f, sep = ",", header = TRUE, showProgress = FALSE)[[1]]

# Formats of one's own: every kind of directive, names and the zone's
# abbreviation included (whole seconds, which every peer writes alike).
custom_format <- "%a %d %b %Y %I:%M:%S %p %Z"
date_custom_format <- "%A %e %B %Y, day %j"
ny <- .POSIXct(floor(secs), tz = "America/New_York")

# The timed expressions must agree before they are timed.
stopifnot(
  identical(as.numeric(qx_parse_date(date_text)), as.numeric(as.Date(date_text))),
  isTRUE(all.equal(as.numeric(qx_parse_datetime(z_text)), as.numeric(ymd_hms(z_text)))),
  isTRUE(all.equal(as.numeric(qx_parse_datetime(offset_text)), as.numeric(ymd_hms(offset_text)))),
  identical(qx_format_date(days), format(days)),
  identical(qx_format_datetime(ny[1:1e4], format = custom_format), format(ny[1:1e4], custom_format)),
  identical(qx_format_date(days[1:1e4], format = date_custom_format),
            date_format(days[1:1e4], format = date_custom_format))
)

tables <- list(
  bench_dataset("parse 1e6 dates YYYY-MM-DD", list(
    quorix_parse_date = quote(qx_parse_date(date_text)),
    as.Date = quote(as.Date(date_text)),
    as.Date_format = quote(as.Date(date_text, format = "%Y-%m-%d")),
    data.table_as.IDate = quote(as.IDate(date_text)),
    lubridate_ymd = quote(ymd(date_text)),
    readr_parse_date = quote(parse_date(date_text)),
    clock_date_parse = quote(date_parse(date_text)),
    data.table_fread_file = quote(fread_col(date_file))
  ), n, min_iterations = 5),
  bench_dataset("parse 1e6 date-times ...T..:..:..sssZ", list(
    quorix_parse_datetime = quote(qx_parse_datetime(z_text)),
    as.POSIXct_format = quote(as.POSIXct(z_text, tz = "UTC", format = "%Y-%m-%dT%H:%M:%OSZ")),
    lubridate_ymd_hms = quote(ymd_hms(z_text)),
    readr_parse_datetime = quote(parse_datetime(z_text)),
    clock_RFC_3339 = quote(sys_time_parse_RFC_3339(z_text, precision = "millisecond")),
    data.table_fread_file = quote(fread_col(z_file))
  ), n, min_iterations = 5),
  bench_dataset("parse 1e6 date-times ...T..:..:..+05:30", list(
    quorix_parse_datetime = quote(qx_parse_datetime(offset_text)),
    lubridate_ymd_hms = quote(ymd_hms(offset_text)),
    readr_parse_datetime = quote(parse_datetime(offset_text)),
    clock_RFC_3339 = quote(sys_time_parse_RFC_3339(offset_text, offset = "%Ez")),
    data.table_fread_file = quote(fread_col(offset_file))
  ), n, min_iterations = 5),
  bench_dataset("format 1e6 POSIXct (ms)", list(
    quorix_format_datetime = quote(qx_format_datetime(stamps)),
    quorix_format_datetime_3 = quote(qx_format_datetime(stamps, 3)),
    format_POSIXct = quote(format(stamps, "%Y-%m-%dT%H:%M:%OS3Z")),
    clock_date_format = quote(date_format(stamps, format = "%Y-%m-%dT%H:%M:%SZ"))
  ), n, min_iterations = 5),
  bench_dataset("format 1e6 Date", list(
    quorix_format_date = quote(qx_format_date(days)),
    format_Date = quote(format(days)),
    clock_date_format = quote(date_format(days))
  ), n, min_iterations = 5),
  bench_dataset(paste("format 1e6 POSIXct in", custom_format, "(New York)"), list(
    quorix_format_datetime_format = quote(qx_format_datetime(ny, format = custom_format)),
    format_POSIXct = quote(format(ny, custom_format)),
    clock_date_format = quote(date_format(ny, format = custom_format, abbreviate_zone = TRUE))
  ), n, min_iterations = 5),
  bench_dataset(paste("format 1e6 Date in", date_custom_format), list(
    quorix_format_date_format = quote(qx_format_date(days, format = date_custom_format)),
    format_Date = quote(format(days, date_custom_format)),
    clock_date_format = quote(date_format(days, format = date_custom_format))
  ), n, min_iterations = 5)
)
res <- print_bench(tables, "ISO-8601 dates and date-times")

# Formatting returns a string per element, so R's own string creation bounds
# it from below. Two floors: common.R's (new strings in sequential order, the
# cheapest case for R's string cache) and R re-making these very strings with
# paste0() (the same cache lookups in the same random order).
dt_text <- qx_format_datetime(stamps)
d_text <- qx_format_date(days)
same_floor <- function(x) as.numeric(bench::mark(paste0(x), iterations = 3, check = FALSE,
                                                 memory = FALSE)$median)
floors <- rbind(datetime = c(string_floor(n, 24), same_floor(dt_text)),
                date = c(string_floor(n, 10), same_floor(d_text)))
ours <- c(datetime = res$median[res$fun == "quorix_format_datetime"],
          date = res$median[res$fun == "quorix_format_date"])
for (k in rownames(floors)) {
  cat(sprintf(paste("floor (%s): %.0f ns per new string in sequence, %.0f ns re-making the same",
                    "strings; quorix takes %.2fx and %.2fx of them\n"),
              k, floors[k, 1] / n * 1e9, floors[k, 2] / n * 1e9, ours[[k]] / floors[k, 1],
              ours[[k]] / floors[k, 2]))
}
base <- res[res$fun %in% c("as.Date", "as.POSIXct_format"), ]
quick <- res[res$fun %in% c("quorix_parse_date", "quorix_parse_datetime") &
               res$dataset %in% base$dataset, ]
cat(sprintf("quorix vs base R parsing: %s\n", paste(sprintf("%.0fx", base$median / quick$median),
                                                    collapse = ", ")))

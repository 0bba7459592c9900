# quorix in miniature: each capability on a few thousand lines of mixed log
# text, with its result printed and its speed beside base R's.
# vignette("quorix") explains each one.
suppressPackageStartupMessages(library(quorix))

# ---- the sample ------------------------------------------------------------

make_sample <- function(n = 4000) {
  set.seed(20261216)
  start <- as.POSIXct("2026-01-01", tz = "UTC")
  stamps <- format(start + sort(runif(n, 0, 365 * 86400)), "%Y-%m-%dT%H:%M:%OS3Z", tz = "UTC")
  amounts <- format(round(rlnorm(n, 3, 2), sample(0:6, n, TRUE)), scientific = FALSE, trim = TRUE)
  counts <- as.character(sample(-1e6:1e6, n, TRUE))
  words <- c("alpha", "caf\u00e9", "na\u00efve", "\u00fcber", "\u65e5\u672c", "plain", "\U0001F600")
  payloads <- vapply(seq_len(n), function(i) paste(sample(words, 3, TRUE), collapse = " "), "")
  data.frame(stamp = stamps, amount = amounts, count = counts, payload = payloads,
             stringsAsFactors = FALSE)
}

# Median seconds of `expr` over a few runs.
timed <- function(expr, times = 5) {
  expr <- substitute(expr)
  env <- parent.frame()
  median(vapply(seq_len(times), function(i) system.time(eval(expr, env))[["elapsed"]], 0))
}

speed_line <- function(what, ours, base, peer = "base R") {
  cat(sprintf("  speed: %-34s quorix %.1f ms, %s %.1f ms (%.1fx)\n",
              what, ours * 1e3, peer, base * 1e3, base / max(ours, 1e-6)))
}

section <- function(title) cat(sprintf("\n== %s\n", title))

sample <- make_sample()
lines <- with(sample, paste(stamp, amount, count, payload, sep = "\t"))
cat(sprintf("sample: %d lines, %.0f KiB, e.g.\n  %s\n", length(lines),
            sum(nchar(lines, "bytes")) / 1024, lines[1]))
big <- rep(lines, 50)

# ---- build -----------------------------------------------------------------

section("build")
info <- qx_info()
cat(sprintf("  quorix %s built by %s, xxHash %s\n", info$version, info$compiler,
            info$vendored[["xxhash"]]))

# ---- UTF-8 validation --------------------------------------------------------

section("UTF-8 validation")
# Two lines re-encoded to Latin-1, as a file read with the wrong encoding gives.
broken <- lines
relabelled <- head(grep("caf\u00e9", lines), 2)
broken[relabelled] <- iconv(broken[relabelled], "UTF-8", "latin1", sub = "?")
valid <- qx_utf8_valid(broken)
cat(sprintf("  %d of %d lines are well-formed UTF-8; re-encoded lines %s are not\n",
            sum(valid), length(valid), paste(which(!valid), collapse = ", ")))
speed_line(sprintf("validate %d lines", length(big)), timed(qx_utf8_valid(big)), timed(validUTF8(big)))

# ---- encodings ---------------------------------------------------------------

section("hexadecimal and base64")
payloads <- sample$payload
b64 <- qx_encode_base64(payloads)
cat(sprintf("  %s  <- %s\n", b64[1:2], payloads[1:2]), sep = "")
back <- vapply(qx_decode_base64(b64), rawToChar, "")
cat(sprintf("  %d payloads round-trip through base64: %s\n", length(back),
            identical(enc2utf8(back), payloads)))
cat(sprintf("  hex of the first line's bytes: %s...\n", substr(qx_encode_hex(lines[1]), 1, 40)))
broken <- c(b64[1], sub("=$", "", b64[1]), paste0(" ", b64[1]))
cat(sprintf("  strict decoding: %s\n",
            paste(ifelse(vapply(suppressWarnings(qx_decode_base64(broken)), is.null, NA), "NULL", "ok"),
                  collapse = ", ")))
base_hex <- function(x) vapply(x, function(s) paste(sprintf("%02x", as.integer(charToRaw(s))),
                                                      collapse = ""), "", USE.NAMES = FALSE)
speed_line(sprintf("hex-encode %d lines", length(lines)), timed(qx_encode_hex(lines)),
           timed(base_hex(lines)))

# ---- dates and times ---------------------------------------------------------

section("dates and times")
stamps <- qx_parse_datetime(sample$stamp)
cat(sprintf("  %d timestamps from %s to %s\n", sum(!is.na(stamps)),
            qx_format_datetime(min(stamps)), qx_format_datetime(max(stamps))))
cat(sprintf("  formatting them back gives the same text: %s\n",
            identical(qx_format_datetime(stamps, 3), sample$stamp)))
odd <- c(sample$stamp[1], sub("Z$", "+05:30", sample$stamp[1]), "2026-02-29T10:00:00Z",
         "2026-03-01 25:00")
# The last two do not parse: they give NA (the warning is the next section's topic).
cat(sprintf("  %-29s -> %s\n", odd, qx_format_datetime(suppressWarnings(qx_parse_datetime(odd)), 3)),
    sep = "")
busiest <- sort(table(qx_format_date(qx_parse_date(substr(sample$stamp, 1, 10)))), decreasing = TRUE)[1]
cat(sprintf("  busiest day: %s (%d lines)\n", names(busiest), busiest[[1]]))
big_stamps <- rep(sample$stamp, 50)
speed_line(sprintf("parse %d timestamps", length(big_stamps)), timed(qx_parse_datetime(big_stamps)),
           timed(as.POSIXct(big_stamps, tz = "UTC", format = "%Y-%m-%dT%H:%M:%OSZ")))
cat(sprintf("  first stamp in Tokyo: %s\n", qx_format_datetime(stamps[1], 3, tz = "Asia/Tokyo")))
walls <- c("2026-03-08 02:30", "2026-11-01 01:30")
cat(sprintf("  New York wall times %s: %s (skipped hour shifted forward, repeated hour the later)\n",
            paste(walls, collapse = ", "),
            paste(qx_format_datetime(qx_parse_datetime(walls, tz = "America/New_York",
                                                       nonexistent = "shift_forward",
                                                       ambiguous = "latest")), collapse = ", ")))
cat(sprintf("  in a format of one's own, in French: %s\n",
            qx_format_datetime(stamps[1], format = "%A %e %B %Y, %Hh%M %Z", tz = "Europe/Paris",
                               locale = qx_locale(date_names = "fr"))))
clock_times <- qx_parse_time(c("08:30", "23:59:59.125", "7:05"))
cat(sprintf("  times of day: %s\n", paste(format(clock_times), collapse = ", ")))
us_days <- format(as.Date(substr(sample$stamp[c(1, 2000, 4000)], 1, 10)), "%m/%d/%Y")
cat(sprintf("  format %%m/%%d/%%Y: %s -> %s\n", paste(us_days, collapse = ", "),
            paste(qx_format_date(qx_parse_date(us_days, format = "%m/%d/%Y")), collapse = ", ")))

# ---- number parsing ----------------------------------------------------------

section("number parsing")
amounts <- qx_parse_double(sample$amount)
counts <- qx_parse_integer(sample$count)
cat(sprintf("  amounts: %s ... (total %.2f); counts: %s ...\n",
            paste(sample$amount[1:3], collapse = ", "), sum(amounts),
            paste(counts[1:3], collapse = ", ")))
cat(sprintf("  agrees with as.numeric() on every amount: %s\n",
            identical(amounts, as.numeric(sample$amount))))
cat(sprintf("  a midpoint-plus text: quorix %s, as.numeric %s\n",
            sprintf("%.0f", qx_parse_double("65264667786276212.001")),
            sprintf("%.0f", as.numeric("65264667786276212.001"))))
big_amounts <- rep(sample$amount, 250)
speed_line(sprintf("parse %d decimals", length(big_amounts)),
           timed(qx_parse_double(big_amounts)), timed(as.numeric(big_amounts)))

section("numbers with marks, inside text, 64-bit IDs")
prices <- sprintf("$%s", formatC(sort(amounts, decreasing = TRUE)[c(1, 10, 100)], format = "f",
                                  digits = 2, big.mark = ","))
cat(sprintf("  qx_parse_number(): %s -> %s\n", paste(prices, collapse = ", "),
            paste(qx_parse_number(prices), collapse = ", ")))
grouped <- formatC(counts[1:3], format = "d", big.mark = ".", decimal.mark = ",")
cat(sprintf("  grouping_mark \".\": %s -> %s\n", paste(grouped, collapse = ", "),
            paste(qx_parse_integer(grouped, grouping_mark = "."), collapse = ", ")))
euro <- c("1.234,5", "0,1")
cat(sprintf("  decimal comma and grouping: %s -> %s\n", paste(euro, collapse = ", "),
            paste(qx_parse_double(euro, decimal_mark = ",", grouping_mark = "."), collapse = ", ")))
ids <- c("9007199254740993", "9007199254740992")
cat(sprintf("  64-bit IDs %s: distinct as integer64 %s, as doubles %s\n", paste(ids, collapse = ", "),
            length(unique(as.character(qx_parse_integer64(ids)))) == 2,
            length(unique(as.numeric(ids))) == 2))

# ---- number formatting -------------------------------------------------------

section("shortest round-trip number formatting")
# The sample's amounts split three ways: the shares need all their digits.
shares <- as.numeric(sample$amount) / 3
longer <- which(nchar(sprintf("%.17g", shares)) > nchar(qx_format_double(shares)))
for (i in c(1, 2, longer[1])) {
  cat(sprintf("  %-22s as.character %-18s sprintf %%.17g %s\n", qx_format_double(shares[i]),
              as.character(shares[i]), sprintf("%.17g", shares[i])))
}
cat(sprintf("  texts that read back to a different double: as.character %d of %d, quorix %d\n",
            sum(qx_parse_double(as.character(shares)) != shares), length(shares),
            sum(qx_parse_double(qx_format_double(shares)) != shares)))
many <- rep(shares, 50)
# as.character() defers making its strings; counting their bytes makes them.
speed_line(sprintf("format %d doubles", length(many)), timed(qx_format_double(many)),
           timed(nchar(as.character(many), type = "bytes")))

# ---- messy text and round trips ---------------------------------------------

section("messy text: na, trim, failures, decimal comma")
# Shows a parse warning as part of the output instead of at the end.
showing_warnings <- function(expr) {
  withCallingHandlers(expr, quorix_warning_parse = function(w) {
    cat(sprintf("  warning: %s\n", gsub("\n", "\n  ", conditionMessage(w))))
    invokeRestart("muffleWarning")
  })
}
messy <- c(" 12.5", "n/a", "", "1e3", "7,25", "twelve", NA)
amounts <- showing_warnings(qx_parse_double(messy, na = c("", "n/a")))
cat(sprintf("  values: %s\n", paste(amounts, collapse = ", ")))
cat("  qx_problems():\n")
print(qx_problems(amounts), row.names = FALSE)
cat(sprintf("  decimal comma: %s\n",
            paste(qx_parse_double(c("1,5", "-0,25", "1e3"), decimal_mark = ","), collapse = ", ")))
strict <- suppressWarnings(qx_parse_date(c("2026-03-01", " 2026-03-02 "), trim = FALSE))
cat(sprintf("  trim = FALSE refuses padded dates: %s (trim = TRUE reads %s)\n",
            paste(format(strict), collapse = ", "), format(qx_parse_date(" 2026-03-02 "))))

section("fixed decimals and ISO weeks")
x <- c(0.125, 2.675, 1e21)
cat(sprintf("  %-5s with digits = 2: %s\n", c("0.125", "2.675", "1e21"), qx_format_double(x, digits = 2)),
    sep = "")
cat(sprintf("  why 2.675 gives 2.67: its double is %s\n", qx_format_double(2.675, digits = 20)))
days <- as.Date(c("2026-01-01", "2026-12-31", "2027-01-04"))
weeks <- qx_iso_week(days)
cat(sprintf("  %s is %d-W%02d-%d\n", days, weeks$year, weeks$week, weeks$day), sep = "")
cat(sprintf("  week 53 of 2026 starts %s; 2027 has no week 53: %s\n",
            qx_date_from_iso_week(2026, 53), qx_date_from_iso_week(2027, 53)))

section("round trips")
far <- c(-800000, 3000000, 2147483647)
cat(sprintf("  dates far from now: %s -> back: %s\n", paste(qx_format_date(far), collapse = ", "),
            identical(unclass(qx_parse_date(qx_format_date(far))), far)))
cat(sprintf("  date-time -1e12 s: %s -> back: %s\n", qx_format_datetime(-1e12),
            as.numeric(qx_parse_datetime(qx_format_datetime(-1e12)))))
texts <- c(b64[1:2], "not base64")
cat(sprintf("  base64 through decode and encode: %s\n",
            paste(qx_encode_base64(suppressWarnings(qx_decode_base64(texts))), collapse = ", ")))

# ---- hashing -----------------------------------------------------------------

section("XXH3 hashing")
hashes <- qx_hash(lines)
cat(sprintf("  %s  <- %s\n", hashes[1:2], substr(lines[1:2], 1, 40)), sep = "")
cat(sprintf("  %d distinct hashes for %d distinct lines\n", length(unique(hashes)),
            length(unique(lines))))
if (requireNamespace("digest", quietly = TRUE)) {
  # Base R has no string hash; an R user would call digest() per element.
  per_element <- function(x) vapply(x, digest::digest, "", algo = "xxhash64", serialize = FALSE)
  speed_line(sprintf("hash %d lines", length(big)), timed(qx_hash(big)),
             timed(per_element(big[1:20000])) * length(big) / 20000, "digest per element")
}

# ---- whole tables ------------------------------------------------------------

section("whole tables: qx_type_convert()")
# The log lines split back into text columns, as a file read with every column
# as character gives them, with a few blank and "n/a" cells.
split_log <- function(lines) {
  fields <- strsplit(lines, "\t", fixed = TRUE)
  table <- as.data.frame(do.call(rbind, fields), stringsAsFactors = FALSE)
  names(table) <- c("stamp", "amount", "count", "payload")
  table$day <- substr(table$stamp, 1, 10)
  table$flagged <- ifelse(grepl("\U0001F600", table$payload), "TRUE", "FALSE")
  table
}
text_table <- split_log(lines)
text_table$amount[c(3, 9)] <- c("", "n/a")
typed <- qx_type_convert(text_table, na = c("", "NA", "n/a"), guess_integer = TRUE, verbose = TRUE)
cat(sprintf("  %-8s %-10s %s\n", names(typed), vapply(typed, function(v) class(v)[1], ""),
            vapply(typed, function(v) format(v[1]), "")), sep = "")
cat(sprintf("  amounts equal to qx_parse_double() of the same text: %s\n",
            identical(typed$amount, qx_parse_double(text_table$amount, na = c("", "NA", "n/a")))))
forced <- suppressWarnings(qx_type_convert(text_table, col_types = c(payload = "double")))
cat(sprintf("  forcing payload to double: %d problems, first: %s\n", nrow(qx_problems(forced)),
            paste(unlist(qx_problems(forced)[1, ]), collapse = " | ")))
# The stamps' wall times in another zone, and the day in another format,
# each column with its own qx_col().
local_table <- data.frame(
  day = format(as.Date(text_table$day), "%d.%m.%Y"),
  wall = format(qx_parse_datetime(text_table$stamp), "%Y-%m-%d %H:%M:%S", tz = "Asia/Tokyo")
)
own <- qx_type_convert(local_table, col_types = list(day = qx_col("D", format = "%d.%m.%Y"),
                                                     wall = qx_col("T", tz = "Asia/Tokyo")))
cat(sprintf("  own formats and zones (qx_col()): days equal %s, instants equal %s\n",
            identical(own$day, as.Date(text_table$day)),
            identical(as.numeric(own$wall), floor(as.numeric(qx_parse_datetime(text_table$stamp))))))
big_table <- split_log(big)
speed_line(sprintf("convert %d rows x %d columns", nrow(big_table), ncol(big_table)),
           timed(qx_type_convert(big_table), 3),
           timed(utils::type.convert(big_table, as.is = TRUE), 3), "type.convert")
german <- qx_locale(decimal_mark = ",", grouping_mark = ".", date_format = "%d.%m.%Y")
german_table <- data.frame(amount = c("1.234,5", "0,25"), day = c("16.12.2026", "17.12.2026"))
cat("  a German table under qx_locale(decimal_mark = \",\", ...):\n")
print(qx_type_convert(german_table, locale = german), row.names = FALSE)

# ---- writing CSV ---------------------------------------------------------------

section("writing CSV: qx_write_csv()")
typed$at <- qx_parse_datetime(text_table$stamp)
typed$share <- typed$amount / 3
cat(paste0("  ", strsplit(qx_format_csv(typed[1:2, c("at", "share", "payload")]), "\n")[[1]]), sep = "\n")
path <- tempfile(fileext = ".csv.gz")
qx_write_csv(typed, path)
back <- qx_read_csv(path)
cat(sprintf("  %d rows to %s (%.0f KiB) and back with qx_read_csv(): shares identical %s, times identical %s\n",
            nrow(typed), basename(path), file.size(path) / 1024,
            identical(back$share, typed$share), identical(as.numeric(back$at), as.numeric(typed$at))))
plain <- tempfile(fileext = ".csv")
big_typed <- typed[rep(seq_len(nrow(typed)), 10), ]
speed_line(sprintf("write %d rows x %d columns", nrow(big_typed), ncol(big_typed)),
           timed(qx_write_csv(big_typed, plain, progress = FALSE), 3),
           timed(utils::write.csv(big_typed, plain, row.names = FALSE), 3), "write.csv")

section("reading CSV: qx_read_csv()")
cat(sprintf("  types guessed from every value: %s\n",
            paste(sprintf("%s %s", names(qx_col_types(back)), qx_col_types(back)), collapse = ", ")))
if (requireNamespace("data.table", quietly = TRUE)) {
  speed_line(sprintf("read %d rows x %d columns", nrow(big_typed), ncol(big_typed)),
             timed(qx_read_csv(plain), 3), timed(data.table::fread(plain, nThread = 1), 3),
             "fread, one thread")
}
speed_line(sprintf("read %d rows x %d columns", nrow(big_typed), ncol(big_typed)),
           timed(qx_read_csv(plain), 3), timed(utils::read.csv(plain), 3), "read.csv")

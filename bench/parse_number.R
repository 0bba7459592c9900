# Numbers inside text and numbers with grouping marks: qx_parse_number()
# against readr::parse_number(), and qx_parse_double(grouping_mark = ",")
# against readr::parse_double() after base R's gsub() removes the marks, on
# 1e6 distinct strings each: prices ("$1,234.56"), percentages ("12.5%"),
# grouped whole numbers ("-12,345,678") and grouped long decimals with 17
# significant digits. The last lines count the values that differ from the
# correctly rounded ones (strtod-exact qx_parse_double() on the bare digits).
# Also a three-column decimal-comma table through qx_type_convert(locale =)
# against readr::type_convert(locale =) and utils::type.convert(dec = ",")
# (which cannot read the grouping dots and leaves those columns as text).
# Run from the repository root: Rscript bench/parse_number.R [n]
source("bench/common.R")
suppressPackageStartupMessages(library(readr))
options(width = 150)

args <- commandArgs(TRUE)
n <- if (length(args) > 0) as.numeric(args[1]) else 1e6
set.seed(21)

grouped <- function(v) formatC(v, format = "d", big.mark = ",")
cents <- sample.int(1e9, n) / 100
prices <- paste0("$", formatC(cents, format = "f", digits = 2, big.mark = ","))
percents <- paste0(sprintf("%.1f", sample.int(1e7, n) / 10), "%")
wholes <- grouped(sample(-1e9:1e9, n))
long_bare <- sprintf("%.10f", runif(n, 1e6, 1e9))
long <- paste0(formatC(trunc(as.numeric(sub("\\..*", "", long_bare))), format = "d", big.mark = ","),
               sub("^[^.]*", "", long_bare))
cat(sprintf("e.g. %s  %s  %s  %s\n", prices[1], percents[1], wholes[1], long[1]))

datasets <- list(prices = prices, percents = percents, grouped_wholes = wholes, grouped_long = long)
tables <- lapply(names(datasets), function(name) {
  x <- datasets[[name]]
  cases <- list(
    quorix_parse_number = quote(qx_parse_number(x)),
    readr_parse_number = quote(readr::parse_number(x))
  )
  if (startsWith(name, "grouped")) {
    cases$quorix_parse_double_grouped <- quote(qx_parse_double(x, grouping_mark = ","))
    cases$readr_parse_double_gsub <- quote(readr::parse_double(gsub(",", "", x, fixed = TRUE)))
    cases$as.numeric_gsub <- quote(as.numeric(gsub(",", "", x, fixed = TRUE)))
  }
  bench_dataset(name, cases, length(x))
})
# A decimal-comma table with grouped thousands, as write.csv2() and European
# spreadsheets write it: three columns of text read back as numbers.
comma_table <- data.frame(
  amount = chartr(",.", ".,", formatC(cents, format = "f", digits = 2, big.mark = ",")),
  rate = sub(".", ",", sprintf("%.4f", runif(n)), fixed = TRUE),
  count = chartr(",", ".", wholes)
)
eu <- qx_locale(decimal_mark = ",", grouping_mark = ".")
readr_eu <- readr::locale(decimal_mark = ",", grouping_mark = ".")
tables[[length(tables) + 1]] <- bench_dataset("decimal_comma_table", list(
  quorix_type_convert = quote(qx_type_convert(comma_table, locale = eu)),
  readr_type_convert = quote(suppressMessages(readr::type_convert(comma_table, locale = readr_eu))),
  type.convert_dec = quote(utils::type.convert(comma_table, dec = ",", as.is = TRUE))
), 3 * n)
print_bench(tables, "Numbers inside text and grouped numbers")

# Correct rounding: the grouped long decimals against the plain parser on the
# bare digits.
exact <- qx_parse_double(long_bare)
wrong_readr <- sum(readr::parse_number(long) != exact)
wrong_quorix <- sum(qx_parse_number(long) != exact)
cat(sprintf("grouped_long: values not correctly rounded: quorix %d, readr %d of %d\n",
            wrong_quorix, wrong_readr, n))
note_wrong("quorix_parse_number", wrong_quorix, "grouped_long")
note_wrong("readr_parse_number", wrong_readr, "grouped_long")
# type.convert() is fast on the table because it gives up: the columns with
# grouping dots stay text, every cell of them a wrong answer.
base_eu <- utils::type.convert(comma_table, dec = ",", as.is = TRUE)
wrong_base <- sum(vapply(base_eu, function(v) if (is.numeric(v)) 0 else length(v), 0))
cat(sprintf("decimal_comma_table: cells type.convert() leaves as text: %d of %d\n", wrong_base, 3 * n))
note_wrong("type.convert_dec", wrong_base, "decimal_comma_table")
save_results()

# Big identifiers: 1e6 decimal texts of 64-bit integers (every magnitude) to
# bit64::integer64 with quorix against bit64's own parser, and data.table's
# fread of a one-column file (read included), which guesses integer64.
# Run from the repository root: Rscript bench/integer64.R
source("bench/common.R")
suppressPackageStartupMessages({
  library(bit64)
  library(data.table)
})
setDTthreads(1)

n <- 1e6
set.seed(64)
v <- runif64(n)
v <- v %/% as.integer64(10)^as.integer64(sample(0:15, n, TRUE))
text <- as.character(v)
f <- tempfile(fileext = ".csv")
writeLines(c("id", text), f)

stopifnot(identical(unclass(qx_parse_integer64(text)), unclass(as.integer64(text))),
          identical(unclass(fread(f, showProgress = FALSE)[[1]]), unclass(as.integer64(text))))

tables <- list(
  bench_dataset("1e6 integers up to 19 digits", list(
    quorix_parse_integer64 = quote(qx_parse_integer64(text)),
    as.integer64 = quote(as.integer64(text)),
    fread_file = quote(fread(f, showProgress = FALSE)[[1]])
  ), n)
)
print_bench(tables, "64-bit integers")

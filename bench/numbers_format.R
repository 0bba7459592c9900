# Shortest round-trip formatting: qx_format_double() against base R's
# as.character(), format(digits = 15) and sprintf("%.17g"), jsonlite::toJSON
# (digits = NA), readr::format_csv and data.table::fwrite (to a file, no R
# strings), on 1e6 random doubles; then how often each peer's text fails to
# read back to the same double, how often it is longer than the shortest, the
# string-creation floor, and the core alone (a native loop, no R).
# Run from the repository root: Rscript bench/numbers_format.R
source("bench/common.R")

n <- 1e6
set.seed(17)
x <- runif(n, -1, 1) * 10^sample(-8:8, n, replace = TRUE)
file <- tempfile(fileext = ".csv")

# as.character() returns deferred strings: count their bytes to make them.
as_character_forced <- function(x) {
  s <- as.character(x)
  nchar(s, type = "bytes")
  s
}

# Grow R's heap and its string cache once, as a long session would have: with
# three million strings alive at once the cache's table grows to a size where
# a million new strings no longer crowd it. Every case profits alike.
warm <- list(qx_format_double(x), as_character_forced(x), sprintf("%.17g", x))
rm(warm)
invisible(gc())

# Each case ends with a full collection, so that it pays for collecting its
# own million strings instead of the previous case's.
own_gc <- function(cases) lapply(cases, function(e) bquote({ .(e); invisible(gc()) }))

tables <- list(
  bench_dataset("1e6 random doubles, one string each", own_gc(list(
    quorix_format_double = quote(qx_format_double(x)),
    as_character = quote(as_character_forced(x)),
    format_15 = quote(format(x, digits = 15)),
    sprintf_17g = quote(sprintf("%.17g", x))
  )), n),
  bench_dataset("1e6 random doubles, one string or a file", own_gc(list(
    quorix_format_double = quote(qx_format_double(x)),
    jsonlite_toJSON = quote(jsonlite::toJSON(x, digits = NA)),
    readr_format_csv = quote(readr::format_csv(data.frame(x = x), col_names = FALSE)),
    fwrite_file = quote(data.table::fwrite(list(x), file, col.names = FALSE))
  )), n)
)
res <- print_bench(tables, "Shortest round-trip formatting")

ours <- qx_format_double(x)
median_of <- function(dataset, fun) res$median[res$dataset == dataset & res$fun == fun]
per_string <- "1e6 random doubles, one string each"
t_ours <- median_of(per_string, "quorix_format_double")
cat(sprintf("\nqx_format_double: %.0f ns per double; %.2fx faster than as.character(), %.2fx faster than sprintf(\"%%.17g\")\n",
            t_ours / n * 1e9, median_of(per_string, "as_character") / t_ours,
            median_of(per_string, "sprintf_17g") / t_ours))
# The floor: R making a million new strings of the same length (string_floor
# makes consecutive numbers, which R's string cache handles at its fastest).
len <- round(mean(nchar(ours)))
invisible(gc())
floor_time <- string_floor(n, len)
cat(sprintf("floor: creating %d new %d-byte strings takes %.1f ms (%.0f ns each); qx_format_double is %.2fx the floor\n",
            n, len, floor_time * 1e3, floor_time / n * 1e9, t_ours / floor_time))

# Exactness. The reader must itself be exact: R's as.numeric() misreads a few
# 17-digit texts, so the quorix parser is used when it is installed.
exact_reader <- tryCatch({
  stopifnot(identical(qx_parse_double("0.1"), 0.1))
  function(s) qx_parse_double(s)
}, error = function(e) NULL)
reader <- if (is.null(exact_reader)) as.numeric else exact_reader
cat(sprintf("\nround trip read with %s\n",
            if (is.null(exact_reader)) "as.numeric() (not exact: a few misreads are R's)" else "qx_parse_double()"))
significant <- function(s) {
  d <- gsub("[^0-9]", "", sub("[eE].*$", "", s))
  nchar(sub("0+$", "", sub("^0+", "", d)))
}
fwrite_text <- {
  data.table::fwrite(list(x), file, col.names = FALSE)
  readLines(file)
}
texts <- list(
  quorix_format_double = ours,
  as_character = as.character(x),
  format_15 = format(x, digits = 15),
  sprintf_17g = sprintf("%.17g", x),
  jsonlite_toJSON = strsplit(gsub("^\\[|\\]$", "", as.character(jsonlite::toJSON(x, digits = NA))), ",")[[1]],
  readr_format_csv = strsplit(readr::format_csv(data.frame(x = x), col_names = FALSE), "\n")[[1]],
  fwrite_file = fwrite_text
)
shortest <- significant(ours)
for (name in names(texts)) {
  t <- texts[[name]]
  fails <- mean(reader(trimws(t)) != x)
  note_wrong(name, round(fails * length(x)))
  longer <- mean(significant(t) > shortest)
  cat(sprintf("  %-22s round-trip failures %6.2f%%   longer than shortest %6.2f%%\n",
              name, 100 * fails, 100 * longer))
}
unlink(file)

# The core alone: qx_format_f64 into a stack buffer, and the digits only.
core <- r"---(
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include "core/number_format.h"
static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}
int main(int argc, char **argv) {
    FILE *f = fopen(argv[1], "rb");
    static double x[1000000];
    size_t n = fread(x, sizeof(double), 1000000, f);
    fclose(f);
    const int rounds = 20;
    char text[32];
    size_t sink = 0;
    double best_text = 1e9, best_digits = 1e9;
    for (int r = 0; r < rounds; r++) {
        double t0 = now();
        for (size_t i = 0; i < n; i++) sink += qx_format_f64(text, sizeof text, x[i], 0) + (size_t)text[0];
        double t1 = now();
        for (size_t i = 0; i < n; i++) sink += qx_f64_to_decimal(x[i]).dec.mantissa;
        double t2 = now();
        if (t1 - t0 < best_text) best_text = t1 - t0;
        if (t2 - t1 < best_digits) best_digits = t2 - t1;
    }
    printf("core (native, no R): qx_format_f64 %.1f ns per double, qx_f64_to_decimal %.1f ns (checksum %zu)\n",
           best_text / n * 1e9, best_digits / n * 1e9, sink % 10);
    return 0;
}
)---"
dir <- tempfile("qx-bench-")
dir.create(dir)
writeLines(core, file.path(dir, "core.cpp"))
writeBin(x, file.path(dir, "x.bin"))
if (system2("g++", c(system2("tools/core-flags.sh", stdout = TRUE), "-O2", "-o", file.path(dir, "core"),
                     file.path(dir, "core.cpp"))) == 0) {
  system2(file.path(dir, "core"), file.path(dir, "x.bin"))
}
unlink(dir, recursive = TRUE)

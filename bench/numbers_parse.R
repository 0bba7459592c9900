# Number parsing: qx_parse_double() and qx_parse_integer() against base R's
# as.numeric()/as.integer(), readr::parse_double()/parse_integer() and
# data.table::fread() of a one-column file (one thread), on 1e6 strings each:
# shortest round-trip texts of random doubles, short decimals like "123.45",
# and integers. stringi has no number parser, so it is not among the peers.
# The last part compiles a native micro-benchmark of the core parser (no R)
# and reports its throughput on the random-double texts.
# Run from the repository root: Rscript bench/numbers_parse.R
source("bench/common.R")
options(width = 150) # one table row per line

n <- 1e6
set.seed(11)

# Shortest texts that read back to the double: the fewest of 15, 16 and 17
# significant digits that round-trip. The texts are made in one pass at the
# end, after the candidates are collected, so that the strings lie in memory
# in vector order as they do after readLines() (see below on memory order).
shortest_text <- function(x) {
  digits <- rep(17L, length(x))
  for (d in 16:15) {
    ok <- qx_parse_double(sprintf("%.*g", d, x)) == x
    digits[ok] <- d
  }
  invisible(gc())
  sprintf("%.*g", digits, x)
}
doubles <- shortest_text(runif(n))
# Distinct texts: R keeps one copy of each distinct string, so a vector of
# repeated values visits its strings in random memory order, and every
# function that reads the characters (nchar() included) then waits on memory.
decimals <- sprintf("%.2f", sample.int(1e7, n) / 100)
integers <- sprintf("%.0f", sample.int(2e9, n) - 1e9)
# The same kind of text with 1e5 distinct values repeated at random.
repeated <- sprintf("%.2f", runif(n, 0, 1000))
cat(sprintf("random doubles, e.g. %s; mean %.1f bytes\n", paste(head(doubles, 3), collapse = " "),
            mean(nchar(doubles))))

one_column_file <- function(x) {
  f <- tempfile(fileext = ".txt")
  writeLines(x, f)
  f
}
files <- lapply(list(doubles = doubles, decimals = decimals, integers = integers,
                     repeated = repeated), one_column_file)

double_cases <- function(x, file) list(
  quorix_parse_double = bquote(qx_parse_double(.(x))),
  as.numeric = bquote(as.numeric(.(x))),
  readr_parse_double = bquote(readr::parse_double(.(x))),
  fread_1_thread = bquote(data.table::fread(.(file), header = FALSE, nThread = 1,
                                            colClasses = "numeric", showProgress = FALSE))
)
integer_cases <- function(x, file) list(
  quorix_parse_integer = bquote(qx_parse_integer(.(x))),
  as.integer = bquote(as.integer(.(x))),
  readr_parse_integer = bquote(readr::parse_integer(.(x))),
  fread_1_thread = bquote(data.table::fread(.(file), header = FALSE, nThread = 1,
                                            colClasses = "integer", showProgress = FALSE))
)

env <- list2env(list(doubles = doubles, decimals = decimals, integers = integers,
                     repeated = repeated))
tables <- list(
  bench_dataset("1e6 random doubles (shortest text)",
                double_cases(quote(doubles), files$doubles), n, env = env, min_iterations = 15),
  bench_dataset("1e6 short decimals (\"123.45\")",
                double_cases(quote(decimals), files$decimals), n, env = env, min_iterations = 15),
  bench_dataset("1e6 integers", integer_cases(quote(integers), files$integers), n, env = env,
                min_iterations = 15),
  bench_dataset("1e6 decimals, 1e5 distinct repeated",
                c(double_cases(quote(repeated), files$repeated),
                  nchar = quote(nchar(repeated))), n, env = env, min_iterations = 15)
)
res <- print_bench(tables, "Number parsing")

# The same cases by the least CPU time of 25 runs: on a loaded machine this
# moves much less than the wall-clock median above.
cpu_min <- function(expr, env, times = 25) {
  min(vapply(seq_len(times), function(i) system.time(eval(expr, env))[["user.self"]], 0))
}
cpu_rows <- do.call(rbind, lapply(list(
  list("random doubles", double_cases(quote(doubles), files$doubles)),
  list("short decimals", double_cases(quote(decimals), files$decimals)),
  list("integers", integer_cases(quote(integers), files$integers))
), function(d) {
  t <- vapply(d[[2]], cpu_min, 0, env = env)
  data.frame(dataset = d[[1]], fun = names(t), cpu_ms = round(t * 1e3),
             ratio_quorix_faster = sprintf("%.2fx", t / t[1]), row.names = NULL)
}))
cat("\nLeast user CPU time of 25 runs (1e6 items)\n")
print(cpu_rows, row.names = FALSE, right = FALSE)

# How often each peer misreads the random doubles (correct: qx_parse_double,
# checked against strtod by the tests).
truth <- qx_parse_double(doubles)
peers <- list(as.numeric = as.numeric(doubles), readr = readr::parse_double(doubles),
              fread = data.table::fread(files$doubles, header = FALSE, nThread = 1,
                                        colClasses = "numeric")[[1]])
case_of <- c(as.numeric = "as.numeric", readr = "readr_parse_double", fread = "fread_1_thread")
for (p in names(peers)) {
  cat(sprintf("%s differs from the correctly rounded value on %.2f%% of the random doubles\n",
              p, 100 * mean(peers[[p]] != truth)))
  note_wrong(case_of[[p]], sum(is.na(peers[[p]]) | peers[[p]] != truth), tables[[1]]$dataset[1])
}
note_wrong("quorix_parse_double", 0, tables[[1]]$dataset[1])  # the reference

# ---- the core alone -------------------------------------------------------
core_src <- '
#include <chrono>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "core/number_parse.h"
int main(int argc, char **argv) {
    FILE *f = fopen(argv[1], "rb");
    if (!f) return 2;
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    char *buf = (char *)malloc((size_t)size);
    if (fread(buf, 1, (size_t)size, f) != (size_t)size) return 2;
    fclose(f);
    double best = 1e30, sum = 0;
    for (int rep = 0; rep < 20; rep++) {
        auto t0 = std::chrono::steady_clock::now();
        const char *p = buf, *end = buf + size;
        while (p < end) {
            const char *nl = (const char *)memchr(p, 10, (size_t)(end - p));
            if (!nl) nl = end;
            double v;
            qx_parse_result r = qx_parse_f64(p, nl, &v, 0, 0);
            if (r.ptr != nl) return 3;
            sum += v;
            p = nl + 1;
        }
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (s < best) best = s;
    }
    printf("%.0f %.6f %g\\n", size / best / 1e6, best, sum);
    return 0;
}
'
src <- tempfile(fileext = ".cpp")
bin <- tempfile()
writeLines(core_src, src)
status <- system2("g++", c(system2("tools/core-flags.sh", stdout = TRUE), "-O2", "-o", bin, src))
if (status == 0) {
  out <- strsplit(system2(bin, files$doubles, stdout = TRUE), " ")[[1]]
  cat(sprintf("core alone (native, no R) on the random-double texts: %s MB/s, %.1f ns per number\n",
              out[1], as.numeric(out[2]) / n * 1e9))
} else {
  cat("core alone: g++ not available, skipped\n")
}

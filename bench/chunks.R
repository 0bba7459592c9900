# One large vector in chunks on two cores with parallel::mclapply(), against
# one call on one core: qx_parse_double() (returns doubles) and
# qx_format_double() (returns strings, which the parent must re-create when
# the workers' results come back) on 4e6 elements.
# Run from the repository root: Rscript bench/chunks.R
source("bench/common.R")

n <- 4e6
set.seed(23)
x <- runif(n) * 10^sample(-5:5, n, replace = TRUE)
text <- qx_format_double(x)

# Each worker subsets its own chunk, so the split runs in parallel too.
in_chunks <- function(v, f, cores = 2) {
  parts <- parallel::splitIndices(length(v), cores)
  unlist(parallel::mclapply(parts, function(i) f(v[i]), mc.cores = cores), use.names = FALSE)
}
stopifnot(identical(in_chunks(text, qx_parse_double), qx_parse_double(text)),
          identical(in_chunks(x, qx_format_double), qx_format_double(x)))

tables <- list(
  bench_dataset("parse 4e6 doubles", list(
    quorix_one_call = quote(qx_parse_double(text)),
    quorix_mclapply_2_cores = quote(in_chunks(text, qx_parse_double))
  ), n, min_iterations = 5),
  bench_dataset("format 4e6 doubles", list(
    quorix_one_call = quote(qx_format_double(x)),
    quorix_mclapply_2_cores = quote(in_chunks(x, qx_format_double))
  ), n, min_iterations = 5)
)
res <- print_bench(tables, "Chunks on two cores")
for (d in unique(res$dataset)) {
  one <- res$median[res$dataset == d & res$fun == "quorix_one_call"]
  two <- res$median[res$dataset == d & res$fun == "quorix_mclapply_2_cores"]
  cat(sprintf("%s: %.2fx faster in two chunks on two cores\n", d, one / two))
}

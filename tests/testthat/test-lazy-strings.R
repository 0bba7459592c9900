# Character vectors whose elements are made afresh at each access and kept
# by nothing (ALTREP; vroom's lazy columns behave so) must give the same
# results as ordinary vectors of the same text: an element's node may be
# collected as soon as the element is done, and its address reused by the
# next, different string.

# The shared library of a small ALTREP class of lazy vectors, compiled from
# fixtures/lazy_strings.c, or a skip when it cannot be built.
lazy_library <- local({
  so <- NULL
  function() {
    if (!is.null(so)) return(so)
    skip_on_cran()
    dir <- tempfile("lazy")
    dir.create(dir)
    file.copy(test_path("fixtures", "lazy_strings.c"), dir)
    shlib <- build_shlib(dir, "lazy_strings.c")
    if (is.null(shlib$path)) skip(paste("cannot build the lazy vector class:", shlib$log[1]))
    so <<- shlib$path
    so
  }
})

# A lazy vector of "<prefix><values>": made afresh at each access.
lazy_strings <- function(values, prefix) {
  lib <- dyn.load(lazy_library())
  .Call(getNativeSymbolInfo("lazy_strings", lib), as.integer(values), prefix)
}

# The functions that key repeated elements by their node, and every other
# function that reads character elements, run under gctorture() on a small
# lazy vector (distinct values in runs of two, so a reused address would
# meet a different text), against the same text as an ordinary vector.
test_that("lazy vectors give the results of ordinary ones, whatever the collector does", {
  so <- lazy_library()
  # In a fresh R process, on the entry points themselves: gctorture()
  # collects at every allocation, which costs in proportion to the heap (this
  # suite's is large) and R-level code allocates at every step.
  script <- tempfile(fileext = ".R")
  out <- tempfile(fileext = ".rds")
  on.exit(unlink(c(script, out)))
  writeLines(c(
    "library(quorix)",
    sprintf("lib <- dyn.load(%s)", deparse(so)),
    "values <- c(rep(c(1:12, NA, 13:20), each = 2), 7L)",
    "lazy <- .Call(getNativeSymbolInfo('lazy_strings', lib), values, '2024-01-0')",
    "q <- asNamespace('quorix')",
    "calls <- list(",
    "  hash = function(x) .Call(q$quorix_hash, x, 64L, 0),",
    "  hash128 = function(x) .Call(q$quorix_hash, x, 128L, 7),",
    "  base64 = function(x) .Call(q$quorix_encode, x, 1L, 0L),",
    "  hex = function(x) .Call(q$quorix_encode, x, 0L, 0L),",
    "  decode = function(x) .Call(q$quorix_decode, x, 1L, 0L),",
    "  utf8 = function(x) .Call(q$quorix_utf8_valid, x),",
    "  date = function(x) .Call(q$quorix_parse_date, x),",
    "  fields = function(x) .Call(q$quorix_datetime_fields, x),",
    "  double = function(x) .Call(q$quorix_parse_double, x))",
    "got <- list()",
    "for (name in names(calls)) {",
    "  gctorture(TRUE); got[[name]] <- calls[[name]](lazy); gctorture(FALSE)",
    "}",
    "text <- ifelse(is.na(values), NA, paste0('2024-01-0', values))",
    "expected <- lapply(calls, function(f) f(text))",
    "elements <- vapply(seq_along(lazy), function(i) lazy[[i]], '')",
    sprintf("saveRDS(list(got = got, expected = expected, elements = elements, text = text), %s)",
            deparse(out))
  ), script)
  log <- system2(file.path(R.home("bin"), "Rscript"), shQuote(script), stdout = TRUE, stderr = TRUE)
  expect_true(file.exists(out), label = paste(log, collapse = "\n"))
  res <- readRDS(out)
  expect_identical(res$elements, res$text)
  for (name in names(res$expected)) {
    expect_identical(res$got[[name]], res$expected[[name]], label = name)
  }
})

# Without gctorture, a long lazy vector of distinct values in runs of three
# meets the ordinary collector many times over.
test_that("a long lazy vector of repeated runs hashes and encodes as its text", {
  values <- rep(seq_len(100000), each = 3)
  prefix <- strrep("x", 200)
  lazy <- lazy_strings(values, prefix)
  got <- list(qx_hash(lazy), qx_encode_base64(lazy), qx_encode_hex(lazy))
  plain <- paste0(prefix, values)
  expect_identical(got, list(qx_hash(plain), qx_encode_base64(plain), qx_encode_hex(plain)))
})

test_that("vroom's lazy columns give the results of the same text read by readLines()", {
  skip_if_not_installed("vroom")
  f <- tempfile(fileext = ".csv")
  on.exit(unlink(f))
  writeLines(c("a", rep(sprintf("%s%08d", strrep("x", 200), 1:100000), each = 3)), f)
  x <- vroom::vroom(f, delim = ",", col_types = "c", progress = FALSE, altrep = TRUE)$a
  got <- list(qx_encode_base64(x), qx_hash(x), qx_encode_hex(x))
  y <- readLines(f)[-1]
  expect_identical(got, list(qx_encode_base64(y), qx_hash(y), qx_encode_hex(y)))
})

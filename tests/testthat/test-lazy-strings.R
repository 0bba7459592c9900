# Character vectors whose elements are made afresh at each access and kept
# by nothing (ALTREP; vroom's lazy columns behave so) must give the same
# results as ordinary vectors of the same text: an element's node may be
# collected as soon as the element is done, and its address reused by the
# next, different string.

# A lazy vector of "<prefix><values>", from a small ALTREP class compiled
# from fixtures/lazy_strings.c, or a skip when it cannot be built.
lazy_strings <- local({
  lib <- NULL
  function(values, prefix) {
    if (is.null(lib)) {
      skip_on_cran()
      dir <- tempfile("lazy")
      dir.create(dir)
      file.copy(test_path("fixtures", "lazy_strings.c"), dir)
      old <- setwd(dir)
      on.exit(setwd(old))
      log <- suppressWarnings(system2(file.path(R.home("bin"), "R"),
                                      c("CMD", "SHLIB", "lazy_strings.c"),
                                      stdout = TRUE, stderr = TRUE))
      so <- file.path(dir, paste0("lazy_strings", .Platform$dynlib.ext))
      if (!file.exists(so)) skip(paste("cannot build the lazy vector class:", log[1]))
      lib <<- dyn.load(so)
    }
    .Call(getNativeSymbolInfo("lazy_strings", lib), as.integer(values), prefix)
  }
})

# Each lazy result is computed before the ordinary vector of the same text
# exists: otherwise R's string cache hands the lazy vector that vector's
# (live) strings, and no node is ever collected.

# The functions that key repeated elements by their node, and every other
# function that reads character elements, run under gctorture() on a small
# lazy vector (distinct values in runs of two, so a reused address would
# meet a different text), against the same text as an ordinary vector.
test_that("lazy vectors give the results of ordinary ones, whatever the collector does", {
  values <- c(rep(c(1:12, NA, 13:20), each = 2), 7L)
  lazy <- lazy_strings(values, "2024-01-0")
  plain <- function() ifelse(is.na(values), NA, paste0("2024-01-0", values))
  calls <- list(
    hash = function(x) qx_hash(x),
    hash128 = function(x) qx_hash(x, bits = 128),
    base64 = function(x) qx_encode_base64(x),
    hex = function(x) qx_encode_hex(x),
    decode = function(x) qx_decode_base64(x),
    utf8 = function(x) qx_utf8_valid(x),
    date = function(x) suppressWarnings(qx_parse_date(x)),
    fields = function(x) suppressWarnings(qx_datetime_fields(x)),
    double = function(x) suppressWarnings(qx_parse_double(x))
  )
  got <- list()
  for (name in names(calls)) {
    gctorture(TRUE)
    got[[name]] <- calls[[name]](lazy)
    gctorture(FALSE)
  }
  text <- plain()
  expect_identical(vapply(seq_along(lazy), function(i) lazy[[i]], ""), text)
  for (name in names(calls)) expect_identical(got[[name]], calls[[name]](text), label = name)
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

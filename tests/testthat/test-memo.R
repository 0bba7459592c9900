# The formatters, the hash and the encoders reuse, within one call, the string
# made for an equal key; the parsers reuse the outcome of an input string
# already read. Their results must be exactly those of a build without those
# tables: the same entry points compiled from this checkout's sources with
# -DQX_NO_MEMO into a temporary shared library, called side by side.

# The package's own src/Makevars for a build of the entry points (quorix.cpp,
# ext/ext.cpp and ext/ext_parse.cpp) in another directory: its language
# standard and libraries as they are, its include directories made absolute
# (the time zone database's headers added, as an install adds them), and the
# memo compiled out.
no_memo_makevars <- function(src) {
  lines <- readLines(file.path(src, "Makevars"))
  value <- function(name) {
    found <- sub(sprintf("^%s\\s*=\\s*", name), "", grep(sprintf("^%s\\s*=", name), lines, value = TRUE))
    if (length(found) != 1) stop("src/Makevars has no single ", name, " line")
    found
  }
  includes <- strsplit(value("PKG_CPPFLAGS"), "\\s+")[[1]]
  relative <- startsWith(includes, "-I") & !startsWith(includes, "-I/")
  includes[relative] <- paste0("-I", normalizePath(file.path(src, substring(includes[relative], 3))))
  includes <- c(includes, paste0("-I", system.file("include", package = "tzdb")))
  c(paste("CXX_STD =", value("CXX_STD")),
    paste("PKG_CPPFLAGS = -DQX_NO_MEMO", paste(includes, collapse = " ")),
    paste("PKG_LIBS =", value("PKG_LIBS")))
}

# The entry points of a build without the memo, or NULL when the sources are
# not at hand (an installed package) or a build is not wanted.
no_memo_build <- local({
  built <- NULL
  function() {
    if (!is.null(built)) return(built)
    src <- normalizePath(test_path("..", "..", "src"), mustWork = FALSE)
    if (!file.exists(file.path(src, "memo.h")) || !file.exists(file.path(src, "version.h")) ||
        !requireNamespace("tzdb", quietly = TRUE)) {
      return(NULL)
    }
    dir <- tempfile("nomemo")
    dir.create(dir)
    units <- c(quorix_nomemo.cpp = "quorix.cpp", ext_nomemo.cpp = "ext/ext.cpp",
               ext_parse_nomemo.cpp = "ext/ext_parse.cpp")
    for (copy in names(units)) {
      writeLines(sprintf('#include "%s"', file.path(src, units[[copy]])), file.path(dir, copy))
    }
    writeLines(no_memo_makevars(src), file.path(dir, "Makevars"))
    # Built without optimisation or debugging information: it is the
    # reference the tests compare against, and compiles in a fraction of the
    # time. (R's own flags come after a package's; a user's Makevars file is
    # read last.)
    flags <- file.path(dir, "flags.mk")
    writeLines(c("CXXFLAGS = -O0", "CXX20FLAGS = -O0"), flags)
    shlib <- build_shlib(dir, names(units), env = paste0("R_MAKEVARS_USER=", flags))
    so <- shlib$path
    if (is.null(so)) stop("building the copy without the memo failed:\n",
                          paste(shlib$log, collapse = "\n"))
    built <<- dyn.load(so)
    built
  }
})

# Both builds on the same arguments.
expect_same_as_no_memo <- function(name, ...) {
  lib <- no_memo_build()
  with_memo <- qcall(name, ...)
  without <- .Call(getNativeSymbolInfo(name, lib), ...)
  expect_identical(with_memo, without, label = name)
}

# The same for an .External routine of both builds.
expect_same_as_no_memo_ext <- function(name, ...) {
  lib <- no_memo_build()
  with_memo <- .External(native(name), ...)
  without <- .External(getNativeSymbolInfo(name, lib), ...)
  expect_identical(with_memo, without, label = name)
}

# Inputs that repeat and that do not, from a pool of `values` and 30000
# distinct ones; lengths 0-3 give the smallest tables. `runs` crosses the
# memo's windows: a distinct stretch longer than one window (the table then
# rests for 16 windows), a repeated stretch that outlasts the rest (the table
# must wake and hit again), then distinct values once more.
memo_inputs <- function(values, distinct) {
  set.seed(3)
  repeated <- sample(values, 80000, replace = TRUE)
  list(
    none = values[0], one = values[1], two = values[1:2], three = values[c(1, 2, 1)],
    repeated = sample(values, 5000, replace = TRUE),
    distinct = distinct,
    runs = c(distinct[1:5000], repeated, distinct[5001:30000])
  )
}
memo_doubles <- function(values) memo_inputs(values, runif(30000, -1e9, 1e9))

special_doubles <- c(0, -0, NA, NaN, -NaN, Inf, -Inf, 1, 1.5, -2.25, 0.1, 1 / 3, 1e300, 5e-324,
                     .Machine$double.xmax, 2^53, -2^63)

test_that("the formatters return the same strings with and without the memo", {
  skip_on_cran()
  skip_if(is.null(no_memo_build()), "sources or version.h not available")
  set.seed(1)
  days <- c(special_doubles, 19000 + sample(-500:500, 300), 19000.25, 19000.75, -719529, 2932896,
            -1e12, 1e12)
  secs <- c(special_doubles, 1.7e9 + sample(0:86399, 300), 1.7e9 + c(0.5, 0.25, 1e-7, 0.9999995),
            -62135596800.5, 253402300799.999)
  prices <- c(special_doubles, sample(99:200000, 300) / 100)
  for (x in memo_doubles(days)) expect_same_as_no_memo("quorix_format_date", x)
  for (x in memo_doubles(secs)) {
    for (digits in c(-1L, NA, 0L, 3L, 9L)) expect_same_as_no_memo("quorix_format_datetime", x, digits)
  }
  for (x in memo_doubles(prices)) {
    for (flags in 0:3) expect_same_as_no_memo("quorix_format_double", x, flags)
  }
})

test_that("hash and encode return the same strings with and without the memo", {
  skip_on_cran()
  skip_if(is.null(no_memo_build()), "sources or version.h not available")
  set.seed(2)
  # Equal text under different encoding marks is a different node in R's
  # string cache; both must still give their own bytes' result.
  latin1 <- iconv("caf\u00e9", "UTF-8", "latin1")
  words <- c(NA, "", "a", "ab", "abc", "caf\u00e9", latin1, enc2native("caf\u00e9"),
             "\U0001F600", strrep("long text ", 200), sprintf("label %d", 1:300))
  texts <- memo_inputs(words, sprintf("item %d", sample.int(1e8, 30000)))
  texts$raw <- as.raw(0:255)
  for (x in texts) {
    for (bits in c(64L, 128L)) {
      for (seed in c(0, 12345, 2^64 - 2048)) expect_same_as_no_memo("quorix_hash", x, bits, seed)
    }
    for (flags in 0:1) expect_same_as_no_memo("quorix_encode", x, 0L, flags)
    for (flags in 0:3) expect_same_as_no_memo("quorix_encode", x, 1L, flags)
  }
})

test_that("the parsers read the same values with and without the memo", {
  skip_on_cran()
  skip_if(is.null(no_memo_build()), "sources, version.h or tzdb not available")
  set.seed(4)
  # Values, failures, NA and `na` texts, padded text, and equal text under
  # another encoding mark (a node of its own).
  latin1 <- iconv("1\u00e9", "UTF-8", "latin1")
  words <- c(NA, "", "NA", "-", " 1.5 ", "1.5", "x", "1e400", "-0", "12", "007", "T", "true",
             "2024-02-29", "2023-02-29", "2024-02-29T12:34:56.25Z", "2024-02-29 12:34",
             "1,5", "1,234", "$12.50", "12%", "1234567890123456789", latin1, enc2native("1\u00e9"),
             sprintf("%d", sample(1e4, 200)), sprintf("%.2f", runif(200, 0, 100)))
  distinct <- sprintf("%.9f", runif(30000))
  distinct[seq(1, 30000, 97)] <- "x"
  for (x in memo_inputs(words, distinct)) {
    for (name in c("quorix_parse_double", "quorix_parse_integer", "quorix_parse_date",
                   "quorix_parse_datetime")) {
      expect_same_as_no_memo(name, x)
    }
    for (type in c("logical", "integer", "double", "date", "datetime", "number", "integer64")) {
      expect_same_as_no_memo_ext("quorix_ext_parse", globalenv(), x,
                                 parse_options(type, na = c("", "NA", "-"), grouping_mark = ","))
    }
    expect_same_as_no_memo_ext("quorix_ext_parse", globalenv(), x,
                               parse_options("double", na = "NA", trim = FALSE, decimal_mark = ","))
    expect_same_as_no_memo_ext("quorix_ext_parse_datetime_tz", globalenv(), x,
                               list(tz = "America/New_York", nonexistent = "shift_forward",
                                    ambiguous = "latest", format = NULL, date_names = NULL,
                                    na = c("", "NA"), trim = TRUE, as_date = FALSE))
    # Guessed and forced columns: a guess stops at its first failure.
    expect_same_as_no_memo_ext("quorix_ext_type_convert", globalenv(), list(x, x, x),
                               type_convert_options(c("guess", "double", "datetime")))
  }
})

test_that("a guessed date-time column read in a zone is the same with and without the memo", {
  skip_if(is.null(no_memo_build()), "sources, version.h or tzdb not available")
  tzdb::tzdb_initialize()
  set.seed(5)
  # Wall times the zone skips (NA, reported) and repeats, an offset, a
  # fraction, NA and an `na` text, each repeated across the memo's windows.
  stamps <- c(NA, "", "2024-03-10T02:30:00", "2024-03-10T03:30:00", "2024-11-03T01:30:00",
              "2024-11-03T01:30:00-05:00", "2024-06-01T12:00:00.5")
  distinct <- format(as.POSIXct("2024-01-01", tz = "UTC") + sort(sample(3e7, 30000)),
                     "%Y-%m-%dT%H:%M:%S", tz = "UTC")
  for (x in memo_inputs(stamps, distinct)) {
    expect_same_as_no_memo_ext("quorix_ext_type_convert", globalenv(), list(x),
                               type_convert_options("guess", tz = "America/New_York"))
  }
})

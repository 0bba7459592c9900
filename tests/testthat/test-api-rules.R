# One set of rules for every exported function: vector results keep names(x),
# data-frame results do not take them as row names, and a wrong argument is an
# error of class quorix_error_arg whose call is the exported function and
# whose message names the argument and what it got.

# ---- names -------------------------------------------------------------------

test_that("vector results keep the names of their input", {
  day <- c(a = 19000, b = NA)
  cases <- list(
    list(qx_utf8_valid, list(c(a = "x", b = NA))),
    list(qx_encode_hex, list(c(a = "x", b = NA))),
    list(qx_encode_base64, list(c(a = "x", b = NA))),
    list(qx_encode_hex, list(list(a = as.raw(1), b = NULL))),
    list(qx_encode_base64, list(list(a = as.raw(1), b = NULL))),
    list(qx_decode_hex, list(c(a = "00", b = NA))),
    list(qx_decode_base64, list(c(a = "AA==", b = NA))),
    list(qx_parse_date, list(c(a = "2024-01-01", b = NA))),
    list(qx_parse_datetime, list(c(a = "2024-01-01T00:00Z", b = NA))),
    list(qx_parse_double, list(c(a = "1", b = NA))),
    list(qx_parse_double, list(c(a = "1,5", b = NA), decimal_mark = ",")),
    list(qx_parse_integer, list(c(a = "1", b = NA))),
    list(qx_parse_number, list(c(a = "$1", b = NA))),
    list(qx_format_date, list(day)),
    list(qx_format_date, list(structure(day, class = "Date"))),
    list(qx_format_datetime, list(day)),
    list(qx_format_datetime, list(.POSIXct(day, tz = "UTC"))),
    list(qx_format_double, list(day)),
    list(qx_format_double, list(day, digits = 3)),
    list(qx_hash, list(c(a = "x", b = NA))),
    list(qx_hash, list(list(a = as.raw(1), b = NULL))),
    list(qx_date_from_iso_week, list(c(a = 2020, b = NA), 1))
  )
  for (case in cases) {
    got <- do.call(case[[1]], case[[2]])
    expect_identical(names(got), c("a", "b"), label = deparse(case[[2]]))
  }
  # Raw input gives one element, without names.
  expect_null(names(qx_hash(c(a = as.raw(1)))))
  expect_null(names(qx_encode_hex(c(a = as.raw(1)))))
})

test_that("data-frame results number their rows instead of taking the names", {
  frames <- list(
    qx_datetime_fields(c(a = "2024-01-01", b = NA)),
    qx_iso_week(c(a = 19000, b = NA)),
    qx_iso_week(structure(c(a = 19000, b = NA), class = "Date"))
  )
  for (f in frames) {
    expect_identical(rownames(f), c("1", "2"))
    expect_s3_class(f, "data.frame")
  }
})

# ---- wrong types -------------------------------------------------------------

# Inputs of the wrong type and how each message describes them.
wrong_inputs <- function() {
  inputs <- list(
    list(value = NULL, says = "NULL"),
    list(value = list("1"), says = "a list"),
    list(value = factor("1"), says = "a factor"),
    list(value = as.Date("2024-01-01"), says = "a <Date> object"),
    list(value = 1L, says = "an integer vector"),
    list(value = "1", says = "a character vector"),
    list(value = data.frame(a = 1), says = "a data frame")
  )
  if (requireNamespace("bit64", quietly = TRUE)) {
    inputs <- c(inputs, list(list(value = bit64::as.integer64(1), says = "an <integer64> object")))
  }
  inputs
}

# Each exported function with an input argument: what the message says it
# must be, and which of wrong_inputs() it accepts. qx_info() takes no
# argument, qx_problems() and qx_col_types() take any value, and qx_locale()
# and qx_col() take options rather than input (their checks are tested with
# them), so they are not here.
input_rules <- list(
  list(fun = "qx_utf8_valid", must = "a character or raw vector", accepts = "1"),
  list(fun = "qx_encode_hex", must = "a character vector, a raw vector or a list of raw vectors",
       accepts = "1"),
  list(fun = "qx_encode_base64", must = "a character vector, a raw vector or a list of raw vectors",
       accepts = "1"),
  list(fun = "qx_decode_hex", must = "a character vector", accepts = "1"),
  list(fun = "qx_decode_base64", must = "a character vector", accepts = "1"),
  list(fun = "qx_parse_date", must = "a character vector", accepts = "1"),
  list(fun = "qx_parse_time", must = "a character vector", accepts = "1"),
  list(fun = "qx_parse_datetime", must = "a character vector", accepts = "1"),
  list(fun = "qx_datetime_fields", must = "a character vector", accepts = "1"),
  list(fun = "qx_parse_double", must = "a character vector", accepts = "1"),
  list(fun = "qx_parse_integer", must = "a character vector", accepts = "1"),
  list(fun = "qx_parse_number", must = "a character vector", accepts = "1"),
  list(fun = "qx_parse_integer64", must = "a character vector", accepts = "1"),
  list(fun = "qx_format_date", must = "a <Date> object or a numeric vector of day counts",
       accepts = c("1L", "date")),
  list(fun = "qx_format_datetime", must = "a <POSIXct> object or a numeric vector of seconds",
       accepts = "1L"),
  list(fun = "qx_format_double", must = "a double or integer vector", accepts = "1L"),
  list(fun = "qx_hash", must = "a character vector, a raw vector or a list of raw vectors", accepts = "1"),
  list(fun = "qx_iso_week", must = "a <Date> object or a numeric vector of day counts",
       accepts = c("1L", "date")),
  list(fun = "qx_date_from_iso_week", arg = "year", must = "a numeric vector", accepts = "1L",
       extra = list(week = 1)),
  list(fun = "qx_type_convert", must = "a data frame or a character vector",
       accepts = c("1", "data frame")),
  list(fun = "qx_write_csv", must = "a data frame", accepts = "data frame",
       extra = list(file = tempfile(fileext = ".csv"))),
  list(fun = "qx_format_csv", must = "a data frame", accepts = "data frame"),
  # A string is a path: one that does not exist is an I/O error.
  list(fun = "qx_read_csv", arg = "file", must = "one or more paths, or text marked with I()",
       accepts = "1")
)
# The exporters of column types take a converted table or the types
# themselves, by name, in a character vector or a list.
for (fun in c("qx_col_types_arrow", "qx_col_types_duckdb", "qx_col_types_spark", "qx_col_types_readr")) {
  input_rules[[length(input_rules) + 1L]] <- list(
    fun = fun, must = "a table returned by qx_type_convert(), or a named character vector or list of types",
    accepts = c("1", "data frame", "list"))
}

is_plain_list <- function(x) is.list(x) && !is.object(x)

accepted_key <- function(input) {
  if (identical(input$value, 1L)) "1L" else if (identical(input$value, "1")) "1" else
    if (inherits(input$value, "Date")) "date" else if (is.data.frame(input$value)) "data frame" else
    if (is_plain_list(input$value)) "list" else ""
}

# The error a call raises, or NULL.
error_of <- function(fun, args) {
  tryCatch({
    eval(as.call(c(as.name(fun), args)))
    NULL
  }, error = function(e) e)
}

test_that("every exported function refuses inputs of the wrong type the same way", {
  exported <- getNamespaceExports("quorix")
  expect_setequal(c(vapply(input_rules, `[[`, "", "fun"), "qx_info", "qx_problems", "qx_col_types",
                    "qx_locale", "qx_col"),
                  exported)
  for (rule in input_rules) {
    arg <- if (is.null(rule$arg)) "x" else rule$arg
    for (input in wrong_inputs()) {
      if (accepted_key(input) %in% rule$accepts) next
      args <- c(list(input$value), rule$extra)
      e <- error_of(rule$fun, args)
      label <- sprintf("%s(<%s>)", rule$fun, input$says)
      # The encoders and the hash take lists, and judge their elements instead.
      if (rule$fun %in% c("qx_encode_hex", "qx_encode_base64", "qx_hash") && is.list(input$value) &&
          !is.data.frame(input$value)) {
        expect_identical(conditionMessage(e),
                         "`x[[1]]` must be a raw vector or NULL, not a character vector.",
                         label = label)
        next
      }
      expect_s3_class(e, "quorix_error_arg")
      expect_s3_class(e, "quorix_error")
      expect_identical(as.character(conditionCall(e)[[1]]), rule$fun, label = label)
      expect_true(startsWith(conditionMessage(e),
                             sprintf("`%s` must be %s, not %s.", arg, rule$must, input$says)),
                  label = paste(label, conditionMessage(e)))
    }
  }
})

test_that("classed numbers sent to the wrong formatter point to the right one", {
  cases <- list(
    list(quote(qx_format_double(as.Date("2024-01-01"))), "qx_format_date\\(\\)"),
    list(quote(qx_format_double(Sys.time())), "qx_format_datetime\\(\\)"),
    list(quote(qx_format_double(as.POSIXlt(Sys.time()))), "qx_format_datetime\\(\\)"),
    list(quote(qx_format_double(as.difftime(1, units = "mins"))), "as.numeric\\(x, units"),
    list(quote(qx_format_double(factor("1.5"))), "as.character\\(x\\)"),
    list(quote(qx_format_date(Sys.time())), "qx_format_datetime\\(\\)"),
    list(quote(qx_format_datetime(Sys.Date())), "qx_format_date\\(\\)"),
    list(quote(qx_iso_week(Sys.time())), "as.Date\\(\\)")
  )
  for (case in cases) {
    e <- tryCatch(eval(case[[1]]), error = function(e) e)
    expect_s3_class(e, "quorix_error_arg")
    expect_match(conditionMessage(e), case[[2]], label = deparse(case[[1]]))
    expect_identical(conditionCall(e)[[1]], case[[1]][[1]])
  }
  skip_if_not_installed("bit64")
  e <- tryCatch(qx_format_double(bit64::as.integer64("9007199254740993")), error = function(e) e)
  expect_match(conditionMessage(e), "not an <integer64> object. Its exact digits are as.character")
})

# ---- options -----------------------------------------------------------------

test_that("options are checked with messages that show the value given", {
  cases <- list(
    quote(qx_parse_double("1", na = 1)),
    quote(qx_parse_date("1", na = NULL)),
    quote(qx_parse_integer("1", trim = NA)),
    quote(qx_parse_datetime("1", trim = "yes")),
    quote(qx_datetime_fields("1", trim = c(TRUE, FALSE))),
    quote(qx_parse_double("1", decimal_mark = ";")),
    quote(qx_parse_double("1", decimal_mark = NA)),
    quote(qx_encode_hex("a", upper = 1)),
    quote(qx_decode_base64("a", pad = NULL)),
    quote(qx_hash("a", bits = 32)),
    quote(qx_hash("a", seed = -1)),
    quote(qx_hash("a", seed = 0.5)),
    quote(qx_hash("a", seed = NA)),
    quote(qx_hash("a", seed = Inf)),
    quote(qx_hash("a", seed = 2^65)),
    quote(qx_format_datetime(0, digits = 10)),
    quote(qx_format_double(1, digits = 1075)),
    quote(qx_format_double(1, digits = 1.5)),
    quote(qx_format_double(1, exponent = TRUE, digits = 2)),
    quote(qx_date_from_iso_week(2020, 1.5)),
    quote(qx_date_from_iso_week(2020, 1, Inf)),
    quote(qx_date_from_iso_week(1:2, 1:3))
  )
  for (case in cases) {
    e <- tryCatch(eval(case), error = function(e) e)
    expect_s3_class(e, "quorix_error_arg")
    expect_identical(conditionCall(e)[[1]], case[[1]], label = deparse(case))
  }
  expect_error_snapshots(cases)
})

test_that("errors print with the exported function as their call", {
  e <- tryCatch(qx_parse_double(1L), error = function(e) e)
  expect_match(format(e, backtrace = FALSE),
               "Error in `qx_parse_double()`:\n! `x` must be a character vector, not an integer vector.",
               fixed = TRUE)
})

test_that("a seed of 2^64, which is how R writes 2^64 - 1, is the largest seed", {
  # The bytes of the XXH3 sanity buffer (the diagnostic hashes a prefix of it
  # with a seed given in hexadecimal): g starts at 2654435761, each byte is the
  # top byte of g, then g is multiplied by 0x9E3779B185EBCA8D modulo 2^64.
  # Carried out on four 16-bit limbs so that every product is exact.
  sanity_bytes <- function(n) {
    g <- c(2654435761 %% 65536, 2654435761 %/% 65536, 0, 0)
    k <- c(0xCA8D, 0x85EB, 0x79B1, 0x9E37)
    out <- raw(n)
    for (i in seq_len(n)) {
      out[i] <- as.raw(g[4] %/% 256)
      carry <- 0
      limbs <- numeric(4)
      for (p in 1:4) {
        s <- carry + sum(g[1:p] * k[p:1])
        limbs[p] <- s %% 65536
        carry <- s %/% 65536
      }
      g <- limbs
    }
    out
  }
  bytes <- sanity_bytes(300)
  for (len in c(0L, 16L, 100L, 240L, 300L)) {
    prefix <- bytes[seq_len(len)]
    for (bits in c(64L, 128L)) {
      # The diagnostic writes a 128-bit hash low half first.
      want <- function(seed) {
        h <- qcall("quorix_test_xxh3_vectors", len, seed, bits)
        if (bits == 64L) h else paste0(substr(h, 18, 33), substr(h, 1, 16))
      }
      expect_identical(qx_hash(prefix, bits = bits), want("0"))
      expect_identical(qx_hash(prefix, bits = bits, seed = 2^64), want("ffffffffffffffff"))
      expect_identical(qx_hash(prefix, bits = bits, seed = 2^53 + 2), want("20000000000002"))
    }
  }
})

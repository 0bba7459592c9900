# Routines of the native surface that take a flags argument read only the bits
# their contract defines: the core grows bits for the R layer's own readers
# (seven-digit years, more boolean words), and those must not leak through.
# Each routine is called once with the defined bits alone and once with every
# other bit pattern added; the results must be identical.

# Bit patterns beyond `defined`: every single higher bit up to bit 30.
undefined_bits <- function(defined) {
  high <- bitwShiftL(1L, 0:30)
  high[bitwAnd(high, defined) == 0L]
}

# Some flag sets within `defined`: none, each bit alone, all.
defined_sets <- function(defined) {
  bits <- bitwShiftL(1L, 0:30)
  unique(c(0L, bits[bitwAnd(bits, defined) != 0L], defined))
}

# `flags` with the sign bit (bit 31) set too: R's NA when flags is 0.
with_sign_bit <- function(flags) if (flags == 0L) NA_integer_ else as.integer(flags - 2^31)

# A call's value, or its error message (an over-long encoding is an error).
value_or_error <- function(f) tryCatch(f(), error = conditionMessage)

flag_routines <- list(
  quorix_test_parse_bool = list(
    defined = 63L,
    inputs = list("true", "TRUE", "True", "T", "t", "FALSE", "False", "F", "f", "1", "0", "Yes",
                  "off", "x", ""),
    call = function(input, flags) qcall("quorix_test_parse_bool", input, flags)
  ),
  quorix_test_parse_datetime = list(
    defined = 1L,
    inputs = list("+0255380-06-30", "+9971270-01-28T02:59:60.3+23:59", "+002024-02-29",
                  "-000001-12-31T23:59:59Z", "2024-02-29T12:00:00+01:00", "+1234567-01-01"),
    call = function(input, flags) {
      list(qcall("quorix_test_parse_datetime", charToRaw(input), FALSE, flags),
           qcall("quorix_test_parse_datetime", charToRaw(input), TRUE, flags))
    }
  ),
  quorix_test_base64_encode = list(
    defined = 3L,
    inputs = list(raw(0), as.raw(0x66), as.raw(c(0x66, 0x6f)), as.raw(c(0xfb, 0xff)),
                  charToRaw("foobar")),
    call = function(input, flags) {
      need <- qcall("quorix_test_base64_encode", input, 0, flags)[[1]]
      list(need, qcall("quorix_test_base64_encode", input, need, flags))
    }
  ),
  quorix_test_base64_decode = list(
    defined = 3L,
    inputs = list("Zm9v", "Zm9", "Zg", "+/8=", "-_8=", "-_8", "Zm9v=", ""),
    call = function(input, flags) qcall("quorix_test_base64_decode", charToRaw(input), 8, flags)
  ),
  quorix_test_encoded_len = list(
    defined = 3L,
    inputs = list(c(0, 1), c(1, 1), c(2, 1), c(4, 1), c(1610612735, 1), c(1073741823, 0)),
    call = function(input, flags) {
      value_or_error(function() qcall("quorix_test_encoded_len", input[1], as.integer(input[2]), flags))
    }
  ),
  quorix_test_parse_num = list(
    defined = 7L,
    inputs = list(list("  +1.5", 0L), list("+inf", 0L), list("1e5", 1L), list(" -12", 4L),
                  list("+77", 2L), list("\t9", 3L), list("nan", 0L)),
    call = function(input, flags) {
      qcall("quorix_test_parse_num", charToRaw(input[[1]]), input[[2]], flags, 10L, 0L)
    }
  ),
  quorix_test_format_shortest = list(
    defined = 3L,
    inputs = list(c(0, 0), c(1, 0), c(1e21, 0), c(-1.5e-7, 0), c(16777216, 1), c(0.1, 1)),
    call = function(input, flags) qcall("quorix_test_format_shortest", input[1], flags, input[2], 32)
  ),
  quorix_test_format_f32_vec = list(
    defined = 3L,
    inputs = list(c(0, 1, 1e20, -2.5e-8, NA, Inf)),
    call = function(input, flags) qcall("quorix_test_format_f32_vec", input, flags)
  ),
  quorix_encode = list(
    defined = 3L,
    inputs = list(as.raw(c(0xfb, 0xff)), c("foo", NA, "", "\u00e9t\u00e9")),
    call = function(input, flags) qcall("quorix_encode", input, 1L, flags)
  ),
  quorix_decode = list(
    defined = 3L,
    inputs = list(c("Zm9v", "Zm9", "-_8=", "+/8", NA, "")),
    call = function(input, flags) qcall("quorix_decode", input, 1L, flags)
  ),
  quorix_format_double = list(
    defined = 3L,
    inputs = list(c(0, -0, 1, 1e21, 123.5, 1e-7, NA, NaN, -Inf)),
    call = function(input, flags) qcall("quorix_format_double", input, flags)
  )
)

test_that("every flags argument ignores the bits its routine does not define", {
  for (name in names(flag_routines)) {
    r <- flag_routines[[name]]
    got <- want <- list()
    for (input in r$inputs) {
      for (flags in defined_sets(r$defined)) {
        given <- c(bitwOr(flags, undefined_bits(r$defined)), with_sign_bit(flags),
                   bitwOr(flags, bitwNot(r$defined)))
        labels <- sprintf("%s with flags %d", deparse1(input), given)
        got[labels] <- lapply(given, function(g) r$call(input, g))
        want[labels] <- list(r$call(input, flags))
      }
      # -1 sets every bit: it reads as all the defined ones.
      label <- sprintf("%s with flags -1", deparse1(input))
      got[[label]] <- r$call(input, -1L)
      want[[label]] <- r$call(input, r$defined)
    }
    expect_identical(got, want, label = name)
  }
})

test_that("the seven-digit year and the capital letters stay with the R layer's readers", {
  seven <- c("+0255380-06-30", "+9971270-01-28T02:59:60.3+23:59")
  for (flags in c(3L, -1L, 2L)) {
    for (text in seven) {
      expect_identical(parse_diag(text, FALSE, flags)[1:2], list(QX_INVALID, 0L))
    }
  }
  expect_identical(parse_diag("+0255380-06-30", TRUE, 3L)[1:2], list(QX_INVALID, 0L))
  for (word in c("FALSE", "True", "T")) {
    expect_identical(qcall("quorix_test_parse_bool", word, 64L), c(1L, 0L, NA))
  }
  # The user-facing readers still take both.
  expect_identical(qx_format_date(qx_parse_date("+0255380-06-30")), "+255380-06-30")
  expect_identical(qx_format_datetime(qx_parse_datetime("+1234567-01-28T02:59:60.5+23:59")),
                   "+1234567-01-27T03:01:00.5Z")
  expect_identical(qx_type_convert(c("T", "F", "True", "FALSE")), c(TRUE, FALSE, TRUE, FALSE))
})

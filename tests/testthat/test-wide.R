# Every check runs against both builds of the 128-bit module: the native one and
# the two-limb one. Expected values come from Python's exact integers
# (tools/gen_wide_fixture.py) unless a case says otherwise.

ZERO <- strrep("0", 32)
ONE <- wh("0000000000000000_0000000000000001")
TWO <- wh("0000000000000000_0000000000000002")
UMAX <- strrep("f", 32)                                    # 2^128 - 1, or -1 signed
IMIN <- wh("8000000000000000_0000000000000000")            # 2^127, or -2^127 signed

# ---- representations

test_that("each form reports the representation it was built with", {
  expect_identical(wide_call("native", "native"), 1L)
  expect_identical(wide_call("fallback", "native"), 0L)
})

# ---- quorix_test_wide_op()

test_that("every operation agrees with exact integer arithmetic in both forms", {
  cases <- wide_fixture("wide_ops.tsv")
  expect_setequal(unique(cases$op), c(
    "u_add", "u_sub", "u_mul", "u_add_wrap", "u_sub_wrap", "u_mul_wrap",
    "i_add", "i_sub", "i_mul", "i_neg", "i_add_wrap", "i_sub_wrap", "i_mul_wrap",
    "u_cmp", "i_cmp", "i_is_neg", "u_mul_u64_u64", "i_mul_i64_i64",
    "u_divmod", "u_divmod_u64", "i_divmod_trunc", "i_divmod_floor",
    "i_divmod_trunc_i64", "i_divmod_floor_i64", "i_to_i64", "u_to_u64", "u_write", "i_write"))
  for (form in names(wide_forms)) {
    for (op in unique(cases$op)) {
      sel <- cases[cases$op == op, ]
      got <- wide_call(form, "op", op, sel$a, sel$b)
      bad <- which(got != sel$expected)
      expect_identical(got, sel$expected,
                       label = sprintf("%s %s (first mismatch: %s, %s)", form, op,
                                       sel$a[bad[1]], sel$b[bad[1]]))
    }
  }
})

test_that("documented results hold in both forms", {
  cases <- data.frame(
    op = c("u_add", "u_add_wrap", "u_sub", "u_sub_wrap", "i_divmod_trunc", "i_divmod_floor",
           "i_divmod_trunc", "i_divmod_floor", "i_divmod_trunc", "u_divmod", "u_divmod_u64",
           "i_cmp", "u_cmp", "u_write", "i_write", "i_write", "u_write", "i_mul", "i_mul"),
    a = c(UMAX, UMAX, ZERO, ZERO, wh("ffffffffffffffff_fffffffffffffff9"),
          wh("ffffffffffffffff_fffffffffffffff9"), wh("0000000000000000_0000000000000007"),
          wh("0000000000000000_0000000000000007"), IMIN, ONE, UMAX,
          IMIN, IMIN, UMAX, UMAX, IMIN, wh("0000000000000000_8ac7230489e80000"),
          wh("ffffffffffffffff_0000000000000000"), IMIN),
    b = c(ONE, ONE, ONE, ONE, TWO, TWO, wh("ffffffffffffffff_fffffffffffffffe"),
          wh("ffffffffffffffff_fffffffffffffffe"), UMAX, ZERO,
          wh("0000000000000000_8ac7230489e80000"), ONE, ONE, ZERO, ZERO, ZERO, ZERO,
          wh("0000000000000000_8000000000000000"), UMAX),
    expected = c(
      "F", ZERO, "F", UMAX,
      paste(wh("ffffffffffffffff_fffffffffffffffd"), wh("ffffffffffffffff_ffffffffffffffff")),
      paste(wh("ffffffffffffffff_fffffffffffffffc"), ONE),
      paste(wh("ffffffffffffffff_fffffffffffffffd"), ONE),
      paste(wh("ffffffffffffffff_fffffffffffffffc"), UMAX),
      "F", "F",
      # 34028236692093846346 and 3374607431768211455
      paste(wh("0000000000000001_d83c94fb6d2ac34a"), wh("0000000000000000_2ed503946aefffff")),
      "-1", "1", "340282366920938463463374607431768211455", "-1",
      "-170141183460469231731687303715884105728", "10000000000000000000",
      IMIN, "F"),
    stringsAsFactors = FALSE
  )
  for (form in names(wide_forms)) {
    got <- vapply(seq_len(nrow(cases)), function(i) {
      wide_call(form, "op", cases$op[i], cases$a[i], cases$b[i])
    }, "")
    expect_identical(got, cases$expected, label = paste(form, "results"))
  }
})

test_that("operands recycle to the longer vector and NA gives NA", {
  a <- c(ONE, TWO, NA, UMAX)
  for (form in names(wide_forms)) {
    expect_identical(wide_call(form, "op", "u_add", a, ONE),
                     c(TWO, wh("0000000000000000_0000000000000003"), NA, "F"))
    expect_identical(wide_call(form, "op", "u_cmp", ONE, a), c("0", "-1", NA, "-1"))
    expect_identical(wide_call(form, "op", "i_is_neg", c(ONE, UMAX), c(ZERO, ONE, TWO)),
                     c("0", "1", "0"))
    expect_identical(wide_call(form, "op", "u_add", character(0), character(0)), character(0))
  }
})

test_that("malformed operands and unknown names raise the fixed errors", {
  bad <- data.frame(
    operand = c(strrep("0", 31), strrep("0", 33), "", paste0(strrep("0", 31), "A"),
                paste0("G", strrep("0", 31)), paste0(strrep("0", 16), "x", strrep("f", 15)),
                paste0("z", strrep("0", 30), "-"), paste0(strrep("0", 30), "\u00e9"),
                paste0(strrep("0", 29), "\u00e9")),
    message = c(
      paste("expected 32 hex digits:", strrep("0", 31)),
      paste("expected 32 hex digits:", strrep("0", 33)),
      "expected 32 hex digits: ",
      paste0("not a hex digit: ", strrep("0", 15), "A"),
      paste0("not a hex digit: G", strrep("0", 31)),
      paste0("not a hex digit: x", strrep("f", 15)),
      # both halves bad: the low half is reported
      paste0("not a hex digit: ", strrep("0", 15), "-"),
      # 30 digits and a two-byte character are 32 bytes, 29 and it are 31
      paste0("not a hex digit: ", strrep("0", 14), "\u00e9"),
      paste0("expected 32 hex digits: ", strrep("0", 29), "\u00e9")),
    stringsAsFactors = FALSE
  )
  for (form in names(wide_forms)) {
    for (i in seq_len(nrow(bad))) {
      expect_error(wide_call(form, "op", "u_add", bad$operand[i], ONE), bad$message[i],
                   fixed = TRUE, label = paste(form, "a =", bad$operand[i]))
      # b is read even by operations that use only a
      expect_error(wide_call(form, "op", "i_neg", ONE, bad$operand[i]), bad$message[i],
                   fixed = TRUE, label = paste(form, "b =", bad$operand[i]))
    }
    expect_error(wide_call(form, "to_f64", "u", c(ONE, "0x1")), "expected 32 hex digits: 0x1",
                 fixed = TRUE)
    expect_error(wide_call(form, "op", "u_plus", ONE, ONE), "unknown op u_plus", fixed = TRUE)
    expect_error(wide_call(form, "op", "U_ADD", ONE, ONE), "unknown op U_ADD", fixed = TRUE)
    expect_error(wide_call(form, "op", "u_add ", ONE, ONE), "unknown op u_add ", fixed = TRUE)
    # Nothing is processed, so nothing is looked up.
    expect_identical(wide_call(form, "op", "u_plus", character(0), character(0)), character(0))
  }
})

test_that("an empty operand beside a non-empty one, and wrong types, are argument errors", {
  for (form in names(wide_forms)) {
    expect_error(wide_call(form, "op", "u_add", character(0), ONE), "`a` must be non-empty")
    expect_error(wide_call(form, "op", "u_add", ONE, character(0)), "`b` must be non-empty")
    expect_error(wide_call(form, "op", "u_add", 1, ONE), "`a` must be a character vector")
    expect_error(wide_call(form, "parse", character(0), "1"), "`kind`")
    expect_error(wide_call(form, "from_f64", "u", 1L), "`x` must be a double vector")
  }
})

# ---- quorix_test_wide_parse()

test_that("the decimal parsers agree with the exact reading in both forms", {
  cases <- wide_fixture("wide_parse.tsv")
  for (form in names(wide_forms)) {
    for (kind in c("u", "i")) {
      sel <- cases[cases$kind == kind, ]
      expect_identical(wide_call(form, "parse", kind, sel$text), sel$expected,
                       label = paste(form, kind))
    }
  }
})

test_that("the parsers take the kind from the first character and give NA for NA", {
  for (form in names(wide_forms)) {
    expect_identical(wide_call(form, "parse", c("int", "u"), c("-5", NA)),
                     c(paste("0 2", wh("ffffffffffffffff_fffffffffffffffb")), NA))
    expect_identical(wide_call(form, "parse", "", "-5"), "1 0 -")
    expect_identical(wide_call(form, "parse", "u", character(0)), character(0))
  }
})

# ---- quorix_test_wide_to_f64(), quorix_test_wide_from_f64()

test_that("conversions to and from double are exact or fail, in both forms", {
  cases <- wide_fixture("wide_f64.tsv")
  to <- cases[cases$dir == "to", ]
  from <- cases[cases$dir == "from", ]
  for (form in names(wide_forms)) {
    for (kind in c("u", "i")) {
      sel <- to[to$kind == kind, ]
      expect_identical(wide_call(form, "to_f64", kind, sel$input), wide_double(sel$expected),
                       label = paste(form, "to", kind))
      sel <- from[from$kind == kind, ]
      expect_identical(wide_call(form, "from_f64", kind, wide_double(sel$input)), sel$expected,
                       label = paste(form, "from", kind))
    }
  }
})

test_that("signed zeros, NA and NaN convert as documented", {
  for (form in names(wide_forms)) {
    for (kind in c("u", "i")) {
      expect_identical(wide_call(form, "from_f64", kind, c(-0, 0, NA, NaN, -0.5)),
                       c(ZERO, ZERO, NA, "F", "F"))
      zero <- wide_call(form, "to_f64", kind, c(ZERO, NA))
      expect_identical(1 / zero[1], Inf)
      expect_identical(zero[2], NA_real_)
      expect_identical(wide_call(form, "to_f64", kind, character(0)), double(0))
    }
  }
})

# ---- quorix_test_wide_random()

test_that("the random cross-check finds no failure and matches the recomputed hash", {
  cases <- wide_fixture("wide_random.tsv")
  cases <- cases[as.numeric(cases$n) <= 20000, ]
  for (form in names(wide_forms)) {
    for (i in seq_len(nrow(cases))) {
      expect_identical(wide_call(form, "random", as.numeric(cases$n[i])),
                       list(cases$hash[i], 0), label = paste(form, "n =", cases$n[i]))
    }
    # n is truncated to an integer; below 1 nothing runs.
    expect_identical(wide_call(form, "random", 10.9), list(cases$hash[cases$n == "10"], 0))
    expect_identical(wide_call(form, "random", -3), list("cbf29ce484222325", 0))
  }
})

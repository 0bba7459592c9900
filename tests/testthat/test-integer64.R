# ---- qx_parse_integer64()

test_that("64-bit integers agree with bit64's own parser digit for digit", {
  skip_if_not_installed("bit64")
  set.seed(64)
  v <- bit64::runif64(5000)
  # Every magnitude, not just the large ones runif64 favours.
  v <- c(v, v %/% bit64::as.integer64(10)^bit64::as.integer64(sample(0:18, 5000, TRUE)))
  text <- as.character(v)
  out <- qx_parse_integer64(text)
  expect_s3_class(out, "integer64")
  expect_identical(unclass(out), unclass(bit64::as.integer64(text)))
  # Without big integers: the digits written back are the digits read.
  expect_identical(as.character(out), text)
  # Neighbours beyond 2^53 stay apart, where doubles merge them.
  big <- c("1234567890123456789", "1234567890123456790")
  expect_false(qx_parse_integer64(big)[1] == qx_parse_integer64(big)[2])
  expect_identical(as.double(big[1]), as.double(big[2]))
})

test_that("signs, zeros, limits and white space follow the integer parser's rules", {
  skip_if_not_installed("bit64")
  cases <- c(limit = "9223372036854775807", neg = "-9223372036854775807", plus = "+0042",
             zero = "-0", pad = " \t12\n")
  expect_identical(as.character(qx_parse_integer64(cases)),
                   c("9223372036854775807", "-9223372036854775807", "42", "0", "12"))
  expect_identical(names(qx_parse_integer64(cases)), names(cases))
  bad <- c("9223372036854775808", "-9223372036854775808", "1.0", "1e3", "0x10", "12 3", "--1", "+",
           "99999999999999999999999999")
  expect_warning(out <- qx_parse_integer64(bad), class = "quorix_warning_parse")
  expect_true(all(is.na(out)))
  expect_identical(qx_problems(out)$index, seq_along(bad))
})

test_that("`na` and `trim` work as for every parser", {
  skip_if_not_installed("bit64")
  x <- c("1", " -999 ", "NA", "", NA, " 5")
  out <- qx_parse_integer64(x, na = c("-999", "NA", ""))
  expect_identical(is.na(out), c(FALSE, TRUE, TRUE, TRUE, TRUE, FALSE))
  expect_identical(nrow(qx_problems(out)), 0L)
  expect_warning(strict <- qx_parse_integer64(x, trim = FALSE), class = "quorix_warning_parse")
  expect_identical(qx_problems(strict)$index, c(2L, 6L))
  expect_error(qx_parse_integer64(1), class = "quorix_error_arg")
  expect_error(qx_parse_integer64("1", trim = NA), class = "quorix_error_arg")
})

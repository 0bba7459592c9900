# Fixed decimals against the C library's printf (exactly rounded on glibc),
# and ISO week dates against R's own strftime.

# ---- qx_format_double(digits =) ---------------------------------------------

test_that("fixed decimals are printf's %.*f, exactly rounded, for every magnitude", {
  set.seed(51)
  x <- c(rnorm(400) * 10^sample(-20:25, 400, TRUE), runif(200), sample(1e6, 100) / 8,
         0.125, 0.375, 2.5, -0.5, 9.995, 1.005, 2^53, 1e21, .Machine$double.xmax, 5e-324, -0)
  for (digits in c(0:20, 25, 60)) {
    expect_identical(qx_format_double(x, digits = digits), sprintf("%.*f", digits, x),
                     label = paste("digits", digits))
  }
  # The whole binary value of a tiny number, as far as printf goes in R.
  tiny <- c(2^-60, 3 * 2^-70, 0.1)
  expect_identical(qx_format_double(tiny, digits = 500), sprintf("%.500f", tiny))
  expect_identical(nchar(qx_format_double(5e-324, digits = 1074)), 1076L)
  expect_identical(qx_format_double(1L, digits = 2), "1.00")
})

test_that("fixed decimals keep NA apart from NaN and write the infinities", {
  x <- c(NA, NaN, Inf, -Inf, -NaN, 1)
  expect_identical(qx_format_double(x, digits = 3), c(NA, "NaN", "Inf", "-Inf", "NaN", "1.000"))
  expect_identical(qx_format_double(double(0), digits = 3), character(0))
  expect_identical(qx_format_double(NA_integer_, digits = 0), NA_character_)
})

# ---- ISO week dates ----------------------------------------------------------

iso_text <- function(w) sprintf("%d-%02d-%d", w$year, w$week, w$day) # years unpadded, as R writes %G

test_that("ISO week dates agree with strftime's %G-%V-%u", {
  set.seed(52)
  days <- c(sample(-719162:2932896, 20000, TRUE),      # years 1 to 9999
            as.numeric(as.Date("2020-12-28")) + 0:14,  # a 53-week year's end
            as.numeric(as.Date("2008-12-27")) + 0:5)
  want <- format(.Date(days), "%G-%V-%u")
  expect_identical(iso_text(qx_iso_week(days)), want)
  expect_identical(iso_text(qx_iso_week(.Date(days + 0.75))), want)
  w <- qx_iso_week(.Date(days))
  expect_identical(vapply(w, typeof, ""), c(year = "integer", week = "integer", day = "integer"))
})

test_that("week dates go back to the same day over the whole day range", {
  set.seed(53)
  days <- c(round(runif(20000, -2147483648, 2147483647)), -2147483648, 2147483647, 0)
  days <- days[days > -2147483648 + 7 & days < 2147483647 - 7]  # whole ISO years only
  w <- qx_iso_week(days)
  expect_identical(unclass(qx_date_from_iso_week(w$year, w$week, w$day)), days)
})

test_that("impossible week dates and NA give NA", {
  # Week 53 exists exactly when 28 December falls in it.
  years <- 1:2400
  has_53 <- format(as.Date(sprintf("%04d-12-28", years)), "%V") == "53"
  expect_identical(!is.na(qx_date_from_iso_week(years, 53)), has_53)
  expect_identical(sum(has_53), 71L * 6L)  # 71 long years in every 400
  got <- qx_date_from_iso_week(c(2020, 2020, 2020, 2020, NA, 2020, 2020, 6e6),
                               c(0, 54, 1, NA, 1, 1, 1, 1), c(1, 1, 8, 1, 1, 0, 7, 1))
  expect_identical(unclass(got), c(NA, NA, NA, NA, NA, NA, 18266, NA))
  expect_identical(qx_date_from_iso_week(numeric(0), 1), structure(numeric(0), class = "Date"))
  expect_identical(qx_iso_week(c(NA, Inf, 3e9, -3e9))$week, rep(NA_integer_, 4))
})

# Fixtures and oracles of times of day.

# The seconds of a parsed time (NA where it failed), its warning muffled.
time_seconds <- function(x, ...) {
  value <- suppressWarnings(qx_parse_time(x, ...))
  as.numeric(unclass(value))
}

# Texts of times in the grammar the reader takes, from pseudo-random fields:
# one- or two-digit hours 0-23, two-digit minutes and seconds, and fractions
# of 1 to 25 digits; `whole` and `frac` are the parts they write.
random_time_texts <- function(n, seed) {
  set.seed(seed)
  hour <- sample(0:23, n, TRUE)
  minute <- sample(0:59, n, TRUE)
  second <- sample(0:59, n, TRUE)
  form <- sample(c("hm", "hms", "hmsf"), n, TRUE, prob = c(1, 1, 3))
  width <- sample(1:25, n, TRUE)
  frac <- vapply(width, function(w) paste(sample(0:9, w, TRUE), collapse = ""), "")
  frac[form != "hmsf"] <- ""
  second[form == "hm"] <- 0L
  h <- ifelse(hour < 10 & sample(c(TRUE, FALSE), n, TRUE), as.character(hour), sprintf("%02d", hour))
  text <- sprintf("%s:%02d", h, minute)
  text[form != "hm"] <- sprintf("%s:%02d", text[form != "hm"], second[form != "hm"])
  text[form == "hmsf"] <- paste0(text[form == "hmsf"], ".", frac[form == "hmsf"])
  list(text = text, whole = hour * 3600 + minute * 60 + second, frac = frac)
}

# The doubles nearest to whole + 0.frac, rounded once, by Python's decimal
# module and float() (correctly rounded), or NULL without python3.
python_nearest <- function(whole, frac) {
  if (!nzchar(Sys.which("python3"))) return(NULL)
  input <- tempfile()
  on.exit(unlink(input))
  writeLines(paste0(whole, ".", ifelse(nzchar(frac), frac, "0")), input)
  script <- paste0("import sys\nfrom decimal import Decimal\n",
                   "for line in open(sys.argv[1]): print(float(Decimal(line.strip())).hex())")
  out <- system2("python3", c("-c", shQuote(script), input), stdout = TRUE)
  # float.hex() text ("0x1.0e10000000000p+14"), which R reads exactly.
  as.numeric(out)
}

# The value of `expr`, which must warn of elements that failed to parse
# (the warning is muffled).
with_parse_warning <- function(expr) {
  warned <- FALSE
  value <- withCallingHandlers(expr, quorix_warning_parse = function(w) {
    warned <<- TRUE
    invokeRestart("muffleWarning")
  })
  testthat::expect_true(warned, label = "a quorix_warning_parse was raised")
  value
}

# Fixtures of the grouping-mark and qx_parse_number() tests.

# Plain number texts (an optional "-", digits, an optional fraction) with
# `mark` put between the groups of three digits of the whole part.
group_digits <- function(text, mark = ",") {
  vapply(text, function(t) {
    sign <- if (startsWith(t, "-")) "-" else ""
    t <- sub("^-", "", t)
    parts <- strsplit(t, ".", fixed = TRUE)[[1]]
    whole <- parts[1]
    n <- nchar(whole)
    cuts <- rev(seq(n, 1, by = -3))
    groups <- substring(whole, pmax(cuts - 2, 1), cuts)
    out <- paste0(sign, paste(groups, collapse = mark))
    if (length(parts) > 1) paste0(out, ".", parts[2]) else out
  }, "", USE.NAMES = FALSE)
}

# `n` plain decimal texts with long whole parts (4 to 25 digits, no leading
# zero) and 0 to 30 fraction digits, half of them negative: values whose
# digits run well past a double's 17, where rounding has to be exact.
long_plain_decimals <- function(n) {
  whole_len <- sample(4:25, n, replace = TRUE)
  frac_len <- sample(0:30, n, replace = TRUE)
  digits <- function(k) paste(sample(0:9, k, replace = TRUE), collapse = "")
  whole <- vapply(whole_len, function(k) paste0(sample(1:9, 1), digits(k - 1)), "")
  frac <- vapply(frac_len, digits, "")
  sign <- sample(c("", "-"), n, replace = TRUE)
  paste0(sign, whole, ifelse(frac_len > 0, paste0(".", frac), ""))
}

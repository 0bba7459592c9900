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

# Texts whose number carries a sign, or something that looks like one, with
# the value qx_parse_number() gives (NA: a failure): a sign is read or the
# element fails, never dropped. Each negative text sits next to its
# positive twin.
SIGNED_NUMBER_TEXTS <- data.frame(stringsAsFactors = FALSE, rbind(
  c("5", 5), c("+5", 5), c("5+", 5), c("-5", -5), c("--5", NA), c("- 5", NA),
  c("\u22125", -5),             # U+2212 minus sign
  c("\u2212$5", -5), c("$\u22125", -5),
  c("\uff0d5", -5),             # U+FF0D fullwidth hyphen-minus
  c("\ufe635", -5),             # U+FE63 small hyphen-minus
  c("\u20135", NA),             # U+2013 en dash: a minus or a range, unclear
  c("\u20145", NA), c("\u20105", NA), c("a \u2013 5", NA),
  c("5\u201310", 5),            # a range starts at 5
  c("5-", NA), c("5\u2212", NA), c("5\u2013", NA), c("5- EUR", NA),  # trailing minus
  c("12-5", 12), c("3-month", 3),
  c("123.45", 123.45), c("(123.45)", -123.45),  # accounting parentheses
  c("(5)", -5), c("($1,234.50)", -1234.5), c("$(5)", -5), c("(12%)", -12),
  c("(-5)", NA), c("-(5)", NA), c("(5", NA), c("(5 items)", NA), c("5)", 5),
  c("see (page 5)", 5),
  c("1e-5", 1e-5), c("1e\u22125", NA)
))
names(SIGNED_NUMBER_TEXTS) <- c("text", "want")
SIGNED_NUMBER_TEXTS$want <- as.numeric(SIGNED_NUMBER_TEXTS$want)

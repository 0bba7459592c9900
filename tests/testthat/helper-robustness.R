# Arguments no caller should pass: each is tried in every position of every
# entry point. Large values are built in the child process.
hostile_values_code <- '
list(
  null = NULL,
  list = list(1, "a"),
  complex = 1i,
  function_ = sum,
  chr0 = character(0), raw0 = raw(0), dbl0 = double(0), int0 = integer(0), lgl0 = logical(0),
  na_lgl = NA, na_int = NA_integer_, na_dbl = NA_real_, na_chr = NA_character_,
  nan = NaN, inf = Inf, neg_inf = -Inf,
  zero = 0, minus_one = -1, huge = 1e300, two_pow_63 = 2^63, neg_huge = -1e300,
  long_string = strrep("9", 2^20),
  long_raw = as.raw(rep(0x41, 2^20)),
  not_utf8 = rawToChar(as.raw(c(0xC3, 0x28, 0xFF, 0xFE, 0x41))),
  text_vector = c("1", NA, "abc", "")
)'

# Helpers of the 128-bit integer diagnostics: both representations behind one
# call, and the exact-integer fixtures written by tools/gen_wide_fixture.py.

# The two builds of the module, by the prefix of their entry points.
wide_forms <- c(native = "quorix_test_wide_", fallback = "quorix_test_wide_fallback_")

# Calls diagnostic `fn` ("op", "parse", ...) of one form.
wide_call <- function(form, fn, ...) qcall(paste0(wide_forms[[form]], fn), ...)

# A fixture table, every column as text ("NA" stays a string).
wide_fixture <- function(name) {
  utils::read.delim(test_path("fixtures", name), colClasses = "character", comment.char = "#",
                    quote = "", na.strings = character(0))
}

# Doubles from the fixtures' texts: C99 hexadecimal floats, "NaN", "Inf", "-Inf";
# "NA" marks a missing result.
wide_double <- function(text) {
  out <- suppressWarnings(as.numeric(text))
  out[text == "NA"] <- NA_real_
  out
}

# Operand text of a value given as 32 hex digits with "_" or spaces for readability.
wh <- function(text) gsub("[_ ]", "", text)

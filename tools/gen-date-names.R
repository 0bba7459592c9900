# Generates R/sysdata.rda: `date_names_table`, the names of months, weekdays
# and the halves of the day in every language readr knows, for
# qx_locale(date_names = ). The names are readr's data (readr is read here,
# at generation time only, never by the package). Run from the package root:
#   Rscript tools/gen-date-names.R
#
# Each language is one character vector of 3 x 40 UTF-8 strings, in the
# order the native reader takes them (src/core/datetime_format.h,
# qx_date_names): the 12 months, the 12 abbreviated, the 7 weekdays from
# Sunday, the 7 abbreviated, AM and PM; first as written, then in lower case,
# then in upper case. The case forms are made here, character by character
# under a UTF-8 locale, so that reading in any letter case does not depend on
# the locale of the session that reads.
stopifnot(requireNamespace("readr", quietly = TRUE))
invisible(Sys.setlocale("LC_CTYPE", "C.UTF-8"))

# x with each character mapped by `f`, kept where `f` would not give exactly
# one character, so both forms spell the name character for character.
case_form <- function(x, f) {
  vapply(x, function(s) {
    chars <- strsplit(s, "", fixed = TRUE)[[1]]
    mapped <- f(chars)
    keep <- nchar(mapped) != 1L
    mapped[keep] <- chars[keep]
    paste(mapped, collapse = "")
  }, "", USE.NAMES = FALSE)
}

date_names_forms <- function(names) {
  written <- enc2utf8(c(names$mon, names$mon_ab, names$day, names$day_ab, names$am_pm))
  stopifnot(lengths(names[c("mon", "mon_ab", "day", "day_ab", "am_pm")]) == c(12, 12, 7, 7, 2),
            !anyNA(written))
  c(written, enc2utf8(case_form(written, tolower)), enc2utf8(case_form(written, toupper)))
}

langs <- readr::date_names_langs()
date_names_table <- stats::setNames(lapply(langs, function(l) date_names_forms(readr::date_names_lang(l))), langs)
stopifnot(toupper("\u00e9") == "\u00c9", toupper("\u0436") == "\u0416") # the locale maps beyond ASCII
save(date_names_table, file = "R/sysdata.rda", compress = "xz", version = 2)
cat(sprintf("R/sysdata.rda: %d languages (readr %s)\n", length(langs), utils::packageVersion("readr")))

#' Parse the first number inside text
#'
#' Reads the first number in each element and ignores the text around it: a
#' currency sign, a percent sign, units, words. This is the lenient reading
#' of `readr::parse_number()` for prices, percentages and counts written for
#' people (`"$12.50"`, `"12%"`, `"1,234 visits"`), with the exactness of
#' [qx_parse_double()]: the value is the correctly rounded value of the
#' number's digits, the same double `qx_parse_double()` gives for the bare
#' number, however many digits it has.
#'
#' @section The number:
#' The number starts at the first digit of the text, or at a decimal mark
#' followed by a digit (`".5"`). Its whole part takes digits and grouping
#' marks that are followed by a digit; then a decimal mark followed by digits
#' and those digits; then an exponent (`e` or `E`, an optional sign, digits),
#' as in `"1e3"`. What follows is text and ignored: `"1,234.5.6"` reads
#' 1234.5, `"12-5"` reads 12.
#'
#' @section Its sign:
#' A sign is read or the element fails; it is never dropped. The number is
#' negative when a minus sign stands right before it, or right before a
#' currency sign (`$`, `£`, `€`, `¥`, `₹`) that stands right before it:
#' `"-5"`, `"-$5"` and `"$-5"` all read -5. A minus sign is the ASCII `-`, the
#' minus sign U+2212 (`"\u22125"`, as typeset text and many spreadsheets
#' write it), or the fullwidth and small hyphen-minus U+FF0D and U+FE63, which
#' Unicode folds to `-`.
#'
#' Accounting parentheses are a minus too: `"(5)"`, `"($1,234.50)"` and
#' `"(12%)"` read -5, -1234.5 and -12: a `(` right before the number (or
#' before its currency sign) and a `)` right after it (or after one currency
#' or percent sign).
#'
#' These fail, because their sign is unclear and reading them as positive
#' would be a guess (`readr::parse_number()` reads all but the first three
#' as positive):
#' * a minus sign or dash before the number that is not its sign: `"- 5"`,
#'   `"-x5"`, `"--5"`;
#' * a dash as its sign: the en dash U+2013, em dash U+2014 and the other
#'   dashes U+2010 to U+2015 stand for a minus in some texts and for a range
#'   or a pause in others (`"\u20135"`);
#' * a minus sign inside or before parentheses, `"(-5)"` and `"-(5)"`, and a
#'   `(` whose `)` does not follow the number, `"(5"` and `"(5 items)"`;
#' * a trailing minus or dash that ends the text or is followed by white
#'   space, as some ledgers write negatives: `"5-"`, `"5- EUR"`. A minus
#'   followed by anything else is text: `"12-5"` reads 12, `"3-month"` 3;
#' * an exponent whose sign is a Unicode minus or a dash: `"1e\u22125"`.
#'
#' A `+` is no sign to worry about: `"+5"` and `"5+"` read 5. Text without a
#' number fails.
#'
#' @section Grouping marks:
#' Grouping marks follow the rule of [qx_parse_double()]: only in the whole
#' part, in groups of three after a first group of one to three digits. Any
#' one character can be the mark, such as the no-break spaces of French texts
#' (`"1\u00a0234\u00a0567,5"` with `grouping_mark = "\u00a0"`) or the
#' apostrophe U+2019 of Swiss ones.
#' `"1,234,567"` reads; `"12,34"` and `"1,2,3"` fail rather than read as 1234
#' and 123, which is what `readr::parse_number()` gives for them.
#'
#' @inheritParams qx_parse_double
#' @param decimal_mark `NULL` (the default) for the locale's decimal mark, or
#'   `"."` or `","`.
#' @param grouping_mark `NULL` (the default) for the locale's grouping mark
#'   or, when the locale has none, the usual partner of the decimal mark: `","`
#'   with `"."` and `"."` with `","`, as in readr. `""` for none, or any one
#'   character that is not a digit, a letter or a sign (see
#'   [qx_parse_double()]).
#' @param locale A [qx_locale()]; `decimal_mark` and `grouping_mark`, when
#'   given, override its fields.
#' @return A double vector as long as `x`, with the names of `x`. `NA` for
#'   `NA` and `na` elements and for failures, which are listed by
#'   [qx_problems()]. A number too large for a double gives `Inf`.
#' @inheritSection qx_parse_double Errors and warnings
#' @seealso [qx_parse_double()] for whole-element numbers, [qx_locale()];
#'   `readr::parse_number()`.
#' @export
#' @examples
#' qx_parse_number(c("$12.50", "12%", "1,234", "-$5", "4,567.78 miles", "abc"))
#'
#' # Signs are read or refused, never dropped
#' x <- qx_parse_number(c("\u22125", "(1,234.50)", "\u20135", "5-", "(5"))
#' x
#' qx_problems(x)
#'
#' # The no-break space of French texts
#' qx_parse_number("1\u00a0234,5 \u20ac", decimal_mark = ",", grouping_mark = "\u00a0")
#'
#' # A decimal comma, and its grouping dot
#' qx_parse_number("1.234.567,78 EUR", locale = qx_locale(decimal_mark = ","))
#'
#' # As exact as the plain parser on the bare digits
#' qx_parse_number("USD 0.30000000000000004441") == qx_parse_double("0.30000000000000004441")
qx_parse_number <- function(x, na = c("", "NA"), trim = TRUE, decimal_mark = NULL,
                            grouping_mark = NULL, locale = qx_locale()) {
  check_character(x)
  check_na_strings(na)
  check_flag(trim)
  if (!is.null(decimal_mark)) check_decimal_mark(decimal_mark)
  locale <- resolve_locale(locale, list(decimal_mark = decimal_mark))
  if (is.null(grouping_mark)) grouping_mark <- number_grouping_mark(locale)
  check_grouping_mark(grouping_mark, locale$decimal_mark)
  parse_text(x, "number", na, trim, environment(), "numbers", locale$decimal_mark, grouping_mark)
}

# The grouping mark of numbers inside text under `locale`: its own or, when
# it has none, the usual partner of its decimal mark. Text written for
# people groups its digits, and reading "1,234" as 1 would be wrong.
number_grouping_mark <- function(locale) {
  if (locale$grouping_mark != "") return(locale$grouping_mark)
  if (locale$decimal_mark == ".") "," else "."
}

# A table of text as a readr user converts it: columns that guess to every
# type, columns written in a format or a locale of their own, and columns that
# fail under a forced type. Built only when readr is installed (the cases
# hold readr's objects).

readr_fixture <- function() {
  data.frame(
    whole = c("1", "22", "-3", NA, "4"),
    real = c("1.5", "-2e3", "0.1", "NA", "3.25"),
    flag = c("TRUE", "false", "T", "F", NA),
    day = c("2020-01-01", "2021-02-28", NA, "1999-12-31", "2024-02-29"),
    at = c("2020-01-02 10:00:00", "2021-06-30 23:59:59", "1970-01-01 00:00:00", "", "2024-03-10 02:30:00"),
    word = c("a", "b", "", "NA", "e"),
    grouped = c("1,234", "5", "12,345,678", "0", "999"),
    price = c("$5", "$7.50", "10", "$1,000", NA),
    dmy = c("01/02/2020", "31/12/1999", "29/02/2024", "15/08/1947", NA),
    stamp = c("01/02/2020 10:30", "31/12/1999 23:59", "29/02/2024 00:00", "15/08/1947 12:00", "x"),
    code = c("007", "42", "123", "5", "x"),
    stringsAsFactors = FALSE
  )
}

# Each case: the readr objects given to both functions (`readr_col_types`
# when readr is given them otherwise), and `x` when the case reads a table of
# its own rather than readr_fixture(), by a name that says what it holds. A case with `locale = NULL` leaves each function's
# default locale (readr's "," grouping mark included: readr's locale() is
# passed to quorix explicitly where it matters).
readr_cases <- function() {
  by_position <- c(list(readr::col_character(), readr::col_number(), readr::col_guess(), readr::col_date()),
                   rep(list(readr::col_guess()), 7))
  list(
    guessed = list(col_types = NULL, locale = readr::locale()),
    forced_by_name = list(
      col_types = readr::cols(whole = readr::col_integer(), real = readr::col_double(),
                              flag = readr::col_logical(), day = readr::col_date(),
                              at = readr::col_datetime(), word = readr::col_character(),
                              price = readr::col_number(), dmy = readr::col_date("%d/%m/%Y"),
                              stamp = readr::col_datetime("%d/%m/%Y %H:%M"),
                              code = readr::col_integer()),
      locale = readr::locale()),
    default_character = list(col_types = readr::cols(real = readr::col_double(),
                                                     .default = readr::col_character()),
                             locale = readr::locale()),
    only_some = list(col_types = readr::cols_only(day = readr::col_date(), real = readr::col_guess(),
                                                  grouped = readr::col_number()),
                     locale = readr::locale()),
    skipped = list(col_types = readr::cols(word = readr::col_skip(), at = readr::col_skip()),
                   locale = readr::locale()),
    compact = list(col_types = "idlDTcnn???", locale = readr::locale()),
    decimal_comma = list(x = data.frame(euro = c("1,5", "-2,25", "1000,5", "0", "3"),
                                        amount = c("1.234,5", "7,25", "-0,5", NA, "12"),
                                        price = c("1,5 EUR", "2 EUR", "", "1.000 EUR", "0,01 EUR")),
                         col_types = readr::cols(euro = readr::col_double(), price = readr::col_number()),
                         locale = readr::locale(decimal_mark = ",")),
    zone_and_format = list(x = readr_fixture()[c("dmy", "at", "word")],
                           col_types = readr::cols(dmy = readr::col_date()),
                           locale = readr::locale(tz = "America/New_York", date_format = "%d/%m/%Y")),
    # readr::type_convert() guesses every column whatever an unnamed cols()
    # says (readr's readers read it by position); quorix reads it by position
    # too, which readr does given the same collectors by name.
    by_position = list(col_types = do.call(readr::cols, by_position),
                       readr_col_types = do.call(readr::cols, setNames(by_position, names(readr_fixture()))),
                       locale = readr::locale())
  )
}

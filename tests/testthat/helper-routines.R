# The routine table as the tests expect it: the one list of entry points on
# the R side, checked against what the module registers.

# Every entry point in registration order, each with the arguments of one
# representative call (short, valid inputs). The registration test reads the
# routine table from it (the argument count is the length of the call), and
# the hostile-argument and garbage-collector torture tests make the calls.
representative_calls <- function() {
  ok_text <- c("2024-02-29T12:34:56.5+01:00", "1.5", "-42", "Zm9v", NA, "")
  list(
    quorix_info = list(),
    quorix_utf8_valid = list(c("abc", "caf\u00e9", NA)),
    quorix_encode = list(c("foo", NA, ""), 1L, 0L),
    quorix_decode = list(c("Zm9v", "Zm9", NA, ""), 1L, 0L),
    quorix_parse_date = list(c("2024-02-29", "2023-02-29", NA)),
    quorix_parse_datetime = list(c("2024-02-29T12:34:56.5+01:00", "x", NA)),
    quorix_datetime_fields = list(c("2024-02-29T12:34:56.5+01:00", "2024-02-29", NA)),
    quorix_format_datetime = list(c(0, 1.5, NA, Inf), -1L),
    quorix_format_date = list(c(0, 19782, NA)),
    quorix_parse_double = list(c("1.5", "1e400", "x", NA)),
    quorix_parse_integer = list(c("42", "-7", "99999999999", NA)),
    quorix_format_double = list(c(0.1, -0, NA, NaN, Inf, 1e300), 0L),
    quorix_hash = list(c("abc", NA), 64L, 0),
    quorix_test_status_string = list(2L),
    quorix_test_parse_bool = list("true", 0L),
    quorix_test_equals = list("abc", "ABC", TRUE),
    quorix_test_trim = list("  abc  "),
    quorix_test_half_decode = list(c(0L, 15360L, 31744L), 0L),
    quorix_test_half_encode = list(c(0, 1, 65504, 1e6, NaN), 0L),
    quorix_test_half_encode_bits = list(c(0, 1065353216), 1L),
    quorix_test_fits = list(c(0.5, 0.1, 1e40), 16L),
    quorix_test_endian = list(as.raw(1:16), 2L),
    quorix_test_utf8_exhaustive = list(),
    quorix_test_utf8_count = list(as.raw(c(0x61, 0xE2, 0x82, 0xAC))),
    quorix_test_hex_encode = list(as.raw(1:4), 8, FALSE),
    quorix_test_hex_decode = list(charToRaw("0a0B"), 2),
    quorix_test_base64_encode = list(as.raw(1:5), 8, 0L),
    quorix_test_base64_decode = list(charToRaw("Zm9v"), 3, 0L),
    quorix_test_base64_bounds = list(5),
    quorix_test_base64_limits = list(),
    quorix_test_encoded_len = list(10, 1L, 0L),
    quorix_test_parse_uuid = list(charToRaw("123e4567-e89b-12d3-a456-426614174000")),
    quorix_test_format_uuid = list(as.raw(1:16), 36, FALSE),
    quorix_test_parse_datetime = list(charToRaw("2024-02-29T12:34:56Z"), FALSE, 0L),
    quorix_test_format_datetime = list(c(2024, 2, 29, 12, 34, 56, 5e8, 3600, 1, 1), 42),
    quorix_test_format_date = list(19782, 14),
    quorix_test_civil_from_days = list(c(0, -1, 19782)),
    quorix_test_days_from_civil = list(c(1970, 2024), c(1, 2), c(1, 29)),
    quorix_test_year_info = list(2024),
    quorix_test_calendar_walk = list(-1000, 1000, 7),
    quorix_test_expanded_roundtrip = list(-20000, 20000, 100),
    quorix_test_iso_week = list(c(0, 19782)),
    quorix_test_days_from_iso_week = list(c(2024, 2020), c(9, 53), c(4, 7)),
    quorix_test_iso_weeks_in_year = list(c(2020, 2021)),
    quorix_test_iso_week_walk = list(-1000, 1000),
    quorix_test_parse_num = list(charToRaw("1.25e3"), 0L, 0L, 10L, 46L),
    quorix_test_parse_vs_strtod = list(c("0.1", "1e-400", "x")),
    quorix_test_write_i32 = list(c(0L, -1L, NA)),
    quorix_test_write_ints = list(),
    quorix_test_format_fixed = list(0.125, 2L, 16),
    quorix_test_format_fixed_vec = list(c(0.125, NA, Inf), 3L),
    quorix_test_format_shortest = list(0.1, 0L, FALSE, 8),
    quorix_test_format_f32_vec = list(c(0.1, 1e39, NA), 0L),
    quorix_test_decimal_bits = list(c("3fb999999999999a", "7ff8000000000000")),
    quorix_test_to_f32 = list(c(0.1, 1e39)),
    quorix_test_xxh3_vectors = list(c(0L, 100L), c("0", "ff"), 64L),
    quorix_test_xxh3_streaming = list(16L),
    quorix_test_wide_op = list("u_add", "00000000000000000000000000000001", "00000000000000000000000000000002"),
    quorix_test_wide_parse = list("u", c("0", "12ab", "")),
    quorix_test_wide_to_f64 = list("i", "00000000000000000020000000000000"),
    quorix_test_wide_from_f64 = list("u", c(1, -0.5, 2^100)),
    quorix_test_wide_random = list(100),
    quorix_test_wide_native = list(),
    quorix_test_wide_fallback_op = list("u_mul", "00000000000000000000000000000003", "00000000000000000000000000000005"),
    quorix_test_wide_fallback_parse = list("i", c("-1", "x")),
    quorix_test_wide_fallback_to_f64 = list("u", "00000000000000000000000000000003"),
    quorix_test_wide_fallback_from_f64 = list("i", c(-3, 0.5)),
    quorix_test_wide_fallback_random = list(100),
    quorix_test_wide_fallback_native = list()
  )
}

routines <- local({
  calls <- representative_calls()
  data.frame(name = names(calls), nargs = lengths(calls), row.names = NULL)
})

# The options of the typed readers' routines, as their R functions pass them:
# quorix_ext_parse's for `type`, and quorix_ext_type_convert's for the
# columns' `col_types` (one per column), each option overridable by name.
parse_options <- function(type, ...) {
  modifyList(list(type = type, na = c("", "NA"), trim = TRUE, decimal_mark = ".", grouping_mark = "",
                  format = NULL), list(...), keep.null = TRUE)
}
type_convert_options <- function(col_types, ...) {
  m <- length(col_types)
  modifyList(list(col_types = col_types, na = c("", "NA"), trim = TRUE, guess_integer = FALSE,
                  decimal_mark = ".", grouping_mark = "", number_grouping_mark = ",",
                  big_integer = "integer64", tz = "UTC", date_format = NULL, datetime_format = NULL,
                  col_format = rep(NA_character_, m), col_tz = rep(NA_character_, m), date_names = NULL),
             list(...), keep.null = TRUE)
}

# The R layer's own routines (.External), in registration order, each with
# the arguments of one representative call.
representative_ext_calls <- function() {
  list(
    quorix_ext_iso_week = list(globalenv(), c(0, 19782.5, NA, 1e10)),
    quorix_ext_date_from_iso_week = list(globalenv(), c(2024, NA, 2020), c(1, 1, 53), c(1, 1, 7)),
    quorix_ext_format_datetime = list(globalenv(), c(0, 1.5, -0.5, NA, Inf, 1e-300),
                                      list(digits = NULL, tz = "America/New_York", offset = TRUE,
                                           format = "%A %e %B %Y %I:%M:%OS3 %p %Z %z %j",
                                           date_names = NULL, days = FALSE)),
    # The text of a table, in memory.
    quorix_ext_write_csv = list(globalenv(), NULL, list(c(1.5, NA), c("a\"b", NA), c(0, 1e9)),
                                list(NULL, NULL, NULL), csv_writer_options()),
    quorix_ext_parse_datetime_tz = list(globalenv(), c("2024-03-10 02:30", "2024-01-01", "x", NA),
                                        list(tz = "America/New_York", nonexistent = "NA",
                                             ambiguous = "earliest", format = NULL, date_names = NULL,
                                             na = c("", "NA"),
                                             trim = TRUE, as_date = FALSE)),
    quorix_ext_decode = list(globalenv(), c("Zm9v", "Zm\n9v", "Zm9", NA, ""),
                             list(encoding = "base64", url = FALSE, pad = TRUE, ignore_space = TRUE)),
    quorix_ext_parse = list(globalenv(), c("1,5", " 2 ", "x", "NA", NA),
                            parse_options("double", decimal_mark = ",", grouping_mark = ".")),
    quorix_ext_type_convert = list(globalenv(),
                                   list(c("1", "2.5", NA), c("x", "1"),
                                        c("2024-03-10T02:30:00", "2024-03-10T03:30:00Z", NA),
                                        c("01/02/2024", "x"), c("2024-11-03 01:30", NA),
                                        c("8:30 PM", "x", NA), c("08:30", "23:59:59.5")),
                                   type_convert_options(c("guess", "double", "guess", "date", "datetime",
                                                          "time", "guess"),
                                                        grouping_mark = ",", tz = "America/New_York",
                                                        col_format = c(NA, NA, NA, "%d/%m/%Y", NA,
                                                                       "%I:%M %p", NA),
                                                        col_tz = c(NA, NA, NA, NA, "Europe/Paris", NA, NA))),
    quorix_ext_format_fixed = list(globalenv(), c(0.125, NA, NaN, -Inf), list(digits = 2L)),
    quorix_ext_csv_file = list(globalenv(), tempdir(), list(op = "stat", file = "dir")),
    quorix_ext_encode = list(globalenv(), list(as.raw(1:5), NULL, raw(0)),
                             list(encoding = "base64", url = TRUE, pad = FALSE)),
    # Literal text of a guessed, a forced and a skipped column and a short row.
    quorix_ext_read_csv = list(globalenv(), charToRaw("a,b,c\n1,\"x\"\"y\",2024-01-02\n2.5,z\n"),
                               read_csv_options(c("guess", "character", "skip")))
  )
}

# The CSV writer's options for a table of a double, a text and a date-time
# column, written as text.
csv_writer_options <- function(output = "text", rows = c(0, 2)) {
  list(output = output, rows = rows, kinds = c("double", "character", "datetime"),
       digits = c(-1L, -1L, 3L), names = c("x", "y", "t"), col_names = c("x", "y", "t"),
       delim = ",", na = "", quote = "needed", eol = "\n", bom = FALSE, tz = "America/New_York",
       formats = c(NA, NA, "%d/%m/%Y %H:%M:%OS3 %Z"), zones = c(NA, NA, "Australia/Lord_Howe"),
       date_names = NULL, native_utf8 = TRUE, file = "t.csv")
}

# The reader's options for a read of columns of `col_types` (one per field),
# each overridable by name.
read_csv_options <- function(col_types, ...) {
  m <- length(col_types)
  modifyList(list(op = "read", delim = ",", quote = "\"", comment = "", header = TRUE, skip = 0L,
                  encoding = "UTF-8", n_max = Inf, skip_empty_rows = TRUE, bad_rows = "problem",
                  col_types = col_types, col_format = rep(NA_character_, m),
                  col_tz = rep(NA_character_, m), na = c("", "NA"), trim = TRUE,
                  guess_integer = FALSE, decimal_mark = ".", grouping_mark = "",
                  number_grouping_mark = ",", big_integer = "integer64", tz = "UTC",
                  date_format = NULL, datetime_format = NULL, date_names = NULL),
             list(...), keep.null = TRUE)
}

ext_routines <- local({
  calls <- representative_ext_calls()
  data.frame(name = names(calls), nargs = lengths(calls), row.names = NULL)
})

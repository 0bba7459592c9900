# The routine table: every entry point in registration order, with its
# number of arguments.
routines <- data.frame(
  name = c(
    "quorix_info", "quorix_utf8_valid", "quorix_encode", "quorix_decode",
    "quorix_parse_date", "quorix_parse_datetime", "quorix_datetime_fields",
    "quorix_format_datetime", "quorix_format_date", "quorix_parse_double",
    "quorix_parse_integer", "quorix_format_double", "quorix_hash",
    "quorix_test_status_string", "quorix_test_parse_bool", "quorix_test_equals",
    "quorix_test_trim", "quorix_test_half_decode", "quorix_test_half_encode",
    "quorix_test_half_encode_bits", "quorix_test_fits", "quorix_test_endian",
    "quorix_test_utf8_exhaustive", "quorix_test_utf8_count", "quorix_test_hex_encode",
    "quorix_test_hex_decode", "quorix_test_base64_encode", "quorix_test_base64_decode",
    "quorix_test_base64_bounds", "quorix_test_base64_limits", "quorix_test_encoded_len",
    "quorix_test_parse_uuid", "quorix_test_format_uuid", "quorix_test_parse_datetime",
    "quorix_test_format_datetime", "quorix_test_format_date", "quorix_test_civil_from_days",
    "quorix_test_days_from_civil", "quorix_test_year_info", "quorix_test_calendar_walk",
    "quorix_test_expanded_roundtrip", "quorix_test_iso_week", "quorix_test_days_from_iso_week",
    "quorix_test_iso_weeks_in_year", "quorix_test_iso_week_walk", "quorix_test_parse_num",
    "quorix_test_parse_vs_strtod", "quorix_test_write_i32", "quorix_test_write_ints",
    "quorix_test_format_fixed", "quorix_test_format_fixed_vec", "quorix_test_format_shortest",
    "quorix_test_format_f32_vec", "quorix_test_decimal_bits", "quorix_test_to_f32",
    "quorix_test_xxh3_vectors", "quorix_test_xxh3_streaming", "quorix_test_wide_op",
    "quorix_test_wide_parse", "quorix_test_wide_to_f64", "quorix_test_wide_from_f64",
    "quorix_test_wide_random", "quorix_test_wide_native", "quorix_test_wide_fallback_op",
    "quorix_test_wide_fallback_parse", "quorix_test_wide_fallback_to_f64",
    "quorix_test_wide_fallback_from_f64", "quorix_test_wide_fallback_random",
    "quorix_test_wide_fallback_native"
  ),
  nargs = c(
    0, 1, 3, 3, 1, 1, 1, 2, 1, 1, 1, 2, 3,
    1, 2, 3, 1, 2, 2, 2, 2, 2, 0, 1, 3, 2, 3, 3, 1, 0, 3, 1, 3,
    3, 2, 2, 1, 3, 1, 3, 3, 1, 3, 1, 2,
    5, 1, 1, 0, 3, 2, 4, 2, 1, 1, 3, 1,
    3, 2, 2, 2, 1, 0, 3, 2, 2, 2, 1, 0
  )
)

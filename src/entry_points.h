// The module's exported functions: the 69 .Call entry points in routine-table
// order, and quorix_encoded_len, the one plain function shared by the
// user-facing and the diagnostic translation units. Everything else in the
// module has hidden visibility.
#ifndef QUORIX_ENTRY_POINTS_H
#define QUORIX_ENTRY_POINTS_H

#include <stddef.h>
#include <stdint.h>
#include <Rinternals.h>
#include <R_ext/Visibility.h>

#define QX_EXPORT extern "C" attribute_visible

// Exact length of the text encoding of n bytes (hexadecimal when base64 is 0,
// base64 with the given flags); raises an R error when that text would not fit
// in one R string.
QX_EXPORT size_t quorix_encoded_len(size_t n, int base64, int flags);

QX_EXPORT SEXP quorix_info(void);
QX_EXPORT SEXP quorix_utf8_valid(SEXP);
QX_EXPORT SEXP quorix_encode(SEXP, SEXP, SEXP);
QX_EXPORT SEXP quorix_decode(SEXP, SEXP, SEXP);
QX_EXPORT SEXP quorix_parse_date(SEXP);
QX_EXPORT SEXP quorix_parse_datetime(SEXP);
QX_EXPORT SEXP quorix_datetime_fields(SEXP);
QX_EXPORT SEXP quorix_format_datetime(SEXP, SEXP);
QX_EXPORT SEXP quorix_format_date(SEXP);
QX_EXPORT SEXP quorix_parse_double(SEXP);
QX_EXPORT SEXP quorix_parse_integer(SEXP);
QX_EXPORT SEXP quorix_format_double(SEXP, SEXP);
QX_EXPORT SEXP quorix_hash(SEXP, SEXP, SEXP);
QX_EXPORT SEXP quorix_test_status_string(SEXP);
QX_EXPORT SEXP quorix_test_parse_bool(SEXP, SEXP);
QX_EXPORT SEXP quorix_test_equals(SEXP, SEXP, SEXP);
QX_EXPORT SEXP quorix_test_trim(SEXP);
QX_EXPORT SEXP quorix_test_half_decode(SEXP, SEXP);
QX_EXPORT SEXP quorix_test_half_encode(SEXP, SEXP);
QX_EXPORT SEXP quorix_test_half_encode_bits(SEXP, SEXP);
QX_EXPORT SEXP quorix_test_fits(SEXP, SEXP);
QX_EXPORT SEXP quorix_test_endian(SEXP, SEXP);
QX_EXPORT SEXP quorix_test_utf8_exhaustive(void);
QX_EXPORT SEXP quorix_test_utf8_count(SEXP);
QX_EXPORT SEXP quorix_test_hex_encode(SEXP, SEXP, SEXP);
QX_EXPORT SEXP quorix_test_hex_decode(SEXP, SEXP);
QX_EXPORT SEXP quorix_test_base64_encode(SEXP, SEXP, SEXP);
QX_EXPORT SEXP quorix_test_base64_decode(SEXP, SEXP, SEXP);
QX_EXPORT SEXP quorix_test_base64_bounds(SEXP);
QX_EXPORT SEXP quorix_test_base64_limits(void);
QX_EXPORT SEXP quorix_test_encoded_len(SEXP, SEXP, SEXP);
QX_EXPORT SEXP quorix_test_parse_uuid(SEXP);
QX_EXPORT SEXP quorix_test_format_uuid(SEXP, SEXP, SEXP);
QX_EXPORT SEXP quorix_test_parse_datetime(SEXP, SEXP, SEXP);
QX_EXPORT SEXP quorix_test_format_datetime(SEXP, SEXP);
QX_EXPORT SEXP quorix_test_format_date(SEXP, SEXP);
QX_EXPORT SEXP quorix_test_civil_from_days(SEXP);
QX_EXPORT SEXP quorix_test_days_from_civil(SEXP, SEXP, SEXP);
QX_EXPORT SEXP quorix_test_year_info(SEXP);
QX_EXPORT SEXP quorix_test_calendar_walk(SEXP, SEXP, SEXP);
QX_EXPORT SEXP quorix_test_expanded_roundtrip(SEXP, SEXP, SEXP);
QX_EXPORT SEXP quorix_test_iso_week(SEXP);
QX_EXPORT SEXP quorix_test_days_from_iso_week(SEXP, SEXP, SEXP);
QX_EXPORT SEXP quorix_test_iso_weeks_in_year(SEXP);
QX_EXPORT SEXP quorix_test_iso_week_walk(SEXP, SEXP);
QX_EXPORT SEXP quorix_test_parse_num(SEXP, SEXP, SEXP, SEXP, SEXP);
QX_EXPORT SEXP quorix_test_parse_vs_strtod(SEXP);
QX_EXPORT SEXP quorix_test_write_i32(SEXP);
QX_EXPORT SEXP quorix_test_write_ints(void);
QX_EXPORT SEXP quorix_test_format_fixed(SEXP, SEXP, SEXP);
QX_EXPORT SEXP quorix_test_format_fixed_vec(SEXP, SEXP);
QX_EXPORT SEXP quorix_test_format_shortest(SEXP, SEXP, SEXP, SEXP);
QX_EXPORT SEXP quorix_test_format_f32_vec(SEXP, SEXP);
QX_EXPORT SEXP quorix_test_decimal_bits(SEXP);
QX_EXPORT SEXP quorix_test_to_f32(SEXP);
QX_EXPORT SEXP quorix_test_xxh3_vectors(SEXP, SEXP, SEXP);
QX_EXPORT SEXP quorix_test_xxh3_streaming(SEXP);
QX_EXPORT SEXP quorix_test_wide_op(SEXP, SEXP, SEXP);
QX_EXPORT SEXP quorix_test_wide_parse(SEXP, SEXP);
QX_EXPORT SEXP quorix_test_wide_to_f64(SEXP, SEXP);
QX_EXPORT SEXP quorix_test_wide_from_f64(SEXP, SEXP);
QX_EXPORT SEXP quorix_test_wide_random(SEXP);
QX_EXPORT SEXP quorix_test_wide_native(void);
QX_EXPORT SEXP quorix_test_wide_fallback_op(SEXP, SEXP, SEXP);
QX_EXPORT SEXP quorix_test_wide_fallback_parse(SEXP, SEXP);
QX_EXPORT SEXP quorix_test_wide_fallback_to_f64(SEXP, SEXP);
QX_EXPORT SEXP quorix_test_wide_fallback_from_f64(SEXP, SEXP);
QX_EXPORT SEXP quorix_test_wide_fallback_random(SEXP);
QX_EXPORT SEXP quorix_test_wide_fallback_native(void);

#endif

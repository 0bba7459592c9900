// Module initialisation: registers the .Call routine table, turns dynamic
// symbol lookup off and forces symbols, so R reaches the entry points only
// through the native-symbol objects that registration creates.
#include <R.h>
#include <Rinternals.h>
#include <R_ext/Rdynload.h>

#include "entry_points.h"

// The cast goes through void (*)(void), the generic function pointer type,
// because R stores every routine as a DL_FUNC whatever its arity.
#define QX_CALL(name, n) {#name, (DL_FUNC)(void (*)(void)) &name, n}

static const R_CallMethodDef quorix_routines[] = {
    QX_CALL(quorix_info,                        0),
    QX_CALL(quorix_utf8_valid,                  1),
    QX_CALL(quorix_encode,                      3),
    QX_CALL(quorix_decode,                      3),
    QX_CALL(quorix_parse_date,                  1),
    QX_CALL(quorix_parse_datetime,              1),
    QX_CALL(quorix_datetime_fields,             1),
    QX_CALL(quorix_format_datetime,             2),
    QX_CALL(quorix_format_date,                 1),
    QX_CALL(quorix_parse_double,                1),
    QX_CALL(quorix_parse_integer,               1),
    QX_CALL(quorix_format_double,               2),
    QX_CALL(quorix_hash,                        3),
    QX_CALL(quorix_test_status_string,          1),
    QX_CALL(quorix_test_parse_bool,             2),
    QX_CALL(quorix_test_equals,                 3),
    QX_CALL(quorix_test_trim,                   1),
    QX_CALL(quorix_test_half_decode,            2),
    QX_CALL(quorix_test_half_encode,            2),
    QX_CALL(quorix_test_half_encode_bits,       2),
    QX_CALL(quorix_test_fits,                   2),
    QX_CALL(quorix_test_endian,                 2),
    QX_CALL(quorix_test_utf8_exhaustive,        0),
    QX_CALL(quorix_test_utf8_count,             1),
    QX_CALL(quorix_test_hex_encode,             3),
    QX_CALL(quorix_test_hex_decode,             2),
    QX_CALL(quorix_test_base64_encode,          3),
    QX_CALL(quorix_test_base64_decode,          3),
    QX_CALL(quorix_test_base64_bounds,          1),
    QX_CALL(quorix_test_base64_limits,          0),
    QX_CALL(quorix_test_encoded_len,            3),
    QX_CALL(quorix_test_parse_uuid,             1),
    QX_CALL(quorix_test_format_uuid,            3),
    QX_CALL(quorix_test_parse_datetime,         3),
    QX_CALL(quorix_test_format_datetime,        2),
    QX_CALL(quorix_test_format_date,            2),
    QX_CALL(quorix_test_civil_from_days,        1),
    QX_CALL(quorix_test_days_from_civil,        3),
    QX_CALL(quorix_test_year_info,              1),
    QX_CALL(quorix_test_calendar_walk,          3),
    QX_CALL(quorix_test_expanded_roundtrip,     3),
    QX_CALL(quorix_test_iso_week,               1),
    QX_CALL(quorix_test_days_from_iso_week,     3),
    QX_CALL(quorix_test_iso_weeks_in_year,      1),
    QX_CALL(quorix_test_iso_week_walk,          2),
    QX_CALL(quorix_test_parse_num,              5),
    QX_CALL(quorix_test_parse_vs_strtod,        1),
    QX_CALL(quorix_test_write_i32,              1),
    QX_CALL(quorix_test_write_ints,             0),
    QX_CALL(quorix_test_format_fixed,           3),
    QX_CALL(quorix_test_format_fixed_vec,       2),
    QX_CALL(quorix_test_format_shortest,        4),
    QX_CALL(quorix_test_format_f32_vec,         2),
    QX_CALL(quorix_test_decimal_bits,           1),
    QX_CALL(quorix_test_to_f32,                 1),
    QX_CALL(quorix_test_xxh3_vectors,           3),
    QX_CALL(quorix_test_xxh3_streaming,         1),
    QX_CALL(quorix_test_wide_op,                3),
    QX_CALL(quorix_test_wide_parse,             2),
    QX_CALL(quorix_test_wide_to_f64,            2),
    QX_CALL(quorix_test_wide_from_f64,          2),
    QX_CALL(quorix_test_wide_random,            1),
    QX_CALL(quorix_test_wide_native,            0),
    QX_CALL(quorix_test_wide_fallback_op,       3),
    QX_CALL(quorix_test_wide_fallback_parse,    2),
    QX_CALL(quorix_test_wide_fallback_to_f64,   2),
    QX_CALL(quorix_test_wide_fallback_from_f64, 2),
    QX_CALL(quorix_test_wide_fallback_random,   1),
    QX_CALL(quorix_test_wide_fallback_native,   0),
    {NULL, NULL, 0}
};

QX_EXPORT void R_init_quorix(DllInfo *dll) {
    R_registerRoutines(dll, NULL, quorix_routines, NULL, NULL);
    R_useDynamicSymbols(dll, FALSE);
    R_forceSymbols(dll, TRUE);
}

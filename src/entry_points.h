// The module's exported functions: the 69 .Call entry points, and
// quorix_encoded_len, the one plain function shared by the user-facing and
// the diagnostic translation units. Everything else in the module has hidden
// visibility.
//
// QX_ROUTINES is the one list of the entry points, in routine-table order,
// each with its number of arguments: it expands here into the prototypes and
// in init.cpp into the registration table.
#ifndef QUORIX_ENTRY_POINTS_H
#define QUORIX_ENTRY_POINTS_H

#include <stddef.h>
#include <stdint.h>
#include <Rinternals.h>
#include <R_ext/Visibility.h>

// Both halves matter to a routine R has to reach. C linkage keeps the symbol unmangled, so its
// name in the shared library is exactly the name in the source, and attribute_visible, from R's
// Visibility.h, overrides a hidden default visibility where the compiler supports it. C linkage
// also rules out overloading: two declarations of one name with different parameter lists conflict
// instead of coexisting, so a C-linkage definition that sees this header cannot drift from its
// prototype unnoticed.
#define QX_EXPORT extern "C" attribute_visible

// X is the name of a macro taking (name, n), applied to every entry in turn. Nothing separates the
// entries, so X must supply its own semicolon or comma. Keep n a bare digit: the prototypes paste
// it onto a macro name, where an expression or a named constant would not be evaluated. To add a
// routine, add one entry and end each line but the last with a backslash; a // comment inside the
// list would swallow the entries after it, because the lines are spliced before comments are
// removed.
#define QX_ROUTINES(X)                                                                                                 \
    X(quorix_info, 0)                                                                                                  \
    X(quorix_utf8_valid, 1)                                                                                            \
    X(quorix_encode, 3)                                                                                                \
    X(quorix_decode, 3)                                                                                                \
    X(quorix_parse_date, 1)                                                                                            \
    X(quorix_parse_datetime, 1)                                                                                        \
    X(quorix_datetime_fields, 1)                                                                                       \
    X(quorix_format_datetime, 2)                                                                                       \
    X(quorix_format_date, 1)                                                                                           \
    X(quorix_parse_double, 1)                                                                                          \
    X(quorix_parse_integer, 1)                                                                                         \
    X(quorix_format_double, 2)                                                                                         \
    X(quorix_hash, 3)                                                                                                  \
    X(quorix_test_status_string, 1)                                                                                    \
    X(quorix_test_parse_bool, 2)                                                                                       \
    X(quorix_test_equals, 3)                                                                                           \
    X(quorix_test_trim, 1)                                                                                             \
    X(quorix_test_half_decode, 2)                                                                                      \
    X(quorix_test_half_encode, 2)                                                                                      \
    X(quorix_test_half_encode_bits, 2)                                                                                 \
    X(quorix_test_fits, 2)                                                                                             \
    X(quorix_test_endian, 2)                                                                                           \
    X(quorix_test_utf8_exhaustive, 0)                                                                                  \
    X(quorix_test_utf8_count, 1)                                                                                       \
    X(quorix_test_hex_encode, 3)                                                                                       \
    X(quorix_test_hex_decode, 2)                                                                                       \
    X(quorix_test_base64_encode, 3)                                                                                    \
    X(quorix_test_base64_decode, 3)                                                                                    \
    X(quorix_test_base64_bounds, 1)                                                                                    \
    X(quorix_test_base64_limits, 0)                                                                                    \
    X(quorix_test_encoded_len, 3)                                                                                      \
    X(quorix_test_parse_uuid, 1)                                                                                       \
    X(quorix_test_format_uuid, 3)                                                                                      \
    X(quorix_test_parse_datetime, 3)                                                                                   \
    X(quorix_test_format_datetime, 2)                                                                                  \
    X(quorix_test_format_date, 2)                                                                                      \
    X(quorix_test_civil_from_days, 1)                                                                                  \
    X(quorix_test_days_from_civil, 3)                                                                                  \
    X(quorix_test_year_info, 1)                                                                                        \
    X(quorix_test_calendar_walk, 3)                                                                                    \
    X(quorix_test_expanded_roundtrip, 3)                                                                               \
    X(quorix_test_iso_week, 1)                                                                                         \
    X(quorix_test_days_from_iso_week, 3)                                                                               \
    X(quorix_test_iso_weeks_in_year, 1)                                                                                \
    X(quorix_test_iso_week_walk, 2)                                                                                    \
    X(quorix_test_parse_num, 5)                                                                                        \
    X(quorix_test_parse_vs_strtod, 1)                                                                                  \
    X(quorix_test_write_i32, 1)                                                                                        \
    X(quorix_test_write_ints, 0)                                                                                       \
    X(quorix_test_format_fixed, 3)                                                                                     \
    X(quorix_test_format_fixed_vec, 2)                                                                                 \
    X(quorix_test_format_shortest, 4)                                                                                  \
    X(quorix_test_format_f32_vec, 2)                                                                                   \
    X(quorix_test_decimal_bits, 1)                                                                                     \
    X(quorix_test_to_f32, 1)                                                                                           \
    X(quorix_test_xxh3_vectors, 3)                                                                                     \
    X(quorix_test_xxh3_streaming, 1)                                                                                   \
    X(quorix_test_wide_op, 3)                                                                                          \
    X(quorix_test_wide_parse, 2)                                                                                       \
    X(quorix_test_wide_to_f64, 2)                                                                                      \
    X(quorix_test_wide_from_f64, 2)                                                                                    \
    X(quorix_test_wide_random, 1)                                                                                      \
    X(quorix_test_wide_native, 0)                                                                                      \
    X(quorix_test_wide_fallback_op, 3)                                                                                 \
    X(quorix_test_wide_fallback_parse, 2)                                                                              \
    X(quorix_test_wide_fallback_to_f64, 2)                                                                             \
    X(quorix_test_wide_fallback_from_f64, 2)                                                                           \
    X(quorix_test_wide_fallback_random, 1)                                                                             \
    X(quorix_test_wide_fallback_native, 0)

// The parameter list of an entry point of n arguments: n SEXPs.
#define QX_PARAMS_0 void
// These lists hold types without names, which is enough for a prototype; each definition names its
// own parameters. The digit that ends the macro name is the lookup key, matched against the second
// field of a QX_ROUTINES entry.
#define QX_PARAMS_1 SEXP
// The comma here does no harm to QX_DECLARE_ROUTINE: its arguments are already collected when this
// list is expanded, during the rescan of its result, so the comma separates parameters of the
// function and not arguments of the macro.
#define QX_PARAMS_2 SEXP, SEXP
// For example, the entry (quorix_encode, 3) selects this list, and its prototype takes three
// SEXPs.
#define QX_PARAMS_3 SEXP, SEXP, SEXP
// Only quorix_test_format_shortest uses this list at present.
#define QX_PARAMS_4 SEXP, SEXP, SEXP, SEXP
// Five is the largest count in the list, needed by quorix_test_parse_num. An entry with six
// arguments needs a QX_PARAMS_6 beside these; without it the pasted name stays an undeclared
// identifier and the header stops compiling, so a forgotten list cannot pass silently.
#define QX_PARAMS_5 SEXP, SEXP, SEXP, SEXP, SEXP

// The ## joins QX_PARAMS_ to the digit exactly as written in the entry, and the rescan then
// expands the joined name into the parameter list. So (quorix_hash, 3) gives QX_PARAMS_3 and ends
// as QX_EXPORT SEXP quorix_hash(SEXP, SEXP, SEXP); while a count of 0 gives (void). The semicolon
// belongs to the macro because the list has none between its entries.
#define QX_DECLARE_ROUTINE(name, n) QX_EXPORT SEXP name(QX_PARAMS_##n);
// Declares every routine in the list, with no semicolon of its own since each expansion ends in
// one. A definition that follows this header takes its C linkage and visibility from the prototype
// seen here. The helper macro is dropped right afterwards, but QX_ROUTINES stays defined so that
// an includer can expand it again with a macro of its own. An entry here only declares: if its
// function is never defined, compiling this header still succeeds, and the gap shows when
// something that refers to the function is linked or loaded.
QX_ROUTINES(QX_DECLARE_ROUTINE)
#undef QX_DECLARE_ROUTINE

// Exact length of the text encoding of n bytes (hexadecimal when base64 is 0,
// base64 with the given flags); raises an R error when that text would not fit
// in one R string.
QX_EXPORT size_t quorix_encoded_len(size_t n, int base64, int flags);

#endif

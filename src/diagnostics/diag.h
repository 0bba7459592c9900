// Helpers of the diagnostic entry points only: string and raw arguments,
// guarded buffers and the two result shapes built on them, the pseudo-random
// source of the cross-checks, and the plain text references the checks
// compare with.
#ifndef QUORIX_DIAG_H
#define QUORIX_DIAG_H

#include "binding.h"

// ---- arguments -----------------------------------------------------------

// The bytes of the first element of a diagnostic's character argument. NA is
// read as its two-character text "NA"; an empty or non-character vector is an
// R error naming the argument, so nothing is read outside the vector.
static inline qx_bytes qx_first_string(SEXP x, const char *arg) {
    if (TYPEOF(x) != STRSXP || XLENGTH(x) < 1) qx_abort_arg(arg, "a character vector of length at least 1");
    return qx_chars(STRING_ELT(x, 0));
}

// All bytes of a diagnostic's raw argument; anything else is an R error
// naming the argument.
static inline qx_bytes qx_raw_arg(SEXP x, const char *arg) {
    if (TYPEOF(x) != RAWSXP) qx_abort_arg(arg, "a raw vector");
    return qx_raw_bytes(x);
}

// Largest capacity a guarded-buffer diagnostic accepts: capacity plus the 8
// guard bytes must fit one raw vector of int length.
static constexpr double QX_MAX_GUARDED_CAPACITY = 2147483639.0;

// A guarded-buffer capacity read from a double option. Negative, NaN and
// too large capacities are an R error naming the argument; fractions truncate.
static inline size_t qx_capacity_arg(SEXP cap, const char *arg) {
    double v = Rf_asReal(cap);
    if (ISNAN(v) || v < 0 || v > QX_MAX_GUARDED_CAPACITY) qx_abort_arg(arg, "a number of bytes from 0 to 2147483639");
    return (size_t)v;
}

// ---- guarded buffers and result shapes -----------------------------------

// A transient buffer of cap + 8 bytes, all 0xA5, reclaimed by R when the call
// returns. The primitive under test gets only `cap`; the 8 guard bytes past it
// show any write beyond the capacity.
static inline uint8_t *qx_guarded_alloc(size_t cap) {
    uint8_t *buf = (uint8_t *)R_alloc(cap + 8, 1);
    memset(buf, 0xA5, cap + 8);
    return buf;
}

// A raw vector copy of `n` bytes.
static inline SEXP qx_make_raw(const uint8_t *bytes, size_t n) {
    SEXP out = Rf_allocVector(RAWSXP, (R_xlen_t)n);
    if (n) memcpy(RAW(out), bytes, n);
    return out;
}

// Length-and-buffer result: list(length as double, raw copy of cap + 8 bytes).
static inline SEXP qx_result_len_buf(size_t len, const uint8_t *buf, size_t cap) {
    SEXP out = PROTECT(Rf_allocVector(VECSXP, 2));
    SET_VECTOR_ELT(out, 0, Rf_ScalarReal(qx_u64_to_double(len)));
    SET_VECTOR_ELT(out, 1, qx_make_raw(buf, cap + 8));
    UNPROTECT(1);
    return out;
}

// Status-length-and-buffer result: list(status as integer, bytes written as
// double, raw copy of cap + 8 bytes).
static inline SEXP qx_result_status_len_buf(qx_status status, size_t written, const uint8_t *buf, size_t cap) {
    SEXP out = PROTECT(Rf_allocVector(VECSXP, 3));
    SET_VECTOR_ELT(out, 0, Rf_ScalarInteger(status));
    SET_VECTOR_ELT(out, 1, Rf_ScalarReal(qx_u64_to_double(written)));
    SET_VECTOR_ELT(out, 2, qx_make_raw(buf, cap + 8));
    UNPROTECT(1);
    return out;
}

// ---- cross-check helpers -------------------------------------------------

// xorshift64 (shifts 13, 7, 17): the pseudo-random source of the cross-checks.
static inline uint64_t qx_xorshift64(uint64_t *state) {
    uint64_t x = *state;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    *state = x;
    return x;
}
static constexpr uint64_t QX_XORSHIFT_SEED = 0x9e3779b97f4a7c15ull;

// Decimal text of a sign and a 64-bit magnitude ("-" then the digits, "0" for
// zero) at out, which holds at least 21 bytes. Plain repeated division, so it
// also serves as the reference for the fast integer writers. Returns the
// length; writes no NUL.
static inline size_t qx_diag_int_text(char *out, bool negative, uint64_t magnitude) {
    char reversed[20];
    size_t n = 0;
    do {
        reversed[n++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    size_t k = 0;
    if (negative) out[k++] = '-';
    while (n > 0) out[k++] = reversed[--n];
    return k;
}

// Reads the n bytes at s as a hexadecimal number, most significant digit
// first, into *out (n <= 16 keeps every digit; longer texts keep the last
// 16). With `strict`, only "0".."9" and "a".."f" are digits, and the first
// other byte makes it return false with *out untouched. Without it nothing
// is checked: a byte up to "9" counts c - "0", any other (c | 0x20) - "a" +
// 10, so "A".."F" read as "a".."f".
static inline bool qx_diag_read_hex(const char *s, size_t n, bool strict, uint64_t *out) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; i++) {
        const unsigned char c = (unsigned char)s[i];
        if (strict && !(qx_is_digit((char)c) || (c >= 'a' && c <= 'f'))) return false;
        const uint64_t digit = c <= '9' ? (uint64_t)c - '0' : (uint64_t)(c | 0x20) - 'a' + 10;
        v = v * 16 + digit;
    }
    *out = v;
    return true;
}

#endif

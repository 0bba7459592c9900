// Helpers shared by every entry point: the one layer that knows both R and the
// core. Elements become byte ranges, option values become plain integers, and
// the diagnostics' guarded buffers and result shapes are built here.
//
// R errors longjmp: every helper here holds only plain data, so any of them
// may raise an R error from any frame.
#ifndef QUORIX_BINDING_H
#define QUORIX_BINDING_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <R.h>
#include <Rinternals.h>

#include "entry_points.h"
#include "core/status.h"

// ---- byte ranges ---------------------------------------------------------

// A read-only byte range: the view every primitive takes.
struct qx_bytes {
    const uint8_t *ptr;
    size_t len;
};

// The stored bytes of a character element (never NA: callers test first),
// read as stored, whatever its encoding mark.
static inline qx_bytes qx_chars(SEXP elt) {
    return {(const uint8_t *)R_CHAR(elt), (size_t)LENGTH(elt)};
}

// ---- element loops over character vectors ------------------------------

// The elements of a large character vector lie scattered over R's heap, so a
// loop that reads them one after another mostly waits for memory. Element
// loops read the element array directly and ask for the string this many
// elements ahead: its header, its first bytes and the next cache line.
static constexpr R_xlen_t QX_PREFETCH_AHEAD = 24;

// The element array of x, or NULL when x is empty (it may then be of any type)
// or ALTREP (whose array may not exist): such elements are read one at a time
// with STRING_ELT, which also rejects a vector that is not character.
static inline const SEXP *qx_string_array(SEXP x) {
    return (XLENGTH(x) == 0 || ALTREP(x)) ? NULL : STRING_PTR_RO(x);
}

// Element i of x (of length n), through the array when there is one, and a
// prefetch of the element QX_PREFETCH_AHEAD places on. Forced inline: as an
// ordinary function GCC judges the prefetches free of effects and drops them.
__attribute__((always_inline)) static inline SEXP qx_string_at(SEXP x, const SEXP *elts,
                                                               R_xlen_t i, R_xlen_t n) {
    if (!elts) return STRING_ELT(x, i);
    if (i + QX_PREFETCH_AHEAD < n) {
        const char *node = (const char *)elts[i + QX_PREFETCH_AHEAD];
        __builtin_prefetch(node);
        __builtin_prefetch(node + 64);
    }
    return elts[i];
}

// All bytes of a raw vector.
static inline qx_bytes qx_raw_bytes(SEXP x) {
    return {RAW(x), (size_t)XLENGTH(x)};
}

// ---- argument errors -----------------------------------------------------

// Raises the R error "`arg` must be <what>"; does not return.
[[noreturn]] static inline void qx_abort_arg(const char *arg, const char *what) {
    Rf_error("`%s` must be %s", arg, what);
}

// The bytes of the first element of a diagnostic's character argument. NA is
// read as its two-character text "NA"; an empty or non-character vector is an
// R error naming the argument, so nothing is read outside the vector.
static inline qx_bytes qx_first_string(SEXP x, const char *arg) {
    if (TYPEOF(x) != STRSXP || XLENGTH(x) < 1) qx_abort_arg(arg, "a character vector of length at least 1");
    return qx_chars(STRING_ELT(x, 0));
}

// ---- numeric options -----------------------------------------------------

// A double converted to an unsigned 64-bit integer by truncation toward zero.
// Values that have no such conversion saturate: NaN and negatives give 0,
// 2^64 and above give the all-ones value.
static inline uint64_t qx_double_to_u64(double v) {
    if (!(v > 0)) return 0;
    if (v >= 18446744073709551616.0) return UINT64_MAX;
    return (uint64_t)v;
}

// An unsigned 64-bit length as a double: exact up to 2^53, rounded above, so
// the all-ones overflow marker reads as 2^64.
static inline double qx_u64_to_double(uint64_t v) { return (double)v; }

// Largest capacity a guarded-buffer diagnostic accepts: capacity plus the 8
// guard bytes must fit one raw vector of int length.
static constexpr double QX_MAX_GUARDED_CAPACITY = 2147483639.0;

// A guarded-buffer capacity read from a double option. Negative, NaN and
// too large capacities are an R error naming the argument; fractions truncate.
static inline size_t qx_capacity_arg(SEXP cap, const char *arg) {
    double v = Rf_asReal(cap);
    if (ISNAN(v) || v < 0 || v > QX_MAX_GUARDED_CAPACITY)
        qx_abort_arg(arg, "a number of bytes from 0 to 2147483639");
    return (size_t)v;
}

// ---- guarded buffers and diagnostic result shapes ------------------------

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
static inline SEXP qx_result_status_len_buf(qx_status status, size_t written,
                                            const uint8_t *buf, size_t cap) {
    SEXP out = PROTECT(Rf_allocVector(VECSXP, 3));
    SET_VECTOR_ELT(out, 0, Rf_ScalarInteger(status));
    SET_VECTOR_ELT(out, 1, Rf_ScalarReal(qx_u64_to_double(written)));
    SET_VECTOR_ELT(out, 2, qx_make_raw(buf, cap + 8));
    UNPROTECT(1);
    return out;
}

// ---- text results --------------------------------------------------------

// A character element marked UTF-8 (R's limit of 2^31 - 1 bytes is checked by
// the callers that can exceed it).
static inline SEXP qx_mkchar_utf8(const char *text, size_t n) {
    return Rf_mkCharLenCE(text, (int)n, CE_UTF8);
}

#endif

// Helpers shared by every entry point: the one layer that knows both R and the
// core. Elements become byte ranges, option values become plain integers, and
// every per-element entry point runs its loop through qx_each (by way of
// qx_each_string, qx_each_string_node, qx_each_text or qx_each_double), the
// single place where long loops poll for a user interrupt.
//
// R errors and interrupts longjmp: every helper here holds only plain data,
// so any of them may raise an R error from any frame, and a loop body must
// keep nothing with a destructor alive across the R calls it makes.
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
static inline qx_bytes qx_chars(SEXP elt) { return {(const uint8_t *)R_CHAR(elt), (size_t)LENGTH(elt)}; }

// All bytes of a raw vector.
static inline qx_bytes qx_raw_bytes(SEXP x) { return {RAW(x), (size_t)XLENGTH(x)}; }

// The most bytes one R string can hold.
static constexpr size_t QX_STRING_LIMIT = 2147483647;

// ---- user interrupts -----------------------------------------------------

// Element loops poll once every 2^16 elements: a poll costs about as much as
// formatting one number, so its share stays far below 1%, while even the
// slowest loop reaches the next poll within a few milliseconds.
static constexpr R_xlen_t QX_POLL_MASK = ((R_xlen_t)1 << 16) - 1;

// One byte range longer than this is worked through in pieces of about this
// size, with a poll after each (a few milliseconds of work at the speed of
// the hash, the encoders and UTF-8 validation).
static constexpr size_t QX_POLL_BYTES = (size_t)1 << 22;

// Lets R act on a pending Ctrl-C or an expired setTimeLimit(): R then
// longjmps out of the call, and the result under construction, protected
// only by this call's frame, is dropped whole.
static inline void qx_poll(void) { R_CheckUserInterrupt(); }

// ---- element loops -------------------------------------------------------

// The elements of a large character vector lie scattered over R's heap, so a
// loop that reads them one after another mostly waits for memory. Element
// loops read the element array directly and ask for the string this many
// elements ahead: its header, its first bytes and the next cache line.
static constexpr R_xlen_t QX_PREFETCH_AHEAD = 24;

// The element array of x, or NULL when x is empty, not a character vector,
// or an ALTREP vector that has no array (yet): such elements are read one at
// a time with STRING_ELT, which also raises R's own error for a vector that
// is not character. An ALTREP vector that already holds its elements in an
// array (a materialised or wrapped vector) gives that array.
static inline const SEXP *qx_string_array(SEXP x) {
    if (TYPEOF(x) != STRSXP || XLENGTH(x) == 0) return NULL;
    if (ALTREP(x)) return (const SEXP *)DATAPTR_OR_NULL(x);
    return STRING_PTR_RO(x);
}

// Whether every element node of x stays the same object for the whole call:
// true when x holds its elements in an array, which the protected x keeps
// alive. An ALTREP vector without one may make a fresh string at each
// access and keep none of them (lazy columns read from files do), so a node
// can be collected once its element is done and its address reused by
// another string: such nodes identify an element only while it is worked on.
static inline bool qx_string_nodes_stable(SEXP x) {
    return TYPEOF(x) == STRSXP && (XLENGTH(x) == 0 || qx_string_array(x) != NULL);
}

// Element i of x (of length n), through the array when there is one, and a
// prefetch of the element QX_PREFETCH_AHEAD places on. Forced inline: as an
// ordinary function GCC judges the prefetches free of effects and drops them.
__attribute__((always_inline)) static inline SEXP qx_string_at(SEXP x, const SEXP *elts, R_xlen_t i, R_xlen_t n) {
    if (!elts) return STRING_ELT(x, i);
    if (i + QX_PREFETCH_AHEAD < n) {
        const char *node = (const char *)elts[i + QX_PREFETCH_AHEAD];
        __builtin_prefetch(node);
        __builtin_prefetch(node + 64);
    }
    return elts[i];
}

// The one element loop. For i = begin .. end - 1 in order, `read(i)`
// fetches element i and returns whether it is missing; then `on_na(i)` or
// `on_value(i, value)` runs with the value `read` stored. Polls for a user
// interrupt before every 2^16th element (by position, so a loop run in
// stretches polls as often as one run whole). The bodies are small lambdas
// that capture plain pointers and values only. A loop that may finish early
// (a search) passes `done`, tested before each element; by default it is
// never true and compiles to nothing.
struct qx_never {
    bool operator()() const { return false; }
};

template <typename Value, typename Read, typename OnValue, typename OnNA, typename Done = qx_never>
__attribute__((always_inline)) static inline void qx_each_in(R_xlen_t begin, R_xlen_t end, Read read, OnValue on_value,
                                                             OnNA on_na, Done done = {}) {
    for (R_xlen_t i = begin; i < end; i++) {
        if (done()) return;
        if ((i & QX_POLL_MASK) == QX_POLL_MASK) qx_poll();
        Value value;
        if (read(i, &value))
            on_na(i);
        else
            on_value(i, value);
    }
}

template <typename Value, typename Read, typename OnValue, typename OnNA, typename Done = qx_never>
__attribute__((always_inline)) static inline void qx_each(R_xlen_t n, Read read, OnValue on_value, OnNA on_na,
                                                          Done done = {}) {
    qx_each_in<Value>(0, n, read, on_value, on_na, done);
}

// Elements begin .. end - 1 of the character vector x as their CHARSXPs
// (equal strings of one encoding share one); NA elements go to on_na. The
// node's bytes are left unread, for a caller that may not need them.
// Anything but a character vector reaches STRING_ELT, which raises R's
// error, unless the range is empty.
//
// Without an element array (see qx_string_array) the node STRING_ELT returns
// may be referenced by nothing but this loop, so it is protected while
// on_node runs: the body may allocate (a result string, a raw vector) and
// still read the element's bytes afterwards. Its identity beyond that is
// guaranteed only when qx_string_nodes_stable(x).
template <typename OnNode, typename OnNA, typename Done = qx_never>
__attribute__((always_inline)) static inline void qx_each_string_node_in(SEXP x, R_xlen_t begin, R_xlen_t end,
                                                                         OnNode on_node, OnNA on_na, Done done = {}) {
    const SEXP *elts = qx_string_array(x);
    if (!elts) {
        qx_each_in<SEXP>(
            begin, end,
            [x](R_xlen_t i, SEXP *elt) {
                *elt = STRING_ELT(x, i);
                return *elt == NA_STRING;
            },
            [&on_node](R_xlen_t i, SEXP elt) {
                PROTECT(elt);
                on_node(i, elt);
                UNPROTECT(1);
            },
            on_na, done);
        return;
    }
    const R_xlen_t n = XLENGTH(x);
    qx_each_in<SEXP>(
        begin, end,
        [x, elts, n](R_xlen_t i, SEXP *elt) {
            *elt = qx_string_at(x, elts, i, n);
            return *elt == NA_STRING;
        },
        on_node, on_na, done);
}

// Every element of x, as above.
template <typename OnNode, typename OnNA, typename Done = qx_never>
__attribute__((always_inline)) static inline void qx_each_string_node(SEXP x, OnNode on_node, OnNA on_na,
                                                                      Done done = {}) {
    qx_each_string_node_in(x, 0, XLENGTH(x), on_node, on_na, done);
}

// Each element of the character vector x as a byte range, as above.
template <typename OnText, typename OnNA>
__attribute__((always_inline)) static inline void qx_each_string(SEXP x, OnText on_text, OnNA on_na) {
    qx_each_string_node(
        x, [&on_text](R_xlen_t i, SEXP elt) { on_text(i, qx_chars(elt)); }, on_na);
}

// Number of results for an input that is either one raw vector (1) or a
// character vector (one per element).
static inline R_xlen_t qx_text_count(SEXP x) { return TYPEOF(x) == RAWSXP ? 1 : XLENGTH(x); }

// A raw vector as the single element 0, else the elements of a character
// vector as qx_each_string gives them.
template <typename OnText, typename OnNA>
__attribute__((always_inline)) static inline void qx_each_text(SEXP x, OnText on_text, OnNA on_na) {
    if (TYPEOF(x) == RAWSXP)
        on_text((R_xlen_t)0, qx_raw_bytes(x));
    else
        qx_each_string(x, on_text, on_na);
}

// Each element of the double vector x; R's NA (not other NaNs) goes to
// on_na. Anything but a double vector reaches REAL, which raises R's error.
template <typename OnValue, typename OnNA>
__attribute__((always_inline)) static inline void qx_each_double(SEXP x, OnValue on_value, OnNA on_na) {
    const double *v = REAL(x);
    qx_each<double>(
        XLENGTH(x),
        [v](R_xlen_t i, double *d) {
            *d = v[i];
            return (bool)R_IsNA(v[i]);
        },
        on_value, on_na);
}

// ---- argument errors and options -----------------------------------------

// Raises the R error "`arg` must be <what>"; does not return.
[[noreturn]] static inline void qx_abort_arg(const char *arg, const char *what) {
    Rf_error("`%s` must be %s", arg, what);
}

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

// ---- text results --------------------------------------------------------

// A character element marked UTF-8 (R's limit of QX_STRING_LIMIT bytes is
// checked by the callers that can exceed it).
static inline SEXP qx_mkchar_utf8(const char *text, size_t n) { return Rf_mkCharLenCE(text, (int)n, CE_UTF8); }

#endif

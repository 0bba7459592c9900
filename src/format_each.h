// The one skeleton of every formatter that returns one string per element:
// the result vector, the per-call memo of result strings (memo.h), the one
// element loop with its interrupt polls (binding.h), NA for NA, and the
// element's string made by the formatter's own writer. The specified entry
// points and the R layer's routines share it, so each formatter is only its
// per-element rule.
//
// Like every binding helper, it holds plain data only: a writer may raise an
// R error from any element.
#ifndef QUORIX_FORMAT_EACH_H
#define QUORIX_FORMAT_EACH_H

#include <stdint.h>

#include <R.h>
#include <Rinternals.h>

#include "binding.h"
#include "memo.h"

// Where one element's string goes: element i of the result, through the memo.
struct qx_format_slot {
    SEXP out;
    qx_memo *memo;
    R_xlen_t i;

    // The element is NA.
    void na() const { SET_STRING_ELT(out, i, NA_STRING); }

    // The element is the string `make()` returns (a CHARSXP), or the one
    // already made in this call for `key`, which must determine the string
    // entirely under the call's options.
    template <typename Make>
    __attribute__((always_inline)) void store(uint64_t key, Make make) const {
        qx_memo_store(memo, out, i, key, make);
    }
};

// A character vector of one string per element of the double vector x:
// NA for R's NA, else whatever `write(v, slot)` stores in the slot (it may
// decide on NA itself, or store a string by a key of its choosing).
template <typename Write>
__attribute__((always_inline)) static inline SEXP qx_format_doubles(SEXP x, Write write) {
    SEXP out = PROTECT(Rf_allocVector(STRSXP, XLENGTH(x)));
    qx_memo memo = qx_memo_make(XLENGTH(x));
    qx_memo *m = &memo;
    qx_each_double(
        x,
        [out, m, &write](R_xlen_t i, double v) {
            write(v, qx_format_slot{out, m, i});
        },
        [out](R_xlen_t i) { SET_STRING_ELT(out, i, NA_STRING); });
    UNPROTECT(1);
    return out;
}

// The common case: the string of v is `text(v)` (a CHARSXP), which depends
// on v's bits alone (0 and -0 may differ), so equal doubles share one.
template <typename Text>
__attribute__((always_inline)) static inline SEXP qx_format_doubles_by_bits(SEXP x, Text text) {
    return qx_format_doubles(x, [&text](double v, qx_format_slot slot) {
        slot.store(qx_memo_double_key(v), [&text, v] { return text(v); });
    });
}

// A character vector of one string per element of the character vector x:
// NA for NA, else `text(node)` (a CHARSXP) of the element's node, which
// equal elements share, so they share one string too. A vector whose nodes
// may not outlive their element (qx_string_nodes_stable) goes without the
// memo. Transient memory (R_alloc) that `text` uses is released after each
// element, so it never exceeds the memo and one element's text: the memo is
// made before the mark.
template <typename Text>
__attribute__((always_inline)) static inline SEXP qx_format_strings(SEXP x, Text text) {
    SEXP out = PROTECT(Rf_allocVector(STRSXP, XLENGTH(x)));
    qx_memo memo = qx_memo_make(XLENGTH(x));
    if (!qx_string_nodes_stable(x)) qx_memo_disable(&memo);
    qx_memo *m = &memo;
    const void *mark = vmaxget();
    qx_each_string_node(
        x,
        [out, m, mark, &text](R_xlen_t i, SEXP node) {
            qx_memo_store(m, out, i, qx_memo_node_key(node), [&text, node] { return text(node); });
            vmaxset(mark);
        },
        [out](R_xlen_t i) { SET_STRING_ELT(out, i, NA_STRING); });
    UNPROTECT(1);
    return out;
}

#endif

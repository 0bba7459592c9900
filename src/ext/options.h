// The arguments and options of the R layer's own routines. A routine is
// called as .External(routine, frame, <vectors>..., options): `frame` is the
// exported function's environment (for conditions.h), the vectors are the
// data, and `options` is one named list of every option the call uses (the
// resolved locale and the function's own arguments), read here by name.
// Enumerations travel as the strings the user wrote and are matched once,
// here, against the routine's table of choices, so no R table mirrors a C++
// enum.
//
// Every read checks the type and length it relies on. A value that breaks
// the routine's contract (the package's R code passed something else) is an
// internal error; an enumeration's unknown string is the user's, reported
// as an argument error naming the option, which is named as the argument.
#ifndef QUORIX_EXT_OPTIONS_H
#define QUORIX_EXT_OPTIONS_H

#include <stddef.h>
#include <string.h>

#include <R.h>
#include <Rinternals.h>

#include "ext/conditions.h"

// ---- the call ------------------------------------------------------------

// A .External call's frame and its n further arguments (into out[0 .. n-1]),
// from the pairlist (routine, frame, a1, ..., an). A count that differs is a
// fault of the package, raised before anything is read.
static inline SEXP qx_ext_call_args(SEXP args, SEXP *out, int n) {
    args = CDR(args);
    if (args == R_NilValue) Rf_error("Internal error in quorix: a native routine got no arguments.");
    SEXP frame = CAR(args);
    args = CDR(args);
    for (int k = 0; k < n; k++) {
        if (args == R_NilValue) qx_abort(frame, QX_ABORT_INTERNAL, "A native routine got %d arguments, not %d.", k, n);
        out[k] = CAR(args);
        args = CDR(args);
    }
    if (args != R_NilValue) qx_abort(frame, QX_ABORT_INTERNAL, "A native routine got more than %d arguments.", n);
    return frame;
}

// ---- arguments -----------------------------------------------------------

// Length any: the check takes every length.
static constexpr R_xlen_t QX_ANY_LENGTH = -1;

// x must be of `type` and, unless `length` is QX_ANY_LENGTH, of that length;
// `what` names it in the internal error otherwise.
static inline void qx_check_arg(SEXP frame, SEXP x, SEXPTYPE type, R_xlen_t length, const char *what) {
    if (TYPEOF(x) != (int)type)
        qx_abort(frame, QX_ABORT_INTERNAL, "`%s` must be of type %s, not %s.", what, Rf_type2char(type),
                 Rf_type2char(TYPEOF(x)));
    if (length != QX_ANY_LENGTH && XLENGTH(x) != length)
        qx_abort(frame, QX_ABORT_INTERNAL, "`%s` must have length %.0f, not %.0f.", what, (double)length,
                 (double)XLENGTH(x));
}

// ---- options by name -----------------------------------------------------

// The element `name` of the named list `options`; a list without it is a
// contract fault.
static inline SEXP qx_opt(SEXP frame, SEXP options, const char *name) {
    if (TYPEOF(options) != VECSXP) qx_abort(frame, QX_ABORT_INTERNAL, "The options must be a named list.");
    SEXP names = Rf_getAttrib(options, R_NamesSymbol);
    if (TYPEOF(names) == STRSXP) {
        const R_xlen_t n = XLENGTH(options);
        for (R_xlen_t k = 0; k < n; k++) {
            if (strcmp(R_CHAR(STRING_ELT(names, k)), name) == 0) return VECTOR_ELT(options, k);
        }
    }
    qx_abort(frame, QX_ABORT_INTERNAL, "The options lack `%s`.", name);
}

// TRUE or FALSE.
static inline bool qx_opt_flag(SEXP frame, SEXP options, const char *name) {
    SEXP v = qx_opt(frame, options, name);
    if (TYPEOF(v) != LGLSXP || XLENGTH(v) != 1 || LOGICAL(v)[0] == NA_LOGICAL)
        qx_abort(frame, QX_ABORT_INTERNAL, "Option `%s` must be TRUE or FALSE.", name);
    return LOGICAL(v)[0] != 0;
}

// One integer, not NA.
static inline int qx_opt_int(SEXP frame, SEXP options, const char *name) {
    SEXP v = qx_opt(frame, options, name);
    if (TYPEOF(v) != INTSXP || XLENGTH(v) != 1 || INTEGER(v)[0] == NA_INTEGER)
        qx_abort(frame, QX_ABORT_INTERNAL, "Option `%s` must be one integer.", name);
    return INTEGER(v)[0];
}

// One string, not NA: its element (CHARSXP), as stored.
static inline SEXP qx_opt_string(SEXP frame, SEXP options, const char *name) {
    SEXP v = qx_opt(frame, options, name);
    if (TYPEOF(v) != STRSXP || XLENGTH(v) != 1 || STRING_ELT(v, 0) == NA_STRING)
        qx_abort(frame, QX_ABORT_INTERNAL, "Option `%s` must be one string.", name);
    return STRING_ELT(v, 0);
}

// A character vector of any length.
static inline SEXP qx_opt_strings(SEXP frame, SEXP options, const char *name) {
    SEXP v = qx_opt(frame, options, name);
    if (TYPEOF(v) != STRSXP) qx_abort(frame, QX_ABORT_INTERNAL, "Option `%s` must be a character vector.", name);
    return v;
}

// NULL or one string: the string's element, or NULL (the C null pointer)
// for NULL.
static inline SEXP qx_opt_string_or_null(SEXP frame, SEXP options, const char *name) {
    SEXP v = qx_opt(frame, options, name);
    if (v == R_NilValue) return nullptr;
    return qx_opt_string(frame, options, name);
}

// ---- enumerations --------------------------------------------------------

// One spelling of an enumeration's value; a value may have several (clock's
// "shift-forward" beside "shift_forward").
struct qx_choice {
    const char *name;
    int value;
};

// The value of the string option `name` in `choices`. An unknown string is
// the user's argument error: "`name` must be one of "a", "b", not "x"."
// (every spelling listed once, in the table's order).
template <size_t N>
static inline int qx_opt_choice(SEXP frame, SEXP options, const char *name, const qx_choice (&choices)[N]) {
    const char *given = R_CHAR(qx_opt_string(frame, options, name));
    for (size_t k = 0; k < N; k++) {
        if (strcmp(given, choices[k].name) == 0) return choices[k].value;
    }
    char list[QX_ABORT_MESSAGE_MAX / 2];
    size_t used = 0;
    for (size_t k = 0; k < N && used < sizeof list; k++) {
        const int w = snprintf(list + used, sizeof list - used, "%s\"%s\"", k ? ", " : "", choices[k].name);
        if (w < 0) break;
        used += (size_t)w;
    }
    qx_abort(frame, QX_ABORT_ARG, "`%s` must be one of %s, not \"%.60s\".", name, list, given);
}

#endif

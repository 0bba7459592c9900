// Typed reading of text columns for the R layer's routines: the type codes
// its R functions pass, the options of one call, and one element loop per
// type through the parser rules of parse_rules.h. Shared by ext/parse.inc
// and ext/type_convert.inc.
#ifndef QUORIX_EXT_PARSE_TYPED_H
#define QUORIX_EXT_PARSE_TYPED_H

#include "ext/ext.h"
#include "parse_rules.h"

// The types the R layer reads text as, by the codes its R functions pass.
enum qx_text_type : int {
    QX_TYPE_LOGICAL = 1,
    QX_TYPE_INTEGER = 2,
    QX_TYPE_DOUBLE = 3,
    QX_TYPE_DATE = 4,
    QX_TYPE_DATETIME = 5,
    QX_TYPE_CHARACTER = 6,
    QX_TYPE_FIELDS = 7,
};

// The options of one call, read from the R arguments (checked by the R
// function): the `na` set, `trim` and the decimal mark.
struct qx_parse_options {
    qx_na_set na;
    qx_rules rules;
    char mark;
};

static inline void qx_parse_options_read(qx_parse_options *o, SEXP na, SEXP trim, SEXP mark) {
    o->na = qx_na_set_make(na);
    o->rules = {o->na.count > 0 ? &o->na : nullptr, Rf_asLogical(trim) == TRUE};
    o->mark = R_CHAR(STRING_ELT(mark, 0))[0];
}

// The R vector type that holds values of a type.
static inline SEXPTYPE qx_type_sexptype(int type) {
    switch (type) {
    case QX_TYPE_LOGICAL: return LGLSXP;
    case QX_TYPE_INTEGER: return INTSXP;
    default: return REALSXP;
    }
}

// One element's reading per type, each a single out-of-line function with
// the core parser flattened into it. The element loops exist in several
// variants (with or without an `na` set and trimming, guessing and forced
// reads), and with a copy of the parser in each the compiler would stop
// inlining it and call its scanner instead, which returns a large record
// through memory for every element.
__attribute__((noinline, flatten)) static inline bool qx_ext_read_double(const char *f, const char *l, char mark,
                                                                  double *out) {
    return qx_read_double(f, l, mark, out);
}

__attribute__((noinline, flatten)) static inline bool qx_ext_read_date(const char *f, const char *l, double *out) {
    return qx_read_date(f, l, QX_R_DATE_FLAGS, out);
}

__attribute__((noinline, flatten)) static inline bool qx_ext_read_datetime(const char *f, const char *l, double *out) {
    return qx_read_datetime(f, l, QX_R_DATE_FLAGS, out);
}

// Reads every element of x as `type` into `out`, one function per type.
static inline void qx_parse_logicals(SEXP x, const qx_parse_options *o, int *res,
                                                      qx_failures *failures) {
    qx_parse_elements(
        x, &o->rules, [res](R_xlen_t i, const char *f, const char *l) { return qx_read_logical(f, l, res + i); },
        [res](R_xlen_t i) { res[i] = NA_LOGICAL; }, failures);
}

static inline void qx_parse_integers(SEXP x, const qx_parse_options *o, int *res,
                                                      qx_failures *failures) {
    qx_parse_elements(
        x, &o->rules, [res](R_xlen_t i, const char *f, const char *l) { return qx_read_integer(f, l, res + i); },
        [res](R_xlen_t i) { res[i] = NA_INTEGER; }, failures);
}

static inline void qx_parse_doubles(SEXP x, const qx_parse_options *o, double *res,
                                                     qx_failures *failures) {
    const char mark = o->mark;
    qx_parse_elements(
        x, &o->rules,
        [res, mark](R_xlen_t i, const char *f, const char *l) { return qx_ext_read_double(f, l, mark, res + i); },
        [res](R_xlen_t i) { res[i] = NA_REAL; }, failures);
}

static inline void qx_parse_dates(SEXP x, const qx_parse_options *o, double *res,
                                                   qx_failures *failures) {
    qx_parse_elements(
        x, &o->rules,
        [res](R_xlen_t i, const char *f, const char *l) { return qx_ext_read_date(f, l, res + i); },
        [res](R_xlen_t i) { res[i] = NA_REAL; }, failures);
}

static inline void qx_parse_datetimes(SEXP x, const qx_parse_options *o, double *res,
                                                       qx_failures *failures) {
    qx_parse_elements(
        x, &o->rules,
        [res](R_xlen_t i, const char *f, const char *l) { return qx_ext_read_datetime(f, l, res + i); },
        [res](R_xlen_t i) { res[i] = NA_REAL; }, failures);
}

// Reads every element of x as `type` (logical to date-time) into `out`, a
// vector of qx_type_sexptype(type) as long as x; records failures in
// `failures` when it is not NULL.
static inline void qx_parse_typed(SEXP x, int type, const qx_parse_options *o, SEXP out,
                                  qx_failures *failures) {
    switch (type) {
    case QX_TYPE_LOGICAL: qx_parse_logicals(x, o, LOGICAL(out), failures); break;
    case QX_TYPE_INTEGER: qx_parse_integers(x, o, INTEGER(out), failures); break;
    case QX_TYPE_DOUBLE: qx_parse_doubles(x, o, REAL(out), failures); break;
    case QX_TYPE_DATE: qx_parse_dates(x, o, REAL(out), failures); break;
    default: qx_parse_datetimes(x, o, REAL(out), failures); break;
    }
}

// The class a value of `type` carries: Date, or POSIXct in UTC.
static inline void qx_set_type_class(SEXP out, int type) {
    if (type == QX_TYPE_DATE) {
        Rf_setAttrib(out, R_ClassSymbol, Rf_mkString("Date"));
    } else if (type == QX_TYPE_DATETIME) {
        SEXP cls = PROTECT(Rf_allocVector(STRSXP, 2));
        SET_STRING_ELT(cls, 0, Rf_mkChar("POSIXct"));
        SET_STRING_ELT(cls, 1, Rf_mkChar("POSIXt"));
        Rf_setAttrib(out, R_ClassSymbol, cls);
        Rf_setAttrib(out, Rf_install("tzone"), Rf_mkString("UTC"));
        UNPROTECT(1);
    }
}

// Attaches the failures' 1-based indices as the attribute "failed" (none
// when there are none); the R function takes it off and reports it.
static inline void qx_set_failed(SEXP out, const qx_failures *failures) {
    if (failures->count == 0) return;
    Rf_setAttrib(out, Rf_install("failed"), qx_failures_index(failures));
}

#endif

// Typed reading of text columns for the R layer's routines: the type codes
// its R functions pass, the options of one call, and one element loop per
// type through the parser rules of parse_rules.h. Shared by ext/parse.inc
// and ext/type_convert.inc.
#ifndef QUORIX_EXT_PARSE_TYPED_H
#define QUORIX_EXT_PARSE_TYPED_H

#include "ext/ext.h"
#include "parse_rules.h"
#include "core/number_marks.h"

// The types the R layer reads text as, by the codes its R functions pass.
enum qx_text_type : int {
    QX_TYPE_LOGICAL = 1,
    QX_TYPE_INTEGER = 2,
    QX_TYPE_DOUBLE = 3,
    QX_TYPE_DATE = 4,
    QX_TYPE_DATETIME = 5,
    QX_TYPE_CHARACTER = 6,
    QX_TYPE_FIELDS = 7,
    QX_TYPE_NUMBER = 8,    // the first number inside text (qx_parse_number())
    QX_TYPE_INTEGER64 = 9, // whole numbers as bit64's integer64
};

// The options of one call, read from the R arguments (checked by the R
// function): the `na` set, `trim`, the decimal mark and the grouping mark
// (len 0 for none).
struct qx_parse_options {
    qx_na_set na;
    qx_rules rules;
    char mark;
    qx_group_mark group;
    qx_group_mark number_group; // the grouping mark of numbers inside text
};

// The grouping mark of the R string `group`: "" or one character in UTF-8
// (the R function checks it and converts it to UTF-8).
static inline qx_group_mark qx_group_mark_read(SEXP group) {
    if (TYPEOF(group) != STRSXP || XLENGTH(group) != 1 || STRING_ELT(group, 0) == NA_STRING)
        Rf_error("internal error: a grouping mark must be one string");
    SEXP s = STRING_ELT(group, 0);
    qx_group_mark g;
    if (qx_group_mark_of(R_CHAR(s), (size_t)LENGTH(s), &g) != QX_OK)
        Rf_error("internal error: a grouping mark must be one character");
    return g;
}

static inline void qx_parse_options_read(qx_parse_options *o, SEXP na, SEXP trim, SEXP mark, SEXP group) {
    o->rules = qx_rules_read(&o->na, na, trim);
    o->mark = R_CHAR(STRING_ELT(mark, 0))[0];
    o->group = qx_group_mark_read(group);
    o->number_group = o->group;
}

// The R vector type that holds values of a type.
static inline SEXPTYPE qx_type_sexptype(int type) {
    switch (type) {
    case QX_TYPE_LOGICAL: return LGLSXP;
    case QX_TYPE_INTEGER: return INTSXP;
    default: return REALSXP;
    }
}

// One element's reading per type. The element loops exist in several
// variants (with or without an `na` set and trimming, the memo, guessing and
// forced reads); the date readers are each a single out-of-line function
// with the core parser flattened into it, since with a copy in each variant
// the compiler would stop inlining the parser and call it instead. The
// number scanner and the conversion's fast path always inline (see
// core/number_parse.h), so the double reader inlines into each loop, which
// measured faster than one shared out-of-line copy.
__attribute__((always_inline)) static inline bool qx_ext_read_double(const char *f, const char *l, char mark,
                                                                  double *out) {
    return qx_read_double(f, l, mark, out);
}

//
// Dates and date-times read "Inf" and "-Inf" too, after the parser has
// refused the text (what the R layer's writers write for infinities).
__attribute__((noinline, flatten)) static inline bool qx_ext_read_date(const char *f, const char *l, double *out) {
    return qx_read_date(f, l, QX_R_DATE_FLAGS, out) || qx_read_infinite_instant(f, l, out);
}

// A date in every form the date-time parser reads as a date part: the strict
// form, else a date alone in the looser forms of qx_read_iso_record (the
// basic form "20240131"): what qx_parse_date() and a column forced to dates
// read. Text that is no date pays for the second look, dates for the first
// only.
__attribute__((noinline, flatten)) static inline bool qx_ext_read_iso_date(const char *f, const char *l, double *out) {
    if (qx_ext_read_date(f, l, out)) return true;
    qx_datetime dt;
    qx_fraction_digits frac = {nullptr, nullptr};
    if (!qx_read_iso_record(f, l, &dt, &frac) || dt.has_time) return false;
    *out = (double)qx_days_from_civil_wide(dt.year, dt.month, dt.day);
    return true;
}

// The strict ISO-8601 form alone: what guessing takes for a date-time.
__attribute__((noinline, flatten)) static inline bool qx_ext_read_datetime(const char *f, const char *l, double *out) {
    return qx_read_datetime(f, l, QX_R_DATE_FLAGS, out) || qx_read_infinite_instant(f, l, out);
}

// Every ISO-8601 form qx_parse_datetime() reads: what a column forced to
// date-times reads.
__attribute__((noinline, flatten)) static inline bool qx_ext_read_iso_datetime(const char *f, const char *l, double *out) {
    return qx_read_iso_instant(f, l, out);
}

// ---- numbers with grouping marks and numbers inside text -------------------------

// Number texts without marks are this short or shorter almost always; longer
// ones are copied to memory that R releases when the element is done.
static constexpr size_t QX_UNGROUPED_STACK = 256;

// `read` over a copy of [f, l) without its grouping marks (see
// qx_ungroup_number); text without the mark's first byte is read in place.
// False when the marks are misplaced.
template <typename Read>
static inline bool qx_read_ungrouped(const char *f, const char *l, qx_group_mark group, Read read) {
    if (!memchr(f, group.bytes[0], (size_t)(l - f))) return read(f, l);
    char stack[QX_UNGROUPED_STACK];
    size_t n = 0;
    const qx_status s = qx_ungroup_number(f, l, group, stack, sizeof stack, &n);
    if (s == QX_OK) return read(stack, stack + n);
    if (s != QX_ERR_BUFFER) return false;
    const void *top = vmaxget();
    char *heap = R_alloc((size_t)(l - f), 1);
    const bool ok = qx_ungroup_number(f, l, group, heap, (size_t)(l - f), &n) == QX_OK && read(heap, heap + n);
    vmaxset(top);
    return ok;
}

// The whole of [f, l) read as `read` reads it, after taking out grouping
// marks placed by the rule of qx_ungroup_number.
__attribute__((noinline, flatten)) static inline bool qx_ext_read_double_grouped(const char *f, const char *l, char mark,
                                                                          qx_group_mark group, double *out) {
    return qx_read_ungrouped(f, l, group, [=](const char *a, const char *b) { return qx_read_double(a, b, mark, out); });
}

__attribute__((noinline)) static inline bool qx_ext_read_integer_grouped(const char *f, const char *l, qx_group_mark group, int *out) {
    return qx_read_ungrouped(f, l, group, [=](const char *a, const char *b) { return qx_read_integer(a, b, out); });
}

// bit64's integer64 NA: the most negative int64_t, which therefore fails.
static constexpr int64_t QX_INTEGER64_NA = INT64_MIN;

// An optional sign and decimal digits within -(2^63 - 1)..2^63 - 1.
static inline bool qx_read_integer64(const char *f, const char *l, int64_t *out) {
    int64_t v;
    const qx_parse_result r = qx_parse_i64(f, l, &v, QX_PARSE_ALLOW_PLUS, 10);
    if (r.status != QX_OK || r.ptr != l || v == QX_INTEGER64_NA) return false;
    *out = v;
    return true;
}

__attribute__((noinline)) static inline bool qx_ext_read_integer64(const char *f, const char *l, qx_group_mark group, int64_t *out) {
    if (!group.len) return qx_read_integer64(f, l, out);
    return qx_read_ungrouped(f, l, group, [=](const char *a, const char *b) { return qx_read_integer64(a, b, out); });
}

// The first number inside [f, l) (qx_find_number), correctly rounded by the
// same parser as a plain number: the span is read in place when it has no
// marks and its sign, if any, is a '-' right before it; otherwise it is
// copied without marks behind a '-'.
__attribute__((noinline, flatten)) static inline bool qx_ext_read_number(const char *f, const char *l, char mark,
                                                                  qx_group_mark group, double *out) {
    qx_number_span span;
    if (qx_find_number(f, l, mark, group, &span) != QX_OK) return false;
    const size_t len = (size_t)(span.last - span.first);
    const auto read = [=](const char *a, const char *b) {
        const qx_parse_result r = qx_parse_f64(a, b, out, 0, mark);
        return (r.status == QX_OK || r.status == QX_ERR_RANGE) && r.ptr == b;
    };
    if (!group.len || !memchr(span.first, group.bytes[0], len)) {
        if (!span.negative) return read(span.first, span.last);
        if (span.first[-1] == '-') return read(span.first - 1, span.last);
    }
    char stack[QX_UNGROUPED_STACK];
    size_t n = 0;
    qx_status s = qx_copy_found_number(&span, group, stack, sizeof stack, &n);
    if (s == QX_OK) return read(stack, stack + n);
    if (s != QX_ERR_BUFFER) return false;
    const void *top = vmaxget();
    char *heap = R_alloc(len + 1, 1);
    const bool ok = qx_copy_found_number(&span, group, heap, len + 1, &n) == QX_OK && read(heap, heap + n);
    vmaxset(top);
    return ok;
}

// Reads every element of x as `type` into `out`, one function per type.
static inline void qx_parse_logicals(SEXP x, const qx_parse_options *o, int *res,
                                                      qx_failures *failures) {
    qx_parse_elements(
        x, &o->rules, res, [res](R_xlen_t i, const char *f, const char *l) { return qx_read_logical(f, l, res + i); },
        [res](R_xlen_t i) { res[i] = NA_LOGICAL; }, failures);
}

static inline void qx_parse_integers(SEXP x, const qx_parse_options *o, int *res,
                                                      qx_failures *failures) {
    if (const qx_group_mark group = o->group; group.len) {
        qx_parse_elements(
            x, &o->rules, res,
            [res, group](R_xlen_t i, const char *f, const char *l) {
                return qx_ext_read_integer_grouped(f, l, group, res + i);
            },
            [res](R_xlen_t i) { res[i] = NA_INTEGER; }, failures);
        return;
    }
    qx_parse_elements(
        x, &o->rules, res, [res](R_xlen_t i, const char *f, const char *l) { return qx_read_integer(f, l, res + i); },
        [res](R_xlen_t i) { res[i] = NA_INTEGER; }, failures);
}

static inline void qx_parse_doubles(SEXP x, const qx_parse_options *o, double *res,
                                                     qx_failures *failures) {
    const char mark = o->mark;
    if (const qx_group_mark group = o->group; group.len) {
        qx_parse_elements(
            x, &o->rules, res,
            [res, mark, group](R_xlen_t i, const char *f, const char *l) {
                return qx_ext_read_double_grouped(f, l, mark, group, res + i);
            },
            [res](R_xlen_t i) { res[i] = NA_REAL; }, failures);
        return;
    }
    qx_parse_elements(
        x, &o->rules, res,
        [res, mark](R_xlen_t i, const char *f, const char *l) { return qx_ext_read_double(f, l, mark, res + i); },
        [res](R_xlen_t i) { res[i] = NA_REAL; }, failures);
}

static inline void qx_parse_dates(SEXP x, const qx_parse_options *o, double *res, qx_failures *failures,
                                  bool guessing) {
    if (guessing) {
        qx_parse_elements(
            x, &o->rules, res,
            [res](R_xlen_t i, const char *f, const char *l) { return qx_ext_read_date(f, l, res + i); },
            [res](R_xlen_t i) { res[i] = NA_REAL; }, failures);
        return;
    }
    qx_parse_elements(
        x, &o->rules, res,
        [res](R_xlen_t i, const char *f, const char *l) { return qx_ext_read_iso_date(f, l, res + i); },
        [res](R_xlen_t i) { res[i] = NA_REAL; }, failures);
}

// Date-times in UTC: every ISO-8601 form qx_parse_datetime() reads, or with
// `guessing` the strict form alone.
static inline void qx_parse_datetimes(SEXP x, const qx_parse_options *o, double *res, qx_failures *failures,
                                      bool guessing) {
    if (guessing) {
        qx_parse_elements(
            x, &o->rules, res,
            [res](R_xlen_t i, const char *f, const char *l) { return qx_ext_read_datetime(f, l, res + i); },
            [res](R_xlen_t i) { res[i] = NA_REAL; }, failures);
        return;
    }
    qx_parse_elements(
        x, &o->rules, res,
        [res](R_xlen_t i, const char *f, const char *l) { return qx_ext_read_iso_datetime(f, l, res + i); },
        [res](R_xlen_t i) { res[i] = NA_REAL; }, failures);
}

static inline void qx_parse_numbers(SEXP x, const qx_parse_options *o, double *res, qx_failures *failures) {
    const char mark = o->mark;
    const qx_group_mark group = o->number_group;
    qx_parse_elements(
        x, &o->rules, res,
        [res, mark, group](R_xlen_t i, const char *f, const char *l) {
            return qx_ext_read_number(f, l, mark, group, res + i);
        },
        [res](R_xlen_t i) { res[i] = NA_REAL; }, failures);
}

// Into the doubles of an integer64 vector: R's doubles are 8 aligned bytes.
static inline void qx_parse_integer64s(SEXP x, const qx_parse_options *o, int64_t *res, qx_failures *failures) {
    const qx_group_mark group = o->group;
    qx_parse_elements(
        x, &o->rules, res,
        [res, group](R_xlen_t i, const char *f, const char *l) { return qx_ext_read_integer64(f, l, group, res + i); },
        [res](R_xlen_t i) { res[i] = QX_INTEGER64_NA; }, failures);
}

// Reads every element of x as `type` (logical to date-time, number or
// integer64) into `out`, a
// vector of qx_type_sexptype(type) as long as x; records failures in
// `failures` when it is not NULL.
static inline void qx_parse_typed(SEXP x, int type, const qx_parse_options *o, SEXP out,
                                  qx_failures *failures) {
    switch (type) {
    case QX_TYPE_LOGICAL: qx_parse_logicals(x, o, LOGICAL(out), failures); break;
    case QX_TYPE_INTEGER: qx_parse_integers(x, o, INTEGER(out), failures); break;
    case QX_TYPE_DOUBLE: qx_parse_doubles(x, o, REAL(out), failures); break;
    case QX_TYPE_DATE: qx_parse_dates(x, o, REAL(out), failures, false); break;
    case QX_TYPE_NUMBER: qx_parse_numbers(x, o, REAL(out), failures); break;
    case QX_TYPE_INTEGER64: qx_parse_integer64s(x, o, (int64_t *)REAL(out), failures); break;
    default: qx_parse_datetimes(x, o, REAL(out), failures, false); break;
    }
}

// The class a value of `type` carries: Date, POSIXct in UTC, or integer64.
static inline void qx_set_type_class(SEXP out, int type) {
    if (type == QX_TYPE_INTEGER64) {
        Rf_setAttrib(out, R_ClassSymbol, Rf_mkString("integer64"));
    } else if (type == QX_TYPE_DATE) {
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

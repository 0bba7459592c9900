// Typed reading of text for the R layer's routines: the types its R
// functions name, the options of one call, the one table of which element
// reader reads a type under those options (qx_with_reader), and the loop
// that reads a vector with it through the parser rules of parse_rules.h.
// Shared by ext/parse.inc and ext/type_convert.inc.
#ifndef QUORIX_EXT_PARSE_TYPED_H
#define QUORIX_EXT_PARSE_TYPED_H

#include "ext/ext.h"
#include "parse_rules.h"
#include "core/number_marks.h"
#include "core/datetime_format.h"
#include "core/time_of_day.h"
#include "ext/tz.h"

// The types the R layer reads text as. The R functions name them by the
// strings of the choice tables below, matched once here.
enum qx_text_type : int {
    QX_TYPE_GUESS, // a column whose type is guessed (qx_type_convert())
    QX_TYPE_LOGICAL,
    QX_TYPE_INTEGER,
    QX_TYPE_DOUBLE,
    QX_TYPE_DATE,
    QX_TYPE_DATETIME,
    QX_TYPE_CHARACTER,
    QX_TYPE_FIELDS,    // the ten columns of qx_datetime_fields()
    QX_TYPE_NUMBER,    // the first number inside text (qx_parse_number())
    QX_TYPE_INTEGER64, // whole numbers as bit64's integer64
    QX_TYPE_TIME,      // times of day as hms: seconds since midnight
};

// The types of one vector's parse (option `type` of quorix_ext_parse).
static constexpr qx_choice QX_PARSE_TYPE_CHOICES[] = {
    {"logical", QX_TYPE_LOGICAL}, {"integer", QX_TYPE_INTEGER},     {"double", QX_TYPE_DOUBLE},
    {"date", QX_TYPE_DATE},       {"datetime", QX_TYPE_DATETIME},   {"fields", QX_TYPE_FIELDS},
    {"number", QX_TYPE_NUMBER},   {"integer64", QX_TYPE_INTEGER64}, {"time", QX_TYPE_TIME},
};

// The types of a table's columns (option `col_types` of
// quorix_ext_type_convert, one per column).
static constexpr qx_choice QX_COLUMN_TYPE_CHOICES[] = {
    {"guess", QX_TYPE_GUESS},       {"logical", QX_TYPE_LOGICAL},     {"integer", QX_TYPE_INTEGER},
    {"double", QX_TYPE_DOUBLE},     {"number", QX_TYPE_NUMBER},       {"date", QX_TYPE_DATE},
    {"datetime", QX_TYPE_DATETIME}, {"character", QX_TYPE_CHARACTER}, {"integer64", QX_TYPE_INTEGER64},
    {"time", QX_TYPE_TIME},
};

// The name of a type, as qx_col_types() shows it.
static inline const char *qx_type_name(int type) {
    for (const qx_choice &c : QX_COLUMN_TYPE_CHOICES)
        if (c.value == type) return c.name;
    for (const qx_choice &c : QX_PARSE_TYPE_CHOICES)
        if (c.value == type) return c.name;
    return "unknown";
}

// The options every typed read shares, read by name (see
// qx_parse_options_read): the `na` set and `trim`, the decimal mark and the
// grouping mark (len 0 for none), and the grouping mark of numbers inside
// text.
struct qx_parse_options {
    qx_na_set na;
    qx_rules rules;
    char mark;
    qx_group_mark group;
    qx_group_mark number_group;
};

// The grouping mark of the string option `name`: "" or one character in
// UTF-8 (the R function checks it and converts it to UTF-8).
static inline qx_group_mark qx_opt_group_mark(SEXP frame, SEXP options, const char *name) {
    SEXP s = qx_opt_string(frame, options, name);
    qx_group_mark g;
    if (qx_group_mark_of(R_CHAR(s), (size_t)LENGTH(s), &g) != QX_OK)
        qx_abort(frame, QX_ABORT_INTERNAL, "Option `%s` must be \"\" or one character.", name);
    return g;
}

// The parsers' rules from options `na` (a character vector) and `trim` (TRUE
// or FALSE); `set` as for qx_rules_make.
static inline qx_rules qx_opt_rules(SEXP frame, SEXP options, qx_na_set *set) {
    SEXP na = qx_opt_strings(frame, options, "na");
    return qx_rules_make(set, na, qx_opt_flag(frame, options, "trim"));
}

// Options `na` (a character vector), `trim` (TRUE or FALSE), `decimal_mark`
// (one character) and `grouping_mark`; the grouping mark of numbers inside
// text is `grouping_mark` too unless the caller sets it apart.
static inline void qx_parse_options_read(SEXP frame, SEXP options, qx_parse_options *o) {
    o->rules = qx_opt_rules(frame, options, &o->na);
    SEXP mark = qx_opt_string(frame, options, "decimal_mark");
    if (LENGTH(mark) != 1) qx_abort(frame, QX_ABORT_INTERNAL, "Option `decimal_mark` must be one character.");
    o->mark = R_CHAR(mark)[0];
    o->group = qx_opt_group_mark(frame, options, "grouping_mark");
    o->number_group = o->group;
}

// The R vector type that holds values of a type.
static inline SEXPTYPE qx_type_sexptype(int type) {
    switch (type) {
    case QX_TYPE_LOGICAL:
        return LGLSXP;
    case QX_TYPE_INTEGER:
        return INTSXP;
    default:
        return REALSXP;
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
    const int64_t days = qx_days_from_civil_wide(dt.year, dt.month, dt.day);
    if (!qx_day_in_range(days)) return false;
    *out = (double)days;
    return true;
}

// The strict ISO-8601 form alone: what guessing takes for a date-time.
__attribute__((noinline, flatten)) static inline bool qx_ext_read_datetime(const char *f, const char *l, double *out) {
    return qx_read_datetime(f, l, QX_R_DATE_FLAGS, out) || qx_read_infinite_instant(f, l, out);
}

// Every ISO-8601 form qx_parse_datetime() reads: what a column forced to
// date-times reads.
__attribute__((noinline, flatten)) static inline bool qx_ext_read_iso_datetime(const char *f, const char *l,
                                                                               double *out) {
    return qx_read_iso_instant(f, l, out);
}

// A time of day, "hh:mm[:ss[.fff]]" (qx_match_time_of_day): what guessing
// and a column forced to times read without a format.
__attribute__((noinline, flatten)) static inline bool qx_ext_read_time(const char *f, const char *l, double *out) {
    uint32_t seconds;
    qx_fraction_digits frac;
    if (qx_match_time_of_day(f, l, &seconds, &frac) != QX_OK) return false;
    *out = qx_time_of_day_value(seconds, frac);
    return true;
}

// A time of day in a time-of-day format (qx_match_time_format).
__attribute__((noinline, flatten)) static inline bool
qx_ext_read_time_in_format(const char *f, const char *l, const qx_compiled_format *format, double *out) {
    uint32_t seconds;
    qx_fraction_digits frac;
    if (qx_match_time_format(format, f, l, &seconds, &frac) != QX_OK) return false;
    *out = qx_time_of_day_value(seconds, frac);
    return true;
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
__attribute__((noinline, flatten)) static inline bool
qx_ext_read_double_grouped(const char *f, const char *l, char mark, qx_group_mark group, double *out) {
    return qx_read_ungrouped(f, l, group,
                             [=](const char *a, const char *b) { return qx_read_double(a, b, mark, out); });
}

__attribute__((noinline)) static inline bool qx_ext_read_integer_grouped(const char *f, const char *l,
                                                                         qx_group_mark group, int *out) {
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

__attribute__((noinline)) static inline bool qx_ext_read_integer64(const char *f, const char *l, qx_group_mark group,
                                                                   int64_t *out) {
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

// ---- dates and date-times in a format or a zone ---------------------------------

// The record of one element's text: under `format` (null for the ISO-8601
// forms of qx_read_iso_record).
static inline bool qx_read_record(const char *b, const char *e, const qx_compiled_format *format, qx_datetime *dt,
                                  qx_fraction_digits *frac) {
    *frac = {nullptr, nullptr};
    if (format) return qx_match_compiled_format(format, b, e, dt, frac) == QX_OK;
    return qx_read_iso_record(b, e, dt, frac);
}

// One element as an instant: its record, then the instant in the zone (null:
// UTC); in ISO-8601, an infinite instant as itself.
static inline qx_tz_parse_status qx_parse_in_zone(qx_tz *tz, const char *b, const char *e,
                                                  const qx_compiled_format *format, qx_tz_nonexistent gap,
                                                  qx_tz_ambiguous overlap, double *value) {
    qx_datetime dt;
    qx_fraction_digits frac;
    if (!qx_read_record(b, e, format, &dt, &frac))
        return !format && qx_read_infinite_instant(b, e, value) ? QX_TZ_PARSED : QX_TZ_UNREADABLE;
    return qx_instant_in_zone(tz, &dt, frac, gap, overlap, value);
}

// One element as a date: the day its record writes (the time, if any, and
// any offset are not applied: a date is the calendar day as written).
static inline bool qx_parse_date_record(const char *b, const char *e, const qx_compiled_format *format, double *value) {
    qx_datetime dt;
    qx_fraction_digits frac;
    if (!qx_read_record(b, e, format, &dt, &frac)) return false;
    const int64_t days = qx_days_from_civil_wide(dt.year, dt.month, dt.day);
    if (!qx_day_in_range(days)) return false;
    *value = (double)days;
    return true;
}

// The strict ISO-8601 form guessing takes, in zone `tz`: a wall time the zone
// skips (or a year outside its database) reads as NA, still a date-time of
// the column rather than a failure of the type (see qx_present_nas).
__attribute__((noinline, flatten)) static inline bool qx_ext_read_datetime_in_zone(const char *f, const char *l,
                                                                                   qx_tz *tz, double *out) {
    qx_datetime dt;
    qx_fraction_digits frac;
    if (!qx_read_datetime_record(f, l, QX_R_DATE_FLAGS, &dt, &frac)) return qx_read_infinite_instant(f, l, out);
    if (qx_instant_in_zone(tz, &dt, frac, QX_TZ_GAP_NA, QX_TZ_OVERLAP_EARLIEST, out) != QX_TZ_PARSED) *out = NA_REAL;
    return true;
}

// [f, end) compiled for `use` into *out, its steps in R_alloc memory (never
// more steps than the format has bytes).
static inline qx_status qx_compile_format_steps(const char *f, const char *end, qx_format_use use,
                                                qx_compiled_format *out) {
    const size_t len = (size_t)(end - f);
    qx_format_step *steps = (qx_format_step *)R_alloc(len + 1, sizeof(qx_format_step));
    return qx_compile_format_for(f, end, use, steps, len + 1, out);
}

// Raises the argument error for a directive of [f, end) that the format's
// use cannot take: one the directive list does not know, or %Z to read (a
// zone's abbreviation is written only). `what` says which directives the
// use takes. Returns when every directive is known.
static inline void qx_refuse_unknown_directive(SEXP frame, const char *arg, const char *f, const char *end,
                                               qx_format_use use, const char *what) {
    for (const char *p = f; p < end; p++) {
        if (*p != '%') continue;
        qx_directive d;
        if (!qx_take_directive(p, end, &d)) {
            const int n = p + 1 == end ? 1 : p[1] == 'O' && p + 2 < end ? 3 : 2;
            qx_abort(frame, QX_ABORT_ARG,
                     "`%s` must be a format of the directives %s; \"%.200s\" has the unknown %.*s.", arg, what, f, n,
                     p);
        }
        if (d.letter == 'Z' && use == QX_FORMAT_READ)
            qx_abort(frame, QX_ABORT_ARG,
                     "`%s` must be a format of the directives %s; \"%.200s\" has %%Z, a zone's abbreviation, which "
                     "is written but never read (read the offset with %%z).",
                     arg, what, f);
        p += d.len - 1;
    }
}

// The format given as the string element `format` (the user's argument
// `arg`) compiled for `use` into *out (see qx_compile_format_steps). The
// compiler is the judge of the directives: a format it refuses, or one for
// reading without a year, is the user's argument error, naming the first
// directive it refuses.
static inline const qx_compiled_format *qx_compile_format_use_arg(SEXP frame, SEXP format, const char *arg,
                                                                  qx_format_use use, qx_compiled_format *out) {
    const char *f = R_CHAR(format), *end = f + LENGTH(format);
    if (qx_compile_format_steps(f, end, use, out) == QX_OK && (use == QX_FORMAT_WRITE || out->has_year)) return out;
    const char *what =
        use == QX_FORMAT_READ ? "the date-time parser reads, with a year (%Y or %y)" : "the date-time writer writes";
    qx_refuse_unknown_directive(frame, arg, f, end, use, what);
    qx_abort(frame, QX_ABORT_ARG, "`%s` must be a format of the directives %s; \"%.200s\" has no year.", arg, what, f);
}

// The format to read text in (see qx_compile_format_use_arg).
static inline const qx_compiled_format *qx_compile_format_arg(SEXP frame, SEXP format, const char *arg,
                                                              qx_compiled_format *out) {
    return qx_compile_format_use_arg(frame, format, arg, QX_FORMAT_READ, out);
}

// The format to write text in (see qx_compile_format_use_arg).
static inline const qx_compiled_format *qx_compile_output_format_arg(SEXP frame, SEXP format, const char *arg,
                                                                     qx_compiled_format *out) {
    return qx_compile_format_use_arg(frame, format, arg, QX_FORMAT_WRITE, out);
}

// A time-of-day format given as the string element `format` (the user's
// argument `arg`), compiled to read as qx_compile_format_arg compiles a
// date-time format; the compiler's flags say whether it reads a time alone
// (see qx_is_time_format), else it is the user's argument error.
static inline const qx_compiled_format *qx_compile_time_format_arg(SEXP frame, SEXP format, const char *arg,
                                                                   qx_compiled_format *out) {
    const char *f = R_CHAR(format), *end = f + LENGTH(format);
    if (qx_compile_format_steps(f, end, QX_FORMAT_READ, out) == QX_OK && qx_is_time_format(out)) return out;
    const char *what = "%H %I %p %M %S %OS";
    qx_refuse_unknown_directive(frame, arg, f, end, QX_FORMAT_READ, what);
    qx_abort(frame, QX_ABORT_ARG,
             "`%s` must be a time-of-day format of the directives %s, with an hour, a minute or a second and no date "
             "or zone; \"%.200s\" is not.",
             arg, what, f);
}

// The names of option `name`: NULL for English, else a character vector of
// 3 x QX_NAME_COUNT strings in UTF-8, the names as written, then in lower
// case, then in upper case, each in the order of qx_date_names (the R layer
// makes them once per locale). The names point into the vector, which the
// caller keeps for the call. Returns the names to read and write with.
static inline const qx_date_names *qx_opt_date_names(SEXP frame, SEXP options, const char *name, qx_date_names *out) {
    SEXP v = qx_opt(frame, options, name);
    if (v == R_NilValue) return &QX_ENGLISH_NAMES;
    if (TYPEOF(v) != STRSXP || XLENGTH(v) != 3 * QX_NAME_COUNT)
        qx_abort(frame, QX_ABORT_INTERNAL, "Option `%s` must be NULL or %d strings.", name, 3 * QX_NAME_COUNT);
    qx_name *forms[3] = {out->written, out->lower, out->upper};
    for (int k = 0; k < 3 * QX_NAME_COUNT; k++) {
        SEXP e = STRING_ELT(v, k);
        if (e == NA_STRING) qx_abort(frame, QX_ABORT_INTERNAL, "Option `%s` must have no NA.", name);
        forms[k / QX_NAME_COUNT][k % QX_NAME_COUNT] = {R_CHAR(e), (uint32_t)LENGTH(e)};
    }
    return out;
}

// ---- the one table of typed readers ----------------------------------------------

// How the elements of one vector are read: its type and, for dates and
// date-times, which text: the strict ISO-8601 forms alone when guessing, else
// every form qx_parse_date() and qx_parse_datetime() read, or the text of a
// format; date-times without an offset are wall time in a zone. Times of day
// read "hh:mm[:ss[.fff]]", or the text of a time-of-day format.
struct qx_reader {
    int type;
    bool guessing;
    const qx_compiled_format *format; // null: ISO-8601 (times: hh:mm[:ss[.fff]])
    qx_tz *tz;                        // date-times: null for UTC
};

// The values of a type: what an element's reader stores, and its NA.
template <typename T>
struct qx_value_na;
template <>
struct qx_value_na<int> {
    static int value() { return NA_INTEGER; }
}; // NA_LOGICAL too
template <>
struct qx_value_na<double> {
    static double value() { return NA_REAL; }
};
template <>
struct qx_value_na<int64_t> {
    static int64_t value() { return QX_INTEGER64_NA; }
};

// The one table of which reader reads a type under the call's options,
// for parsing, guessing and forced conversion alike: calls
// visit(read, (T *)nullptr) with the element reader `read(first, last, T
// *out)` (true when it read the whole range and stored its value) and the
// type T of its values. A type without an element reader (guess,
// character, fields) is a fault of the caller.
template <typename Visit>
__attribute__((always_inline)) static inline void qx_with_reader(const qx_reader *r, const qx_parse_options *o,
                                                                 Visit visit) {
    const char mark = o->mark;
    const qx_group_mark group = o->group;
    const qx_compiled_format *format = r->format;
    qx_tz *tz = r->tz;
    switch (r->type) {
    case QX_TYPE_LOGICAL:
        visit([](const char *f, const char *l, int *out) { return qx_read_logical(f, l, out); }, (int *)nullptr);
        return;
    case QX_TYPE_INTEGER:
        if (group.len) {
            visit([group](const char *f, const char *l,
                          int *out) { return qx_ext_read_integer_grouped(f, l, group, out); },
                  (int *)nullptr);
        } else {
            visit([](const char *f, const char *l, int *out) { return qx_read_integer(f, l, out); }, (int *)nullptr);
        }
        return;
    case QX_TYPE_DOUBLE:
        if (group.len) {
            visit([mark, group](const char *f, const char *l,
                                double *out) { return qx_ext_read_double_grouped(f, l, mark, group, out); },
                  (double *)nullptr);
        } else {
            visit([mark](const char *f, const char *l, double *out) { return qx_ext_read_double(f, l, mark, out); },
                  (double *)nullptr);
        }
        return;
    case QX_TYPE_NUMBER: {
        const qx_group_mark number_group = o->number_group;
        visit([mark, number_group](const char *f, const char *l,
                                   double *out) { return qx_ext_read_number(f, l, mark, number_group, out); },
              (double *)nullptr);
        return;
    }
    case QX_TYPE_INTEGER64:
        visit([group](const char *f, const char *l, int64_t *out) { return qx_ext_read_integer64(f, l, group, out); },
              (int64_t *)nullptr);
        return;
    case QX_TYPE_DATE:
        if (format) {
            visit(
                [format](const char *f, const char *l, double *out) { return qx_parse_date_record(f, l, format, out); },
                (double *)nullptr);
        } else if (r->guessing) {
            visit([](const char *f, const char *l, double *out) { return qx_ext_read_date(f, l, out); },
                  (double *)nullptr);
        } else {
            visit([](const char *f, const char *l, double *out) { return qx_ext_read_iso_date(f, l, out); },
                  (double *)nullptr);
        }
        return;
    case QX_TYPE_DATETIME:
        // A wall time the zone skips or repeats follows the default
        // policies: NA (a failure, but for a guessed ISO-8601 column, whose
        // type it does not rule out) and the earlier instant.
        if (format || (tz && !r->guessing)) {
            visit(
                [tz, format](const char *f, const char *l, double *out) {
                    return qx_parse_in_zone(tz, f, l, format, QX_TZ_GAP_NA, QX_TZ_OVERLAP_EARLIEST, out) ==
                           QX_TZ_PARSED;
                },
                (double *)nullptr);
        } else if (tz) {
            visit(
                [tz](const char *f, const char *l, double *out) { return qx_ext_read_datetime_in_zone(f, l, tz, out); },
                (double *)nullptr);
        } else if (r->guessing) {
            visit([](const char *f, const char *l, double *out) { return qx_ext_read_datetime(f, l, out); },
                  (double *)nullptr);
        } else {
            visit([](const char *f, const char *l, double *out) { return qx_ext_read_iso_datetime(f, l, out); },
                  (double *)nullptr);
        }
        return;
    case QX_TYPE_TIME:
        if (format) {
            visit([format](const char *f, const char *l,
                           double *out) { return qx_ext_read_time_in_format(f, l, format, out); },
                  (double *)nullptr);
        } else {
            visit([](const char *f, const char *l, double *out) { return qx_ext_read_time(f, l, out); },
                  (double *)nullptr);
        }
        return;
    default:
        Rf_error("Internal error in quorix: type %d has no element reader.", r->type);
    }
}

// The values of `out` (of qx_type_sexptype(type)) as the reader's T: int for
// logical and integer vectors, double, or int64_t in the doubles of an
// integer64 vector (R's doubles are 8 aligned bytes).
template <typename T>
static inline T *qx_values_of(SEXP out) {
    if constexpr (std::is_same_v<T, int>)
        return TYPEOF(out) == LGLSXP ? LOGICAL(out) : INTEGER(out);
    else
        return (T *)REAL(out);
}

// Reads every element of x with reader `r` into `out`, a vector of
// qx_type_sexptype(r->type) as long as x, recording failures in `failures`
// when it is not NULL; `on_value(first, last)` sees the text of each element
// read (after the rules), in the same pass.
template <typename OnValue>
static inline void qx_parse_typed_seeing(SEXP x, const qx_reader *r, const qx_parse_options *o, SEXP out,
                                         qx_failures *failures, OnValue on_value) {
    qx_with_reader(r, o, [&](auto read, auto *type_tag) {
        using T = std::remove_pointer_t<decltype(type_tag)>;
        T *res = qx_values_of<T>(out);
        qx_parse_elements(
            x, &o->rules, res,
            [res, read, on_value](R_xlen_t i, const char *f, const char *l) {
                if (!read(f, l, res + i)) return false;
                on_value(f, l);
                return true;
            },
            [res](R_xlen_t i) { res[i] = qx_value_na<T>::value(); }, failures);
    });
}

static inline void qx_parse_typed(SEXP x, const qx_reader *r, const qx_parse_options *o, SEXP out,
                                  qx_failures *failures) {
    qx_parse_typed_seeing(x, r, o, out, failures, [](const char *, const char *) {});
}

// Whether the text [f, f + n) of a present element (neither NA nor an `na`
// text) reads with reader `r`, after trimming under the call's `trim`.
static inline bool qx_bytes_read_as(const char *f, size_t n, const qx_reader *r, const qx_parse_options *o) {
    bool ok = false;
    qx_with_reader(r, o, [&](auto read, auto *type_tag) {
        std::remove_pointer_t<decltype(type_tag)> v;
        const auto parse = [&](const char *a, const char *b) { return read(a, b, &v); };
        const qx_bytes b = {(const uint8_t *)f, n};
        ok = (o->rules.trim ? qx_apply_rules_bytes<false, true>(nullptr, b, parse)
                            : qx_apply_rules_bytes<false, false>(nullptr, b, parse)) == QX_ELEMENT_VALUE;
    });
    return ok;
}

// Whether element `at` of x (present: neither NA nor an `na` text) reads
// with reader `r`. The element is fetched anew and protected while read: a
// lazy vector may make a fresh string for each access; a latin1 element is
// read in its UTF-8 translation, as the rules read it.
static inline bool qx_element_reads_as(SEXP x, R_xlen_t at, const qx_reader *r, const qx_parse_options *o) {
    SEXP elt = PROTECT(STRING_ELT(x, at));
    const qx_rules bare = {nullptr, o->rules.trim};
    bool ok = false;
    qx_apply_rules(&bare, elt, [&](const char *f, const char *l) {
        ok = qx_bytes_read_as(f, (size_t)(l - f), r, o);
        return ok;
    });
    UNPROTECT(1);
    return ok;
}

// ---- results -----------------------------------------------------------------------

// The class a value of `type` carries: Date, integer64, hms (a difftime in
// seconds, as the hms package makes it), or POSIXct with the zone `tzone` (a
// string element; null for "UTC"). Every typed reader sets its date-times'
// class here.
static inline void qx_set_type_class(SEXP out, int type, SEXP tzone) {
    if (type == QX_TYPE_INTEGER64) {
        Rf_setAttrib(out, R_ClassSymbol, Rf_mkString("integer64"));
    } else if (type == QX_TYPE_DATE) {
        Rf_setAttrib(out, R_ClassSymbol, Rf_mkString("Date"));
    } else if (type == QX_TYPE_TIME) {
        SEXP cls = PROTECT(Rf_allocVector(STRSXP, 2));
        SET_STRING_ELT(cls, 0, Rf_mkChar("hms"));
        SET_STRING_ELT(cls, 1, Rf_mkChar("difftime"));
        SEXP units = PROTECT(Rf_mkString("secs"));
        Rf_setAttrib(out, Rf_install("units"), units);
        Rf_setAttrib(out, R_ClassSymbol, cls);
        UNPROTECT(2);
    } else if (type == QX_TYPE_DATETIME) {
        SEXP cls = PROTECT(Rf_allocVector(STRSXP, 2));
        SET_STRING_ELT(cls, 0, Rf_mkChar("POSIXct"));
        SET_STRING_ELT(cls, 1, Rf_mkChar("POSIXt"));
        Rf_setAttrib(out, R_ClassSymbol, cls);
        SEXP zone = PROTECT(tzone ? Rf_ScalarString(tzone) : Rf_mkString("UTC"));
        Rf_setAttrib(out, Rf_install("tzone"), zone);
        UNPROTECT(2);
    }
}

// The failures' 1-based indices, or NULL for none: how every typed reader
// returns them, beside its values.
static inline SEXP qx_failed_or_null(const qx_failures *failures) {
    return failures->count ? qx_failures_index(failures) : R_NilValue;
}

#endif

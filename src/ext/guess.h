// The one rule of guessing a column's type from its text, shared by the
// table converter (type_convert.inc) and the file reader (read_csv.inc): the
// order in which the types are tried, the choice of the next type that reads
// every element seen to fail so far, and the second look a column of whole
// numbers gets (leading zeros, values beyond 2^53).
#ifndef QUORIX_EXT_GUESS_H
#define QUORIX_EXT_GUESS_H

#include "ext/parse_typed.h"

// ---- the guess order ----------------------------------------------------------------

// The order in which guessing tries the types: a column takes the first
// that reads every present element. Integer only when the call guesses
// integers; dates and date-times first in the strict ISO-8601 forms, then in
// the locale's format of each, when it has one; times of day last. No text
// reads both as a time ("8:30", always with a colon and no date) and as any
// type before it, so their order decides nothing between them.
struct qx_guess_step {
    int type;
    bool formatted; // in the locale's format of the type
};
static constexpr qx_guess_step QX_GUESS_ORDER[] = {
    {QX_TYPE_LOGICAL, false},  {QX_TYPE_INTEGER, false}, {QX_TYPE_DOUBLE, false},  {QX_TYPE_DATE, false},
    {QX_TYPE_DATETIME, false}, {QX_TYPE_DATE, true},     {QX_TYPE_DATETIME, true}, {QX_TYPE_TIME, false},
};
static constexpr int QX_GUESS_STEPS = (int)(sizeof QX_GUESS_ORDER / sizeof QX_GUESS_ORDER[0]);

// The readers a call's guesses try, in the order of QX_GUESS_ORDER, the
// steps that do not apply left out.
struct qx_guesses {
    qx_reader candidate[QX_GUESS_STEPS];
    int count;
};

static inline qx_guesses qx_guesses_make(bool guess_integer, const qx_compiled_format *date_format,
                                         const qx_compiled_format *datetime_format, qx_tz *tz) {
    qx_guesses g = {{}, 0};
    for (const qx_guess_step &step : QX_GUESS_ORDER) {
        if (step.type == QX_TYPE_INTEGER && !guess_integer) continue;
        const qx_compiled_format *format = nullptr;
        if (step.formatted) {
            format = step.type == QX_TYPE_DATE ? date_format : datetime_format;
            if (!format) continue;
        }
        g.candidate[g.count++] = {step.type, true, format, step.type == QX_TYPE_DATETIME ? tz : nullptr};
    }
    return g;
}

// The first candidate after `after` (-1: from the start) under which
// `reads_all(reader)` holds (every witness of the caller reads), or -1 for
// none (the column is text).
template <typename ReadsAll>
static inline int qx_next_guess_where(const qx_guesses *g, int after, ReadsAll reads_all) {
    for (int k = after + 1; k < g->count; k++)
        if (reads_all(&g->candidate[k])) return k;
    return -1;
}

// ---- whole numbers: leading zeros and big IDs -------------------------------------

// What to do with a guessed column of whole numbers too large for a double
// to keep apart: the values of the option `big_integer`.
enum qx_big_integer : int { QX_BIG_INTEGER64, QX_BIG_DOUBLE, QX_BIG_CHARACTER };
static constexpr qx_choice QX_BIG_INTEGER_CHOICES[] = {
    {"integer64", QX_BIG_INTEGER64}, {"double", QX_BIG_DOUBLE}, {"character", QX_BIG_CHARACTER}};

// 2^53: every whole number up to it in magnitude is a distinct double.
static constexpr uint64_t QX_DOUBLE_EXACT_LIMIT = UINT64_C(1) << 53;

// What the elements of a column guessed as integer or double say about it.
struct qx_whole_scan {
    bool leading_zero;  // some element is a whole number written with a leading zero ("02134")
    bool all_whole;     // every present element is a whole number (sign and digits)
    bool beyond_double; // some whole number exceeds 2^53 in magnitude
    bool beyond_int64;  // some whole number is outside integer64's range
};

// Classifies one present element (its trimmed text, already read as a
// number): whole or not, leading zero, and its magnitude against the limits
// above. Once an element is not whole the column is an ordinary number
// column and later elements need no look.
static inline void qx_scan_whole(const char *f, const char *l, qx_group_mark group, qx_whole_scan *scan) {
    if (!scan->all_whole) return;
    const char *p = f;
    if (p < l && (*p == '-' || *p == '+')) p++;
    size_t digits = 0;
    for (const char *q = p; q < l; q++) {
        if (qx_marks_is_digit(*q))
            digits++;
        else if (qx_group_mark_at(q, l, group))
            q += group.len - 1;
        else {
            scan->all_whole = false;
            return;
        }
    }
    if (digits == 0) {
        scan->all_whole = false;
        return;
    }
    scan->leading_zero |= digits > 1 && *p == '0';
    // 2^53 has 16 digits: fewer digits are always exact.
    if (digits >= 16) {
        int64_t v = 0;
        if (!qx_ext_read_integer64(f, l, group, &v)) {
            // Well formed and all digits, so out of range (or -2^63, integer64's NA).
            scan->beyond_int64 = scan->beyond_double = true;
        } else if ((v < 0 ? 0 - (uint64_t)v : (uint64_t)v) > QX_DOUBLE_EXACT_LIMIT) {
            scan->beyond_double = true;
        }
    }
}

// The type a guessed column of `type` (its reader's) takes once all its
// values were seen: a column of whole numbers written with a leading zero
// anywhere (zip codes, IDs) is text; one with a value beyond 2^53 in
// magnitude, where different numbers would become equal doubles, follows
// `big`: integer64 (text when a value is beyond even that), double, or text.
// Any other column keeps its type.
static inline int qx_whole_number_verdict(int type, const qx_whole_scan *scan, int big) {
    if ((type != QX_TYPE_INTEGER && type != QX_TYPE_DOUBLE) || !scan->all_whole) return type;
    if (scan->leading_zero) return QX_TYPE_CHARACTER;
    if (scan->beyond_double && big != QX_BIG_DOUBLE)
        return big == QX_BIG_INTEGER64 && !scan->beyond_int64 ? QX_TYPE_INTEGER64 : QX_TYPE_CHARACTER;
    return type;
}

#endif

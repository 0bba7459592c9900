// Numbers written with grouping marks ("1,234,567.5") and numbers inside other
// text ("$12.50", "12%", "about 4,567.78 miles"): finding the number and
// copying it without its marks into a caller's buffer, so that the core's one
// correctly rounded parser (number_parse.h) reads the digits. Nothing here
// converts digits to a value. Depends on status.h only.
#ifndef QUORIX_CORE_NUMBER_MARKS_H
#define QUORIX_CORE_NUMBER_MARKS_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "status.h"

static inline bool qx_marks_is_digit(char c) { return c >= '0' && c <= '9'; }

// Copies the number text [first, last) into buf without its grouping marks.
// `group` is the grouping byte (never a digit, sign or the decimal mark;
// 0 for none). The marks are accepted only in the whole part (after an
// optional sign, before the decimal mark or exponent), each between two
// digits, splitting the whole part into a first group of one to three digits
// and then groups of exactly three: "1,234,567" and "12,345.5" qualify,
// "12,34", "1234,567", ",123" and "1,,234" do not (a decimal-comma text such
// as "12,34" is never read as twelve hundred). A whole part without marks is
// copied as it is, whatever its length. Bytes after the whole part are copied
// unchanged, so a misplaced mark there is left for the parser to refuse.
//
// Returns QX_OK and sets *len (<= last - first) when the text was copied;
// QX_ERR_INVALID when the marks break the rule above (nothing useful in buf);
// QX_ERR_BUFFER when cap < the copy's length (nothing written). cap == last -
// first always suffices.
[[nodiscard]] static inline qx_status qx_ungroup_number(const char *first, const char *last, char group, char *buf,
                                                        size_t cap, size_t *len) {
    const char *p = first;
    if (p < last && (*p == '-' || *p == '+')) p++;
    const char *whole = p;
    while (p < last && (qx_marks_is_digit(*p) || (group && *p == group))) p++;
    const char *whole_end = p;
    // Validate the whole part's marks: digits counted since the last mark.
    size_t marks = 0, run = 0;
    for (const char *q = whole; q < whole_end; q++) {
        if (*q != group || !group) {
            run++;
            continue;
        }
        // A mark: the run before it must be a full group (1-3 digits for the
        // first, exactly 3 after a mark), and a digit must follow it.
        if (marks == 0 ? (run == 0 || run > 3) : run != 3) return QX_ERR_INVALID;
        if (q + 1 >= whole_end || !qx_marks_is_digit(q[1])) return QX_ERR_INVALID;
        marks++;
        run = 0;
    }
    if (marks > 0 && run != 3) return QX_ERR_INVALID;
    const size_t n = (size_t)(last - first) - marks;
    if (n > cap) return QX_ERR_BUFFER;
    char *o = buf;
    for (const char *q = first; q < whole_end; q++)
        if (!(marks && *q == group)) *o++ = *q;
    if (last > whole_end) memcpy(o, whole_end, (size_t)(last - whole_end));
    *len = n;
    return QX_OK;
}

// Whether [p, last) starts with a currency sign: "$", or the UTF-8 of "£",
// "€", "¥" or "₹". Returns its length in bytes, 0 for none.
static inline size_t qx_currency_sign_len(const char *p, const char *last) {
    static const char *const signs[] = {"$", "\xC2\xA3", "\xE2\x82\xAC", "\xC2\xA5", "\xE2\x82\xB9"};
    for (const char *s : signs) {
        const size_t k = strlen(s);
        if ((size_t)(last - p) >= k && memcmp(p, s, k) == 0) return k;
    }
    return 0;
}

// The first number inside text, as qx_find_number reports it: [first, last)
// is the number (an optional '-', digits with grouping marks, an optional
// decimal mark and fraction, an optional exponent) with any currency sign
// between its '-' and its digits left out, so that `negative` says whether a
// '-' belongs to it.
struct qx_number_span {
    const char *first; // the first digit, or the decimal mark of ".5"
    const char *last;
    bool negative;
};

// Finds the first number in [first, last), the lenient reading of numbers in
// running text: whatever comes before and after the number is ignored. The
// number starts at the first digit, or at a decimal mark followed by a digit.
// It is negative when a '-' stands right before it, or right before one
// currency sign that stands right before it ("-$5"). Its whole part takes
// digits and grouping marks that are followed by a digit (`group`, 0 for
// none); then a decimal mark followed by a digit and the fraction digits;
// then an exponent, 'e' or 'E' with an optional sign and at least one digit.
// Anything after that is text.
//
// Returns QX_OK with *out set; QX_ERR_INVALID when the text holds no number,
// or when a '-' that does not belong to the number precedes it ("- 5",
// "-x5"): the sign of such text is unclear, so it is refused rather than
// read as positive. The span's grouping marks are not validated here:
// qx_ungroup_number does that.
[[nodiscard]] static inline qx_status qx_find_number(const char *first, const char *last, char decimal, char group,
                                                     qx_number_span *out) {
    const char *p = first;
    bool stray_minus = false;
    while (p < last) {
        if (qx_marks_is_digit(*p)) break;
        if (*p == decimal && p + 1 < last && qx_marks_is_digit(p[1])) break;
        stray_minus |= *p == '-';
        p++;
    }
    if (p == last) return QX_ERR_INVALID;
    // The sign: '-' right before, or before a currency sign right before.
    bool negative = false;
    if (p > first && p[-1] == '-') {
        negative = true;
    } else {
        for (const char *s = p - 1; s > first && p - s <= 3; s--) {
            if (s[-1] == '-' && qx_currency_sign_len(s, p) == (size_t)(p - s)) {
                negative = true;
                break;
            }
        }
    }
    // A '-' elsewhere before the number is stray; the one that belongs to it
    // was counted too, so count again up to that one.
    if (negative) {
        stray_minus = false;
        const char *sign = p - 1;
        while (*sign != '-') sign--;
        for (const char *q = first; q < sign; q++) stray_minus |= *q == '-';
    }
    if (stray_minus) return QX_ERR_INVALID;
    const char *start = p;
    while (p < last && (qx_marks_is_digit(*p) ||
                        (group && *p == group && p + 1 < last && qx_marks_is_digit(p[1]) && p > start)))
        p++;
    if (p < last && *p == decimal && p + 1 < last && qx_marks_is_digit(p[1])) {
        p++;
        while (p < last && qx_marks_is_digit(*p)) p++;
    }
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char *e = p + 1;
        if (e < last && (*e == '+' || *e == '-')) e++;
        if (e < last && qx_marks_is_digit(*e)) {
            while (e < last && qx_marks_is_digit(*e)) e++;
            p = e;
        }
    }
    *out = {start, p, negative};
    return QX_OK;
}

// Copies the number of `span` (found by qx_find_number in text written with
// the grouping byte `group`) into buf as plain number text: '-' when it is
// negative, then its digits without grouping marks. Returns as
// qx_ungroup_number: QX_OK with *len set, QX_ERR_INVALID when its marks break
// the grouping rule, QX_ERR_BUFFER when cap is too small (cap >= 1 + the
// span's length always suffices).
[[nodiscard]] static inline qx_status qx_copy_found_number(const qx_number_span *span, char group, char *buf,
                                                           size_t cap, size_t *len) {
    if (cap < (size_t)span->negative) return QX_ERR_BUFFER;
    if (span->negative) buf[0] = '-';
    size_t n = 0;
    const qx_status s = qx_ungroup_number(span->first, span->last, group, buf + span->negative,
                                          cap - span->negative, &n);
    if (s == QX_OK) *len = n + span->negative;
    return s;
}

#endif

// Numbers written with grouping marks ("1,234,567.5", "1 234 567,5") and
// numbers inside other text ("$12.50", "12%", "about 4,567.78 miles",
// "(1,234.50)"): finding the number and its sign and copying it without its
// marks into a caller's buffer, so that the core's one correctly rounded
// parser (number_parse.h) reads the digits. Nothing here converts digits to
// a value. Depends on status.h only.
#ifndef QUORIX_CORE_NUMBER_MARKS_H
#define QUORIX_CORE_NUMBER_MARKS_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "status.h"

static inline bool qx_marks_is_digit(char c) { return c >= '0' && c <= '9'; }

// ---- characters of up to four bytes ------------------------------------------------

// One character as the one to four bytes of its UTF-8 form; len 0 for none.
struct qx_char {
    char bytes[4];
    uint8_t len;
};

// Whether the character `c` (not none) starts at p, within [p, last). A byte
// loop rather than memcmp: the characters are short and mostly differ in
// their first byte, and the loop stays inline.
static inline bool qx_char_at(const char *p, const char *last, qx_char c) {
    if (!c.len || p >= last || *p != c.bytes[0] || (size_t)(last - p) < c.len) return false;
    for (size_t i = 1; i < c.len; i++)
        if (p[i] != c.bytes[i]) return false;
    return true;
}

// Whether the character `c` (not none) ends at p, within [first, p).
static inline bool qx_char_before(const char *first, const char *p, qx_char c) {
    if (!c.len || p <= first || p[-1] != c.bytes[c.len - 1] || (size_t)(p - first) < c.len) return false;
    for (size_t i = 0; i + 1 < c.len; i++)
        if (p[(ptrdiff_t)i - c.len] != c.bytes[i]) return false;
    return true;
}

// ---- grouping marks ------------------------------------------------------------

// A grouping mark: one character (the no-break spaces U+00A0 and U+202F and
// the apostrophe U+2019 of French and Swiss texts are two and three bytes);
// len 0 for none. The caller guarantees it is never a digit, a sign, a
// letter or the decimal mark, so no byte of a number's own text starts one.
using qx_group_mark = qx_char;

// The mark of the bytes [s, s + n): QX_OK with *out set for n <= 4 (n == 0:
// none), QX_ERR_INVALID (nothing written) for a longer text. Whether those
// bytes are one character is the caller's to check.
[[nodiscard]] static inline qx_status qx_group_mark_of(const char *s, size_t n, qx_group_mark *out) {
    if (n > sizeof out->bytes) return QX_ERR_INVALID;
    qx_group_mark g = {{0, 0, 0, 0}, (uint8_t)n};
    if (n) memcpy(g.bytes, s, n);
    *out = g;
    return QX_OK;
}

// Whether the mark `g` (not none) starts at p, within [p, last).
static inline bool qx_group_mark_at(const char *p, const char *last, qx_group_mark g) { return qx_char_at(p, last, g); }

// Copies the number text [first, last) into buf without its grouping marks.
// `group` is the grouping mark (len 0 for none). The marks are accepted only
// in the whole part (after an optional sign, before the decimal mark or
// exponent), each between two digits, splitting the whole part into a first
// group of one to three digits and then groups of exactly three:
// "1,234,567" and "12,345.5" qualify, "12,34", "1234,567", ",123" and
// "1,,234" do not (a decimal-comma text such as "12,34" is never read as
// twelve hundred). A whole part without marks is copied as it is, whatever
// its length. Bytes after the whole part are copied unchanged, so a
// misplaced mark there is left for the parser to refuse.
//
// Returns QX_OK and sets *len (<= last - first) when the text was copied;
// QX_ERR_INVALID when the marks break the rule above (nothing useful in buf);
// QX_ERR_BUFFER when cap < the copy's length (nothing written). cap == last -
// first always suffices.
// qx_ungroup_number for a mark of Len bytes (1 to 4), `mark` its bytes: the
// length a constant, so each loop compiles to what a one-byte mark needs.
template <size_t Len>
[[nodiscard]] static inline qx_status qx_ungroup_number_as(const char *first, const char *last, const char *mark,
                                                           char *buf, size_t cap, size_t *len) {
    const auto mark_at = [mark, last](const char *q) {
        return *q == mark[0] && (size_t)(last - q) >= Len && (Len == 1 || memcmp(q + 1, mark + 1, Len - 1) == 0);
    };
    const char *p = first;
    if (p < last && (*p == '-' || *p == '+')) p++;
    const char *whole = p;
    while (p < last) {
        if (qx_marks_is_digit(*p))
            p++;
        else if (mark_at(p))
            p += Len;
        else
            break;
    }
    const char *whole_end = p;
    // Validate the whole part's marks (its only non-digits): digits counted
    // since the last mark.
    size_t marks = 0, run = 0;
    for (const char *q = whole; q < whole_end;) {
        if (qx_marks_is_digit(*q)) {
            run++;
            q++;
            continue;
        }
        // A mark: the run before it must be a full group (1-3 digits for the
        // first, exactly 3 after a mark), and a digit must follow it.
        if (marks == 0 ? (run == 0 || run > 3) : run != 3) return QX_ERR_INVALID;
        q += Len;
        if (q >= whole_end || !qx_marks_is_digit(*q)) return QX_ERR_INVALID;
        marks++;
        run = 0;
    }
    if (marks > 0 && run != 3) return QX_ERR_INVALID;
    const size_t n = (size_t)(last - first) - marks * Len;
    if (n > cap) return QX_ERR_BUFFER;
    char *o = buf;
    for (const char *q = first; q < whole_end;) {
        if (q >= whole && !qx_marks_is_digit(*q)) {
            q += Len;
            continue;
        }
        *o++ = *q++;
    }
    if (last > whole_end) memcpy(o, whole_end, (size_t)(last - whole_end));
    *len = n;
    return QX_OK;
}

[[nodiscard]] static inline qx_status qx_ungroup_number(const char *first, const char *last, qx_group_mark group,
                                                        char *buf, size_t cap, size_t *len) {
    switch (group.len) {
    case 1:
        return qx_ungroup_number_as<1>(first, last, group.bytes, buf, cap, len);
    case 2:
        return qx_ungroup_number_as<2>(first, last, group.bytes, buf, cap, len);
    case 3:
        return qx_ungroup_number_as<3>(first, last, group.bytes, buf, cap, len);
    case 4:
        return qx_ungroup_number_as<4>(first, last, group.bytes, buf, cap, len);
    default:
        break;
    }
    // No mark: the text is copied as it is.
    const size_t n = (size_t)(last - first);
    if (n > cap) return QX_ERR_BUFFER;
    if (n) memcpy(buf, first, n);
    *len = n;
    return QX_OK;
}

// ---- signs and currency around a number ------------------------------------------

// The length of the first of `signs` that starts at p within [p, last), or 0.
// Each table below has one ASCII sign, first, and the rest are characters of
// two or more bytes, none of them ASCII: an ASCII byte other than the first
// sign's is answered at once.
template <size_t N>
static inline size_t qx_sign_at(const qx_char (&signs)[N], const char *p, const char *last) {
    if (p >= last) return 0;
    if (*p == signs[0].bytes[0]) return 1;
    if ((uint8_t)*p < 0x80) return 0;
    for (size_t k = 1; k < N; k++)
        if (qx_char_at(p, last, signs[k])) return signs[k].len;
    return 0;
}

// The length of the first of `signs` that ends at p within [first, p), or 0.
template <size_t N>
static inline size_t qx_sign_before(const qx_char (&signs)[N], const char *first, const char *p) {
    if (p <= first) return 0;
    if (p[-1] == signs[0].bytes[0]) return 1;
    if ((uint8_t)p[-1] < 0x80) return 0;
    for (size_t k = 1; k < N; k++)
        if (qx_char_before(first, p, signs[k])) return signs[k].len;
    return 0;
}

// Currency signs: "$" and the UTF-8 of "£", "€", "¥" and "₹".
static constexpr qx_char QX_CURRENCY_SIGNS[] = {{{'$'}, 1},
                                                {{'\xC2', '\xA3'}, 2},
                                                {{'\xE2', '\x82', '\xAC'}, 3},
                                                {{'\xC2', '\xA5'}, 2},
                                                {{'\xE2', '\x82', '\xB9'}, 3}};

// Minus signs: the hyphen-minus, the minus sign U+2212, and the characters
// Unicode folds to the hyphen-minus (the fullwidth U+FF0D of East Asian
// text and the small U+FE63).
static constexpr qx_char QX_MINUS_SIGNS[] = {
    {{'-'}, 1}, {{'\xE2', '\x88', '\x92'}, 3}, {{'\xEF', '\xBC', '\x8D'}, 3}, {{'\xEF', '\xB9', '\xA3'}, 3}};

// Dashes that stand for a minus in some texts and for a range or a pause in
// others: the hyphen, non-breaking hyphen, figure dash, en dash, em dash and
// horizontal bar (U+2010 to U+2015). A number's sign written with one is
// unclear, so it is never read as plus nor as minus.
static constexpr qx_char QX_DASHES[] = {{{'\xE2', '\x80', '\x90'}, 3}, {{'\xE2', '\x80', '\x91'}, 3},
                                        {{'\xE2', '\x80', '\x92'}, 3}, {{'\xE2', '\x80', '\x93'}, 3},
                                        {{'\xE2', '\x80', '\x94'}, 3}, {{'\xE2', '\x80', '\x95'}, 3}};

// The shape qx_sign_at and qx_sign_before rely on: one ASCII sign first,
// then characters of two or more bytes.
template <size_t N>
constexpr bool qx_signs_ascii_first(const qx_char (&signs)[N]) {
    if (signs[0].len != 1 || (uint8_t)signs[0].bytes[0] >= 0x80) return false;
    for (size_t k = 1; k < N; k++)
        if (signs[k].len < 2 || (uint8_t)signs[k].bytes[0] < 0x80) return false;
    return true;
}
static_assert(qx_signs_ascii_first(QX_CURRENCY_SIGNS) && qx_signs_ascii_first(QX_MINUS_SIGNS),
              "sign tables: one ASCII sign first");

// Whether [p, last) starts with a currency sign: its length in bytes, 0 for none.
static inline size_t qx_currency_sign_len(const char *p, const char *last) {
    return qx_sign_at(QX_CURRENCY_SIGNS, p, last);
}

// Whether [p, last) starts with a minus sign or a dash: its length, 0 for none.
static inline size_t qx_minus_or_dash_len(const char *p, const char *last) {
    const size_t k = qx_sign_at(QX_MINUS_SIGNS, p, last);
    if (k || p >= last || (uint8_t)*p < 0x80) return k;
    for (const qx_char &d : QX_DASHES)
        if (qx_char_at(p, last, d)) return d.len;
    return 0;
}

// ---- the first number inside text ------------------------------------------------

// The first number inside text, as qx_find_number reports it: [first, last)
// is the number's digits (digits with grouping marks, an optional decimal
// mark and fraction, an optional exponent) without its sign, and `negative`
// says whether it is negative.
struct qx_number_span {
    const char *first; // the first digit, or the decimal mark of ".5"
    const char *last;
    bool negative;
};

// Finds the first number in [first, last), the lenient reading of numbers in
// running text: whatever comes before and after the number is ignored, but
// never a sign. The number starts at the first digit, or at a decimal mark
// followed by a digit. Its whole part takes digits and grouping marks that
// are followed by a digit (`group`, len 0 for none); then a decimal mark
// followed by a digit and the fraction digits; then an exponent, 'e' or 'E'
// with an optional sign and at least one digit. Anything after that is text.
//
// Its sign: the number is negative when a minus sign (QX_MINUS_SIGNS)
// stands right before it, or right before one currency sign that stands
// right before it ("-$5", "$-5"); or when it is in accounting parentheses,
// a '(' right before it (or before a currency sign right before it) and a
// ')' right after it (or after one currency or percent sign right after
// it): "(5)", "($1,234.50)", "(12%)".
//
// Returns QX_OK with *out set; QX_ERR_INVALID when the text holds no number
// or when its sign is unclear, rather than read as positive:
//   1. a minus sign or dash before the number that is not its sign ("- 5",
//      "-x5", "--5"), or a dash (QX_DASHES) as its sign ("\u2013" "5");
//   2. a minus sign inside parentheses or before them ("(-5)", "-(5)"), and a
//      '(' before the number without its ')' ("(5");
//   3. a trailing minus sign or dash, right after the number and ending the
//      text or followed by white space ("5-", "5- EUR"); a minus followed by
//      anything else is text ("12-5" is 12, "3-month" is 3);
//   4. an exponent whose sign is a minus sign other than '-', or a dash.
// The span's grouping marks are not validated here: qx_ungroup_number does
// that.
[[nodiscard]] static inline qx_status qx_find_number(const char *first, const char *last, char decimal,
                                                     qx_group_mark group, qx_number_span *out) {
    const char *p = first;
    while (p < last) {
        if (qx_marks_is_digit(*p)) break;
        if (*p == decimal && p + 1 < last && qx_marks_is_digit(p[1])) break;
        p++;
    }
    if (p == last) return QX_ERR_INVALID;
    // The number's lead, read backwards from its first digit: at most one
    // each of a currency sign, a minus sign and an opening parenthesis, in
    // any order.
    const char *lead = p;
    bool currency = false, negative = false, open = false;
    for (;;) {
        size_t k;
        if (!currency && (k = qx_sign_before(QX_CURRENCY_SIGNS, first, lead))) {
            currency = true;
        } else if (!negative && (k = qx_sign_before(QX_MINUS_SIGNS, first, lead))) {
            negative = true;
        } else if (!open && lead > first && lead[-1] == '(') {
            open = true;
            k = 1;
        } else {
            break;
        }
        lead -= k;
    }
    if (open && negative) return QX_ERR_INVALID;
    // Any other minus sign or dash before the number makes its sign unclear.
    for (const char *q = first; q < lead; q++)
        if (qx_minus_or_dash_len(q, lead)) return QX_ERR_INVALID;
    const char *start = p;
    while (p < last) {
        if (qx_marks_is_digit(*p)) {
            p++;
            continue;
        }
        if (p == start || !qx_group_mark_at(p, last, group)) break;
        const char *next = p + group.len;
        if (next >= last || !qx_marks_is_digit(*next)) break;
        p = next;
    }
    if (p < last && *p == decimal && p + 1 < last && qx_marks_is_digit(p[1])) {
        p++;
        while (p < last && qx_marks_is_digit(*p)) p++;
    }
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char *e = p + 1;
        if (e < last && (*e == '+' || *e == '-')) e++;
        // An exponent's sign written as a Unicode minus or a dash: unclear.
        else if (qx_minus_or_dash_len(e, last))
            return QX_ERR_INVALID;
        if (e < last && qx_marks_is_digit(*e)) {
            while (e < last && qx_marks_is_digit(*e)) e++;
            p = e;
        }
    }
    // A minus or dash trailing the number, as some ledgers write negatives.
    if (const size_t k = qx_minus_or_dash_len(p, last)) {
        if (p + k == last || qx_is_space((uint8_t)p[k])) return QX_ERR_INVALID;
    }
    if (open) {
        const char *close = p;
        if (close < last && *close == '%')
            close++;
        else
            close += qx_currency_sign_len(close, last);
        if (close == last || *close != ')') return QX_ERR_INVALID;
        negative = true;
    }
    *out = {start, p, negative};
    return QX_OK;
}

// Copies the number of `span` (found by qx_find_number in text written with
// the grouping mark `group`) into buf as plain number text: '-' when it is
// negative, then its digits without grouping marks. Returns as
// qx_ungroup_number: QX_OK with *len set, QX_ERR_INVALID when its marks break
// the grouping rule, QX_ERR_BUFFER when cap is too small (cap >= 1 + the
// span's length always suffices).
[[nodiscard]] static inline qx_status qx_copy_found_number(const qx_number_span *span, qx_group_mark group, char *buf,
                                                           size_t cap, size_t *len) {
    if (cap < (size_t)span->negative) return QX_ERR_BUFFER;
    if (span->negative) buf[0] = '-';
    size_t n = 0;
    const qx_status s =
        qx_ungroup_number(span->first, span->last, group, buf + span->negative, cap - span->negative, &n);
    if (s == QX_OK) *len = n + span->negative;
    return s;
}

#endif

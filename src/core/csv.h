// The text of one CSV field: when a field must be quoted so that a reader
// gets its bytes back, and its quoted form (quotes around it, each quote
// inside doubled). Depends on nothing.
#ifndef QX_CORE_CSV_H
#define QX_CORE_CSV_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

// When text fields are quoted.
enum qx_csv_quote : int32_t {
    QX_CSV_QUOTE_NEEDED = 0, // only fields that would not read back otherwise
    QX_CSV_QUOTE_ALL = 1,    // every text field
    QX_CSV_QUOTE_NONE = 2,   // never (fields from QX_CSV_FIELD_STRUCTURE up are refused first)
};

// Whether the field p[0..n) must be quoted: it holds the delimiter, a double
// quote, a carriage return or a line feed, any of which a reader would take
// for structure. The delimiter is one byte other than those three.
[[nodiscard]] static inline bool qx_csv_needs_quotes(const uint8_t *p, size_t n, uint8_t delim) {
    for (size_t i = 0; i < n; i++) {
        const uint8_t c = p[i];
        // Bytes above '"' other than the delimiter are the common case.
        if (c > '"' && c != delim) continue;
        if (c == '"' || c == '\r' || c == '\n' || c == delim) return true;
    }
    return false;
}

// What a text field p[0..n) would become if written bare (unquoted), from the
// mildest to the worst; anything but QX_CSV_FIELD_PLAIN is quoted when quotes
// are written as needed. `na` is the text written for a missing value and
// `alone` says whether the field is the only one on its line.
//  - QX_CSV_FIELD_TRIMMED: it begins or ends with a space or tab, which
//    readers trim by default (and keep when asked not to).
//  - QX_CSV_FIELD_NA_WORD: it is "NA", a missing value for readers by default
//    (and text when told otherwise).
//  - QX_CSV_FIELD_STRUCTURE and above cannot read back bare under any reader
//    options: it holds the delimiter, a double quote, CR or LF
//    (qx_csv_needs_quotes); or it is the missing value's text; or it is empty
//    and alone, an empty line, which readers skip.
enum qx_csv_field : int32_t {
    QX_CSV_FIELD_PLAIN = 0,
    QX_CSV_FIELD_TRIMMED = 1,
    QX_CSV_FIELD_NA_WORD = 2,
    QX_CSV_FIELD_STRUCTURE = 3,
    QX_CSV_FIELD_IS_NA = 4,
    QX_CSV_FIELD_EMPTY_LINE = 5,
};

[[nodiscard]] static inline qx_csv_field qx_csv_classify(const uint8_t *p, size_t n, uint8_t delim, const char *na,
                                                         size_t na_len, bool alone) {
    if (qx_csv_needs_quotes(p, n, delim)) return QX_CSV_FIELD_STRUCTURE;
    if (n == na_len && (n == 0 || memcmp(p, na, n) == 0)) return QX_CSV_FIELD_IS_NA;
    if (n == 0) return alone ? QX_CSV_FIELD_EMPTY_LINE : QX_CSV_FIELD_PLAIN;
    if (n == 2 && p[0] == 'N' && p[1] == 'A') return QX_CSV_FIELD_NA_WORD;
    if (p[0] == ' ' || p[0] == '\t' || p[n - 1] == ' ' || p[n - 1] == '\t') return QX_CSV_FIELD_TRIMMED;
    return QX_CSV_FIELD_PLAIN;
}

// Writes p[0..n) with every double quote doubled (the inside of a quoted
// field, without the surrounding quotes) to dst when it fits. Returns the
// length L of that text, n plus the number of quotes. When cap < L nothing is
// written; otherwise exactly L bytes are. Pieces of a field escape
// independently: the escape of a concatenation is the concatenation of the
// escapes, so a long field may be written a slice at a time.
[[nodiscard]] static inline size_t qx_csv_escape(char *dst, size_t cap, const uint8_t *p, size_t n) {
    size_t quotes = 0;
    for (const uint8_t *q = p, *end = p + n; (q = (const uint8_t *)memchr(q, '"', (size_t)(end - q))); q++) quotes++;
    const size_t len = n + quotes;
    if (cap < len) return len;
    if (quotes == 0) {
        if (n) memcpy(dst, p, n);
        return len;
    }
    char *out = dst;
    const uint8_t *end = p + n;
    while (p < end) {
        const uint8_t *q = (const uint8_t *)memchr(p, '"', (size_t)(end - p));
        const size_t run = q ? (size_t)(q - p) + 1 : (size_t)(end - p);
        memcpy(out, p, run);
        out += run;
        if (q) *out++ = '"';
        p += run;
    }
    return len;
}

#endif

// Reading CSV text: the tokenizer that walks the records and fields of a
// byte buffer, the undoing of a quoted field's doubled quotes, and the
// sniffer that picks a file's delimiter. Depends on nothing.
//
// The dialect: fields are separated by one delimiter byte; a record ends at
// LF, CRLF or a lone CR. A field that begins with the quote byte is quoted:
// it runs to the next quote not doubled, and may hold delimiters, CR, LF and
// doubled quotes. Text after a closing quote up to the delimiter is kept as
// part of the field (a lenient reading of a broken field, never an error). A
// quote anywhere else is an ordinary byte. With a comment byte, a line that
// begins with it is a comment, and outside quotes it ends the record: the
// rest of its line is dropped.
#ifndef QX_CORE_CSV_READ_H
#define QX_CORE_CSV_READ_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The byte classes the tokenizer stops at outside quotes.
enum : uint8_t {
    QX_CSV_PLAIN = 0,
    QX_CSV_DELIM = 1,
    QX_CSV_LF = 2,
    QX_CSV_CR = 3,
    QX_CSV_COMMENT = 4,
};

struct qx_csv_dialect {
    uint8_t delim;
    uint8_t quote; // meaningful when has_quote
    uint8_t comment;
    bool has_quote;
    bool has_comment;
    uint8_t cls[256]; // class of each byte outside quotes
};

// The dialect of a delimiter, a quote byte (has_quote false: no quoting) and
// a comment byte (has_comment false: none). The delimiter must differ from
// CR, LF, the quote and the comment byte (the caller checks).
static inline qx_csv_dialect qx_csv_dialect_make(uint8_t delim, bool has_quote, uint8_t quote, bool has_comment,
                                                 uint8_t comment) {
    qx_csv_dialect d;
    d.delim = delim;
    d.quote = quote;
    d.comment = comment;
    d.has_quote = has_quote;
    d.has_comment = has_comment;
    memset(d.cls, QX_CSV_PLAIN, sizeof d.cls);
    if (has_comment) d.cls[comment] = QX_CSV_COMMENT;
    d.cls[delim] = QX_CSV_DELIM;
    d.cls[(uint8_t)'\n'] = QX_CSV_LF;
    d.cls[(uint8_t)'\r'] = QX_CSV_CR;
    return d;
}

// A field of a record: its bytes [p, p + n) as they stand in the buffer,
// without the quotes around a quoted field. QX_CSV_ESCAPED: the bytes hold
// quotes to undo (doubled quotes, or the closing quote before text that
// followed it); QX_CSV_ABSENT marks a field a short record lacks (set by
// callers, never by the tokenizer).
enum : uint32_t { QX_CSV_QUOTED = 1, QX_CSV_ESCAPED = 2, QX_CSV_ABSENT = 4 };

struct qx_csv_field {
    const char *p;
    size_t n;
    uint32_t flags;
};

enum qx_csv_status : int {
    QX_CSV_RECORD,       // a record of one or more fields
    QX_CSV_BLANK,        // an empty line
    QX_CSV_COMMENT_LINE, // a line that begins with the comment byte
    QX_CSV_END,          // no bytes left
    QX_CSV_UNTERMINATED, // a quoted field the buffer ends inside
};

// What one call of qx_csv_read_record found.
struct qx_csv_record {
    size_t fields; // fields of the record, also those past the capacity
    size_t lines;  // line ends consumed, those inside quotes included
};

// The first byte of [p, end) that ends an unquoted field (the delimiter, CR,
// LF or the comment byte), or `end`. Sixteen bytes at a time where SSE2 is
// there: fields are short, but most fit one block with their delimiter.
static inline const char *qx_csv_field_end(const qx_csv_dialect *d, const char *p, const char *end) {
#if defined(__SSE2__)
    const __m128i delim = _mm_set1_epi8((char)d->delim), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'),
                  comment = _mm_set1_epi8((char)(d->has_comment ? d->comment : d->delim));
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128((const __m128i *)p);
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, delim), _mm_cmpeq_epi8(v, comment)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        const unsigned mask = (unsigned)_mm_movemask_epi8(hit);
        if (mask) return p + __builtin_ctz(mask);
        p += 16;
    }
#endif
    while (p < end && d->cls[(uint8_t)*p] == QX_CSV_PLAIN) p++;
    return p;
}

// The record at p (the start of a line) of the buffer ending at `end`.
// Stores its first min(fields, cap) fields in out[] (out may be null when cap
// is 0) and sets *next to the start of the following line (or `end`).
// Returns:
//  1. QX_CSV_RECORD with rec->fields >= 1;
//  2. QX_CSV_BLANK or QX_CSV_COMMENT_LINE for a line without fields (no
//     field stored);
//  3. QX_CSV_END when p == end;
//  4. QX_CSV_UNTERMINATED when a quoted field runs to `end`: *next is
//     `end`, rec->lines counts the line ends inside it, and that field is
//     stored too, as far as `end`.
// Reads only [p, end).
static inline qx_csv_status qx_csv_read_record(const qx_csv_dialect *d, const char *p, const char *end,
                                               qx_csv_field *out, size_t cap, qx_csv_record *rec, const char **next) {
    rec->fields = 0;
    rec->lines = 0;
    if (p >= end) {
        *next = end;
        return QX_CSV_END;
    }
    const uint8_t first = (uint8_t)*p;
    if (first == '\n' || first == '\r') {
        p += (first == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
        rec->lines = 1;
        *next = p;
        return QX_CSV_BLANK;
    }
    if (d->has_comment && first == d->comment) {
        while (p < end && *p != '\n' && *p != '\r') p++;
        if (p < end) {
            p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
            rec->lines = 1;
        }
        *next = p;
        return QX_CSV_COMMENT_LINE;
    }
    const uint8_t *cls = d->cls;
    for (;;) {
        // One field from p.
        qx_csv_field f = {p, 0, 0};
        uint8_t stop = QX_CSV_LF; // what ended the field; LF also for the buffer's end
        if (d->has_quote && p < end && (uint8_t)*p == d->quote) {
            const char *q = p + 1;
            f.p = q;
            f.flags = QX_CSV_QUOTED;
            for (;;) {
                const char *hit = (const char *)memchr(q, d->quote, (size_t)(end - q));
                // Line ends inside the quotes count as lines of the file.
                for (const char *s = q; s < (hit ? hit : end); s++) {
                    if (*s == '\n' || (*s == '\r' && (s + 1 == end || s[1] != '\n'))) rec->lines++;
                }
                if (!hit) {
                    // The field runs to the end: stored as far as it goes.
                    f.n = (size_t)(end - f.p);
                    f.flags |= QX_CSV_ESCAPED;
                    if (rec->fields < cap) out[rec->fields] = f;
                    rec->fields++;
                    *next = end;
                    return QX_CSV_UNTERMINATED;
                }
                if (hit + 1 < end && (uint8_t)hit[1] == d->quote) {
                    f.flags |= QX_CSV_ESCAPED;
                    q = hit + 2;
                    continue;
                }
                q = hit + 1;
                f.n = (size_t)(hit - f.p);
                break;
            }
            p = q;
            // Text after the closing quote joins the field; its quotes are
            // undone with the rest.
            if (p < end && cls[(uint8_t)*p] == QX_CSV_PLAIN) {
                while (p < end && cls[(uint8_t)*p] == QX_CSV_PLAIN) p++;
                f.flags |= QX_CSV_ESCAPED;
                f.n = (size_t)(p - f.p);
            }
        } else {
            p = qx_csv_field_end(d, p, end);
            f.n = (size_t)(p - f.p);
        }
        if (p < end) stop = cls[(uint8_t)*p];
        if (rec->fields < cap) out[rec->fields] = f;
        rec->fields++;
        if (p >= end) break;
        if (stop == QX_CSV_DELIM) {
            p++;
            continue;
        }
        if (stop == QX_CSV_COMMENT) {
            while (p < end && *p != '\n' && *p != '\r') p++;
            if (p >= end) break;
            stop = (uint8_t)*p == '\n' ? QX_CSV_LF : QX_CSV_CR;
        }
        // A line end.
        p += (stop == QX_CSV_CR && p + 1 < end && p[1] == '\n') ? 2 : 1;
        rec->lines++;
        break;
    }
    *next = p;
    return QX_CSV_RECORD;
}

// The bytes of a field with its quotes undone, into dst (room for n bytes):
// a doubled quote becomes one, a lone quote (the closing quote of a field
// followed by more text) goes. Returns the length written, at most n.
static inline size_t qx_csv_unescape(const char *p, size_t n, uint8_t quote, char *dst) {
    size_t w = 0;
    for (size_t i = 0; i < n; i++) {
        if ((uint8_t)p[i] == quote) {
            if (i + 1 < n && (uint8_t)p[i + 1] == quote) {
                dst[w++] = p[i];
                i++;
            }
            continue;
        }
        dst[w++] = p[i];
    }
    return w;
}

// The start of the first line that begins after p (or `end`), ignoring
// quotes: where a sample taken from the middle of a buffer starts.
static inline const char *qx_csv_next_line(const char *p, const char *end) {
    while (p < end && *p != '\n' && *p != '\r') p++;
    if (p < end) p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
    return p;
}

// ---- counting lines --------------------------------------------------------------

// The line ends of [p, end) outside quotes, each quote byte toggling
// whether the scan is inside quotes (exact for text whose quotes open only
// at a field's start, as written by CSV writers): LF, CRLF and a lone CR
// each count once. `at_line(start)` is called with the start of each line
// that follows a counted end. Returns the count, plus one when the last
// line has no line end. Reads only [p, end). The count is what a reader
// allocates up front; blank and comment lines, and quotes met elsewhere in
// a field, make it differ from the records a tokenizer finds, so a reader
// takes it as a first size, not as a bound.
template <typename AtLine>
static inline size_t qx_csv_count_lines(const char *p, const char *end, bool has_quote, uint8_t quote, AtLine at_line) {
    size_t lines = 0;
    bool quoted = false;
    const char *q = p;
    // One byte: a quote toggles, a line end outside quotes counts.
    const auto step = [&](const char *s) {
        const uint8_t c = (uint8_t)*s;
        if (has_quote && c == quote) {
            quoted = !quoted;
        } else if (!quoted && (c == '\n' || (c == '\r' && (s + 1 == end || s[1] != '\n')))) {
            lines++;
            at_line(s + 1);
        }
    };
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), qu = _mm_set1_epi8((char)quote);
    while (end - q >= 16) {
        const __m128i v = _mm_loadu_si128((const __m128i *)q);
        __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr));
        if (has_quote) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, qu));
        unsigned mask = (unsigned)_mm_movemask_epi8(hit);
        while (mask) {
            step(q + __builtin_ctz(mask));
            mask &= mask - 1;
        }
        q += 16;
    }
#endif
    for (; q < end; q++) {
        const uint8_t c = (uint8_t)*q;
        if (c == '\n' || c == '\r' || (has_quote && c == quote)) step(q);
    }
    if (end > p && end[-1] != '\n' && end[-1] != '\r') lines++;
    return lines;
}

// ---- the sniffer ---------------------------------------------------------------

// Records the sniffer reads at each of its places, and the places.
static constexpr int QX_CSV_SNIFF_RECORDS = 40;
static constexpr int QX_CSV_SNIFF_PLACES = 4;

// The delimiter among candidates[0 .. k) under which the records of
// [p, end) have the most consistent number of fields: records are read at
// the start and at lines beginning at three later places, under each
// candidate with the quote and comment of `base`. A candidate is consistent
// when at least 9 in 10 of the records read have the same number of fields,
// more than one; among consistent candidates the one with the most fields
// wins, ties going to the earlier candidate. When none is consistent (a
// ragged file, or a short one whose last record is short), the candidate
// whose most common count, more than one, covers the largest share of the
// records wins, if that is more than half of them; else candidates[0] (a
// one-column file). Reads only [p, end).
static inline uint8_t qx_csv_sniff(const char *p, const char *end, const qx_csv_dialect *base,
                                   const uint8_t *candidates, int k) {
    uint8_t best = candidates[0], ragged = candidates[0];
    size_t best_fields = 1;
    double ragged_share = 0.5;
    const size_t len = (size_t)(end - p);
    for (int c = 0; c < k; c++) {
        const qx_csv_dialect d =
            qx_csv_dialect_make(candidates[c], base->has_quote, base->quote, base->has_comment, base->comment);
        // Field counts seen and how often (a few distinct counts at most
        // matter: the mode is kept among the first ones seen).
        size_t count[8] = {0}, seen[8] = {0};
        int distinct = 0;
        size_t records = 0;
        // A place never reads a record an earlier place read: a short file
        // is read once, not its tail again at every place.
        const char *read_to = p;
        for (int place = 0; place < QX_CSV_SNIFF_PLACES; place++) {
            const char *q = place == 0 ? p : qx_csv_next_line(p + len / QX_CSV_SNIFF_PLACES * (size_t)place, end);
            if (q < read_to) q = read_to;
            for (int r = 0; r < QX_CSV_SNIFF_RECORDS && q < end; r++) {
                qx_csv_record rec;
                const char *next;
                const qx_csv_status s = qx_csv_read_record(&d, q, end, nullptr, 0, &rec, &next);
                q = next;
                read_to = next;
                if (s == QX_CSV_BLANK || s == QX_CSV_COMMENT_LINE) continue;
                if (s != QX_CSV_RECORD) break;
                records++;
                int at = 0;
                while (at < distinct && count[at] != rec.fields) at++;
                if (at == distinct && distinct < 8) count[distinct++] = rec.fields;
                if (at < distinct) seen[at]++;
            }
        }
        size_t mode = 0, mode_seen = 0;
        for (int i = 0; i < distinct; i++) {
            if (seen[i] > mode_seen) {
                mode = count[i];
                mode_seen = seen[i];
            }
        }
        if (records == 0 || mode < 2) continue;
        const double share = (double)mode_seen / (double)records;
        if (share > ragged_share) {
            ragged = candidates[c];
            ragged_share = share;
        }
        if (mode_seen * 10 < records * 9) continue;
        if (mode > best_fields) {
            best = candidates[c];
            best_fields = mode;
        }
    }
    return best_fields > 1 ? best : ragged;
}

#endif

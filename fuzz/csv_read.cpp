// Reading CSV text: the tokenizer, the line counter and the sniffer.
//
// The first byte picks the dialect (delimiter among four, quote on or off,
// comment on or off); the rest is the text, a heap copy of exact length.
//   - qx_csv_read_record agrees record by record with a byte-at-a-time
//     reader of our own: status, field count, each field's text once its
//     quotes are undone (qx_csv_unescape), whether it was quoted, the line
//     ends consumed and where the next record starts;
//   - every stored field lies inside the text, and fields past the capacity
//     are counted but never written (a small capacity leaves the sentinel
//     slot after it untouched);
//   - every call moves forward, so the walk ends;
//   - qx_csv_count_lines agrees with a plain quote-toggling count, and every
//     line start it reports lies inside the text, after the previous one;
//   - qx_csv_sniff returns one of its candidates.
#include "fuzz.h"

#include <string>
#include <vector>

#include "core/csv_read.h"

struct ref_field {
    std::string text;
    bool quoted;
};

struct ref_record {
    qx_csv_status status;
    std::vector<ref_field> fields;
    size_t lines;
    size_t next;
};

static bool is_line_end(const char *s, const char *end, size_t *width) {
    if (*s == '\n') return *width = 1, true;
    if (*s == '\r') return *width = (s + 1 < end && s[1] == '\n') ? 2 : 1, true;
    return false;
}

// One record from offset `at`, read a byte at a time.
static ref_record reference(const qx_csv_dialect *d, const char *b, const char *end, size_t at) {
    ref_record r = {QX_CSV_RECORD, {}, 0, at};
    const char *p = b + at;
    size_t w;
    const auto done = [&](qx_csv_status s) {
        r.status = s;
        r.next = (size_t)(p - b);
        return r;
    };
    if (p == end) return done(QX_CSV_END);
    if (is_line_end(p, end, &w)) {
        p += w;
        r.lines = 1;
        return done(QX_CSV_BLANK);
    }
    if (d->has_comment && (uint8_t)*p == d->comment) {
        while (p < end && !is_line_end(p, end, &w)) p++;
        if (p < end) p += w, r.lines = 1;
        return done(QX_CSV_COMMENT_LINE);
    }
    const auto stops = [&](const char *s) {
        return (uint8_t)*s == d->delim || *s == '\n' || *s == '\r' || (d->has_comment && (uint8_t)*s == d->comment);
    };
    for (;;) {
        ref_field f = {"", false};
        if (d->has_quote && p < end && (uint8_t)*p == d->quote) {
            f.quoted = true;
            p++;
            for (;;) {
                if (p == end) {
                    r.fields.push_back(f);
                    return done(QX_CSV_UNTERMINATED);
                }
                if ((uint8_t)*p == d->quote) {
                    if (p + 1 < end && (uint8_t)p[1] == d->quote) {
                        f.text += *p;
                        p += 2;
                        continue;
                    }
                    p++;
                    break;
                }
                if (*p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n'))) r.lines++;
                f.text += *p++;
            }
            // Text after the closing quote: doubled quotes halve, lone ones go.
            while (p < end && !stops(p)) {
                if ((uint8_t)*p == d->quote) {
                    if (p + 1 < end && (uint8_t)p[1] == d->quote && !stops(p + 1)) {
                        f.text += *p;
                        p += 2;
                    } else {
                        p++;
                    }
                    continue;
                }
                f.text += *p++;
            }
        } else {
            while (p < end && !stops(p)) f.text += *p++;
        }
        r.fields.push_back(f);
        if (p == end) return done(QX_CSV_RECORD);
        if ((uint8_t)*p == d->delim) {
            p++;
            continue;
        }
        if (d->has_comment && (uint8_t)*p == d->comment) {
            while (p < end && !is_line_end(p, end, &w)) p++;
            if (p == end) return done(QX_CSV_RECORD);
        }
        is_line_end(p, end, &w);
        p += w;
        r.lines++;
        return done(QX_CSV_RECORD);
    }
}

static const uint8_t DELIMS[] = {',', ';', '\t', '|'};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    fuzz_buf text = fuzz_copy(data + 1, size - 1);
    const char *b = (const char *)text.p, *end = b + text.n;
    const qx_csv_dialect d = qx_csv_dialect_make(DELIMS[mode & 3], mode & 4, '"', mode & 8, '#');

    // The walk, at a small capacity and at one that holds every field.
    const size_t small = (mode >> 4) & 3;
    std::vector<qx_csv_field> fields(64 + 1);
    size_t at = 0;
    for (int guard = 0; guard <= (int)text.n + 1; guard++) {
        const ref_record want = reference(&d, b, end, at);
        memset((void *)fields.data(), FUZZ_SENTINEL, fields.size() * sizeof(qx_csv_field));
        qx_csv_record rec;
        const char *next;
        const qx_csv_status s = qx_csv_read_record(&d, b + at, end, fields.data(), small, &rec, &next);
        FUZZ_CHECK(s == want.status);
        FUZZ_CHECK(rec.fields == want.fields.size());
        FUZZ_CHECK(rec.lines == want.lines);
        FUZZ_CHECK((size_t)(next - b) == want.next);
        FUZZ_CHECK(fuzz_untouched(&fields[small], sizeof(qx_csv_field)));
        if (s == QX_CSV_END) break;
        FUZZ_CHECK(next > b + at);
        const size_t cap = want.fields.size() < 64 ? want.fields.size() : 64;
        qx_csv_read_record(&d, b + at, end, fields.data(), cap, &rec, &next);
        for (size_t j = 0; j < cap; j++) {
            const qx_csv_field &f = fields[j];
            FUZZ_CHECK(f.p >= b && f.p + f.n <= end);
            FUZZ_CHECK(((f.flags & QX_CSV_QUOTED) != 0) == want.fields[j].quoted);
            std::string got(f.n, '\0');
            size_t n = f.n;
            if (f.flags & QX_CSV_ESCAPED)
                n = qx_csv_unescape(f.p, f.n, d.quote, got.data());
            else if (f.n)
                memcpy(got.data(), f.p, f.n);
            FUZZ_CHECK(n <= f.n);
            got.resize(n);
            FUZZ_CHECK(got == want.fields[j].text);
        }
        at = (size_t)(next - b);
        if (s == QX_CSV_UNTERMINATED) {
            FUZZ_CHECK(next == end);
            break;
        }
    }

    // The line count against a plain quote-toggling count.
    size_t plain = 0;
    bool quoted = false;
    for (const char *s = b; s < end; s++) {
        if (d.has_quote && *s == '"')
            quoted = !quoted;
        else if (!quoted && (*s == '\n' || (*s == '\r' && (s + 1 == end || s[1] != '\n'))))
            plain++;
    }
    if (end > b && end[-1] != '\n' && end[-1] != '\r') plain++;
    const char *last = b;
    const size_t counted = qx_csv_count_lines(b, end, d.has_quote, d.quote, [&](const char *start) {
        FUZZ_CHECK(start > last && start <= end);
        last = start;
    });
    FUZZ_CHECK(counted == plain);

    const uint8_t sniffed = qx_csv_sniff(b, end, &d, DELIMS, 4);
    FUZZ_CHECK(memchr(DELIMS, sniffed, sizeof DELIMS) != nullptr);
    free(text.p);
    return 0;
}

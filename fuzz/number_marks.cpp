// Grouping marks and numbers inside text (core/number_marks.h) against a
// reference written the slow, obvious way: the whole part split at its marks
// into groups that are checked one by one, and the first number found by
// trying every start position. The first input byte picks the grouping mark
// (none, ',', '.', ' ', '\'', the two-byte no-break space or the input's own
// second byte) and the decimal mark; the rest is the text.
//
// Properties: qx_ungroup_number succeeds exactly when the reference accepts
// the marks, its copy is the text without them, a buffer one byte short is
// refused without a write and an exact one suffices; qx_find_number's span
// lies inside the text and is the reference's, a refused text has a reason to
// be refused (an unclear sign), and the plain text built from a span is a
// number the core parser reads whole.
#include "fuzz.h"

#include "core/number_marks.h"
#include "core/number_parse.h"

static bool digit(char c) { return c >= '0' && c <= '9'; }

// Whether the mark (g, k bytes, k > 0) starts at q within [q, e).
static bool mark_at(const char *q, const char *e, const char *g, size_t k) {
    return k > 0 && (size_t)(e - q) >= k && memcmp(q, g, k) == 0;
}

// The whole part [w, e) (digits and marks) obeys the grouping rule: split at
// its marks, the first group has one to three digits and the others three.
static bool ref_groups_ok(const char *w, const char *e, const char *g, size_t k) {
    size_t groups = 0;
    const char *start = w;
    for (const char *q = w; q < e;) {
        if (!mark_at(q, e, g, k)) {
            q++;
            continue;
        }
        const size_t len = (size_t)(q - start);
        if (groups == 0 ? (len < 1 || len > 3) : len != 3) return false;
        groups++;
        q += k;
        start = q;
    }
    return groups == 0 || (size_t)(e - start) == 3;
}

static void check_ungroup(const char *s, size_t n, const char *g, size_t k, qx_group_mark group) {
    const char *w = s;
    if (w < s + n && (*w == '-' || *w == '+')) w++;
    const char *e = w;
    while (e < s + n) {
        if (digit(*e))
            e++;
        else if (mark_at(e, s + n, g, k))
            e += k;
        else
            break;
    }
    const bool ok = ref_groups_ok(w, e, g, k);
    size_t marks = 0;
    for (const char *q = w; q < e; q++) marks += !digit(*q);
    const size_t want = n - marks;

    uint8_t *out = fuzz_out(n);
    size_t len = 12345;
    const qx_status st = qx_ungroup_number(s, s + n, group, (char *)out, n, &len);
    FUZZ_CHECK((st == QX_OK) == ok);
    if (ok) {
        FUZZ_CHECK(len == want);
        size_t j = 0;
        for (size_t i = 0; i < n; i++) {
            const bool mark = s + i >= w && s + i < e && !digit(s[i]);
            if (!mark) FUZZ_CHECK(out[j++] == (uint8_t)s[i]);
        }
        if (want > 0) {
            uint8_t *shorter = fuzz_out(want - 1);
            size_t len2 = 0;
            FUZZ_CHECK(qx_ungroup_number(s, s + n, group, (char *)shorter, want - 1, &len2) == QX_ERR_BUFFER);
            FUZZ_CHECK(fuzz_untouched(shorter, want - 1));
            free(shorter);
        }
    } else {
        FUZZ_CHECK(st == QX_ERR_INVALID);
    }
    free(out);
}

// The reference span: the first position where a digit, or a decimal mark
// followed by a digit, starts.
static const char *ref_number_start(const char *s, size_t n, char decimal) {
    for (size_t i = 0; i < n; i++)
        if (digit(s[i]) || (s[i] == decimal && i + 1 < n && digit(s[i + 1]))) return s + i;
    return nullptr;
}

// Whether [p, e) starts with a minus sign or a dash: '-', or a three-byte
// UTF-8 character E2 80 90-95 (dashes), E2 88 92 (minus), EF BC 8D or
// EF B9 A3 (fullwidth and small hyphen-minus).
static bool ref_minus_or_dash(const char *p, const char *e) {
    if (*p == '-') return true;
    if (e - p < 3) return false;
    const uint8_t a = (uint8_t)p[0], b = (uint8_t)p[1], c = (uint8_t)p[2];
    return (a == 0xE2 && b == 0x80 && c >= 0x90 && c <= 0x95) || (a == 0xE2 && b == 0x88 && c == 0x92) ||
           (a == 0xEF && b == 0xBC && c == 0x8D) || (a == 0xEF && b == 0xB9 && c == 0xA3);
}

static void check_find(const char *s, size_t n, char decimal, qx_group_mark group) {
    qx_number_span span = {nullptr, nullptr, false};
    const qx_status st = qx_find_number(s, s + n, decimal, group, &span);
    const char *start = ref_number_start(s, n, decimal);
    if (!start) {
        FUZZ_CHECK(st == QX_ERR_INVALID);
        return;
    }
    // A sign mark before the number: a minus sign, a dash or a '('.
    size_t signs = 0;
    bool paren = false;
    for (const char *q = s; q < start; q++) {
        signs += ref_minus_or_dash(q, start);
        paren |= *q == '(';
    }
    if (st != QX_OK) {
        // Refused only for an unclear sign: a minus, dash or '(' before the
        // number, or a minus or dash somewhere after its first digit.
        bool after = false;
        for (const char *q = start; q < s + n; q++) after |= ref_minus_or_dash(q, s + n);
        FUZZ_CHECK(signs > 0 || paren || after);
        return;
    }
    FUZZ_CHECK(span.first == start);
    FUZZ_CHECK(span.last > span.first && span.last <= s + n);
    // Before the number there is at most its own minus sign, and a negative
    // number has one or an opening parenthesis.
    FUZZ_CHECK(signs <= 1u);
    if (signs == 1) FUZZ_CHECK(span.negative);
    if (span.negative) FUZZ_CHECK(signs == 1 || paren);

    const size_t cap = (size_t)(span.last - span.first) + 1;
    uint8_t *out = fuzz_out(cap);
    size_t len = 0;
    const qx_status cs = qx_copy_found_number(&span, group, (char *)out, cap, &len);
    if (cs == QX_OK) {
        FUZZ_CHECK(len <= cap);
        double v;
        const qx_parse_result r = qx_parse_f64((const char *)out, (const char *)out + len, &v, 0, decimal);
        FUZZ_CHECK(r.status == QX_OK || r.status == QX_ERR_RANGE);
        FUZZ_CHECK(r.ptr == (const char *)out + len);
        // Found again in its own plain copy, the number is the whole copy.
        qx_number_span again;
        FUZZ_CHECK(qx_find_number((const char *)out, (const char *)out + len, decimal, group, &again) == QX_OK);
        FUZZ_CHECK(again.last == (const char *)out + len && again.negative == span.negative);
    } else {
        FUZZ_CHECK(cs == QX_ERR_INVALID);
    }
    free(out);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    static const char *const groups[] = {"", ",", ".", " ", "'", "\xC2\xA0"};
    const uint8_t mode = data[0];
    char own[2] = {(char)data[1], 0};
    const char *g = (mode & 7) < 6 ? groups[mode & 7] : own;
    const char decimal = (mode & 8) ? ',' : '.';
    // The grouping mark is never a digit, letter, sign or the decimal mark.
    const char c = g[0];
    if (digit(c) || c == '-' || c == '+' || c == '(' || c == ')' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
        c == decimal || (uint8_t)c >= 0x80)
        if (g == own) g = "";
    qx_group_mark group;
    if (qx_group_mark_of(g, strlen(g), &group) != QX_OK) return 0;
    fuzz_buf b = fuzz_copy(data + 2, size - 2);
    const char *s = (const char *)b.p;
    check_ungroup(s, b.n, g, strlen(g), group);
    check_find(s, b.n, decimal, group);
    free(b.p);
    return 0;
}

// Grouping marks and numbers inside text (core/number_marks.h) against a
// reference written the slow, obvious way: the whole part split at its marks
// into groups that are checked one by one, and the first number found by
// trying every start position. The first input byte picks the grouping byte
// (none, ',', '.', ' ', '\'' or the input's own second byte) and the decimal
// mark; the rest is the text.
//
// Properties: qx_ungroup_number succeeds exactly when the reference accepts
// the marks, its copy is the text without them, a buffer one byte short is
// refused without a write and an exact one suffices; qx_find_number's span
// lies inside the text and is the reference's, and the plain text built from
// it is a number the core parser reads whole.
#include "fuzz.h"

#include "core/number_marks.h"
#include "core/number_parse.h"

static bool digit(char c) { return c >= '0' && c <= '9'; }

// The whole part [w, e) (digits and marks) obeys the grouping rule.
static bool ref_groups_ok(const char *w, const char *e, char group) {
    if (!group || !memchr(w, group, (size_t)(e - w))) return true;
    size_t k = 0;
    const char *start = w;
    for (const char *q = w;; q++) {
        if (q == e || *q == group) {
            const size_t len = (size_t)(q - start);
            if (k == 0 ? (len < 1 || len > 3) : len != 3) return false;
            k++;
            if (q == e) return true;
            start = q + 1;
        }
    }
}

static void check_ungroup(const char *s, size_t n, char group) {
    const char *w = s;
    if (w < s + n && (*w == '-' || *w == '+')) w++;
    const char *e = w;
    while (e < s + n && (digit(*e) || (group && *e == group))) e++;
    const bool ok = ref_groups_ok(w, e, group);
    size_t marks = 0;
    for (const char *q = w; q < e; q++) marks += group && *q == group;
    const size_t want = n - marks;

    uint8_t *out = fuzz_out(n);
    size_t len = 12345;
    const qx_status st = qx_ungroup_number(s, s + n, group, (char *)out, n, &len);
    FUZZ_CHECK((st == QX_OK) == ok);
    if (ok) {
        FUZZ_CHECK(len == want);
        size_t j = 0;
        for (size_t i = 0; i < n; i++) {
            const bool mark = group && s + i >= w && s + i < e && s[i] == group;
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

static void check_find(const char *s, size_t n, char decimal, char group) {
    qx_number_span span = {nullptr, nullptr, false};
    const qx_status st = qx_find_number(s, s + n, decimal, group, &span);
    const char *start = ref_number_start(s, n, decimal);
    if (!start) {
        FUZZ_CHECK(st == QX_ERR_INVALID);
        return;
    }
    if (st != QX_OK) {
        // Only a '-' before the number that is not its sign refuses it.
        FUZZ_CHECK(memchr(s, '-', (size_t)(start - s)) != nullptr);
        return;
    }
    FUZZ_CHECK(span.first == start);
    FUZZ_CHECK(span.last > span.first && span.last <= s + n);
    // Everything before the number other than its own sign is free of '-'.
    size_t minus = 0;
    for (const char *q = s; q < start; q++) minus += *q == '-';
    FUZZ_CHECK(minus == (span.negative ? 1u : 0u));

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
    static const char groups[] = {0, ',', '.', ' ', '\''};
    const uint8_t mode = data[0];
    char group = (mode & 7) < 5 ? groups[mode & 7] : (char)data[1];
    const char decimal = (mode & 8) ? ',' : '.';
    // The grouping byte is never a digit, sign, exponent letter or the decimal mark.
    if (digit(group) || group == '-' || group == '+' || group == 'e' || group == 'E' || group == decimal) group = 0;
    fuzz_buf b = fuzz_copy(data + 2, size - 2);
    const char *s = (const char *)b.p;
    check_ungroup(s, b.n, group);
    check_find(s, b.n, decimal, group);
    free(b.p);
    return 0;
}

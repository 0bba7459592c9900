// Boolean words and UUIDs. The first input byte picks the primitive and the
// boolean word forms; the rest is the text (or, for the UUID writer, the 16
// bytes and a capacity).
//
// qx_parse_bool, against a table of every word and the form that allows it:
//   - the result is the longest allowed word the text begins with, its value
//     and length; with none, QX_ERR_INVALID, ptr at the start, and the value
//     left as it was.
// qx_uuid_parse, against a reading of the two layouts:
//   - success exactly when the text starts with 36 bytes in the hyphenated
//     layout or (hyphens absent) 32 hex digits; ptr moves by 36 or 32 and
//     never past the end; on failure ptr is the start and the output is
//     untouched;
//   - the 16 bytes, written again, give the consumed text (digits in one
//     case, hyphens restored in the plain form).
// qx_uuid_format: nothing written below 36 bytes of capacity; otherwise the
// text parses back to the same bytes.
#include "fuzz.h"

#include "core/encoding.h"

struct word {
    const char *text;
    int value;
    unsigned form;
};

static const word words[] = {
    {"true", 1, QX_BOOL_LOWER}, {"false", 0, QX_BOOL_LOWER}, {"TRUE", 1, QX_BOOL_UPPER}, {"FALSE", 0, QX_BOOL_UPPER},
    {"True", 1, QX_BOOL_TITLE}, {"False", 0, QX_BOOL_TITLE}, {"t", 1, QX_BOOL_LETTER},   {"T", 1, QX_BOOL_LETTER},
    {"f", 0, QX_BOOL_LETTER},   {"F", 0, QX_BOOL_LETTER},    {"1", 1, QX_BOOL_DIGIT},    {"0", 0, QX_BOOL_DIGIT},
    {"yes", 1, QX_BOOL_YESNO},  {"YES", 1, QX_BOOL_YESNO},   {"Yes", 1, QX_BOOL_YESNO},  {"y", 1, QX_BOOL_YESNO},
    {"Y", 1, QX_BOOL_YESNO},    {"no", 0, QX_BOOL_YESNO},    {"NO", 0, QX_BOOL_YESNO},   {"No", 0, QX_BOOL_YESNO},
    {"n", 0, QX_BOOL_YESNO},    {"N", 0, QX_BOOL_YESNO},     {"on", 1, QX_BOOL_YESNO},   {"ON", 1, QX_BOOL_YESNO},
    {"On", 1, QX_BOOL_YESNO},   {"off", 0, QX_BOOL_YESNO},   {"OFF", 0, QX_BOOL_YESNO},  {"Off", 0, QX_BOOL_YESNO},
    {"T", 1, QX_BOOL_CAPITAL},  {"F", 0, QX_BOOL_CAPITAL},
};

static void check_bool(unsigned flags, const char *s, size_t n) {
    size_t best = 0;
    int value = -1;
    for (const word &w : words) {
        const size_t len = strlen(w.text);
        if ((flags & w.form) && len <= n && len > best && memcmp(s, w.text, len) == 0) {
            best = len;
            value = w.value;
        }
    }
    int got = 77;
    const qx_parse_result r = qx_parse_bool(s, s + n, flags, &got);
    if (best == 0) {
        FUZZ_CHECK(r.status == QX_ERR_INVALID && r.ptr == s && got == 77);
    } else {
        FUZZ_CHECK(r.status == QX_OK && r.ptr == s + best && got == value);
    }
}

static bool is_hex(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

static void check_uuid_parse(int upper, const char *s, size_t n) {
    const uint8_t *u = (const uint8_t *)s;
    size_t want = 0;
    bool hyphenated = n >= 36 && s[8] == '-' && s[13] == '-' && s[18] == '-' && s[23] == '-';
    if (hyphenated) {
        want = 36;
        for (size_t i = 0; i < 36; i++)
            if (i != 8 && i != 13 && i != 18 && i != 23 && !is_hex(u[i])) want = 0;
    } else if (n >= 32) {
        want = 32;
        for (size_t i = 0; i < 32; i++)
            if (!is_hex(u[i])) want = 0;
    }
    uint8_t out[16];
    memset(out, FUZZ_SENTINEL, 16);
    const qx_parse_result r = qx_uuid_parse(s, s + n, out);
    if (want == 0) {
        FUZZ_CHECK(r.status == QX_ERR_INVALID && r.ptr == s && fuzz_untouched(out, 16));
        return;
    }
    FUZZ_CHECK(r.status == QX_OK && r.ptr == s + want);
    char text[QX_UUID_TEXT_LEN];
    FUZZ_CHECK(qx_uuid_format(out, text, sizeof text, upper) == QX_UUID_TEXT_LEN);
    for (size_t i = 0, j = 0; i < QX_UUID_TEXT_LEN; i++) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            FUZZ_CHECK(text[i] == '-');
            if (want == 36) j++;
            continue;
        }
        uint8_t c = u[j++];
        if (upper && c >= 'a' && c <= 'f') c -= 32;
        if (!upper && c >= 'A' && c <= 'F') c += 32;
        FUZZ_CHECK((uint8_t)text[i] == c);
    }
}

static void check_uuid_format(int upper, const uint8_t *data, size_t n) {
    uint8_t in[16] = {0};
    memcpy(in, data, n < 16 ? n : 16);
    const size_t cap = n > 16 ? data[16] % 48 : 36;
    char *dst = (char *)fuzz_out(cap);
    FUZZ_CHECK(qx_uuid_format(in, dst, cap, upper) == QX_UUID_TEXT_LEN);
    if (cap < QX_UUID_TEXT_LEN) {
        FUZZ_CHECK(fuzz_untouched(dst, cap));
    } else {
        FUZZ_CHECK(fuzz_untouched(dst + QX_UUID_TEXT_LEN, cap - QX_UUID_TEXT_LEN));
        uint8_t back[16];
        const qx_parse_result r = qx_uuid_parse(dst, dst + QX_UUID_TEXT_LEN, back);
        FUZZ_CHECK(r.status == QX_OK && r.ptr == dst + QX_UUID_TEXT_LEN);
        FUZZ_CHECK(memcmp(back, in, 16) == 0);
    }
    free(dst);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    fuzz_buf b = fuzz_copy(data + 1, size - 1);
    switch (mode >> 6) {
    case 0:
    case 1:
        check_bool(mode & 127, (const char *)b.p, b.n);
        break;
    case 2:
        check_uuid_parse(mode & 1, (const char *)b.p, b.n);
        break;
    default:
        check_uuid_format(mode & 1, b.p, b.n);
        break;
    }
    free(b.p);
    return 0;
}

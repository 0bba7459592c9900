// UTF-8 validation and counting against a decoder written from the table of
// well-formed byte sequences, one sequence at a time.
//
// Properties, for the whole input and for each of its last 16 prefixes:
//   - qx_utf8_valid and qx_utf8_count agree with the reference on validity;
//   - the count is the number of complete characters before the end or the
//     first ill-formed byte;
//   - a valid text re-encoded from its code points gives back its bytes.
#include "fuzz.h"

#include "core/encoding.h"

// The length of the well-formed sequence at s[0..n), 0 when the bytes there
// are ill-formed or cut short by the end; *cp receives its code point.
static size_t ref_sequence(const uint8_t *s, size_t n, uint32_t *cp) {
    const uint8_t b = s[0];
    size_t len;
    uint8_t lo = 0x80, hi = 0xBF; // range of the second byte
    if (b < 0x80) {
        *cp = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (n < len) return 0;
    if (s[1] < lo || s[1] > hi) return 0;
    for (size_t k = 2; k < len; k++)
        if (s[k] < 0x80 || s[k] > 0xBF) return 0;
    uint32_t v = b & (0xFF >> (len + 1));
    for (size_t k = 1; k < len; k++) v = v << 6 | (s[k] & 0x3F);
    *cp = v;
    return len;
}

// Encodes a code point; returns its length.
static size_t ref_encode(uint32_t cp, uint8_t *out) {
    if (cp < 0x80) {
        out[0] = (uint8_t)cp;
        return 1;
    }
    if (cp < 0x800) {
        out[0] = (uint8_t)(0xC0 | cp >> 6);
        out[1] = (uint8_t)(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = (uint8_t)(0xE0 | cp >> 12);
        out[1] = (uint8_t)(0x80 | (cp >> 6 & 0x3F));
        out[2] = (uint8_t)(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = (uint8_t)(0xF0 | cp >> 18);
    out[1] = (uint8_t)(0x80 | (cp >> 12 & 0x3F));
    out[2] = (uint8_t)(0x80 | (cp >> 6 & 0x3F));
    out[3] = (uint8_t)(0x80 | (cp & 0x3F));
    return 4;
}

static void check_range(const uint8_t *s, size_t n) {
    size_t i = 0, chars = 0;
    uint32_t cp;
    uint8_t *again = fuzz_out(4 * n + 4);
    size_t out = 0;
    while (i < n) {
        const size_t len = ref_sequence(s + i, n - i, &cp);
        if (len == 0) break;
        out += ref_encode(cp, again + out);
        i += len;
        chars++;
    }
    const bool valid = i == n;
    FUZZ_CHECK(qx_utf8_valid(s, n) == valid);
    size_t count = SIZE_MAX;
    FUZZ_CHECK(qx_utf8_count(s, n, &count) == valid);
    FUZZ_CHECK(count == chars);
    if (valid) FUZZ_CHECK(out == n && memcmp(again, s, n) == 0);
    free(again);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    for (size_t cut = 0; cut <= size && cut < 16; cut++) {
        fuzz_buf b = fuzz_copy(data, size - cut);
        check_range(b.p, b.n);
        free(b.p);
    }
    return 0;
}

// Hex decoder and encoder. The first input byte picks the direction, the case
// and how the output capacity relates to the exact size; the rest is the text
// to decode or the bytes to encode. Output buffers are exactly `cap` bytes
// long, so a write past the capacity is an AddressSanitizer report.
//
// Decoding, against a pair-by-pair reference:
//   - the status is the reference's: odd length or a non-digit gives
//     QX_ERR_INVALID, a short capacity QX_ERR_BUFFER, else QX_OK;
//   - *written is n / 2 on success and 0 otherwise;
//   - on success the bytes are the reference's, and encoding them gives the
//     text back with its digits in one case;
//   - on QX_ERR_BUFFER nothing is written; on QX_ERR_INVALID only pairs
//     before the first bad one are, each with its own value.
// Encoding: the returned size is always 2n; a short capacity writes nothing;
// otherwise the text is the reference's and decodes back to the bytes.
#include "fuzz.h"

#include "core/encoding.h"

static int ref_digit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A capacity near `need`: exact, one or a few short, or some longer.
static size_t pick_cap(uint8_t mode, size_t need) {
    const size_t step = (mode >> 2) & 7;
    switch (mode & 3) {
    case 0:
        return need;
    case 1:
        return need > step ? need - step - 1 : 0;
    case 2:
        return need + step + 1;
    default:
        return step == 0 ? 0 : need;
    }
}

static void check_decode(uint8_t mode, const char *s, size_t n) {
    const size_t out = n / 2;
    // The first pair (index) holding a non-digit, or out.
    size_t bad = out;
    bool digits = true;
    for (size_t i = 0; i < n; i++) {
        if (ref_digit((uint8_t)s[i]) < 0) {
            if (digits) bad = i / 2;
            digits = false;
        }
    }
    const size_t cap = pick_cap(mode, out);
    uint8_t *dst = fuzz_out(cap);
    size_t written = 12345;
    const qx_status st = qx_hex_decode(s, n, dst, cap, &written);
    qx_status want = QX_OK;
    if ((n & 1) || !digits)
        want = QX_ERR_INVALID;
    else if (cap < out)
        want = QX_ERR_BUFFER;
    FUZZ_CHECK(st == want);
    FUZZ_CHECK(written == (st == QX_OK ? out : 0));
    if (st == QX_OK) {
        for (size_t i = 0; i < out; i++)
            FUZZ_CHECK(dst[i] == (ref_digit((uint8_t)s[2 * i]) << 4 | ref_digit((uint8_t)s[2 * i + 1])));
        FUZZ_CHECK(fuzz_untouched(dst + out, cap - out));
        const int upper = mode >> 7;
        char *text = (char *)fuzz_out(n);
        FUZZ_CHECK(qx_hex_encode(dst, out, text, n, upper) == n);
        for (size_t i = 0; i < n; i++) {
            const uint8_t c = (uint8_t)s[i];
            const uint8_t folded = (c >= 'A' && c <= 'F' && !upper)  ? c + 32
                                   : (c >= 'a' && c <= 'f' && upper) ? c - 32
                                                                     : c;
            FUZZ_CHECK((uint8_t)text[i] == folded);
        }
        free(text);
    } else if (st == QX_ERR_BUFFER || (n & 1) || cap < out) {
        FUZZ_CHECK(fuzz_untouched(dst, cap));
    } else {
        // A failed decode with room: only whole good pairs before the first bad one.
        for (size_t i = 0; i < bad; i++) {
            const int v = ref_digit((uint8_t)s[2 * i]) << 4 | ref_digit((uint8_t)s[2 * i + 1]);
            FUZZ_CHECK(dst[i] == v || dst[i] == FUZZ_SENTINEL);
        }
        FUZZ_CHECK(fuzz_untouched(dst + bad, cap - bad));
    }
    free(dst);
}

static void check_encode(uint8_t mode, const uint8_t *src, size_t n) {
    const size_t need = 2 * n;
    FUZZ_CHECK(qx_hex_encoded_size(n) == need);
    const size_t cap = pick_cap(mode, need);
    const int upper = mode >> 7;
    char *dst = (char *)fuzz_out(cap);
    FUZZ_CHECK(qx_hex_encode(src, n, dst, cap, upper) == need);
    if (cap < need) {
        FUZZ_CHECK(fuzz_untouched(dst, cap));
    } else {
        const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
        for (size_t i = 0; i < n; i++)
            FUZZ_CHECK(dst[2 * i] == digits[src[i] >> 4] && dst[2 * i + 1] == digits[src[i] & 15]);
        FUZZ_CHECK(fuzz_untouched(dst + need, cap - need));
        uint8_t *back = fuzz_out(n);
        size_t written = 0;
        FUZZ_CHECK(qx_hex_decode(dst, need, back, n, &written) == QX_OK);
        FUZZ_CHECK(written == n && (n == 0 || memcmp(back, src, n) == 0));
        free(back);
    }
    free(dst);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    fuzz_buf b = fuzz_copy(data + 1, size - 1);
    if (mode & 0x40)
        check_encode(mode, b.p, b.n);
    else
        check_decode(mode, (const char *)b.p, b.n);
    free(b.p);
    return 0;
}

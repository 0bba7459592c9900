// Base64 decoder and encoder, both alphabets, padded and unpadded. The first
// input byte picks the direction, the flags and how the capacity relates to
// the exact size; the rest is the text to decode or the bytes to encode.
// Output buffers are exactly `cap` bytes long.
//
// Decoding, against a reference that reads six bits per character and
// accepts a text only when the encoder would write exactly that text:
//   - the status is the reference's (QX_OK, QX_ERR_INCOMPLETE for one
//     character too many, QX_ERR_BUFFER for a short capacity,
//     QX_ERR_INVALID for anything else);
//   - *written is the output length on success and 0 otherwise;
//   - on success the bytes are the reference's, and encoding them again
//     gives the text back;
//   - nothing is ever written at or past the output length, and nothing at
//     all on QX_ERR_BUFFER or QX_ERR_INCOMPLETE.
// Encoding: the returned size follows the length rule; a short capacity
// writes nothing; otherwise the text is the reference's and decodes back.
#include "fuzz.h"

#include "core/encoding.h"

static const char *alphabet(unsigned flags) {
    return (flags & QX_BASE64_URL) ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
                                   : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

static int ref_value(unsigned flags, uint8_t c) {
    const char *a = alphabet(flags);
    for (int v = 0; v < 64; v++)
        if ((uint8_t)a[v] == c) return v;
    return -1;
}

// The encoder's text, six bits at a time from a bit accumulator.
static size_t ref_encode(const uint8_t *src, size_t n, unsigned flags, char *dst) {
    const char *a = alphabet(flags);
    size_t o = 0;
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = 0; i < n; i++) {
        acc = acc << 8 | src[i];
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            dst[o++] = a[(acc >> bits) & 63];
        }
    }
    if (bits > 0) dst[o++] = a[(acc << (6 - bits)) & 63];
    if (!(flags & QX_BASE64_NOPAD))
        while (o % 4) dst[o++] = '=';
    return o;
}

static size_t pick_cap(uint8_t mode, size_t need) {
    const size_t step = (mode >> 4) & 3;
    switch ((mode >> 2) & 3) {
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

// The reference decode: the expected status, and on QX_OK (or QX_ERR_BUFFER,
// which differs only by capacity) the bytes in out and their count.
static qx_status ref_decode(const char *s, size_t n, unsigned flags, uint8_t *out, size_t *len) {
    *len = 0;
    size_t pad = 0;
    while (pad < n && s[n - 1 - pad] == '=') pad++;
    const size_t m = n - pad;
    bool clean = true;
    for (size_t i = 0; i < m; i++)
        if (ref_value(flags, (uint8_t)s[i]) < 0) clean = false;
    if (pad > 2) return QX_ERR_INVALID;
    if (pad > 0 && (n % 4 != 0 || m % 4 != 4 - pad)) return QX_ERR_INVALID;
    if (pad == 0 && m % 4 == 1) return clean ? QX_ERR_INCOMPLETE : QX_ERR_INVALID;
    if (pad == 0 && m % 4 != 0 && !(flags & QX_BASE64_NOPAD)) return QX_ERR_INVALID;
    if (!clean) return QX_ERR_INVALID;
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = 0; i < m; i++) {
        acc = acc << 6 | (uint32_t)ref_value(flags, (uint8_t)s[i]);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out[(*len)++] = (uint8_t)(acc >> bits);
        }
    }
    // Leftover bits of a final partial group must be zero.
    if (bits > 0 && (acc & ((1u << bits) - 1))) {
        *len = 0;
        return QX_ERR_INVALID;
    }
    return QX_OK;
}

static void check_decode(uint8_t mode, unsigned flags, const char *s, size_t n) {
    uint8_t *want = fuzz_out(n);
    size_t want_len = 0;
    qx_status want_st = ref_decode(s, n, flags, want, &want_len);
    const size_t cap = pick_cap(mode, want_st == QX_OK ? want_len : qx_base64_decoded_size(n));
    if (want_st == QX_OK && cap < want_len) want_st = QX_ERR_BUFFER;
    uint8_t *dst = fuzz_out(cap);
    size_t written = 12345;
    const qx_status st = qx_base64_decode(s, n, dst, cap, flags, &written);
    FUZZ_CHECK(st == want_st);
    FUZZ_CHECK(written == (st == QX_OK ? want_len : 0));
    FUZZ_CHECK(want_len <= qx_base64_decoded_size(n));
    if (st == QX_OK) {
        FUZZ_CHECK(want_len == 0 || memcmp(dst, want, want_len) == 0);
        FUZZ_CHECK(fuzz_untouched(dst + want_len, cap - want_len));
        // The accepted text is exactly what the encoder writes, padded or
        // (when the flags allow it and the text has no "=") unpadded.
        const bool padded = n % 4 == 0;
        const unsigned enc_flags = padded ? (flags & ~QX_BASE64_NOPAD) : (flags | QX_BASE64_NOPAD);
        char *text = (char *)fuzz_out(n);
        FUZZ_CHECK(qx_base64_encode(dst, want_len, text, n, enc_flags) == n);
        FUZZ_CHECK(n == 0 || memcmp(text, s, n) == 0);
        free(text);
    } else if (st == QX_ERR_BUFFER || st == QX_ERR_INCOMPLETE) {
        FUZZ_CHECK(fuzz_untouched(dst, cap));
    } else {
        // Partial output stays inside the bytes the text's length stands for.
        const size_t most = qx_base64_decoded_size(n);
        if (cap > most) FUZZ_CHECK(fuzz_untouched(dst + most, cap - most));
    }
    free(dst);
    free(want);
}

static void check_encode(uint8_t mode, unsigned flags, const uint8_t *src, size_t n) {
    const size_t need = qx_base64_encoded_size(n, flags);
    const size_t groups = n / 3, rest = n % 3;
    FUZZ_CHECK(need == ((flags & QX_BASE64_NOPAD) ? 4 * groups + (rest ? rest + 1 : 0) : 4 * (groups + (rest != 0))));
    const size_t cap = pick_cap(mode, need);
    char *dst = (char *)fuzz_out(cap);
    FUZZ_CHECK(qx_base64_encode(src, n, dst, cap, flags) == need);
    if (cap < need) {
        FUZZ_CHECK(fuzz_untouched(dst, cap));
    } else {
        char *want = (char *)fuzz_out(need + 4);
        FUZZ_CHECK(ref_encode(src, n, flags, want) == need);
        FUZZ_CHECK(need == 0 || memcmp(dst, want, need) == 0);
        FUZZ_CHECK(fuzz_untouched(dst + need, cap - need));
        uint8_t *back = fuzz_out(n);
        size_t written = 0;
        FUZZ_CHECK(qx_base64_decode(dst, need, back, n, flags, &written) == QX_OK);
        FUZZ_CHECK(written == n && (n == 0 || memcmp(back, src, n) == 0));
        free(back);
        free(want);
    }
    free(dst);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    const unsigned flags = mode & 3;
    fuzz_buf b = fuzz_copy(data + 1, size - 1);
    if (mode & 0x40)
        check_encode(mode, flags, b.p, b.n);
    else
        check_decode(mode, flags, (const char *)b.p, b.n);
    free(b.p);
    return 0;
}

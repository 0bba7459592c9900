// Text and binary encodings: UTF-8 validation and counting, hex and base64,
// boolean words, half-precision floats, UUIDs.
// Depends on bytes.h, status.h and the generated tables in tables/.
#ifndef QX_CORE_ENCODING_H
#define QX_CORE_ENCODING_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <bit>
#include <cmath>

#include "bytes.h"
#include "status.h"
#include "tables/codec.h"
#include "tables/utf8_dfa.h"

// ---- UTF-8 ---------------------------------------------------------------

static constexpr uint32_t QX_UTF8_ACCEPT = 0;
static constexpr uint32_t QX_UTF8_REJECT = 12;

// One step of the validation automaton.
static inline uint32_t qx_utf8_step(uint32_t state, uint8_t byte) {
    return qx_utf8_dfa[256 + state + qx_utf8_dfa[byte]];
}

// Runs the validation automaton from `state` over [s, s + n) and returns the
// state it ends in: QX_UTF8_ACCEPT between characters, QX_UTF8_REJECT (which
// absorbs every later byte, so the run stops there) after an ill-formed
// byte, anything else inside a character. Reads only inside the range: 8-byte
// loads are made only while at least 8 bytes remain. A long range may be run
// in consecutive pieces, each starting from the state the previous one ended
// in; the final state is the same as for one run over the whole.
//
// Whenever the automaton is between characters, runs of ASCII are skipped a
// word at a time. A word holding a non-ASCII byte goes through the automaton
// byte by byte, all eight bytes before the next test (rejection is absorbing,
// so one test per word suffices); the answer never depends on the fast path.
[[nodiscard]] static inline uint32_t qx_utf8_run(uint32_t state, const uint8_t *s, size_t n) {
    const uint8_t *p = s;
    const uint8_t *const end = s + n;
    while ((size_t)(end - p) >= 8) {
        const uint64_t word = qx_load_le64(p);
        if (state == QX_UTF8_ACCEPT && !(word & 0x8080808080808080ull)) {
            p += 8;
            continue;
        }
        for (int k = 0; k < 8; k++) state = qx_utf8_step(state, p[k]);
        p += 8;
        if (state == QX_UTF8_REJECT) return state;
    }
    while (p < end) {
        state = qx_utf8_step(state, *p++);
        if (state == QX_UTF8_REJECT) return state;
    }
    return state;
}

// Whether [s, s + n) is well-formed UTF-8 (Unicode Table 3-7: no overlong
// forms, no surrogates, nothing above U+10FFFF, no truncated final sequence).
// An empty range is valid.
[[nodiscard]] static inline bool qx_utf8_valid(const uint8_t *s, size_t n) {
    return qx_utf8_run(QX_UTF8_ACCEPT, s, n) == QX_UTF8_ACCEPT;
}

// Whether [s, s + n) is well-formed UTF-8, and in *count the number of
// complete characters decoded before the end of the range or before the first
// ill-formed byte. Byte by byte, no fast path; *count is always written.
[[nodiscard]] static inline bool qx_utf8_count(const uint8_t *s, size_t n, size_t *count) {
    uint32_t state = QX_UTF8_ACCEPT;
    size_t chars = 0;
    for (size_t i = 0; i < n; i++) {
        state = qx_utf8_step(state, s[i]);
        if (state == QX_UTF8_ACCEPT)
            chars++;
        else if (state == QX_UTF8_REJECT)
            break;
    }
    *count = chars;
    return state == QX_UTF8_ACCEPT;
}

// ---- hexadecimal --------------------------------------------------------------

// Length of the hex text of n bytes: 2n, or SIZE_MAX when that overflows
// (n >= 2^63).
[[nodiscard]] static inline size_t qx_hex_encoded_size(size_t n) { return n >= ((size_t)1 << 63) ? SIZE_MAX : 2 * n; }

// Hex text of [src, src + n): two digits per byte, high nibble first, lower
// case unless `upper` is non-zero.
// Returns the needed length, qx_hex_encoded_size(n), in every case.
//  1. Writes dst[0, needed) only when cap >= needed; otherwise writes nothing,
//     so cap 0 with null pointers measures.
//  2. Writes no terminating NUL and nothing at or past dst + cap.
[[nodiscard]] static inline size_t qx_hex_encode(const uint8_t *src, size_t n, char *dst, size_t cap, int upper) {
    const size_t need = qx_hex_encoded_size(n);
    if (need == SIZE_MAX || cap < need) return need;
    const char *pairs = upper ? qx_hex_pairs_upper : qx_hex_pairs_lower;
    size_t i = 0;
    // Four bytes to eight digits per step, one store.
    for (; n - i >= 4; i += 4) {
        char text[8];
        memcpy(text, pairs + 2 * src[i], 2);
        memcpy(text + 2, pairs + 2 * src[i + 1], 2);
        memcpy(text + 4, pairs + 2 * src[i + 2], 2);
        memcpy(text + 6, pairs + 2 * src[i + 3], 2);
        memcpy(dst + 2 * i, text, 8);
    }
    for (size_t k = 0; k < (n & 3); k++) memcpy(dst + 2 * (i + k), pairs + 2 * src[i + k], 2);
    return need;
}

// The output length of a hex text of n bytes: what qx_hex_decode writes for
// every text it accepts.
[[nodiscard]] static inline size_t qx_hex_decoded_len(size_t n) { return n / 2; }

// Decodes the hex text [src, src + n), digits of either case, two per byte.
// Sets *written to 0 first, and to n / 2 on success.
//  - QX_OK: dst[0, n / 2) holds the bytes (an empty text decodes to nothing).
//  - QX_ERR_INVALID: n is odd, or a byte is not a hex digit. When the
//    capacity sufficed, the pairs before the first bad one are in dst.
//  - QX_ERR_BUFFER: every byte is a digit but cap < n / 2; nothing written.
[[nodiscard]] static inline qx_status qx_hex_decode(const char *src, size_t n, uint8_t *dst, size_t cap,
                                                    size_t *written) {
    *written = 0;
    if (n & 1) return QX_ERR_INVALID;
    const uint8_t *s = (const uint8_t *)src;
    const size_t out = n / 2;
    if (cap < out) {
        for (size_t i = 0; i < n; i++)
            if (qx_hex_values[s[i]] == 255) return QX_ERR_INVALID;
        return QX_ERR_BUFFER;
    }
    size_t i = 0;
    // Eight pairs per step into one word, stored only when all sixteen bytes
    // are digits (values 0..15; the 255 of a non-digit sets the high bits). A
    // chunk with a non-digit falls through to the pair loop, which stores the
    // pairs before it and stops there.
    for (; out - i >= 8; i += 8) {
        const uint8_t *p = s + 2 * i;
        uint32_t seen = 0;
        uint64_t word = 0;
        for (int k = 0; k < 8; k++) {
            uint32_t hi = qx_hex_values[p[2 * k]], lo = qx_hex_values[p[2 * k + 1]];
            seen |= hi | lo;
            word |= (uint64_t)(((hi << 4) | lo) & 0xFF) << (8 * k);
        }
        if (seen & 0xF0) break;
        qx_store_le64(dst + i, word);
    }
    for (; i < out; i++) {
        uint32_t hi = qx_hex_values[s[2 * i]], lo = qx_hex_values[s[2 * i + 1]];
        if ((hi | lo) & 0xF0) return QX_ERR_INVALID;
        dst[i] = (uint8_t)((hi << 4) | lo);
    }
    *written = out;
    return QX_OK;
}

// ---- base64 -------------------------------------------------------------------

// Encoder and decoder flags; other bits are ignored.
static constexpr unsigned QX_BASE64_URL = 1;   // the "-_" alphabet instead of "+/"
static constexpr unsigned QX_BASE64_NOPAD = 2; // no "=" written; unpadded text accepted

// The largest byte count whose encoded size is computed; beyond it the size
// functions report overflow even where 4 * ceil(n / 3) would still fit.
static constexpr size_t QX_BASE64_MAX_INPUT = 0xBFFFFFFFFFFFFFFBull;

// Length of the base64 text of n bytes: 4 * ceil(n / 3) padded; unpadded,
// 4 * floor(n / 3) plus 0, 2 or 3 for n mod 3 = 0, 1, 2. SIZE_MAX when
// n > QX_BASE64_MAX_INPUT.
[[nodiscard]] static inline size_t qx_base64_encoded_size(size_t n, unsigned flags) {
    if (n > QX_BASE64_MAX_INPUT) return SIZE_MAX;
    const size_t groups = n / 3, rest = n % 3;
    if (flags & QX_BASE64_NOPAD) return 4 * groups + (rest ? rest + 1 : 0);
    return 4 * (groups + (rest != 0));
}

// The most bytes n characters of base64 can decode to: three per full group
// of four, and 0, 1 or 2 for a final 1, 2 or 3 characters. Never overflows.
[[nodiscard]] static inline size_t qx_base64_decoded_size(size_t n) { return 3 * (n / 4) + 3 * (n % 4) / 4; }

// The output length of the base64 text [src, src + n), from its length and
// its trailing "=" alone: what qx_base64_decode writes for every text it
// accepts, and never more than qx_base64_decoded_size(n).
[[nodiscard]] static inline size_t qx_base64_decoded_len(const char *src, size_t n) {
    size_t m = n;
    if (m > 0 && src[m - 1] == '=') {
        m--;
        if (m > 0 && src[m - 1] == '=') m--;
    }
    return 3 * (m / 4) + (m % 4 >= 2 ? m % 4 - 1 : 0);
}

// Base64 text of [src, src + n), standard or URL alphabet, padded with "="
// unless QX_BASE64_NOPAD.
// Returns the needed length, qx_base64_encoded_size(n, flags), in every case.
//  1. SIZE_MAX (overflow) or cap below the needed length: writes nothing, so
//     cap 0 with null pointers measures.
//  2. Otherwise writes exactly the text, no terminating NUL.
[[nodiscard]] static inline size_t qx_base64_encode(const uint8_t *src, size_t n, char *dst, size_t cap,
                                                    unsigned flags) {
    const size_t need = qx_base64_encoded_size(n, flags);
    if (need == SIZE_MAX || cap < need) return need;
    // Entry v of a pair table is the two characters of the 12-bit value v.
    const char *pairs = (flags & QX_BASE64_URL) ? qx_base64_url_pairs : qx_base64_std_pairs;
    size_t i = 0;
    char *d = dst;
    // Two groups per step: the top 48 bits of an 8-byte load are six input
    // bytes, four 12-bit indices, eight characters. Loads only while 8 bytes
    // remain, so nothing is read past the input.
    for (; n - i >= 8; i += 6, d += 8) {
        const uint64_t v = qx_load_be64(src + i);
        char text[8];
        memcpy(text, pairs + 2 * ((v >> 52) & 4095), 2);
        memcpy(text + 2, pairs + 2 * ((v >> 40) & 4095), 2);
        memcpy(text + 4, pairs + 2 * ((v >> 28) & 4095), 2);
        memcpy(text + 6, pairs + 2 * ((v >> 16) & 4095), 2);
        memcpy(d, text, 8);
    }
    for (; n - i >= 3; i += 3, d += 4) {
        const uint32_t v = (uint32_t)src[i] << 16 | (uint32_t)src[i + 1] << 8 | src[i + 2];
        char text[4];
        memcpy(text, pairs + 2 * (v >> 12), 2);
        memcpy(text + 2, pairs + 2 * (v & 4095), 2);
        memcpy(d, text, 4);
    }
    const bool pad = !(flags & QX_BASE64_NOPAD);
    if (n - i == 1) {
        // b0 << 4 splits into b0 >> 2 and (b0 & 3) << 4.
        memcpy(d, pairs + 2 * ((uint32_t)src[i] << 4), 2);
        d += 2;
        if (pad) {
            d[0] = d[1] = '=';
        }
    } else if (n - i == 2) {
        const uint32_t v = (uint32_t)src[i] << 8 | src[i + 1];
        memcpy(d, pairs + 2 * (v >> 4), 2);
        // The second character of pair entry w is the character of w itself
        // when w < 64.
        d[2] = pairs[2 * ((v & 15) << 2) + 1];
        if (pad) d[3] = '=';
    }
    return need;
}

// Whether every byte of [s, s + n) has a value in the table.
static inline bool qx_base64_all_in(const uint8_t *s, size_t n, const uint8_t *table) {
    for (size_t i = 0; i < n; i++)
        if (table[s[i]] == 255) return false;
    return true;
}

// Decodes the base64 text [src, src + n), standard alphabet or with
// QX_BASE64_URL the URL one. Only the canonical text of a byte string is
// accepted: padding "=" only at the end and only to complete a group of four,
// no white space, zero leftover bits in a final partial group. With
// QX_BASE64_NOPAD a final group of 2 or 3 characters may also come unpadded.
// Sets *written to 0 first, and to the output length on success.
//  - QX_OK: dst holds the bytes (an empty text decodes to nothing).
//  - QX_ERR_INCOMPLETE: no padding, all characters in the alphabet, but one
//    character too many for whole bytes (length mod 4 = 1).
//  - QX_ERR_BUFFER: the text is well formed as far as the alphabet goes but
//    cap is below the output length; nothing written.
//  - QX_ERR_INVALID: anything else. When the capacity sufficed, dst may hold
//    a partial output.
[[nodiscard]] static inline qx_status qx_base64_decode(const char *src, size_t n, uint8_t *dst, size_t cap,
                                                       unsigned flags, size_t *written) {
    *written = 0;
    if (n == 0) return QX_OK;
    const uint8_t *table = (flags & QX_BASE64_URL) ? qx_base64_url_values : qx_base64_std_values;
    const uint8_t *s = (const uint8_t *)src;

    size_t pad = 0;
    while (pad < 3 && pad < n && s[n - 1 - pad] == '=') pad++;
    const size_t m = n - pad, q = m / 4, r = m % 4;
    if (pad == 3) return QX_ERR_INVALID;
    if (pad != 0) {
        if (n % 4 != 0 || r != 4 - pad) return QX_ERR_INVALID;
    } else if (r == 1) {
        return qx_base64_all_in(s, m, table) ? QX_ERR_INCOMPLETE : QX_ERR_INVALID;
    } else if (r != 0 && !(flags & QX_BASE64_NOPAD)) {
        return QX_ERR_INVALID;
    }

    size_t out = 3 * q;
    if (r != 0) {
        // A byte outside the alphabet (255) fails this test too.
        const uint8_t last = table[s[m - 1]];
        if (last & (r == 2 ? 15 : 3)) return QX_ERR_INVALID;
        out += r - 1;
    }
    if (cap < out) return qx_base64_all_in(s, m, table) ? QX_ERR_BUFFER : QX_ERR_INVALID;

    // Values are 0..63; a byte outside the alphabet contributes 255, so the
    // top two bits of `seen` tell whether the text was clean. Nothing is
    // validated before decoding.
    uint32_t seen = 0;
    size_t g = 0, o = 0;
    // Two groups per step with one 8-byte store, only while at least 8 bytes
    // of output remain: the 2 bytes past the six decoded ones are overwritten
    // by later groups, so nothing is written past the output length.
    for (; q - g >= 2 && out - o >= 8; g += 2, o += 6) {
        const uint8_t *c = s + 4 * g;
        const uint64_t v0 = table[c[0]], v1 = table[c[1]], v2 = table[c[2]], v3 = table[c[3]];
        const uint64_t v4 = table[c[4]], v5 = table[c[5]], v6 = table[c[6]], v7 = table[c[7]];
        seen |= (uint32_t)(v0 | v1 | v2 | v3 | v4 | v5 | v6 | v7);
        qx_store_be64(dst + o, v0 << 58 | v1 << 52 | v2 << 46 | v3 << 40 | v4 << 34 | v5 << 28 | v6 << 22 | v7 << 16);
    }
    for (; g < q; g++, o += 3) {
        const uint8_t *c = s + 4 * g;
        const uint32_t a = table[c[0]], b = table[c[1]], cc = table[c[2]], d = table[c[3]];
        seen |= a | b | cc | d;
        const uint32_t v = a << 18 | b << 12 | cc << 6 | d;
        dst[o] = (uint8_t)(v >> 16);
        dst[o + 1] = (uint8_t)(v >> 8);
        dst[o + 2] = (uint8_t)v;
    }
    if (r != 0) {
        const uint8_t *c = s + 4 * q;
        const uint32_t a = table[c[0]], b = table[c[1]];
        seen |= a | b;
        dst[o] = (uint8_t)(a << 2 | b >> 4);
        if (r == 3) {
            const uint32_t cc = table[c[2]];
            seen |= cc;
            dst[o + 1] = (uint8_t)((b & 15) << 4 | cc >> 2);
        }
    }
    if (seen & 0xC0) return QX_ERR_INVALID;
    *written = out;
    return QX_OK;
}

// ---- boolean words ------------------------------------------------------------

// Word forms accepted by qx_parse_bool; bits may be combined, others ignored.
static constexpr unsigned QX_BOOL_LOWER = 1;    // "true", "false"
static constexpr unsigned QX_BOOL_UPPER = 2;    // "TRUE", "FALSE"
static constexpr unsigned QX_BOOL_TITLE = 4;    // "True", "False"
static constexpr unsigned QX_BOOL_LETTER = 8;   // "t", "T", "f", "F"
static constexpr unsigned QX_BOOL_DIGIT = 16;   // "1", "0"
static constexpr unsigned QX_BOOL_YESNO = 32;   // yes/no, y/n, on/off in three cases
static constexpr unsigned QX_BOOL_CAPITAL = 64; // "T", "F" (not "t", "f")
// The eight words R's as.logical() reads: TRUE true True T FALSE false False F.
static constexpr unsigned QX_BOOL_R_WORDS = QX_BOOL_LOWER | QX_BOOL_UPPER | QX_BOOL_TITLE | QX_BOOL_CAPITAL;

// Whether [p, last) begins with the `len` bytes of `word`.
static inline bool qx_begins_with(const char *p, const char *last, const char *word, size_t len) {
    return (size_t)(last - p) >= len && memcmp(p, word, len) == 0;
}

// Reads a boolean word at the start of [first, last) in the forms `flags`
// allows. The first byte picks the candidates; a longer word is preferred to
// a shorter one, and bytes after the word are not examined ("TRUEX" is TRUE
// with 4 bytes consumed).
//  - QX_OK: ptr is just past the word, *value is 1 or 0.
//  - QX_ERR_INVALID: ptr is first, *value untouched (empty input included).
[[nodiscard]] static inline qx_parse_result qx_parse_bool(const char *first, const char *last, unsigned flags,
                                                          int *value) {
    const qx_parse_result fail = {first, QX_ERR_INVALID};
    if (first == last) return fail;
    auto has = [&](const char *word, size_t len) { return qx_begins_with(first, last, word, len); };
    size_t len = 0;
    int v = 0;
    switch (*first) {
    case '0':
    case '1':
        if (!(flags & QX_BOOL_DIGIT)) return fail;
        len = 1;
        v = *first == '1';
        break;
    case 'T':
        if ((flags & QX_BOOL_UPPER) && has("TRUE", 4))
            len = 4;
        else if ((flags & QX_BOOL_TITLE) && has("True", 4))
            len = 4;
        else if (flags & (QX_BOOL_LETTER | QX_BOOL_CAPITAL))
            len = 1;
        else
            return fail;
        v = 1;
        break;
    case 'F':
        if ((flags & QX_BOOL_UPPER) && has("FALSE", 5))
            len = 5;
        else if ((flags & QX_BOOL_TITLE) && has("False", 5))
            len = 5;
        else if (flags & (QX_BOOL_LETTER | QX_BOOL_CAPITAL))
            len = 1;
        else
            return fail;
        break;
    case 't':
        if ((flags & QX_BOOL_LOWER) && has("true", 4))
            len = 4;
        else if (flags & QX_BOOL_LETTER)
            len = 1;
        else
            return fail;
        v = 1;
        break;
    case 'f':
        if ((flags & QX_BOOL_LOWER) && has("false", 5))
            len = 5;
        else if (flags & QX_BOOL_LETTER)
            len = 1;
        else
            return fail;
        break;
    default:
        if (!(flags & QX_BOOL_YESNO)) return fail;
        switch (*first) {
        case 'Y':
            len = has("YES", 3) || has("Yes", 3) ? 3 : 1;
            v = 1;
            break;
        case 'y':
            len = has("yes", 3) ? 3 : 1;
            v = 1;
            break;
        case 'N':
            len = has("NO", 2) || has("No", 2) ? 2 : 1;
            break;
        case 'n':
            len = has("no", 2) ? 2 : 1;
            break;
        case 'O':
            if (has("OFF", 3) || has("Off", 3))
                len = 3;
            else if (has("ON", 2) || has("On", 2)) {
                len = 2;
                v = 1;
            } else
                return fail;
            break;
        case 'o':
            if (has("off", 3))
                len = 3;
            else if (has("on", 2)) {
                len = 2;
                v = 1;
            } else
                return fail;
            break;
        default:
            return fail;
        }
    }
    *value = v;
    return {first + len, QX_OK};
}

// ---- half-precision floats ----------------------------------------------------

// binary16: 1 sign bit, 5 exponent bits (bias 15), 10 fraction bits.
// bfloat16: the top half of a binary32. Both travel as 16-bit patterns.

// The float whose bit pattern is h << 16 (exact: bfloat16 is a truncated float).
static inline float qx_bf16_to_f32(uint16_t h) { return std::bit_cast<float>((uint32_t)h << 16); }

// The value of a binary16 pattern as a float, exactly: zeros and subnormals
// are m * 2^-24, infinities stay infinite, NaNs keep their fraction bits
// (moved to the top of the float's fraction).
static inline float qx_f16_to_f32(uint16_t h) {
    const uint32_t sign = (uint32_t)(h & 0x8000) << 16;
    const uint32_t e = (h >> 10) & 31, m = h & 0x3FF;
    if (e == 0) {
        const float v = (float)m * 0x1p-24f; // m < 2^10: exact
        return sign ? -v : v;
    }
    if (e == 31) return std::bit_cast<float>(sign | 0x7F800000u | m << 13);
    return std::bit_cast<float>(sign | (e + 112) << 23 | m << 13);
}

// The bfloat16 nearest to f, ties to even; values past the largest bfloat16
// carry into the exponent and become infinite. A NaN keeps its top fraction
// bits and is made quiet, so it never collapses to infinity.
static inline uint16_t qx_f32_to_bf16(float f) {
    const uint32_t u = std::bit_cast<uint32_t>(f);
    if ((u & 0x7FFFFFFF) > 0x7F800000) return (uint16_t)((u >> 16) | 0x0040);
    return (uint16_t)((u + 0x7FFF + ((u >> 16) & 1)) >> 16);
}

// The binary16 nearest to f, ties to even. From 65520 up (which rounds past
// 65504, the largest finite binary16) the result is infinite; below 2^-25 it
// is a zero of f's sign, and 2^-25 itself ties to zero. A NaN stays a quiet
// NaN with the top 10 fraction bits of f.
static inline uint16_t qx_f32_to_f16(float f) {
    const uint32_t u = std::bit_cast<uint32_t>(f);
    const uint16_t s = (uint16_t)((u >> 16) & 0x8000);
    const uint32_t a = u & 0x7FFFFFFF;
    if (a == 0x7F800000) return (uint16_t)(s | 0x7C00);
    if (a > 0x7F800000) return (uint16_t)(s | 0x7E00 | ((u >> 13) & 0x3FF));
    if (a > 0x477FEFFF) return (uint16_t)(s | 0x7C00);
    if (a > 0x387FFFFF) {
        // Re-bias the exponent (127 -> 15) and round off 13 fraction bits;
        // a carry out of the fraction moves to the next exponent, as it should.
        return (uint16_t)(s | ((a - 0x38000000 + 0x0FFF + ((a >> 13) & 1)) >> 13));
    }
    if (a > 0x32FFFFFF) {
        // Subnormal result: the significand with its implicit bit, shifted so
        // that one unit is 2^-24. k is 14..24 here.
        const uint32_t e = a >> 23;
        const uint32_t sig = (a & 0x7FFFFF) | 0x800000;
        const uint32_t k = 126 - e;
        uint32_t result = sig >> k;
        const uint32_t rest = sig & ((1u << k) - 1), half = 1u << (k - 1);
        if (rest > half || (rest == half && (result & 1))) result++;
        return (uint16_t)(s | result);
    }
    return s;
}

// Whether f survives the trip through binary16 bit for bit.
static inline bool qx_f16_fits(float f) {
    return std::bit_cast<uint32_t>(qx_f16_to_f32(qx_f32_to_f16(f))) == std::bit_cast<uint32_t>(f);
}

// Whether x is exactly a binary32 value. Magnitudes past the largest float
// fit only when infinite (and are never converted: that conversion has no
// defined result); a NaN fits when its payload survives the round trip.
static inline bool qx_f32_fits(double x) {
    constexpr double max_float = 3.4028234663852886e38;
    if (x > max_float || x < -max_float) return std::isinf(x);
    const double back = (double)(float)x;
    return std::bit_cast<uint64_t>(back) == std::bit_cast<uint64_t>(x);
}

// ---- UUIDs ----------------------------------------------------------------------

// Reads 16 bytes from the digit pairs starting at s + at[k]; false (and out
// untouched) when any of the 32 bytes is not a hex digit.
static inline bool qx_uuid_digits(const uint8_t *s, const uint8_t at[16], uint8_t out[16]) {
    uint8_t bytes[16];
    uint32_t seen = 0;
    for (int k = 0; k < 16; k++) {
        const uint32_t hi = qx_hex_values[s[at[k]]], lo = qx_hex_values[s[at[k] + 1]];
        seen |= hi | lo;
        bytes[k] = (uint8_t)(hi << 4 | lo);
    }
    if (seen & 0xF0) return false;
    memcpy(out, bytes, 16);
    return true;
}

// Reads a UUID at the start of [first, last): the hyphenated 8-4-4-4-12 form
// (36 bytes) when hyphens stand at offsets 8, 13, 18 and 23, else 32 plain
// digits; either case. Bytes after it are not examined.
//  - QX_OK: ptr is past the 36 or 32 bytes read, out holds the 16 bytes.
//  - QX_ERR_INVALID: fewer than 32 bytes, or a non-digit where a digit must
//    be (the hyphenated form is not retried as plain digits); ptr is first,
//    out untouched.
[[nodiscard]] static inline qx_parse_result qx_uuid_parse(const char *first, const char *last, uint8_t out[16]) {
    static constexpr uint8_t hyphenated[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
    static constexpr uint8_t plain[16] = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};
    const uint8_t *s = (const uint8_t *)first;
    const size_t n = (size_t)(last - first);
    if (n >= 36 && s[8] == '-' && s[13] == '-' && s[18] == '-' && s[23] == '-') {
        if (!qx_uuid_digits(s, hyphenated, out)) return {first, QX_ERR_INVALID};
        return {first + 36, QX_OK};
    }
    if (n >= 32 && qx_uuid_digits(s, plain, out)) return {first + 32, QX_OK};
    return {first, QX_ERR_INVALID};
}

// Length of the UUID text.
static constexpr size_t QX_UUID_TEXT_LEN = 36;

// Writes the 16 bytes of `in` as 8-4-4-4-12 hyphenated hex (lower case unless
// `upper` is non-zero) to dst[0, 36), only when cap >= 36; no terminating
// NUL. Returns 36 in every case.
[[nodiscard]] static inline size_t qx_uuid_format(const uint8_t in[16], char *dst, size_t cap, int upper) {
    if (cap < QX_UUID_TEXT_LEN) return QX_UUID_TEXT_LEN;
    const char *pairs = upper ? qx_hex_pairs_upper : qx_hex_pairs_lower;
    char *d = dst;
    for (int k = 0; k < 16; k++) {
        memcpy(d, pairs + 2 * in[k], 2);
        d += 2;
        if (k == 3 || k == 5 || k == 7 || k == 9) *d++ = '-';
    }
    return QX_UUID_TEXT_LEN;
}

#endif

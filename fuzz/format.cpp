// Number formatters driven by random bits: shortest round-trip text of
// doubles and floats (qx_format_f64, qx_format_f32) under each writer flag,
// fixed-precision text (qx_format_fixed, qx_format_fixed_text) and the four
// integer writers. The first input byte picks the formatter and flags, the
// next eight are the value's bits, then a capacity and a precision.
//
// Shortest text:
//   - the length is at most the stated maximum; a short capacity writes
//     nothing, else exactly the text;
//   - the text parses back (qx_parse_f64/f32, and the platform's strtod/
//     strtof) to the same bits; NaN and the infinities give fixed words;
//   - it is shortest: the nearest decimal with one digit fewer (from the
//     platform's printf) does not read back as the value; and nearest: when
//     printf's nearest decimal with as many digits differs, it does not read
//     back either;
//   - its layout (plain, "0.000ddd" or exponent form, ".0" and sign) is the
//     one a writer of our own gives for the same digits and exponent.
// Fixed precision: the same bytes and length as printf's "%.*f"; a short
// capacity receives a prefix and nothing past it.
// Integer writers: the same text as printf.
#include "fuzz.h"

#include <math.h>
#include <string>

#include "core/number_format.h"
#include "core/number_parse.h"

// Our own writer: digits D (no leading or trailing zeros) standing for
// 0.D x 10^p, laid out under the writer flags.
static std::string render(bool negative, const std::string &d, int p, uint32_t flags) {
    std::string out = negative ? "-" : "";
    const int n = (int)d.size();
    if (n == 0) return out + ((flags & QX_FMT_EXPONENT) ? "0e+0" : (flags & QX_FMT_POINT_ZERO) ? "0.0" : "0");
    if (!(flags & QX_FMT_EXPONENT)) {
        if (n <= p && p <= 21) return out + d + std::string(p - n, '0') + ((flags & QX_FMT_POINT_ZERO) ? ".0" : "");
        if (1 <= p && p <= 21) return out + d.substr(0, p) + "." + d.substr(p);
        if (-5 <= p && p <= 0) return out + "0." + std::string(-p, '0') + d;
    }
    out += d.substr(0, 1);
    if (n >= 2) out += "." + d.substr(1);
    return out + "e" + (p - 1 >= 0 ? "+" : "-") + std::to_string(p - 1 >= 0 ? p - 1 : 1 - p);
}

// The significant digits and position p of a finite text (0.D x 10^p).
static void digits_of(const std::string &t, std::string *d, int *p) {
    size_t i = t[0] == '-';
    std::string all;
    int point = -1, exp = 0;
    for (; i < t.size(); i++) {
        if (t[i] == '.')
            point = (int)all.size();
        else if (t[i] == 'e') {
            exp = atoi(t.c_str() + i + 1);
            break;
        } else
            all += t[i];
    }
    int pos = (point < 0 ? (int)all.size() : point) + exp;
    size_t lead = 0;
    while (lead < all.size() && all[lead] == '0') lead++;
    pos -= (int)lead;
    all = all.substr(lead);
    while (!all.empty() && all.back() == '0') all.pop_back();
    *d = all;
    *p = all.empty() ? 0 : pos;
}

template <typename T>
static T read_back(const char *s, bool platform) {
    if (platform) {
        char *end;
        return sizeof(T) == 8 ? (T)strtod(s, &end) : (T)strtof(s, &end);
    }
    T v;
    qx_parse_result r;
    if constexpr (sizeof(T) == 8)
        r = qx_parse_f64(s, s + strlen(s), &v, 0, 0);
    else
        r = qx_parse_f32(s, s + strlen(s), &v, 0, 0);
    FUZZ_CHECK(r.status == QX_OK && r.ptr == s + strlen(s));
    return v;
}

template <typename T>
static bool same_bits(T a, T b) {
    return memcmp(&a, &b, sizeof a) == 0;
}

template <typename T>
static void check_shortest(T v, uint32_t flags, uint8_t cap_byte) {
    constexpr size_t max = sizeof(T) == 8 ? QX_F64_TEXT_MAX : QX_F32_TEXT_MAX;
    char full[64];
    size_t len;
    if constexpr (sizeof(T) == 8)
        len = qx_format_f64(full, sizeof full, v, flags);
    else
        len = qx_format_f32(full, sizeof full, v, flags);
    FUZZ_CHECK(len >= 1 && len <= max);
    const size_t cap = cap_byte & 0x80 ? (cap_byte & 0x7F) % len : len + (cap_byte & 7);
    char *dst = (char *)fuzz_out(cap);
    size_t len2;
    if constexpr (sizeof(T) == 8)
        len2 = qx_format_f64(dst, cap, v, flags);
    else
        len2 = qx_format_f32(dst, cap, v, flags);
    FUZZ_CHECK(len2 == len);
    if (cap < len)
        FUZZ_CHECK(fuzz_untouched(dst, cap));
    else
        FUZZ_CHECK(memcmp(dst, full, len) == 0 && fuzz_untouched(dst + len, cap - len));
    free(dst);

    const std::string t(full, len);
    if (isnan(v)) {
        FUZZ_CHECK(t == "NaN");
        return;
    }
    if (isinf(v)) {
        FUZZ_CHECK(t == (v < 0 ? "-Inf" : "Inf"));
        return;
    }
    FUZZ_CHECK(same_bits(read_back<T>(t.c_str(), false), v));
    FUZZ_CHECK(same_bits(read_back<T>(t.c_str(), true), v));
    std::string d;
    int p;
    digits_of(t, &d, &p);
    FUZZ_CHECK(render(signbit(v), d, p, flags) == t);
    const int n = (int)d.size();
    char near[64];
    if (n >= 2) {
        snprintf(near, sizeof near, "%.*e", n - 2, (double)v);
        FUZZ_CHECK(!same_bits(read_back<T>(near, true), v));
    }
    if (n >= 1) {
        snprintf(near, sizeof near, "%.*e", n - 1, (double)v);
        std::string nd;
        int np;
        digits_of(near, &nd, &np);
        if (nd != d || np != p) FUZZ_CHECK(!same_bits(read_back<T>(near, true), v));
    }
}

static void check_fixed(double v, int32_t precision, uint8_t cap_byte) {
    const int len = snprintf(nullptr, 0, "%.*f", precision, v);
    char *want = (char *)malloc((size_t)len + 1);
    snprintf(want, (size_t)len + 1, "%.*f", precision, v);
    FUZZ_CHECK(qx_format_fixed(nullptr, 0, v, precision) == (uint64_t)len);
    const size_t cap = cap_byte & 0x80 ? (cap_byte & 0x7F) % (len + 1) : (size_t)len + (cap_byte & 7);
    char *dst = (char *)fuzz_out(cap);
    FUZZ_CHECK(qx_format_fixed(dst, cap, v, precision) == (uint64_t)len);
    const size_t written = cap < (size_t)len ? cap : (size_t)len;
    FUZZ_CHECK(memcmp(dst, want, written) == 0 && fuzz_untouched(dst + written, cap - written));
    free(dst);
    // The R-facing form: host words for non-finite values, written whole.
    char text[8];
    memset(text, FUZZ_SENTINEL, sizeof text);
    const uint64_t tlen = qx_format_fixed_text(text, cap_byte & 7, v, precision);
    if (isfinite(v)) {
        FUZZ_CHECK(tlen == (uint64_t)len);
    } else {
        const char *word = isnan(v) ? "NaN" : v < 0 ? "-Inf" : "Inf";
        FUZZ_CHECK(tlen == strlen(word));
        if ((cap_byte & 7) >= tlen)
            FUZZ_CHECK(memcmp(text, word, tlen) == 0 && fuzz_untouched(text + tlen, 8 - tlen));
        else
            FUZZ_CHECK(fuzz_untouched(text, 8));
    }
    free(want);
}

static void check_integers(uint64_t bits) {
    char got[24], want[24];
    size_t n = qx_write_u64(got, bits);
    FUZZ_CHECK(n == (size_t)snprintf(want, sizeof want, "%llu", (unsigned long long)bits) && memcmp(got, want, n) == 0);
    n = qx_write_i64(got, (int64_t)bits);
    FUZZ_CHECK(n == (size_t)snprintf(want, sizeof want, "%lld", (long long)(int64_t)bits) && memcmp(got, want, n) == 0);
    n = qx_write_u32(got, (uint32_t)bits);
    FUZZ_CHECK(n == (size_t)snprintf(want, sizeof want, "%u", (uint32_t)bits) && memcmp(got, want, n) == 0);
    n = qx_write_i32(got, (int32_t)(uint32_t)bits);
    FUZZ_CHECK(n == (size_t)snprintf(want, sizeof want, "%d", (int32_t)(uint32_t)bits) && memcmp(got, want, n) == 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_reader in = {data, size};
    const uint8_t mode = fuzz_u8(&in);
    const uint64_t bits = fuzz_u64(&in);
    const uint8_t cap_byte = fuzz_u8(&in);
    const uint32_t flags = mode & 3;
    switch ((mode >> 2) & 3) {
    case 0:
    case 1:
        if (mode & 0x10) {
            float f;
            const uint32_t b32 = (uint32_t)bits;
            memcpy(&f, &b32, 4);
            check_shortest<float>(f, flags, cap_byte);
        } else {
            double d;
            memcpy(&d, &bits, 8);
            check_shortest<double>(d, flags, cap_byte);
        }
        break;
    case 2: {
        double d;
        memcpy(&d, &bits, 8);
        const uint8_t p = fuzz_u8(&in), wide = fuzz_u8(&in);
        // Mostly short precisions; sometimes negative (the default) or long.
        const int32_t precision = wide == 0xFF ? p * 5 : wide == 0xFE ? -(int32_t)p - 1 : p % 40;
        check_fixed(d, precision, cap_byte);
        break;
    }
    default:
        check_integers(bits);
        break;
    }
    return 0;
}

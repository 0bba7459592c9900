// Number parsing: decimal text to correctly rounded binary64 and binary32,
// integers in bases 2..36, and the fixed-capacity big integer both the slow
// path here and the fixed-precision formatter work on.
// Depends on bytes.h, digits.h (QX_POW10_U64), status.h and the generated
// tables/number_parse.h.
#ifndef QX_CORE_NUMBER_PARSE_H
#define QX_CORE_NUMBER_PARSE_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "bytes.h"
#include "digits.h"
#include "status.h"
#include "tables/number_parse.h"

// ==== big integer ==========================================================
//
// An unsigned integer of at most 62 limbs of 64 bits (3968 bits), least
// significant limb first, living wherever its user puts it (the stack).
// Invariant after every successful operation: `length` limbs are in use and
// the top one is nonzero; length 0 is the value 0. Limbs at and above
// `length` are never read, so they need no initialisation.
//
// Every operation that can grow the value returns true on success and false
// when the result would need more than 62 limbs. After false the value is
// unspecified (but still has length <= 62), and no memory outside `limbs` has
// been touched.

static constexpr int QX_BIGINT_LIMBS = 62;

struct qx_bigint {
    uint64_t limbs[QX_BIGINT_LIMBS];
    uint16_t length;
};

// Full 64x64 -> 128-bit product.
static inline unsigned __int128 qx_mul_64x64(uint64_t a, uint64_t b) { return (unsigned __int128)a * b; }

// Sets x to v: length 0 for v = 0, else 1.
static inline void qx_bigint_from_u64(qx_bigint *x, uint64_t v) {
    x->limbs[0] = v;
    x->length = v != 0;
}

// Drops zero limbs from the top.
static inline void qx_bigint_normalize(qx_bigint *x) {
    while (x->length > 0 && x->limbs[x->length - 1] == 0) x->length--;
}

// x = x * y. A nonzero carry out of the top limb becomes a new top limb;
// false when that needs a 63rd limb. y = 0 gives 0.
static inline bool qx_bigint_mul_u64(qx_bigint *x, uint64_t y) {
    if (y == 0) {
        x->length = 0;
        return true;
    }
    uint64_t carry = 0;
    for (int i = 0; i < x->length; i++) {
        unsigned __int128 p = qx_mul_64x64(x->limbs[i], y) + carry;
        x->limbs[i] = (uint64_t)p;
        carry = (uint64_t)(p >> 64);
    }
    if (carry != 0) {
        if (x->length >= QX_BIGINT_LIMBS) return false;
        x->limbs[x->length++] = carry;
    }
    return true;
}

// x = x * y + z. Fails only when the result needs a 63rd limb.
static inline bool qx_bigint_muladd_u64(qx_bigint *x, uint64_t y, uint64_t z) {
    if (x->length != 0 && !qx_bigint_mul_u64(x, y)) return false;
    uint64_t carry = z;
    for (int i = 0; i < x->length && carry != 0; i++) {
        uint64_t s = x->limbs[i] + carry; // wraps on purpose: the carry is the wrap
        carry = s < carry;
        x->limbs[i] = s;
    }
    if (carry != 0) {
        if (x->length >= QX_BIGINT_LIMBS) return false;
        x->limbs[x->length++] = carry;
    }
    return true;
}

// x = x * y for a multi-limb y of `ylen` limbs (least significant first; it
// need not be normalised). Schoolbook product into a double-width scratch,
// so the capacity check is made on the exact result length.
static inline bool qx_bigint_mul_big(qx_bigint *x, const uint64_t *y, int ylen) {
    while (ylen > 0 && y[ylen - 1] == 0) ylen--;
    if (x->length == 0) return true;
    if (ylen == 0) {
        x->length = 0;
        return true;
    }
    const int xlen = x->length;
    if (xlen + ylen - 1 > QX_BIGINT_LIMBS) return false; // product has >= xlen + ylen - 1 limbs
    uint64_t r[2 * QX_BIGINT_LIMBS + 1];
    const int rlen = xlen + ylen;
    for (int i = 0; i < rlen; i++) r[i] = 0;
    for (int j = 0; j < ylen; j++) {
        if (y[j] == 0) continue;
        uint64_t carry = 0;
        for (int i = 0; i < xlen; i++) {
            unsigned __int128 p = qx_mul_64x64(x->limbs[i], y[j]) + r[i + j] + carry;
            r[i + j] = (uint64_t)p;
            carry = (uint64_t)(p >> 64);
        }
        r[xlen + j] = carry; // untouched so far by earlier rows
    }
    int n = rlen;
    while (n > 0 && r[n - 1] == 0) n--;
    if (n > QX_BIGINT_LIMBS) return false;
    memcpy(x->limbs, r, (size_t)n * sizeof(uint64_t));
    x->length = (uint16_t)n;
    return true;
}

// x = x * 5^n, in steps of 5^135, then 5^27, then one remaining 5^r (r <= 26).
static inline bool qx_bigint_mul_pow5(qx_bigint *x, uint32_t n) {
    while (n >= 135) {
        if (!qx_bigint_mul_big(x, QX_POW5_135, 5)) return false;
        n -= 135;
    }
    while (n >= 27) {
        if (!qx_bigint_mul_u64(x, QX_POW5_U64[27])) return false;
        n -= 27;
    }
    if (n > 0 && !qx_bigint_mul_u64(x, QX_POW5_U64[n])) return false;
    return true;
}

// x = x * 2^n: first n mod 64 bits within the limbs (bits out of the top limb
// form a new top limb), then n div 64 whole limbs. Zero stays zero.
static inline bool qx_bigint_mul_pow2(qx_bigint *x, uint32_t n) {
    if (x->length == 0) return true;
    const uint32_t bits = n % 64;
    const uint32_t whole = n / 64;
    if (bits != 0) {
        uint64_t out = 0;
        for (int i = 0; i < x->length; i++) {
            uint64_t v = x->limbs[i];
            x->limbs[i] = (v << bits) | out;
            out = v >> (64 - bits);
        }
        if (out != 0) {
            if (x->length >= QX_BIGINT_LIMBS) return false;
            x->limbs[x->length++] = out;
        }
    }
    if (whole != 0) {
        if (whole > (uint32_t)(QX_BIGINT_LIMBS - x->length)) return false;
        memmove(x->limbs + whole, x->limbs, (size_t)x->length * sizeof(uint64_t));
        for (uint32_t i = 0; i < whole; i++) x->limbs[i] = 0;
        x->length = (uint16_t)(x->length + whole);
    }
    return true;
}

// x = x * 10^n: 5^n then 2^n.
static inline bool qx_bigint_mul_pow10(qx_bigint *x, uint32_t n) {
    return qx_bigint_mul_pow5(x, n) && qx_bigint_mul_pow2(x, n);
}

// -1, 0 or 1 as x is below, equal to or above y (both normalised).
static inline int qx_bigint_compare(const qx_bigint *x, const qx_bigint *y) {
    if (x->length != y->length) return x->length > y->length ? 1 : -1;
    for (int i = x->length - 1; i >= 0; i--) {
        if (x->limbs[i] != y->limbs[i]) return x->limbs[i] > y->limbs[i] ? 1 : -1;
    }
    return 0;
}

// The 64 most significant bits of x, shifted so that bit 63 is set (0 for the
// value 0); *truncated tells whether any nonzero bit lies below them.
static inline uint64_t qx_bigint_hi64(const qx_bigint *x, bool *truncated) {
    *truncated = false;
    const int n = x->length;
    if (n == 0) return 0;
    const uint64_t top = x->limbs[n - 1];
    const int lz = qx_clz64(top);
    if (n == 1) return top << lz;
    const uint64_t next = x->limbs[n - 2];
    uint64_t bits = lz == 0 ? top : (top << lz) | (next >> (64 - lz));
    bool rest = lz != 0 && (next << lz) != 0;
    if (lz == 0) rest = next != 0;
    for (int i = n - 3; i >= 0 && !rest; i--) rest = x->limbs[i] != 0;
    *truncated = rest;
    return bits;
}

// Number of significant bits of x (0 for 0).
static inline int qx_bigint_bit_length(const qx_bigint *x) {
    if (x->length == 0) return 0;
    return 64 * x->length - qx_clz64(x->limbs[x->length - 1]);
}

// ==== decimal scanner =======================================================

// Option flags of the decimal and integer parsers; other bits are ignored.
static constexpr uint32_t QX_PARSE_JSON = 1;       // JSON number grammar, no special words
static constexpr uint32_t QX_PARSE_ALLOW_PLUS = 2; // accept a leading '+' (not with JSON)
static constexpr uint32_t QX_PARSE_SKIP_SPACE = 4; // skip leading bytes 9..13 and 32

// A run of digits inside the caller's text; `start` is null for an absent run.
struct qx_digit_span {
    const char *start;
    size_t length;
};

// What the scanner found. value = mantissa * 10^exponent, where a truncated
// mantissa (too_many_digits) holds the first 19 significant digits only; the
// spans let the slow path re-read every digit.
struct qx_scanned_number {
    int64_t exponent;
    uint64_t mantissa;
    const char *end;
    bool negative;
    bool valid;
    bool too_many_digits;
    qx_digit_span integer_digits;
    qx_digit_span fraction_digits;
};

// Whether the 8 bytes of a little-endian load are all ASCII digits.
static inline bool qx_is_eight_digits(uint64_t v) {
    return (((v + 0x4646464646464646ull) | (v - 0x3030303030303030ull)) & 0x8080808080808080ull) == 0;
}

// The value of eight ASCII digits loaded little-endian (first digit lowest).
// Pairs, then quads, are combined in place; the multiplications only wrap
// bits that are shifted away.
static inline uint32_t qx_parse_eight_digits(uint64_t v) {
    v -= 0x3030303030303030ull;
    v = v * 10 + (v >> 8);
    return (uint32_t)(((v & 0x000000FF000000FFull) * 0x000F424000000064ull +
                       ((v >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull) >>
                      32);
}

static inline bool qx_is_four_digits(uint32_t v) {
    return (((v + 0x46464646u) | (v - 0x30303030u)) & 0x80808080u) == 0;
}

static inline uint32_t qx_parse_four_digits(uint32_t v) {
    v -= 0x30303030u;
    v = v * 10 + (v >> 8);
    return ((v & 0x00FF00FFu) * 0x640001u) >> 16;
}

// Scans one decimal number starting at p (requires p < last) in the general
// grammar or, with QX_PARSE_JSON, the JSON one. Reads only [p, last). The
// record is valid when the text matched; `end` is then just past the number
// (an 'e' without exponent digits is not part of it). The mantissa is
// accumulated with 64-bit wrap-around; when more than 19 significant digits
// exist it is recomputed from the digit text as the first 19 of them. The
// explicit exponent saturates near 2^28 * 10, so no exponent arithmetic can
// overflow whatever the input length.
__attribute__((always_inline)) static inline qx_scanned_number qx_scan_decimal(const char *p, const char *last,
                                                                               uint32_t flags, char decimal_point) {
    const bool json = (flags & QX_PARSE_JSON) != 0;
    qx_scanned_number n;
    n.exponent = 0;
    n.mantissa = 0;
    n.end = p;
    n.negative = false;
    n.valid = false;
    n.too_many_digits = false;
    n.integer_digits = {nullptr, 0};
    n.fraction_digits = {nullptr, 0};

    if (*p == '-' || (*p == '+' && (flags & QX_PARSE_ALLOW_PLUS) && !json)) {
        n.negative = *p == '-';
        p++;
        if (p == last) return n;
        if (!qx_is_digit(*p) && (json || *p != decimal_point)) return n;
    }

    uint64_t mantissa = 0;
    const char *const int_start = p;
    while (p < last && qx_is_digit(*p)) {
        mantissa = mantissa * 10 + (uint64_t)(*p - '0');
        p++;
    }
    const char *const int_end = p;
    const size_t int_len = (size_t)(int_end - int_start);
    n.integer_digits = {int_start, int_len};
    if (json) {
        if (int_len == 0) return n;
        if (int_len > 1 && *int_start == '0') return n;
    }

    int64_t exponent = 0;
    size_t frac_len = 0;
    if (p < last && *p == decimal_point) {
        p++;
        const char *const frac_start = p;
        while (last - p >= 8 && qx_is_eight_digits(qx_load_le64(p))) {
            mantissa = mantissa * 100000000 + qx_parse_eight_digits(qx_load_le64(p));
            p += 8;
        }
        if (last - p >= 4 && qx_is_four_digits(qx_load_le32(p))) {
            mantissa = mantissa * 10000 + qx_parse_four_digits(qx_load_le32(p));
            p += 4;
        }
        while (p < last && qx_is_digit(*p)) {
            mantissa = mantissa * 10 + (uint64_t)(*p - '0');
            p++;
        }
        frac_len = (size_t)(p - frac_start);
        n.fraction_digits = {frac_start, frac_len};
        exponent = -(int64_t)frac_len;
        if (json && frac_len == 0) return n;
    }
    const size_t digit_count = int_len + frac_len;
    if (digit_count == 0) return n;

    int64_t explicit_exponent = 0;
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char *q = p + 1;
        bool negative_exp = false;
        if (q < last && (*q == '+' || *q == '-')) {
            negative_exp = *q == '-';
            q++;
        }
        if (q < last && qx_is_digit(*q)) {
            while (q < last && qx_is_digit(*q)) {
                if (explicit_exponent < 0x10000000) explicit_exponent = explicit_exponent * 10 + (*q - '0');
                q++;
            }
            if (negative_exp) explicit_exponent = -explicit_exponent;
            exponent += explicit_exponent;
            p = q;
        } else if (json) {
            return n;
        }
    }
    n.end = p;
    n.valid = true;
    n.mantissa = mantissa;
    n.exponent = exponent;

    if (digit_count > 19) {
        // Leading zeros (and the decimal point among them) are not significant.
        int64_t significant = (int64_t)digit_count;
        for (const char *z = int_start; z < last && (*z == '0' || *z == decimal_point); z++) {
            if (*z == '0') significant--;
        }
        if (significant > 19) {
            n.too_many_digits = true;
            const uint64_t limit = 1000000000000000000ull;
            uint64_t m = 0;
            const char *d = int_start;
            while (d < int_end && m < limit) m = m * 10 + (uint64_t)(*d++ - '0');
            if (m >= limit) {
                n.exponent = (int64_t)(int_end - d) + explicit_exponent;
            } else {
                const char *f = n.fraction_digits.start;
                const char *const f0 = f;
                const char *const fend = f ? f + frac_len : f;
                while (f < fend && m < limit) m = m * 10 + (uint64_t)(*f++ - '0');
                n.exponent = -(int64_t)(f - f0) + explicit_exponent;
            }
            n.mantissa = m;
        }
    }
    return n;
}

// Recognises "nan", "inf" and "infinity" (any letter case) at p, after an
// optional '-' (or '+' with QX_PARSE_ALLOW_PLUS). Writes the value and returns
// QX_OK with ptr after the word; otherwise QX_ERR_INVALID with ptr = p and
// nothing written. NaN is the default quiet NaN, sign bit set after '-'.
template <typename T>
[[nodiscard]] static inline qx_parse_result qx_parse_inf_nan(const char *p, const char *last, uint32_t flags, T *out) {
    const char *const start = p;
    bool negative = false;
    if (p < last && *p == '-') {
        negative = true;
        p++;
    } else if (p < last && *p == '+' && (flags & QX_PARSE_ALLOW_PLUS)) {
        p++;
    }
    if (last - p < 3) return {start, QX_ERR_INVALID};
    if (qx_equals_icase(p, 3, "nan", 3)) {
        if constexpr (sizeof(T) == 8) {
            uint64_t bits = 0x7FF8000000000000ull | ((uint64_t)negative << 63);
            memcpy(out, &bits, 8);
        } else {
            uint32_t bits = 0x7FC00000u | ((uint32_t)negative << 31);
            memcpy(out, &bits, 4);
        }
        return {p + 3, QX_OK};
    }
    if (qx_equals_icase(p, 3, "inf", 3)) {
        const char *end = p + 3;
        if (last - p >= 8 && qx_equals_icase(p + 3, 5, "inity", 5)) end = p + 8;
        T inf = (T)__builtin_inf();
        *out = negative ? -inf : inf;
        return {end, QX_OK};
    }
    return {start, QX_ERR_INVALID};
}

// ==== conversion: Clinger fast path and Eisel-Lemire ==========================

// A binary result in the making. Final: `mantissa` is the stored significand
// field and `power2` the biased exponent field. A negative power2 marks an
// unfinished estimate that carries QX_AM_ERROR_BIAS and needs the slow path.
struct qx_adjusted_mantissa {
    uint64_t mantissa;
    int32_t power2;
};

static constexpr int32_t QX_AM_ERROR_BIAS = -32768;

// The constants of one target format.
struct qx_binary_format {
    int mantissa_bits;
    int min_exponent;
    int infinite_power;
    int sign_bit;
    int64_t smallest_power10; // below: the value rounds to zero
    int64_t largest_power10;  // above: the value rounds to infinity
    int64_t clinger_min, clinger_max;
    uint64_t clinger_limit;
    int64_t round_even_min, round_even_max;
    uint64_t product_mask;
    uint32_t slow_path_digits;
};

static constexpr qx_binary_format QX_BINARY64 = {52, -1023,      0x7FF, 63, -342,  308, -22,
                                                 22, 1ull << 53, -4,    23, 0x1FF, 769};
static constexpr qx_binary_format QX_BINARY32 = {
    23, -127, 0xFF, 31, -64, 38, -10, 10, 1ull << 24, -17, 10, 0x3FFFFFFFFFull, 114};

template <typename T>
struct qx_format_of;
template <>
struct qx_format_of<double> {
    static constexpr const qx_binary_format &f = QX_BINARY64;
    typedef uint64_t bits;
};
template <>
struct qx_format_of<float> {
    static constexpr const qx_binary_format &f = QX_BINARY32;
    typedef uint32_t bits;
};

// floor(q * log2(10)) + 63 for q in -342..308 (arithmetic shift of a value
// that fits 32 bits for that range).
static inline int32_t qx_power(int32_t q) { return ((217706 * q) >> 16) + 63; }

// Whether the processor rounds to nearest: with f the smallest normal float,
// f + 1 and 1 - f both round back to 1 exactly in that mode only. The
// volatile read keeps the compiler from folding the test at build time.
static volatile float qx_rounding_probe = 1.17549435082228750797e-38f;

static inline bool qx_rounds_to_nearest(void) {
    const float f = qx_rounding_probe;
    return f + 1.0f == 1.0f - f;
}

// w * 10^q exactly in type T when both factors are exact and the one
// rounding of the IEEE operation is the final rounding. Needs round to
// nearest unless the product itself is exact. Writes *out only when it
// returns true.
template <typename T>
static inline bool qx_clinger_fast_path(uint64_t w, int64_t q, bool negative, T *out) {
    constexpr const qx_binary_format &F = qx_format_of<T>::f;
    T value;
    if (qx_rounds_to_nearest()) {
        if (w > F.clinger_limit) return false;
        value = (T)w;
        if (q < 0) {
            if constexpr (sizeof(T) == 8)
                value = value / QX_POW10_EXACT_F64[-q];
            else
                value = value / QX_POW10_EXACT_F32[-q];
        } else {
            if constexpr (sizeof(T) == 8)
                value = value * QX_POW10_EXACT_F64[q];
            else
                value = value * QX_POW10_EXACT_F32[q];
        }
    } else {
        if (q < 0) return false;
        if constexpr (sizeof(T) == 8) {
            if (w > QX_MAX_MANTISSA_F64[q]) return false;
            value = (T)w * QX_POW10_EXACT_F64[q];
        } else {
            if (w > QX_MAX_MANTISSA_F32[q]) return false;
            value = (T)w * QX_POW10_EXACT_F32[q];
        }
    }
    *out = negative ? -value : value;
    return true;
}

// Full 128-bit product of the normalised w and the truncated 5^q, refined
// with the low table word when the masked bits of the high word are all ones
// (only then can the truncation of the first product reach the kept bits).
template <typename T>
static inline void qx_pow5_product(int64_t q, uint64_t w, uint64_t *hi, uint64_t *lo) {
    constexpr const qx_binary_format &F = qx_format_of<T>::f;
    const uint64_t *entry = QX_POW5_128[q - QX_POW5_128_MIN_Q];
    unsigned __int128 first = qx_mul_64x64(w, entry[0]);
    uint64_t h = (uint64_t)(first >> 64), l = (uint64_t)first;
    if ((h & F.product_mask) == F.product_mask) {
        uint64_t second = (uint64_t)(qx_mul_64x64(w, entry[1]) >> 64);
        l += second; // wraps on purpose: the wrap is the carry
        if (l < second) h++;
    }
    *hi = h;
    *lo = l;
}

// Eisel-Lemire: the correctly rounded w * 10^q as an adjusted mantissa, with
// zero and infinity decided outside the table range. Always final.
template <typename T>
static inline qx_adjusted_mantissa qx_compute_float(int64_t q, uint64_t w) {
    constexpr const qx_binary_format &F = qx_format_of<T>::f;
    const int mbits = F.mantissa_bits;
    if (w == 0 || q < F.smallest_power10) return {0, 0};
    if (q > F.largest_power10) return {0, F.infinite_power};
    const int lz = qx_clz64(w);
    w <<= lz;
    uint64_t hi, lo;
    qx_pow5_product<T>(q, w, &hi, &lo);
    const int upperbit = (int)(hi >> 63);
    const int shift = upperbit + 64 - mbits - 3;
    uint64_t m = hi >> shift;
    int32_t power2 = qx_power((int32_t)q) + upperbit - lz - F.min_exponent;
    if (power2 <= 0) {
        // Subnormal: one more shift places the binary point; the rounding
        // may carry into the smallest normal exponent.
        if (1 - power2 >= 64) return {0, 0};
        m >>= 1 - power2;
        m += m & 1;
        m >>= 1;
        return {m, m < (1ull << mbits) ? 0 : 1};
    }
    // An exact tie (only zeros shifted out, product exact) must round to
    // even: clear the bit that would round it up. Exact products exist only
    // in the small window of q where 5^|q| fits the table entry.
    if (lo <= 1 && q >= F.round_even_min && q <= F.round_even_max && (m & 3) == 1 && (m << shift) == hi)
        m &= ~(uint64_t)1;
    m += m & 1;
    m >>= 1;
    if (m >= (2ull << mbits)) {
        m = 1ull << mbits;
        power2++;
    }
    m &= ~(1ull << mbits);
    if (power2 >= F.infinite_power) return {0, F.infinite_power};
    return {m, power2};
}

// The truncated, unrounded estimate of w * 10^q that starts the slow path:
// the product's top 64 bits with bit 63 set, and the binary exponent plus
// QX_AM_ERROR_BIAS. Requires q within the table range and w != 0.
template <typename T>
static inline qx_adjusted_mantissa qx_compute_error(int64_t q, uint64_t w) {
    constexpr const qx_binary_format &F = qx_format_of<T>::f;
    const int lz = qx_clz64(w);
    w <<= lz;
    uint64_t hi, lo;
    qx_pow5_product<T>(q, w, &hi, &lo);
    const int hilz = (int)(hi >> 63) ^ 1;
    qx_adjusted_mantissa am;
    am.mantissa = hi << hilz;
    am.power2 = qx_power((int32_t)q) + (F.mantissa_bits - F.min_exponent) - hilz - lz - 62 + QX_AM_ERROR_BIAS;
    return am;
}

// ==== slow path ==============================================================

// Shifts an unbiased estimate (mantissa with bit 63 set) down to the target
// format, adding 1 when `round_up(m, dropped, halfway)` says so, with the
// subnormal, carry, hidden-bit and infinity rules of the final result.
template <typename T, typename F>
static inline qx_adjusted_mantissa qx_round_am(qx_adjusted_mantissa am, F round_up) {
    constexpr const qx_binary_format &B = qx_format_of<T>::f;
    const int mbits = B.mantissa_bits;
    const int shift = 64 - mbits - 1;
    if (-am.power2 >= shift) {
        const int s = 1 - am.power2 < 64 ? 1 - am.power2 : 64;
        uint64_t m = s >= 64 ? 0 : am.mantissa >> s;
        if (round_up(m)) m++;
        return {m, m < (1ull << mbits) ? 0 : 1};
    }
    uint64_t m = am.mantissa >> shift;
    int32_t power2 = am.power2 + shift;
    if (round_up(m)) m++;
    if (m >= (2ull << mbits)) {
        m = 1ull << mbits;
        power2++;
    }
    m &= ~(1ull << mbits);
    if (power2 >= B.infinite_power) return {0, B.infinite_power};
    return {m, power2};
}

// Adds the digits of [p, end) to B in chunks of up to 19 digits, eight at a
// time where possible, until `limit` digits have been taken in all.
static inline const char *qx_take_digits(qx_bigint *b, const char *p, const char *end, uint32_t *taken,
                                         uint32_t limit) {
    while (p < end && *taken < limit) {
        uint64_t chunk = 0;
        uint32_t count = 0;
        while (end - p >= 8 && count <= 11 && limit - *taken >= 8) {
            chunk = chunk * 100000000 + qx_parse_eight_digits(qx_load_le64(p));
            p += 8;
            count += 8;
            *taken += 8;
        }
        while (count < 19 && p < end && *taken < limit) {
            chunk = chunk * 10 + (uint64_t)(*p - '0');
            p++;
            count++;
            (*taken)++;
        }
        (void)qx_bigint_muladd_u64(b, QX_POW10_U64[count], chunk);
    }
    return p;
}

// Whether any digit of [p, end) is not '0'.
static inline bool qx_any_nonzero_digit(const char *p, const char *end) {
    while (end - p >= 8) {
        if (qx_load_le64(p) != 0x3030303030303030ull) return true;
        p += 8;
    }
    for (; p < end; p++)
        if (*p != '0') return true;
    return false;
}

static inline const char *qx_skip_zeros(const char *p, const char *end) {
    while (end - p >= 8 && qx_load_le64(p) == 0x3030303030303030ull) p += 8;
    while (p < end && *p == '0') p++;
    return p;
}

// Decides the rounding of a number with more than 19 significant digits
// exactly. Reads at most the format's digit limit into a big integer (a
// nonzero tail beyond it counts as one more digit 1), then either scales the
// digits to the leading bits (value >= 1) or compares them with the exact
// halfway point above the estimate rounded down (value < 1). `am` is the
// error-biased estimate of qx_compute_error. The 62 limbs cannot run out
// under the digit limit, so the operations' results are not tested.
template <typename T>
static inline qx_adjusted_mantissa qx_digit_comp(const qx_scanned_number *number, qx_adjusted_mantissa am) {
    constexpr const qx_binary_format &F = qx_format_of<T>::f;
    const int mbits = F.mantissa_bits;
    const int32_t bias = mbits - F.min_exponent;
    am.power2 -= QX_AM_ERROR_BIAS;

    int64_t s = number->exponent;
    uint64_t m = number->mantissa;
    while (m >= 10000) {
        m /= 10000;
        s += 4;
    }
    while (m >= 100) {
        m /= 100;
        s += 2;
    }
    while (m >= 10) {
        m /= 10;
        s += 1;
    }

    // The digits, as an integer B of d digits.
    qx_bigint big;
    qx_bigint_from_u64(&big, 0);
    uint32_t d = 0;
    const uint32_t limit = F.slow_path_digits;
    const char *ip = number->integer_digits.start;
    const char *const iend = ip + number->integer_digits.length;
    const char *fp = number->fraction_digits.start;
    const char *const fend = fp ? fp + number->fraction_digits.length : fp;
    ip = qx_skip_zeros(ip, iend);
    ip = qx_take_digits(&big, ip, iend, &d, limit);
    if (d >= limit) {
        if (qx_any_nonzero_digit(ip, iend) || (fp && qx_any_nonzero_digit(fp, fend))) {
            (void)qx_bigint_muladd_u64(&big, 10, 1);
            d++;
        }
    } else if (fp) {
        if (d == 0) fp = qx_skip_zeros(fp, fend);
        fp = qx_take_digits(&big, fp, fend, &d, limit);
        if (d >= limit && qx_any_nonzero_digit(fp, fend)) {
            (void)qx_bigint_muladd_u64(&big, 10, 1);
            d++;
        }
    }

    const int64_t e = s + 1 - (int64_t)d;
    if (e >= 0) {
        (void)qx_bigint_mul_pow10(&big, (uint32_t)e);
        bool truncated;
        qx_adjusted_mantissa top;
        top.mantissa = qx_bigint_hi64(&big, &truncated);
        top.power2 = qx_bigint_bit_length(&big) - 64 + bias;
        const int shift = 64 - mbits - 1;
        const uint64_t mask = (1ull << shift) - 1, halfway = 1ull << (shift - 1);
        const uint64_t dropped = top.mantissa & mask;
        return qx_round_am<T>(top, [&](uint64_t shifted) {
            return dropped > halfway || (dropped == halfway && (truncated || (shifted & 1)));
        });
    }

    // b: the estimate rounded down; h: the halfway point above it, h = hm * 2^hp.
    const qx_adjusted_mantissa b = qx_round_am<T>(am, [](uint64_t) { return false; });
    uint64_t hm;
    int32_t hp;
    {
        const uint64_t bits = b.mantissa | ((uint64_t)b.power2 << mbits);
        const uint64_t field = bits & ((1ull << mbits) - 1);
        const int32_t exp_field = (int32_t)(bits >> mbits);
        if (exp_field == 0) {
            hm = field;
            hp = 1 - bias;
        } else {
            hm = field | (1ull << mbits);
            hp = exp_field - bias;
        }
        hm = 2 * hm + 1;
        hp -= 1;
    }
    qx_bigint t;
    qx_bigint_from_u64(&t, hm);
    (void)qx_bigint_mul_pow5(&t, (uint32_t)(-e));
    const int64_t p2 = (int64_t)hp - e;
    if (p2 > 0)
        (void)qx_bigint_mul_pow2(&t, (uint32_t)p2);
    else if (p2 < 0)
        (void)qx_bigint_mul_pow2(&big, (uint32_t)(-p2));
    const int ord = qx_bigint_compare(&big, &t);
    return qx_round_am<T>(am, [&](uint64_t shifted) { return ord > 0 || (ord == 0 && (shifted & 1)); });
}

// ==== conversion driver ======================================================

// The conversion of a number the fast path cannot take (see below).
template <typename T>
[[nodiscard]] __attribute__((noinline)) static qx_status qx_convert_decimal_slow(const qx_scanned_number *number,
                                                                                 T *out) {
    constexpr const qx_binary_format &F = qx_format_of<T>::f;
    typedef typename qx_format_of<T>::bits bits_t;
    const uint64_t w = number->mantissa;
    const int64_t q = number->exponent;
    qx_adjusted_mantissa am = qx_compute_float<T>(q, w);
    if (number->too_many_digits && am.power2 >= 0) {
        // The exact value lies in [w, w + 1) * 10^q: equal results at both
        // ends decide it; otherwise the dropped digits must be read.
        const qx_adjusted_mantissa up = qx_compute_float<T>(q, w + 1);
        if (up.mantissa != am.mantissa || up.power2 != am.power2) am = qx_compute_error<T>(q, w);
    }
    if (am.power2 < 0) am = qx_digit_comp<T>(number, am);
    const bits_t bits =
        (bits_t)(am.mantissa | ((uint64_t)am.power2 << F.mantissa_bits) | ((uint64_t)number->negative << F.sign_bit));
    memcpy(out, &bits, sizeof bits);
    if (w != 0 && ((am.mantissa == 0 && am.power2 == 0) || am.power2 == F.infinite_power)) return QX_ERR_RANGE;
    return QX_OK;
}

// Converts a valid scanned number to the correctly rounded T (round to
// nearest, ties to even, whatever the processor's rounding mode) and writes
// it. Returns QX_ERR_RANGE when a nonzero value rounds to zero or infinity
// (the signed zero or infinity is still written), else QX_OK. The usual
// number (few digits, small exponent) takes the exact fast path inline, in
// its caller's loop together with the scan; the rest goes out of line.
template <typename T>
[[nodiscard]] __attribute__((always_inline)) static inline qx_status qx_convert_decimal(const qx_scanned_number *number,
                                                                                        T *out) {
    constexpr const qx_binary_format &F = qx_format_of<T>::f;
    const uint64_t w = number->mantissa;
    const int64_t q = number->exponent;
    if (q >= F.clinger_min && q <= F.clinger_max && !number->too_many_digits &&
        qx_clinger_fast_path<T>(w, q, number->negative, out))
        return QX_OK;
    return qx_convert_decimal_slow<T>(number, out);
}

// ==== public decimal parsers =================================================

// Parses one number from [first, last): skip whitespace if asked, scan, then
// convert (valid number) or try the special words (invalid number, not JSON).
// On success writes the value, ptr just past the number, QX_OK or
// QX_ERR_RANGE. On failure writes 0 and returns ptr = first, QX_ERR_INVALID.
// A NaN never consumes more than its three letters (and sign, whitespace):
// the special words are read only where no number was scanned, so text that
// follows "nan" is never part of it, while a number that begins with a
// decimal point that is itself "n" or "N" ("n5" with point 'n') is read whole.
template <typename T>
[[nodiscard]] static inline qx_parse_result qx_parse_decimal(const char *first, const char *last, T *out,
                                                             uint32_t flags, char decimal_point) {
    if (decimal_point == 0) decimal_point = '.';
    const bool skip = (flags & QX_PARSE_SKIP_SPACE) != 0;
    const char *p = first;
    if (skip)
        while (p < last && qx_is_space((uint8_t)*p)) p++;
    if (p >= last) {
        *out = 0;
        return {first, QX_ERR_INVALID};
    }
    qx_parse_result r;
    const qx_scanned_number n = qx_scan_decimal(p, last, flags, decimal_point);
    if (n.valid) {
        r.status = qx_convert_decimal<T>(&n, out);
        r.ptr = n.end;
    } else {
        if (!(flags & QX_PARSE_JSON)) r = qx_parse_inf_nan<T>(p, last, flags, out);
        if ((flags & QX_PARSE_JSON) || r.status != QX_OK) {
            *out = 0;
            return {first, QX_ERR_INVALID};
        }
    }
    return r;
}

// One double from [first, last); see qx_parse_decimal. `out` always receives
// a value (0.0 on failure). decimal_point 0 means '.'.
[[nodiscard]] static inline qx_parse_result qx_parse_f64(const char *first, const char *last, double *out,
                                                         uint32_t flags, char decimal_point) {
    return qx_parse_decimal<double>(first, last, out, flags, decimal_point);
}

// One float from [first, last), rounded once from the decimal text (never
// through a double); see qx_parse_decimal.
[[nodiscard]] static inline qx_parse_result qx_parse_f32(const char *first, const char *last, float *out,
                                                         uint32_t flags, char decimal_point) {
    return qx_parse_decimal<float>(first, last, out, flags, decimal_point);
}

// ==== integer parser ========================================================

// Parses an integer of base 2..36 (0 means 10) into T, one of int32_t,
// int64_t, uint32_t, uint64_t. On QX_OK writes the value, ptr after the last
// digit. On overflow writes the bound of T on the side of the input's sign
// (the first byte after optional whitespace) and returns QX_ERR_RANGE with
// ptr after the last digit. On QX_ERR_INVALID (bad base, no digits, a lone
// sign, '-' for an unsigned T, JSON violations) writes nothing, ptr = first.
// The digit accumulator wraps; overflow is decided from the digit count and
// the leading digit, so inputs of any length are safe.
template <typename T>
[[nodiscard]] static inline qx_parse_result qx_parse_integer(const char *first, const char *last, T *out,
                                                             uint32_t flags, int32_t base) {
    constexpr bool is_signed = (T)-1 < (T)0;
    const qx_parse_result invalid = {first, QX_ERR_INVALID};
    const bool json = (flags & QX_PARSE_JSON) != 0;
    if (base == 0) base = 10;
    if (base < 2 || base > 36) return invalid;
    const char *p = first;
    if (flags & QX_PARSE_SKIP_SPACE)
        while (p < last && qx_is_space((uint8_t)*p)) p++;
    if (json) {
        if (base != 10) return invalid;
        const char *j = p;
        if (j < last && *j == '+') return invalid;
        if (j < last && *j == '-') j++;
        if (last - j >= 2 && j[0] == '0' && qx_is_digit(j[1])) return invalid;
    }
    if (p >= last) return invalid;
    const char sign_byte = *p;
    bool negative = false;
    if (*p == '-') {
        if (!is_signed) return invalid;
        negative = true;
        p++;
        if (p == last) return invalid;
    } else if (*p == '+' && (flags & QX_PARSE_ALLOW_PLUS) && !json) {
        p++;
        if (p == last) return invalid;
    }
    const char *const zeros = p;
    while (p < last && *p == '0') p++;
    const bool had_zeros = p != zeros;
    const char *const digits = p;
    uint64_t v = 0;
    if (base == 10) {
        while (last - p >= 8 && qx_is_eight_digits(qx_load_le64(p))) {
            v = v * 100000000 + qx_parse_eight_digits(qx_load_le64(p));
            p += 8;
        }
        if (last - p >= 4 && qx_is_four_digits(qx_load_le32(p))) {
            v = v * 10000 + qx_parse_four_digits(qx_load_le32(p));
            p += 4;
        }
        while (p < last && qx_is_digit(*p)) v = v * 10 + (uint64_t)(*p++ - '0');
    } else {
        while (p < last) {
            const uint8_t dv = QX_DIGIT_VALUE[(uint8_t)*p];
            if (dv >= (uint32_t)base) break;
            v = v * (uint64_t)base + dv;
            p++;
        }
    }
    const size_t n = (size_t)(p - digits);
    if (n == 0) {
        if (!had_zeros) return invalid;
        *out = 0;
        return {p, QX_OK};
    }
    bool overflow = false;
    const size_t max_digits = QX_MAX_DIGITS_U64[base];
    if (n > max_digits) {
        overflow = true;
    } else if (n == max_digits) {
        const uint64_t safe = QX_MIN_SAFE_U64[base];
        const uint64_t m = UINT64_MAX / safe;
        const uint64_t lead = QX_DIGIT_VALUE[(uint8_t)*digits];
        overflow = lead > m || (lead == m && v < m * safe);
    }
    if (!overflow) {
        if constexpr (is_signed) {
            const uint64_t max = (uint64_t)(T)(~(uint64_t)0 >> (65 - 8 * sizeof(T)));
            overflow = v > max + (negative ? 1 : 0);
        } else {
            overflow = v > (uint64_t)(T) ~(T)0;
        }
    }
    if (overflow) {
        if constexpr (is_signed) {
            const T max = (T)(~(uint64_t)0 >> (65 - 8 * sizeof(T)));
            *out = sign_byte == '-' ? (T)(-max - 1) : max;
        } else {
            *out = (T) ~(T)0;
        }
        return {p, QX_ERR_RANGE};
    }
    *out = (T)(negative ? 0 - v : v); // two's-complement negation in unsigned arithmetic
    return {p, QX_OK};
}

[[nodiscard]] static inline qx_parse_result qx_parse_i32(const char *first, const char *last, int32_t *out,
                                                         uint32_t flags, int32_t base) {
    return qx_parse_integer<int32_t>(first, last, out, flags, base);
}

[[nodiscard]] static inline qx_parse_result qx_parse_i64(const char *first, const char *last, int64_t *out,
                                                         uint32_t flags, int32_t base) {
    return qx_parse_integer<int64_t>(first, last, out, flags, base);
}

[[nodiscard]] static inline qx_parse_result qx_parse_u32(const char *first, const char *last, uint32_t *out,
                                                         uint32_t flags, int32_t base) {
    return qx_parse_integer<uint32_t>(first, last, out, flags, base);
}

[[nodiscard]] static inline qx_parse_result qx_parse_u64(const char *first, const char *last, uint64_t *out,
                                                         uint32_t flags, int32_t base) {
    return qx_parse_integer<uint64_t>(first, last, out, flags, base);
}

#endif

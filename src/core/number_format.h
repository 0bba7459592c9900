// Number formatting: shortest round-trip decimal digits of doubles and floats,
// the decimal text writer, the integer writers, and exact fixed-precision
// text. Depends on core/digits.h (the digit writer), core/tables/pow5_shortest.h
// and core/number_parse.h (the big integer qx_bigint).
#ifndef QX_CORE_NUMBER_FORMAT_H
#define QX_CORE_NUMBER_FORMAT_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "digits.h"
#include "number_parse.h"
#include "status.h"
#include "tables/pow5_shortest.h"

// ---- decimal records --------------------------------------------------------

// What a decimal record stands for. The writer takes it as a plain int32_t.
enum qx_num_kind : int32_t {
    QX_NUM_FINITE = 0, // any finite value, zero included
    QX_NUM_NAN = 1,
    QX_NUM_INF = 2,
};

// mantissa x 10^exponent. For a finite non-zero double the mantissa has at most
// 17 digits and the exponent lies in -324..308; both are 0 for zero, NaN and
// infinity.
struct qx_decimal64 {
    uint64_t mantissa;
    int32_t exponent;
};

// The same for a float: at most 9 digits, exponent in -45..38.
struct qx_decimal32 {
    uint32_t mantissa;
    int32_t exponent;
};

// A classified value: sign bit, kind, and the shortest decimal of |value|.
struct qx_num64 {
    bool negative;
    qx_num_kind kind;
    qx_decimal64 dec;
};

struct qx_num32 {
    bool negative;
    qx_num_kind kind;
    qx_decimal32 dec;
};

// ---- integer helpers of the digit generator ---------------------------------

// bits(5^e) for 0 <= e <= 3528.
static inline int32_t qx_bits5(int32_t e) { return (int32_t)(((uint32_t)e * 1217359u) >> 19) + 1; }

// floor(e * log10(2)) for 0 <= e <= 1650.
static inline int32_t qx_log10of2(int32_t e) { return (int32_t)(((uint32_t)e * 78913u) >> 18); }

// floor(e * log10(5)) for 0 <= e <= 2620.
static inline int32_t qx_log10of5(int32_t e) { return (int32_t)(((uint32_t)e * 732923u) >> 20); }

// How many times v (> 0) divides by 5.
template <typename U>
static inline int32_t qx_fives(U v) {
    int32_t n = 0;
    while (v % 5 == 0) {
        v /= 5;
        n++;
    }
    return n;
}

// True when the low p bits of v are zero (0 <= p < 64).
static inline bool qx_multiple_of_pow2(uint64_t v, int32_t p) { return (v & ((1ull << p) - 1)) == 0; }

// floor(m * T / 2^s) for m < 2^55 and a 128-bit entry T = {low, high}, with
// 64 < s < 128. m * T = m*high * 2^64 + m*low, so adding the top half of
// m*low to m*high and shifting by s - 64 drops exactly the right bits.
static inline uint64_t qx_mulfloor64(uint64_t m, const uint64_t *t, int32_t s) {
    unsigned __int128 lo = (unsigned __int128)m * t[0];
    unsigned __int128 hi = (unsigned __int128)m * t[1];
    return (uint64_t)((hi + (lo >> 64)) >> (s - 64));
}

// floor(m * T / 2^s) for a 32-bit m, a 64-bit entry T and 32 < s < 96.
static inline uint32_t qx_mulfloor32(uint32_t m, uint64_t t, int32_t s) {
    uint64_t lo = (uint64_t)m * (uint32_t)t;
    uint64_t hi = (uint64_t)m * (t >> 32);
    return (uint32_t)((hi + (lo >> 32)) >> (s - 32));
}

// ---- shortest digits ----------------------------------------------------------

// What the digit generator needs to know of a binary format: its word, the
// width of its mantissa field, the shift from the biased exponent to the
// exponent of the value's quarter-units, the bit counts of the two power-of-
// five tables and the products with them, and the limits of the exactness
// tests. The two formats run the same algorithm; `wide` selects the three
// places where the double's version differs (a q one smaller, so that the
// removal loop always drops a digit and needs no digit computed ahead; a
// first step of two digits; the trailing-zero test of q bits rather than
// q - 1).
struct qx_shortest_f64_format {
    typedef uint64_t word;
    typedef qx_decimal64 decimal;
    static constexpr bool wide = true;
    static constexpr int mantissa_bits = 52;
    static constexpr int32_t exponent_shift = 1077;
    static constexpr int32_t pow5_inv_bits = 122, pow5_bits = 121;
    static constexpr int32_t fives_limit = 21, pow2_limit = 63;
    static word mul_pow5_inv(word m, int32_t q, int32_t s) { return qx_mulfloor64(m, QX_POW5_INV_F64[q], s); }
    static word mul_pow5(word m, int32_t i, int32_t s) { return qx_mulfloor64(m, QX_POW5_F64[i], s); }
};

struct qx_shortest_f32_format {
    typedef uint32_t word;
    typedef qx_decimal32 decimal;
    static constexpr bool wide = false;
    static constexpr int mantissa_bits = 23;
    static constexpr int32_t exponent_shift = 152;
    static constexpr int32_t pow5_inv_bits = 59, pow5_bits = 61;
    static constexpr int32_t fives_limit = 9, pow2_limit = 31;
    static word mul_pow5_inv(word m, int32_t q, int32_t s) { return qx_mulfloor32(m, QX_POW5_INV_F32[q], s); }
    static word mul_pow5(word m, int32_t i, int32_t s) { return qx_mulfloor32(m, QX_POW5_F32[i], s); }
};

// The shortest decimal inside the rounding interval of the finite, non-zero
// value of format F with mantissa field `ieee_m` and biased exponent `ieee_e`
// (0 for subnormals); of several such decimals the closest to the value, an
// exact tie going to the even one. Pure; never fails.
template <typename F>
static inline typename F::decimal qx_shortest(typename F::word ieee_m, uint32_t ieee_e) {
    typedef typename F::word word;
    // The value is m2 * 2^(e2 + 2): the factor 4 keeps the interval bounds
    // (half an ulp each side) integral.
    const word m2 = ieee_e == 0 ? ieee_m : ieee_m | ((word)1 << F::mantissa_bits);
    const int32_t e2 = (int32_t)(ieee_e == 0 ? 1 : ieee_e) - F::exponent_shift;
    // Reading rounds half to even, so an even significand owns both bounds.
    const bool bounds_in = (m2 & 1) == 0;
    const word mv = 4 * m2;
    const word mp = 4 * m2 + 2;
    // At a power of two (above the smallest normal) the lower neighbour is
    // twice as close, so the lower half-interval is half as wide.
    const uint32_t lower_gap = (ieee_m != 0 || ieee_e <= 1) ? 1 : 0;
    const word mm = 4 * m2 - 1 - lower_gap;

    word vr, vp, vm;
    int32_t e10;
    // vr_zeros: vr is exact (nothing non-zero truncated or removed from it);
    // vm_zeros: the same for vm.
    bool vr_zeros = false, vm_zeros = false;
    // The first digit the removal loop would drop, computed ahead (floats
    // only) when the loop may drop none, so that rounding still sees it.
    uint32_t last = 0;
    if (e2 >= 0) {
        const int32_t q = qx_log10of2(e2) - (F::wide && e2 > 3 ? 1 : 0);
        e10 = q;
        const int32_t i = -e2 + q + F::pow5_inv_bits + qx_bits5(q) - 1;
        vr = F::mul_pow5_inv(mv, q, i);
        vp = F::mul_pow5_inv(mp, q, i);
        vm = F::mul_pow5_inv(mm, q, i);
        if (!F::wide && q != 0 && (vp - 1) / 10 <= vm / 10) {
            const int32_t s = -e2 + (q - 1) + F::pow5_inv_bits + qx_bits5(q - 1) - 1;
            last = (uint32_t)(F::mul_pow5_inv(mv, q - 1, s) % 10);
        }
        if (q <= F::fives_limit) {
            // At most one of mv, mp, mm is a multiple of 5.
            if (mv % 5 == 0) {
                vr_zeros = qx_fives(mv) >= q;
            } else if (bounds_in) {
                vm_zeros = qx_fives(mm) >= q;
            } else if (qx_fives(mp) >= q) {
                vp--;
            }
        }
    } else {
        const int32_t q = qx_log10of5(-e2) - (F::wide && -e2 > 1 ? 1 : 0);
        e10 = q + e2;
        const int32_t i = -e2 - q;
        const int32_t j = q - (qx_bits5(i) - F::pow5_bits);
        vr = F::mul_pow5(mv, i, j);
        vp = F::mul_pow5(mp, i, j);
        vm = F::mul_pow5(mm, i, j);
        if (!F::wide && q != 0 && (vp - 1) / 10 <= vm / 10) {
            // i + 1 reaches 47 in the two lowest binades: the float table
            // has 48 rows.
            const int32_t s = q - 1 - (qx_bits5(i + 1) - F::pow5_bits);
            last = (uint32_t)(F::mul_pow5(mv, i + 1, s) % 10);
        }
        if (q <= 1) {
            vr_zeros = true;
            if (bounds_in) {
                vm_zeros = lower_gap == 1;
            } else {
                vp--;
            }
        } else if (q < F::pow2_limit) {
            vr_zeros = qx_multiple_of_pow2(mv, F::wide ? q : q - 1);
        }
    }

    int32_t removed = 0;
    word output;
    if (vm_zeros || vr_zeros) {
        // Rare exact cases: track every removed digit to round exactly.
        while (vp / 10 > vm / 10) {
            vm_zeros &= vm % 10 == 0;
            vr_zeros &= last == 0;
            last = (uint32_t)(vr % 10);
            vr /= 10;
            vp /= 10;
            vm /= 10;
            removed++;
        }
        if (vm_zeros) {
            while (vm % 10 == 0) {
                vr_zeros &= last == 0;
                last = (uint32_t)(vr % 10);
                vr /= 10;
                vp /= 10;
                vm /= 10;
                removed++;
            }
        }
        if (vr_zeros && last == 5 && vr % 2 == 0) last = 4; // exact tie: to even
        const bool up = (vr == vm && (!bounds_in || !vm_zeros)) || last >= 5;
        output = vr + (up ? 1 : 0);
    } else {
        bool round_up = last >= 5;
        if (F::wide && vp / 100 > vm / 100) {
            round_up = vr % 100 >= 50;
            vr /= 100;
            vp /= 100;
            vm /= 100;
            removed += 2;
        }
        while (vp / 10 > vm / 10) {
            round_up = vr % 10 >= 5;
            vr /= 10;
            vp /= 10;
            vm /= 10;
            removed++;
        }
        output = vr + ((vr == vm || round_up) ? 1 : 0);
    }
    return {output, e10 + removed};
}

// The shortest decimal of the finite, non-zero double with mantissa field
// `ieee_m` (52 bits) and biased exponent `ieee_e` (0..2046); see qx_shortest.
static inline qx_decimal64 qx_shortest_f64(uint64_t ieee_m, uint32_t ieee_e) {
    return qx_shortest<qx_shortest_f64_format>(ieee_m, ieee_e);
}

// The same for the finite, non-zero float with mantissa field `ieee_m` (23
// bits) and biased exponent `ieee_e` (0..254).
static inline qx_decimal32 qx_shortest_f32(uint32_t ieee_m, uint32_t ieee_e) {
    return qx_shortest<qx_shortest_f32_format>(ieee_m, ieee_e);
}

// ---- classification ---------------------------------------------------------

// Sign, kind and shortest decimal of a double. NaN, infinities and zeros have
// mantissa and exponent 0; the sign is the stored sign bit in every case.
// Integers in [1, 2^53) skip the digit generator: their digits are exact.
static inline qx_num64 qx_f64_to_decimal(double value) {
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    qx_num64 r;
    r.negative = (bits >> 63) != 0;
    r.dec = {0, 0};
    const uint64_t ieee_m = bits & ((1ull << 52) - 1);
    const uint32_t ieee_e = (uint32_t)(bits >> 52) & 0x7FF;
    if (ieee_e == 0x7FF) {
        r.kind = ieee_m != 0 ? QX_NUM_NAN : QX_NUM_INF;
        return r;
    }
    r.kind = QX_NUM_FINITE;
    if (ieee_e == 0 && ieee_m == 0) return r;
    if (ieee_e >= 1023 && ieee_e <= 1075) {
        const uint64_t m2 = ieee_m | (1ull << 52);
        const uint32_t s = 1075 - ieee_e;
        if ((m2 & ((1ull << s) - 1)) == 0) {
            uint64_t v = m2 >> s;
            int32_t e = 0;
            while (v % 10 == 0) {
                v /= 10;
                e++;
            }
            r.dec = {v, e};
            return r;
        }
    }
    r.dec = qx_shortest_f64(ieee_m, ieee_e);
    return r;
}

// Sign, kind and shortest decimal of a float (no integer shortcut).
static inline qx_num32 qx_f32_to_decimal(float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    qx_num32 r;
    r.negative = (bits >> 31) != 0;
    r.dec = {0, 0};
    const uint32_t ieee_m = bits & ((1u << 23) - 1);
    const uint32_t ieee_e = (bits >> 23) & 0xFF;
    if (ieee_e == 0xFF) {
        r.kind = ieee_m != 0 ? QX_NUM_NAN : QX_NUM_INF;
        return r;
    }
    r.kind = QX_NUM_FINITE;
    if (ieee_e == 0 && ieee_m == 0) return r;
    r.dec = qx_shortest_f32(ieee_m, ieee_e);
    return r;
}

// ---- decimal text writer ----------------------------------------------------

// Writer flags; other bits are ignored.
static constexpr uint32_t QX_FMT_EXPONENT = 1;   // always the exponent form
static constexpr uint32_t QX_FMT_POINT_ZERO = 2; // ".0" after plain integers

// Longest texts: "-0.0000012345678901234567" for a double; a sign, 21
// integer digits and ".0" for a float.
static constexpr size_t QX_F64_TEXT_MAX = 25;
static constexpr size_t QX_F32_TEXT_MAX = 24;

// Writes the text of a decimal record to `dst` and returns its length. No
// capacity check: the decimals of qx_f64_to_decimal and qx_f32_to_decimal
// need at most QX_F64_TEXT_MAX bytes, and any mantissa and exponent at most
// 40. Notes:
//  1. NaN is "NaN" whatever the sign and flags; infinities are "Inf"/"-Inf".
//  2. The sign of zero is kept: "-0", "-0e+0", "-0.0".
//  3. Plain form for 0.000001 <= |value| < 1e21, else the exponent form
//     "d.ddde+x"/"de-x"; QX_FMT_EXPONENT forces the exponent form.
//  4. QX_FMT_POINT_ZERO appends ".0" only to plain integers.
[[nodiscard]] static inline size_t qx_write_decimal(char *dst, bool negative, uint64_t mantissa, int32_t exponent,
                                                    int32_t kind, uint32_t flags) {
    if (kind == QX_NUM_NAN) {
        memcpy(dst, "NaN", 3);
        return 3;
    }
    char *p = dst;
    if (negative) *p++ = '-';
    if (kind == QX_NUM_INF) {
        memcpy(p, "Inf", 3);
        return (size_t)(p + 3 - dst);
    }
    if (mantissa == 0) {
        if (flags & QX_FMT_EXPONENT) {
            memcpy(p, "0e+0", 4);
            return (size_t)(p + 4 - dst);
        }
        *p++ = '0';
        if (flags & QX_FMT_POINT_ZERO) {
            memcpy(p, ".0", 2);
            p += 2;
        }
        return (size_t)(p - dst);
    }

    // Digits are written straight into place; the value is 0.d1d2...dn x 10^point.
    const uint32_t width = qx_decimal_digits(mantissa);
    const int64_t n = width;
    const int64_t point = n + (int64_t)exponent;

    if (!(flags & QX_FMT_EXPONENT)) {
        if (point >= n && point <= 21) {
            qx_put_digits(p + n, mantissa, width);
            p += n;
            memset(p, '0', (size_t)(point - n));
            p += point - n;
            if (flags & QX_FMT_POINT_ZERO) {
                memcpy(p, ".0", 2);
                p += 2;
            }
            return (size_t)(p - dst);
        }
        if (point >= 1 && point <= 21) {
            // Digits one place to the right, then the integer part moves
            // back over the gap that becomes the point.
            qx_put_digits(p + n + 1, mantissa, width);
            memmove(p, p + 1, (size_t)point);
            p[point] = '.';
            return (size_t)(p + n + 1 - dst);
        }
        if (point >= -5 && point <= 0) {
            memcpy(p, "0.", 2);
            memset(p + 2, '0', (size_t)-point);
            p += 2 - point;
            qx_put_digits(p + n, mantissa, width);
            return (size_t)(p + n - dst);
        }
    }

    // d.ddd: the digits go one place right and the first moves back over the point.
    qx_put_digits(p + n + 1, mantissa, width);
    p[0] = p[1];
    if (n >= 2) {
        p[1] = '.';
        p += n + 1;
    } else {
        p += 1;
    }
    *p++ = 'e';
    const int64_t e = point - 1;
    *p++ = e >= 0 ? '+' : '-';
    p += qx_write_u64(p, (uint64_t)(e >= 0 ? e : -e));
    return (size_t)(p - dst);
}

// Shortest round-trip text of a double under `flags`. Returns the text's
// length (never 0); copies the text to `dst` only when cap >= that length,
// otherwise leaves `dst` untouched.
[[nodiscard]] static inline size_t qx_format_f64(char *dst, size_t cap, double value, uint32_t flags) {
    const qx_num64 d = qx_f64_to_decimal(value);
    if (cap >= QX_F64_TEXT_MAX) // room for any text: write in place
        return qx_write_decimal(dst, d.negative, d.dec.mantissa, d.dec.exponent, d.kind, flags);
    char scratch[QX_F64_TEXT_MAX];
    const size_t n = qx_write_decimal(scratch, d.negative, d.dec.mantissa, d.dec.exponent, d.kind, flags);
    if (cap >= n) memcpy(dst, scratch, n);
    return n;
}

// The same for a float.
[[nodiscard]] static inline size_t qx_format_f32(char *dst, size_t cap, float value, uint32_t flags) {
    const qx_num32 d = qx_f32_to_decimal(value);
    if (cap >= QX_F32_TEXT_MAX) return qx_write_decimal(dst, d.negative, d.dec.mantissa, d.dec.exponent, d.kind, flags);
    char scratch[QX_F32_TEXT_MAX];
    const size_t n = qx_write_decimal(scratch, d.negative, d.dec.mantissa, d.dec.exponent, d.kind, flags);
    if (cap >= n) memcpy(dst, scratch, n);
    return n;
}

// ---- fixed precision --------------------------------------------------------

// Stores the `count` bytes of `src` at positions pos.. of dst, each only when
// its position is below cap; returns the position after them.
static inline uint64_t qx_fixed_put(char *dst, uint64_t cap, uint64_t pos, const char *src, uint64_t count) {
    if (pos < cap) {
        const uint64_t room = cap - pos;
        memcpy(dst + pos, src, (size_t)(count < room ? count : room));
    }
    return pos + count;
}

// The same for `count` copies of one byte: O(1) beyond the capacity, so a huge
// precision is measured without touching memory.
static inline uint64_t qx_fixed_fill(char *dst, uint64_t cap, uint64_t pos, char c, uint64_t count) {
    if (pos < cap) {
        const uint64_t room = cap - pos;
        memset(dst + pos, c, (size_t)(count < room ? count : room));
    }
    return pos + count;
}

// x = x / 2^s rounded half to even (s >= 1): the dropped bits are compared with
// half of 2^s, and an exact half rounds to the even quotient.
static inline void qx_fixed_shift_round(qx_bigint *x, uint32_t s) {
    const uint32_t top_bits = (uint32_t)qx_bigint_bit_length(x);
    bool half = false, sticky = false;
    if (s - 1 < top_bits) {
        const uint32_t h = s - 1;
        half = (x->limbs[h / 64] >> (h % 64)) & 1;
        for (uint32_t i = 0; i < h / 64 && !sticky; i++) sticky = x->limbs[i] != 0;
        if (!sticky && h % 64 != 0) sticky = (x->limbs[h / 64] & ((1ull << (h % 64)) - 1)) != 0;
    } else {
        sticky = x->length != 0; // every bit lies below the halfway bit
    }
    const uint32_t whole = s / 64;
    const uint32_t bits = s % 64;
    if (whole >= x->length) {
        x->length = 0;
    } else {
        const int n = x->length - (int)whole;
        for (int i = 0; i < n; i++) {
            uint64_t v = x->limbs[i + whole] >> bits;
            if (bits != 0 && i + 1 < n) v |= x->limbs[i + whole + 1] << (64 - bits);
            x->limbs[i] = v;
        }
        x->length = (uint16_t)n;
        qx_bigint_normalize(x);
    }
    const bool odd = x->length != 0 && (x->limbs[0] & 1);
    if (half && (sticky || odd)) {
        int i = 0;
        while (i < x->length && ++x->limbs[i] == 0) i++; // the carry ripples
        // A carry off the top lengthens x; the working values stay far
        // below the 62-limb capacity, so the new limb always fits.
        if (i == x->length) x->limbs[x->length++] = 1;
    }
}

// Divides x by 10^9 in place, from the top limb down in 32-bit halves, and
// returns the remainder. The running remainder stays below 10^9 < 2^30, so
// each partial dividend fits 62 bits.
static inline uint32_t qx_fixed_div_1e9(qx_bigint *x) {
    uint64_t rem = 0;
    for (int i = x->length - 1; i >= 0; i--) {
        const uint64_t limb = x->limbs[i];
        uint64_t cur = rem << 32 | limb >> 32;
        const uint64_t qhi = cur / 1000000000u;
        rem = cur % 1000000000u;
        cur = rem << 32 | (limb & 0xFFFFFFFFu);
        const uint64_t qlo = cur / 1000000000u;
        rem = cur % 1000000000u;
        x->limbs[i] = qhi << 32 | qlo;
    }
    qx_bigint_normalize(x);
    return (uint32_t)rem;
}

// Largest digit count of a working value (2547 bits) is 767; whole groups of
// nine need 774 bytes.
static constexpr size_t QX_FIXED_DIGITS_MAX = 774;

// The exact value of `value` rounded half to even to `precision` decimals
// (a negative precision means 6), in plain notation: optional "-", the
// integer part, and "." with exactly `precision` digits when precision > 0.
// Returns the length of the whole text; stores each byte only when its
// position is below cap, so a short buffer receives a prefix and cap 0
// measures (dst may then be null). Notes:
//  1. The sign is kept for -0.0 and for negatives that round to zero.
//  2. NaN and infinities give "nan" and "inf" (after a sign).
//  3. Work grows with the fraction digits the value actually has, not with
//     the precision: the zeros beyond them cost nothing.
[[nodiscard]] static inline uint64_t qx_format_fixed(char *dst, uint64_t cap, double value, int32_t precision) {
    if (precision < 0) precision = 6;
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    uint64_t pos = 0;
    if (bits >> 63) pos = qx_fixed_put(dst, cap, pos, "-", 1);
    uint64_t m = bits & ((1ull << 52) - 1);
    const uint32_t biased = (uint32_t)(bits >> 52) & 0x7FF;
    if (biased == 0x7FF) return qx_fixed_put(dst, cap, pos, m != 0 ? "nan" : "inf", 3);

    // B x 10^-d is the value rounded to d decimals.
    qx_bigint b;
    qx_bigint_from_u64(&b, 0);
    uint32_t d = 0;
    int32_t e2 = biased == 0 ? -1074 : (int32_t)biased - 1075;
    if (biased != 0) m |= 1ull << 52;
    if (m != 0) {
        if (e2 >= 0) {
            qx_bigint_from_u64(&b, m);
            qx_bigint_mul_pow2(&b, (uint32_t)e2);
        } else {
            while ((m & 1) == 0 && e2 < 0) {
                m >>= 1;
                e2++;
            }
            qx_bigint_from_u64(&b, m);
            if (e2 < 0) {
                // k binary fraction digits make exactly k decimal ones.
                const uint32_t k = (uint32_t)-e2;
                d = (uint32_t)precision < k ? (uint32_t)precision : k;
                // B = value x 10^d x 2^(k - d); at most 53 + 2494 bits.
                qx_bigint_mul_pow5(&b, d);
                if (k > d) qx_fixed_shift_round(&b, k - d);
            }
        }
    }

    // Digits, least significant first, nine per division.
    char digits[QX_FIXED_DIGITS_MAX];
    size_t n = 0;
    while (b.length != 0) {
        uint32_t r = qx_fixed_div_1e9(&b);
        for (int i = 0; i < 9; i++) {
            digits[n++] = (char)('0' + r % 10);
            r /= 10;
        }
    }
    while (n > 0 && digits[n - 1] == '0') n--;

    // Integer part, most significant first.
    if (n > d) {
        for (size_t i = n; i > d; i--) pos = qx_fixed_put(dst, cap, pos, &digits[i - 1], 1);
    } else {
        pos = qx_fixed_put(dst, cap, pos, "0", 1);
    }
    if (precision == 0) return pos;
    pos = qx_fixed_put(dst, cap, pos, ".", 1);
    const size_t frac = n < d ? n : d;
    pos = qx_fixed_fill(dst, cap, pos, '0', d - frac);
    for (size_t i = frac; i > 0; i--) pos = qx_fixed_put(dst, cap, pos, &digits[i - 1], 1);
    return qx_fixed_fill(dst, cap, pos, '0', (uint64_t)(uint32_t)precision - d);
}

// qx_format_fixed for finite values; NaN, +infinity and -infinity give R's
// words "NaN", "Inf" and "-Inf", stored only whole (cap at least 3, 3 or 4).
// Returns the text's length either way.
[[nodiscard]] static inline uint64_t qx_format_fixed_text(char *dst, uint64_t cap, double value, int32_t precision) {
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    if (((bits >> 52) & 0x7FF) != 0x7FF) return qx_format_fixed(dst, cap, value, precision);
    const char *word = (bits & ((1ull << 52) - 1)) != 0 ? "NaN" : (bits >> 63) ? "-Inf" : "Inf";
    const uint64_t len = strlen(word);
    if (cap >= len) memcpy(dst, word, (size_t)len);
    return len;
}

#endif

// 128-bit unsigned and signed integers: checked and wrapping arithmetic,
// division, narrowing, decimal text and exact double conversions.
// Depends on core/bytes.h, core/digits.h and core/status.h.
//
// Two representations with one interface:
//   - native: the compiler's 128-bit integer types and operators;
//   - two-limb: a pair of 64-bit words and 64-bit unsigned arithmetic only
//     (no 128-bit type, no 64 x 64 -> 128 instruction), for compilers without
//     a 128-bit type.
// Both give bit-identical results for every operation.
//
// How a unit gets one or both copies. The body of this header is wrapped in a
// namespace and guarded per representation, so the header can be included
// twice in one unit without the copies meeting:
//
//     #include "core/wide.h"     // namespace qx_wide: native when the compiler
//                                // has a 128-bit type, else two-limb
//     #define QX_WIDE_FALLBACK
//     #include "core/wide.h"     // namespace qx_wide_fallback: always two-limb
//     #undef QX_WIDE_FALLBACK
//
// Inside either namespace the names are the same (qx_u128, qx_u128_add, ...),
// so code written against one copy reads the same against the other; the
// constant QX_WIDE_NATIVE tells which representation a namespace holds. Code
// outside the namespaces is shared by both copies and sits above the guards.
//
// The two-limb code computes on unsigned words only: a signed value is
// reinterpreted as its unsigned bits on the way in and back on the way out, so
// no signed arithmetic can overflow.

#include <stdint.h>
#include <string.h>

#include "bytes.h"
#include "digits.h"
#include "status.h"

#ifndef QX_CORE_WIDE_SHARED_H
#define QX_CORE_WIDE_SHARED_H

// 10^19, the largest power of ten below 2^64: decimal text is written and read
// in chunks of up to 19 digits.
static constexpr uint64_t QX_WIDE_TEN19 = QX_POW10_U64[19];

// The bits of a double and back.
static inline uint64_t qx_wide_f64_bits(double d) {
    uint64_t bits;
    memcpy(&bits, &d, sizeof bits);
    return bits;
}
static inline double qx_wide_f64_from_bits(uint64_t bits) {
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

#endif // QX_CORE_WIDE_SHARED_H

// ---- choose the copy this inclusion produces --------------------------------

#if defined(QX_WIDE_FALLBACK)
#ifndef QX_CORE_WIDE_FALLBACK_H
#define QX_CORE_WIDE_FALLBACK_H
#define QX_WIDE_BODY
#define QX_WIDE_NS    qx_wide_fallback
#define QX_WIDE_LIMBS 1
#endif
#else
#ifndef QX_CORE_WIDE_H
#define QX_CORE_WIDE_H
#define QX_WIDE_BODY
#define QX_WIDE_NS qx_wide
#if defined(__SIZEOF_INT128__)
#define QX_WIDE_LIMBS 0
#else
#define QX_WIDE_LIMBS 1
#endif
#endif
#endif

#ifdef QX_WIDE_BODY
namespace QX_WIDE_NS {

static constexpr bool QX_WIDE_NATIVE = !QX_WIDE_LIMBS;

#if QX_WIDE_LIMBS
// ==== two-limb representation ===============================================

// Unsigned: bits 0..63 in lo, bits 64..127 in hi.
struct qx_u128 {
    uint64_t lo;
    uint64_t hi;
};

// Two's complement: the same bits as qx_u128, hi read as signed.
struct qx_i128 {
    uint64_t lo;
    int64_t hi;
};

// ---- construction, access, reinterpretation

static inline qx_u128 qx_u128_make(uint64_t hi, uint64_t lo) { return {lo, hi}; }
static inline uint64_t qx_u128_hi(qx_u128 a) { return a.hi; }
static inline uint64_t qx_u128_lo(qx_u128 a) { return a.lo; }
static inline qx_i128 qx_i128_from_bits(qx_u128 a) { return {a.lo, (int64_t)a.hi}; }
static inline qx_u128 qx_i128_bits(qx_i128 a) { return {a.lo, (uint64_t)a.hi}; }
static inline bool qx_u128_eq(qx_u128 a, qx_u128 b) { return a.lo == b.lo && a.hi == b.hi; }
static inline bool qx_u128_is_zero(qx_u128 a) { return (a.lo | a.hi) == 0; }

// ---- shifts (0 <= s <= 127) and bit counts

static inline qx_u128 qx_u128_shl(qx_u128 a, int s) {
    if (s == 0) return a;
    if (s >= 64) return {0, a.lo << (s - 64)};
    return {a.lo << s, (a.hi << s) | (a.lo >> (64 - s))};
}

static inline qx_u128 qx_u128_shr(qx_u128 a, int s) {
    if (s == 0) return a;
    if (s >= 64) return {a.hi >> (s - 64), 0};
    return {(a.lo >> s) | (a.hi << (64 - s)), a.hi >> s};
}

// Trailing zero bits of a non-zero value.
static inline int qx_u128_ctz(qx_u128 a) { return a.lo ? qx_ctz64(a.lo) : 64 + qx_ctz64(a.hi); }

// Index of the highest set bit of a non-zero value.
static inline int qx_u128_top_bit(qx_u128 a) { return a.hi ? 127 - qx_clz64(a.hi) : 63 - qx_clz64(a.lo); }

static inline bool qx_u128_bit(qx_u128 a, int i) { return ((i >= 64 ? a.hi >> (i - 64) : a.lo >> i) & 1) != 0; }

// ---- comparison

// -1, 0 or 1 as a < b, a == b, a > b.
static inline int qx_u128_cmp(qx_u128 a, qx_u128 b) {
    if (a.hi != b.hi) return a.hi < b.hi ? -1 : 1;
    if (a.lo != b.lo) return a.lo < b.lo ? -1 : 1;
    return 0;
}

// -1, 0 or 1 as a < b, a == b, a > b (two's complement order).
static inline int qx_i128_cmp(qx_i128 a, qx_i128 b) {
    if (a.hi != b.hi) return a.hi < b.hi ? -1 : 1;
    if (a.lo != b.lo) return a.lo < b.lo ? -1 : 1;
    return 0;
}

// ---- addition and subtraction

static inline qx_u128 qx_u128_add_wrap(qx_u128 a, qx_u128 b) {
    uint64_t lo = a.lo + b.lo;
    return {lo, a.hi + b.hi + (lo < a.lo)};
}

static inline qx_u128 qx_u128_sub_wrap(qx_u128 a, qx_u128 b) { return {a.lo - b.lo, a.hi - b.hi - (a.lo < b.lo)}; }

// a + b into *out; false (nothing written) when the sum needs 129 bits.
[[nodiscard]] static inline bool qx_u128_add(qx_u128 a, qx_u128 b, qx_u128 *out) {
    uint64_t lo = a.lo + b.lo;
    uint64_t carry = lo < a.lo;
    uint64_t hi = a.hi + b.hi;
    // A carry leaves hi when either partial sum wraps.
    if (hi < a.hi) return false;
    uint64_t hi2 = hi + carry;
    if (hi2 < hi) return false;
    *out = {lo, hi2};
    return true;
}

// a - b into *out; false (nothing written) when a < b.
[[nodiscard]] static inline bool qx_u128_sub(qx_u128 a, qx_u128 b, qx_u128 *out) {
    if (qx_u128_cmp(a, b) < 0) return false;
    *out = qx_u128_sub_wrap(a, b);
    return true;
}

// a + b into *out; false (nothing written) outside [-2^127, 2^127 - 1].
[[nodiscard]] static inline bool qx_i128_add(qx_i128 a, qx_i128 b, qx_i128 *out) {
    qx_u128 ua = qx_i128_bits(a), ub = qx_i128_bits(b);
    qx_u128 s = qx_u128_add_wrap(ua, ub);
    // Same-signed operands whose sum has the other sign overflowed.
    if ((~(ua.hi ^ ub.hi) & (ua.hi ^ s.hi)) >> 63) return false;
    *out = qx_i128_from_bits(s);
    return true;
}

// a - b into *out; false (nothing written) outside [-2^127, 2^127 - 1].
[[nodiscard]] static inline bool qx_i128_sub(qx_i128 a, qx_i128 b, qx_i128 *out) {
    qx_u128 ua = qx_i128_bits(a), ub = qx_i128_bits(b);
    qx_u128 d = qx_u128_sub_wrap(ua, ub);
    // Operands of different signs whose difference leaves a's sign overflowed.
    if (((ua.hi ^ ub.hi) & (ua.hi ^ d.hi)) >> 63) return false;
    *out = qx_i128_from_bits(d);
    return true;
}

// ---- multiplication

// The exact product of two 64-bit words from four 32 x 32 -> 64 products.
static inline qx_u128 qx_u128_mul_u64_u64(uint64_t x, uint64_t y) {
    uint64_t x0 = x & 0xffffffffu, x1 = x >> 32;
    uint64_t y0 = y & 0xffffffffu, y1 = y >> 32;
    uint64_t ll = x0 * y0, lh = x0 * y1, hl = x1 * y0, hh = x1 * y1;
    // At most (2^32 - 1) + (2^32 - 1) + (2^32 - 1)^2 < 2^64: no overflow.
    uint64_t mid = (ll >> 32) + (hl & 0xffffffffu) + lh;
    return {(mid << 32) | (ll & 0xffffffffu), hh + (hl >> 32) + (mid >> 32)};
}

static inline qx_u128 qx_u128_mul_wrap(qx_u128 a, qx_u128 b) {
    qx_u128 p = qx_u128_mul_u64_u64(a.lo, b.lo);
    return {p.lo, p.hi + a.lo * b.hi + a.hi * b.lo};
}

// a * b into *out; false (nothing written) when the product needs 129 bits
// or more.
[[nodiscard]] static inline bool qx_u128_mul(qx_u128 a, qx_u128 b, qx_u128 *out) {
    if (a.hi && b.hi) return false;
    // At most one cross product is non-zero; it lands wholly in hi.
    qx_u128 c = a.hi ? qx_u128_mul_u64_u64(a.hi, b.lo) : qx_u128_mul_u64_u64(a.lo, b.hi);
    if (c.hi) return false;
    qx_u128 p = qx_u128_mul_u64_u64(a.lo, b.lo);
    uint64_t hi = p.hi + c.lo;
    if (hi < p.hi) return false;
    *out = {p.lo, hi};
    return true;
}

// The exact product of two signed 64-bit values: the unsigned product of the
// bit patterns, corrected for each negative operand (x < 0 reads as x + 2^64).
static inline qx_i128 qx_i128_mul_i64_i64(int64_t x, int64_t y) {
    uint64_t ux = (uint64_t)x, uy = (uint64_t)y;
    qx_u128 p = qx_u128_mul_u64_u64(ux, uy);
    if (x < 0) p.hi -= uy;
    if (y < 0) p.hi -= ux;
    return qx_i128_from_bits(p);
}

// ---- division

// Restoring binary long division, one step per significant bit of a.
// Writes *q = floor(a / b) and *r = a - q * b and returns true; returns false
// (nothing written) when b = 0.
[[nodiscard]] static inline bool qx_u128_divmod(qx_u128 a, qx_u128 b, qx_u128 *q, qx_u128 *r) {
    if (qx_u128_is_zero(b)) return false;
    qx_u128 quot = {0, 0}, rem = {0, 0};
    if (!qx_u128_is_zero(a)) {
        for (int i = qx_u128_top_bit(a); i >= 0; i--) {
            // rem < b before the shift, so 2 rem + 1 < 2^129: the one bit
            // shifted out of hi is all that can be lost, and it means rem >= b.
            // (rem also stays below 2^(128 - i), so with a 128-bit dividend
            // the bit is never set; testing it keeps the step self-evidently
            // right.)
            bool carry = (rem.hi >> 63) != 0;
            rem = {(rem.lo << 1) | (uint64_t)qx_u128_bit(a, i), (rem.hi << 1) | (rem.lo >> 63)};
            if (carry || qx_u128_cmp(rem, b) >= 0) {
                rem = qx_u128_sub_wrap(rem, b);
                if (i >= 64)
                    quot.hi |= 1ull << (i - 64);
                else
                    quot.lo |= 1ull << i;
            }
        }
    }
    *q = quot;
    *r = rem;
    return true;
}

// As qx_u128_divmod with a 64-bit divisor d: the remainder lives in one word
// plus the bit shifted out of it. False (nothing written) when d = 0.
[[nodiscard]] static inline bool qx_u128_divmod_u64(qx_u128 a, uint64_t d, qx_u128 *q, uint64_t *r) {
    if (d == 0) return false;
    qx_u128 quot = {0, 0};
    uint64_t rem = 0;
    if (!qx_u128_is_zero(a)) {
        for (int i = qx_u128_top_bit(a); i >= 0; i--) {
            bool carry = (rem >> 63) != 0;
            rem = (rem << 1) | (uint64_t)qx_u128_bit(a, i);
            if (carry || rem >= d) {
                rem -= d; // wraps back below d when carry was set
                if (i >= 64)
                    quot.hi |= 1ull << (i - 64);
                else
                    quot.lo |= 1ull << i;
            }
        }
    }
    *q = quot;
    *r = rem;
    return true;
}

#else
// ==== native representation ================================================

__extension__ typedef unsigned __int128 qx_u128;
__extension__ typedef __int128 qx_i128;

// ---- construction, access, reinterpretation

static inline qx_u128 qx_u128_make(uint64_t hi, uint64_t lo) { return ((qx_u128)hi << 64) | lo; }
static inline uint64_t qx_u128_hi(qx_u128 a) { return (uint64_t)(a >> 64); }
static inline uint64_t qx_u128_lo(qx_u128 a) { return (uint64_t)a; }
static inline qx_i128 qx_i128_from_bits(qx_u128 a) { return (qx_i128)a; }
static inline qx_u128 qx_i128_bits(qx_i128 a) { return (qx_u128)a; }
static inline bool qx_u128_eq(qx_u128 a, qx_u128 b) { return a == b; }
static inline bool qx_u128_is_zero(qx_u128 a) { return a == 0; }

// ---- shifts (0 <= s <= 127) and bit counts

static inline qx_u128 qx_u128_shl(qx_u128 a, int s) { return a << s; }
static inline qx_u128 qx_u128_shr(qx_u128 a, int s) { return a >> s; }

// Trailing zero bits of a non-zero value.
static inline int qx_u128_ctz(qx_u128 a) {
    uint64_t lo = (uint64_t)a;
    return lo ? qx_ctz64(lo) : 64 + qx_ctz64((uint64_t)(a >> 64));
}

// ---- comparison

static inline int qx_u128_cmp(qx_u128 a, qx_u128 b) { return (a > b) - (a < b); }
static inline int qx_i128_cmp(qx_i128 a, qx_i128 b) { return (a > b) - (a < b); }

// ---- addition and subtraction

static inline qx_u128 qx_u128_add_wrap(qx_u128 a, qx_u128 b) { return a + b; }
static inline qx_u128 qx_u128_sub_wrap(qx_u128 a, qx_u128 b) { return a - b; }

// a + b into *out; false (nothing written) when the sum needs 129 bits.
[[nodiscard]] static inline bool qx_u128_add(qx_u128 a, qx_u128 b, qx_u128 *out) {
    qx_u128 s = a + b;
    if (s < a) return false;
    *out = s;
    return true;
}

// a - b into *out; false (nothing written) when a < b.
[[nodiscard]] static inline bool qx_u128_sub(qx_u128 a, qx_u128 b, qx_u128 *out) {
    if (a < b) return false;
    *out = a - b;
    return true;
}

// a + b into *out; false (nothing written) outside [-2^127, 2^127 - 1].
[[nodiscard]] static inline bool qx_i128_add(qx_i128 a, qx_i128 b, qx_i128 *out) {
    qx_i128 s;
    if (__builtin_add_overflow(a, b, &s)) return false;
    *out = s;
    return true;
}

// a - b into *out; false (nothing written) outside [-2^127, 2^127 - 1].
[[nodiscard]] static inline bool qx_i128_sub(qx_i128 a, qx_i128 b, qx_i128 *out) {
    qx_i128 d;
    if (__builtin_sub_overflow(a, b, &d)) return false;
    *out = d;
    return true;
}

// ---- multiplication

static inline qx_u128 qx_u128_mul_u64_u64(uint64_t x, uint64_t y) { return (qx_u128)x * y; }

static inline qx_u128 qx_u128_mul_wrap(qx_u128 a, qx_u128 b) { return a * b; }

// a * b into *out; false (nothing written) when the product needs 129 bits
// or more.
[[nodiscard]] static inline bool qx_u128_mul(qx_u128 a, qx_u128 b, qx_u128 *out) {
    qx_u128 p;
    if (__builtin_mul_overflow(a, b, &p)) return false;
    *out = p;
    return true;
}

// The exact product of two signed 64-bit values (|x y| <= 2^126 fits).
static inline qx_i128 qx_i128_mul_i64_i64(int64_t x, int64_t y) { return (qx_i128)x * y; }

// ---- division

// Writes *q = floor(a / b) and *r = a - q * b and returns true; returns false
// (nothing written) when b = 0.
[[nodiscard]] static inline bool qx_u128_divmod(qx_u128 a, qx_u128 b, qx_u128 *q, qx_u128 *r) {
    if (b == 0) return false;
    *q = a / b;
    *r = a % b;
    return true;
}

// As qx_u128_divmod with a 64-bit divisor. False (nothing written) when d = 0.
[[nodiscard]] static inline bool qx_u128_divmod_u64(qx_u128 a, uint64_t d, qx_u128 *q, uint64_t *r) {
    if (d == 0) return false;
    *q = a / d;
    *r = (uint64_t)(a % d);
    return true;
}

#endif // QX_WIDE_LIMBS

// ==== shared by both representations ========================================
// Written against the primitives above only, so each copy runs on its own
// representation.

static inline qx_u128 qx_u128_from_u64(uint64_t x) { return qx_u128_make(0, x); }

// x sign-extended to 128 bits.
static inline qx_i128 qx_i128_from_i64(int64_t x) {
    return qx_i128_from_bits(qx_u128_make(x < 0 ? ~0ull : 0, (uint64_t)x));
}

static inline qx_u128 qx_u128_max(void) { return qx_u128_make(~0ull, ~0ull); }
static inline qx_i128 qx_i128_min(void) { return qx_i128_from_bits(qx_u128_make(1ull << 63, 0)); }
static inline qx_i128 qx_i128_max(void) { return qx_i128_from_bits(qx_u128_make(~0ull >> 1, ~0ull)); }

static inline bool qx_i128_eq(qx_i128 a, qx_i128 b) { return qx_u128_eq(qx_i128_bits(a), qx_i128_bits(b)); }

// True when a < 0.
static inline bool qx_i128_is_neg(qx_i128 a) { return (qx_u128_hi(qx_i128_bits(a)) >> 63) != 0; }

// ---- signed wrapping arithmetic: the unsigned operation on the bits

static inline qx_i128 qx_i128_add_wrap(qx_i128 a, qx_i128 b) {
    return qx_i128_from_bits(qx_u128_add_wrap(qx_i128_bits(a), qx_i128_bits(b)));
}

static inline qx_i128 qx_i128_sub_wrap(qx_i128 a, qx_i128 b) {
    return qx_i128_from_bits(qx_u128_sub_wrap(qx_i128_bits(a), qx_i128_bits(b)));
}

static inline qx_i128 qx_i128_mul_wrap(qx_i128 a, qx_i128 b) {
    return qx_i128_from_bits(qx_u128_mul_wrap(qx_i128_bits(a), qx_i128_bits(b)));
}

// Two's complement negation modulo 2^128 (-2^127 maps to itself).
static inline qx_i128 qx_i128_neg_wrap(qx_i128 a) {
    return qx_i128_from_bits(qx_u128_sub_wrap(qx_u128_from_u64(0), qx_i128_bits(a)));
}

// -a into *out; false (nothing written) for a = -2^127.
[[nodiscard]] static inline bool qx_i128_neg(qx_i128 a, qx_i128 *out) {
    if (qx_i128_eq(a, qx_i128_min())) return false;
    *out = qx_i128_neg_wrap(a);
    return true;
}

// |a| as an unsigned value; 2^127 for -2^127.
static inline qx_u128 qx_i128_magnitude(qx_i128 a) { return qx_i128_bits(qx_i128_is_neg(a) ? qx_i128_neg_wrap(a) : a); }

// a * b into *out; false (nothing written) outside [-2^127, 2^127 - 1].
// The magnitudes are multiplied unsigned; the one product of magnitude 2^127
// that fits is -2^127.
[[nodiscard]] static inline bool qx_i128_mul(qx_i128 a, qx_i128 b, qx_i128 *out) {
    qx_u128 m;
    if (!qx_u128_mul(qx_i128_magnitude(a), qx_i128_magnitude(b), &m)) return false;
    bool negative = qx_i128_is_neg(a) != qx_i128_is_neg(b);
    if ((qx_u128_hi(m) >> 63) == 0) {
        qx_i128 p = qx_i128_from_bits(m);
        *out = negative ? qx_i128_neg_wrap(p) : p;
        return true;
    }
    if (negative && qx_u128_eq(m, qx_i128_bits(qx_i128_min()))) {
        *out = qx_i128_min();
        return true;
    }
    return false;
}

// ---- signed division

// Truncating division: *q = a / b rounded toward zero, *r = a - q b (0 or
// with the sign of a). False (nothing written) when b = 0 or the quotient
// 2^127 (-2^127 / -1) does not fit.
[[nodiscard]] static inline bool qx_i128_divmod_trunc(qx_i128 a, qx_i128 b, qx_i128 *q, qx_i128 *r) {
    if (qx_u128_is_zero(qx_i128_bits(b))) return false;
    if (qx_i128_eq(a, qx_i128_min()) && qx_i128_eq(b, qx_i128_from_i64(-1))) return false;
#if QX_WIDE_LIMBS
    qx_u128 mq, mr;
    if (!qx_u128_divmod(qx_i128_magnitude(a), qx_i128_magnitude(b), &mq, &mr)) return false;
    qx_i128 quot = qx_i128_from_bits(mq), rem = qx_i128_from_bits(mr);
    *q = qx_i128_is_neg(a) != qx_i128_is_neg(b) ? qx_i128_neg_wrap(quot) : quot;
    *r = qx_i128_is_neg(a) ? qx_i128_neg_wrap(rem) : rem;
#else
    *q = a / b;
    *r = a % b;
#endif
    return true;
}

// Flooring division: *q = a / b rounded toward -infinity, *r = a - q b (0 or
// with the sign of b). Fails exactly where qx_i128_divmod_trunc does.
[[nodiscard]] static inline bool qx_i128_divmod_floor(qx_i128 a, qx_i128 b, qx_i128 *q, qx_i128 *r) {
    qx_i128 quot, rem;
    if (!qx_i128_divmod_trunc(a, b, &quot, &rem)) return false;
    // |q| <= |a| / |b| keeps q - 1 and r + b in range whenever they are taken.
    if (!qx_u128_is_zero(qx_i128_bits(rem)) && qx_i128_is_neg(rem) != qx_i128_is_neg(b)) {
        quot = qx_i128_sub_wrap(quot, qx_i128_from_i64(1));
        rem = qx_i128_add_wrap(rem, b);
    }
    *q = quot;
    *r = rem;
    return true;
}

// Truncating division by a signed 64-bit divisor; the remainder, smaller in
// magnitude than d, is returned as 64 bits. Fails when d = 0 or for
// -2^127 / -1 (nothing written).
[[nodiscard]] static inline bool qx_i128_divmod_trunc_i64(qx_i128 a, int64_t d, qx_i128 *q, int64_t *r) {
    qx_i128 quot, rem;
    if (!qx_i128_divmod_trunc(a, qx_i128_from_i64(d), &quot, &rem)) return false;
    *q = quot;
    *r = (int64_t)qx_u128_lo(qx_i128_bits(rem));
    return true;
}

// Flooring division by a signed 64-bit divisor, as qx_i128_divmod_trunc_i64.
[[nodiscard]] static inline bool qx_i128_divmod_floor_i64(qx_i128 a, int64_t d, qx_i128 *q, int64_t *r) {
    qx_i128 quot, rem;
    if (!qx_i128_divmod_floor(a, qx_i128_from_i64(d), &quot, &rem)) return false;
    *q = quot;
    *r = (int64_t)qx_u128_lo(qx_i128_bits(rem));
    return true;
}

// ---- narrowing

// a into *out when it is in [-2^63, 2^63 - 1], i.e. hi is the sign extension
// of lo; otherwise false and nothing written.
[[nodiscard]] static inline bool qx_i128_to_i64(qx_i128 a, int64_t *out) {
    qx_u128 bits = qx_i128_bits(a);
    uint64_t lo = qx_u128_lo(bits);
    if (qx_u128_hi(bits) != ((lo >> 63) ? ~0ull : 0)) return false;
    *out = (int64_t)lo;
    return true;
}

// a into *out when it is below 2^64; otherwise false and nothing written.
[[nodiscard]] static inline bool qx_u128_to_u64(qx_u128 a, uint64_t *out) {
    if (qx_u128_hi(a) != 0) return false;
    *out = qx_u128_lo(a);
    return true;
}

// ---- decimal text

// Writes the decimal digits of a (no leading zeros, "0" for 0) at dst, which
// must hold 39 bytes, and returns the end of the text. No terminator. Values
// of 2^64 and above are cut into 19-digit chunks by at most two divisions by
// 10^19.
static inline char *qx_u128_write(char *dst, qx_u128 a) {
    if (qx_u128_hi(a) == 0) return dst + qx_write_u64(dst, qx_u128_lo(a));
    qx_u128 q1;
    uint64_t r1;
    (void)qx_u128_divmod_u64(a, QX_WIDE_TEN19, &q1, &r1);
    char *p;
    if (qx_u128_hi(q1) == 0 && qx_u128_lo(q1) < QX_WIDE_TEN19) {
        p = dst + qx_write_u64(dst, qx_u128_lo(q1));
    } else {
        // q1 < 2^128 / 10^19, so q2 < 2^128 / 10^38 < 4.
        qx_u128 q2;
        uint64_t r2;
        (void)qx_u128_divmod_u64(q1, QX_WIDE_TEN19, &q2, &r2);
        p = dst + qx_write_u64(dst, qx_u128_lo(q2));
        qx_put_digits(p + 19, r2, 19);
        p += 19;
    }
    qx_put_digits(p + 19, r1, 19);
    return p + 19;
}

// Writes a in decimal, "-" before a negative value, at dst, which must hold
// 40 bytes; returns the end of the text. No terminator.
static inline char *qx_i128_write(char *dst, qx_i128 a) {
    if (qx_i128_is_neg(a)) *dst++ = '-';
    return qx_u128_write(dst, qx_i128_magnitude(a));
}

// Reads an unsigned decimal number from [begin, end): a run of digits, no
// sign, no space; the first non-digit ends it unconsumed.
//   - QX_OK: *out is the value, ptr is past the last digit.
//   - QX_ERR_RANGE: the value is 2^128 or more; every digit is still
//     consumed, *out is 2^128 - 1, ptr is past the last digit.
//   - QX_ERR_INVALID: empty input or no digit first; ptr is begin, *out
//     is not written.
static inline qx_parse_result qx_u128_parse(const char *begin, const char *end, qx_u128 *out) {
    const char *p = begin;
    if (p == end || !qx_is_digit(*p)) return {begin, QX_ERR_INVALID};
    qx_u128 value = qx_u128_from_u64(0);
    bool overflow = false;
    while (p != end && qx_is_digit(*p)) {
        // One chunk of up to 19 digits: its value and 10^(its length) fit a word.
        uint64_t chunk = 0, scale = 1;
        for (int k = 0; k < 19 && p != end && qx_is_digit(*p); k++, p++) {
            chunk = chunk * 10 + (uint64_t)(*p - '0');
            scale *= 10;
        }
        // After an overflow the digits are only consumed.
        qx_u128 shifted;
        if (!overflow && (!qx_u128_mul(value, qx_u128_from_u64(scale), &shifted) ||
                          !qx_u128_add(shifted, qx_u128_from_u64(chunk), &value)))
            overflow = true;
    }
    if (overflow) {
        *out = qx_u128_max();
        return {p, QX_ERR_RANGE};
    }
    *out = value;
    return {p, QX_OK};
}

// Reads a signed decimal number from [begin, end): one optional "-" (no "+")
// and then digits as qx_u128_parse; the consumed bytes include the "-".
//   - QX_OK: *out is the value, ptr is past the last digit.
//   - QX_ERR_RANGE: the value is outside [-2^127, 2^127 - 1]; every digit is
//     consumed and *out saturates to -2^127 or 2^127 - 1 by the sign.
//   - QX_ERR_INVALID: empty input, or no digit after the optional "-"; ptr
//     is begin, *out is not written.
static inline qx_parse_result qx_i128_parse(const char *begin, const char *end, qx_i128 *out) {
    const char *p = begin;
    bool negative = p != end && *p == '-';
    if (negative) p++;
    if (p == end || !qx_is_digit(*p)) return {begin, QX_ERR_INVALID};
    qx_u128 magnitude;
    qx_parse_result res = qx_u128_parse(p, end, &magnitude);
    // The largest magnitude of each sign: 2^127 - 1 or 2^127.
    qx_u128 limit = qx_i128_bits(qx_i128_max());
    if (negative) limit = qx_u128_add_wrap(limit, qx_u128_from_u64(1));
    if (res.status != QX_OK || qx_u128_cmp(magnitude, limit) > 0) {
        *out = negative ? qx_i128_min() : qx_i128_max();
        return {res.ptr, QX_ERR_RANGE};
    }
    qx_i128 value = qx_i128_from_bits(magnitude);
    *out = negative ? qx_i128_neg_wrap(value) : value;
    return {res.ptr, QX_OK};
}

// ---- exact conversion to and from double

// The double equal to magnitude m, when m has at most 53 significant bits.
static inline bool qx_wide_magnitude_to_f64(qx_u128 m, double *out) {
    if (qx_u128_is_zero(m)) {
        *out = 0.0;
        return true;
    }
    int t = qx_u128_ctz(m);
    qx_u128 odd = qx_u128_shr(m, t);
    if (qx_u128_hi(odd) != 0 || (qx_u128_lo(odd) >> 53) != 0) return false;
    // odd < 2^53 converts exactly; 2^t (t <= 127) is a normal double.
    *out = (double)qx_u128_lo(odd) * qx_wide_f64_from_bits((uint64_t)(t + 1023) << 52);
    return true;
}

// The double equal to a into *out; false (nothing written) when a is not
// exactly representable. Never rounds.
[[nodiscard]] static inline bool qx_u128_to_f64(qx_u128 a, double *out) { return qx_wide_magnitude_to_f64(a, out); }

// As qx_u128_to_f64 for a signed value; -2^127 converts exactly.
[[nodiscard]] static inline bool qx_i128_to_f64(qx_i128 a, double *out) {
    double d;
    if (!qx_wide_magnitude_to_f64(qx_i128_magnitude(a), &d)) return false;
    *out = qx_i128_is_neg(a) ? -d : d;
    return true;
}

// |d| as an exact integer below 2^128 into *magnitude, *negative set from the
// sign bit; false for NaN, infinities, subnormals, non-integers and |d| >=
// 2^128. Both zeros give 0.
static inline bool qx_wide_f64_magnitude(double d, qx_u128 *magnitude, bool *negative) {
    uint64_t bits = qx_wide_f64_bits(d);
    uint64_t e = (bits >> 52) & 0x7ff, f = bits & ((1ull << 52) - 1);
    *negative = (bits >> 63) != 0;
    if (e == 0 && f == 0) {
        *magnitude = qx_u128_from_u64(0);
        *negative = false;
        return true;
    }
    if (e == 2047 || e == 0) return false;
    if (e < 1023 || e > 1023 + 127) return false;
    int k = (int)e - 1023;
    uint64_t m = f | (1ull << 52);
    if (k <= 52) {
        // The bits below the binary point must all be zero.
        if (m & ((1ull << (52 - k)) - 1)) return false;
        *magnitude = qx_u128_from_u64(m >> (52 - k));
    } else {
        *magnitude = qx_u128_shl(qx_u128_from_u64(m), k - 52);
    }
    return true;
}

// The integer equal to d into *out; false (nothing written) unless d is an
// integer in [0, 2^128). -0.0 gives 0.
[[nodiscard]] static inline bool qx_u128_from_f64(double d, qx_u128 *out) {
    qx_u128 m;
    bool negative;
    if (!qx_wide_f64_magnitude(d, &m, &negative) || negative) return false;
    *out = m;
    return true;
}

// The integer equal to d into *out; false (nothing written) unless d is an
// integer in [-2^127, 2^127). -0.0 gives 0.
[[nodiscard]] static inline bool qx_i128_from_f64(double d, qx_i128 *out) {
    qx_u128 m;
    bool negative;
    if (!qx_wide_f64_magnitude(d, &m, &negative)) return false;
    if (qx_u128_hi(m) >> 63) {
        // Only -2^127 has a magnitude with the top bit set and still fits.
        if (!negative || !qx_u128_eq(m, qx_i128_bits(qx_i128_min()))) return false;
        *out = qx_i128_min();
        return true;
    }
    qx_i128 v = qx_i128_from_bits(m);
    *out = negative ? qx_i128_neg_wrap(v) : v;
    return true;
}

} // namespace QX_WIDE_NS

#undef QX_WIDE_BODY
#undef QX_WIDE_NS
#undef QX_WIDE_LIMBS
#endif // QX_WIDE_BODY

// Number parsing: decimal text to correctly rounded binary64 and binary32,
// integers in bases 2..36, and the fixed-capacity big integer both the slow
// path here and the fixed-precision formatter work on.
// Depends on status.h and the generated tables/number_parse.h.
#ifndef QX_CORE_NUMBER_PARSE_H
#define QX_CORE_NUMBER_PARSE_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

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
static inline unsigned __int128 qx_mul_64x64(uint64_t a, uint64_t b) {
    return (unsigned __int128)a * b;
}

// Leading zero bits of a nonzero 64-bit word.
static inline int qx_clz64(uint64_t v) { return __builtin_clzll(v); }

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

#endif

// Recomputes every entry of the shortest-digit power-of-five tables from the
// exact integer 5^n (a small multi-limb integer of 32-bit limbs) and checks
// the rows whose values are fixed by construction. Exits 1 on any mismatch.
#include <stdio.h>
#include <stdint.h>
#include <vector>

#include "check.h"
#include "core/number_format.h"

using big = std::vector<uint32_t>; // least significant limb first, no zero top limb

static void trim(big &x) {
    while (!x.empty() && x.back() == 0) x.pop_back();
}

static big mul_small(const big &x, uint32_t m) {
    big r;
    uint64_t carry = 0;
    for (uint32_t limb : x) {
        uint64_t t = (uint64_t)limb * m + carry;
        r.push_back((uint32_t)t);
        carry = t >> 32;
    }
    if (carry) r.push_back((uint32_t)carry);
    return r;
}

static int bit_length(const big &x) {
    if (x.empty()) return 0;
    return 32 * ((int)x.size() - 1) + (32 - __builtin_clz(x.back()));
}

static bool bit(const big &x, int i) {
    size_t limb = (size_t)i / 32;
    return limb < x.size() && ((x[limb] >> (i % 32)) & 1);
}

// floor(x * 2^s) for any signed s.
static big shifted(const big &x, int s) {
    int top = bit_length(x) + (s > 0 ? s : 0);
    big r((size_t)top / 32 + 1, 0);
    for (int i = 0; i < top; i++) {
        int from = i - s;
        if (from >= 0 && bit(x, from)) r[(size_t)i / 32] |= 1u << (i % 32);
    }
    trim(r);
    return r;
}

static int compare(const big &a, const big &b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

static big product(const big &a, const big &b) {
    big r(a.size() + b.size() + 1, 0);
    for (size_t i = 0; i < a.size(); i++) {
        uint64_t carry = 0;
        for (size_t j = 0; j < b.size(); j++) {
            uint64_t t = (uint64_t)a[i] * b[j] + r[i + j] + carry;
            r[i + j] = (uint32_t)t;
            carry = t >> 32;
        }
        for (size_t k = i + b.size(); carry; k++) {
            uint64_t t = (uint64_t)r[k] + carry;
            r[k] = (uint32_t)t;
            carry = t >> 32;
        }
    }
    trim(r);
    return r;
}

static big from_words(const uint64_t *w, int n) {
    big r;
    for (int i = 0; i < n; i++) {
        r.push_back((uint32_t)w[i]);
        r.push_back((uint32_t)(w[i] >> 32));
    }
    trim(r);
    return r;
}

static big add_one(big x) {
    for (auto &limb : x)
        if (++limb != 0) return x;
    x.push_back(1);
    return x;
}

// The entry equals 5^n scaled to `width` significant bits, truncated.
static void check_normalised(const big &p, int n, const big &entry, int width, const char *what) {
    EXPECT(compare(entry, shifted(p, width - bit_length(p))) == 0, "%s row %d is wrong", what, n);
}

// The entry is floor(2^(bits(5^n) - 1 + extra) / 5^n) + 1: with f = entry - 1,
// f * 5^n <= 2^k < (f + 1) * 5^n.
static void check_inverse(const big &p, int n, const big &entry, int extra, const char *what) {
    big f = entry;
    for (auto &limb : f) { // entry - 1 (entries are >= 2)
        if (limb-- != 0) break;
    }
    trim(f);
    big power = shifted(big{1}, bit_length(p) - 1 + extra);
    EXPECT(compare(product(f, p), power) <= 0 && compare(product(add_one(f), p), power) > 0, "%s row %d is wrong", what,
           n);
}

int main() {
    big p{1};
    for (int n = 0; n <= 325; n++) {
        check_normalised(p, n, from_words(QX_POW5_F64[n], 2), 121, "QX_POW5_F64");
        if (n <= 291) check_inverse(p, n, from_words(QX_POW5_INV_F64[n], 2), 122, "QX_POW5_INV_F64");
        if (n <= 47) check_normalised(p, n, from_words(&QX_POW5_F32[n], 1), 61, "QX_POW5_F32");
        if (n <= 30) check_inverse(p, n, from_words(&QX_POW5_INV_F32[n], 1), 59, "QX_POW5_INV_F32");
        p = mul_small(p, 5);
    }
    // Rows fixed by construction: 5^0 scaled, and the rounded-up reciprocals of 1.
    CHECK(QX_POW5_F64[0][0] == 0 && QX_POW5_F64[0][1] == 1ull << 56);
    CHECK(QX_POW5_INV_F64[0][0] == 1 && QX_POW5_INV_F64[0][1] == 1ull << 58);
    CHECK(QX_POW5_F32[0] == 1ull << 60);
    CHECK(QX_POW5_INV_F32[0] == (1ull << 59) + 1);
    // The helper functions agree with bits(5^e) and the floors of e log10 2
    // and e log10 5 over their whole stated ranges (checked by exact powers).
    big five{1};
    for (int e = 0; e <= 3528; e++) {
        EXPECT(qx_bits5(e) == bit_length(five), "qx_bits5(%d)", e);
        five = mul_small(five, 5);
    }
    // floor(e log10 2) = number of decimal digits of 2^e minus 1, and likewise for 5^e.
    big two{1}, five2{1};
    int digits2 = 1, digits5 = 1;
    big next_ten2{10}, next_ten5{10};
    for (int e = 0; e <= 2620; e++) {
        while (compare(two, next_ten2) >= 0) {
            next_ten2 = mul_small(next_ten2, 10);
            digits2++;
        }
        while (compare(five2, next_ten5) >= 0) {
            next_ten5 = mul_small(next_ten5, 10);
            digits5++;
        }
        if (e <= 1650) EXPECT(qx_log10of2(e) == digits2 - 1, "qx_log10of2(%d)", e);
        EXPECT(qx_log10of5(e) == digits5 - 1, "qx_log10of5(%d)", e);
        two = mul_small(two, 2);
        five2 = mul_small(five2, 5);
    }
    return CHECK_REPORT();
}

// The big integer against exact results computed by Python's integers
// (tests/testthat/fixtures/bigint-ops.txt, from tools/gen_number_fixtures.py),
// plus the generated tables against values recomputed here. Run from the
// repository root; exits non-zero on any mismatch.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "core/number_parse.h"

// Hex text (no prefix) to a big integer; false when it needs more than 62 limbs.
static bool from_hex(const char *s, qx_bigint *x) {
    // Digits are read from the end of the text, so limbs fill from the least significant up, 16
    // digits each: "10000000000000000" (17 digits) becomes the limbs 0, 1. Letters must be lower
    // case.
    size_t n = strlen(s);
    x->length = 0;
    int limb = 0, shift = 0;
    uint64_t cur = 0;
    for (size_t i = n; i-- > 0;) {
        int c = s[i];
        uint64_t d = (uint64_t)(c <= '9' ? c - '0' : c - 'a' + 10);
        cur |= d << shift;
        shift += 4;
        if (shift == 64) {
            // Checked before the store, so digits past the last limb are refused even when they
            // are leading zeros. The length is still 0 on this return.
            if (limb >= QX_BIGINT_LIMBS) return false;
            x->limbs[limb++] = cur;
            cur = 0;
            shift = 0;
        }
    }
    // A digit count that is not a multiple of 16 leaves a partly filled top limb; empty text
    // leaves none and gives length 0.
    if (shift != 0) {
        if (limb >= QX_BIGINT_LIMBS) return false;
        x->limbs[limb++] = cur;
    }
    x->length = (uint16_t)limb;
    // Leading zeros, or the text "0", have stored zero limbs at the top; the length must not count
    // them when values are compared.
    qx_bigint_normalize(x);
    return true;
}

static bool equals_hex(const qx_bigint *x, const char *hex) {
    qx_bigint y;
    if (!from_hex(hex, &y)) return false;
    // Equal value is not enough: a result whose top limb is zero also fails, so each operation has
    // to leave its length normalized.
    return qx_bigint_compare(x, &y) == 0 && (x->length == 0 || x->limbs[x->length - 1] != 0);
}

static void check_result(int line, bool ok, const qx_bigint *x, const char *expect) {
    if (strcmp(expect, "FAIL") == 0) {
        EXPECT(!ok, "fixture line %d: expected failure", line);
        // A failed operation may leave any value, but its length must still be one that a later
        // loop over the limbs can use.
        EXPECT(x->length <= QX_BIGINT_LIMBS, "fixture line %d: length beyond capacity after failure", line);
        return;
    }
    if (EXPECT(ok, "fixture line %d: unexpected failure", line))
        EXPECT(equals_hex(x, expect), "fixture line %d: wrong value", line);
}

static void run_fixture(const char *path) {
    FILE *f = fopen(path, "r");
    if (!f) {
        fprintf(stderr, "bigint_ops: cannot open %s\n", path);
        exit(1);
    }
    // 62 limbs print as 992 hex digits, so a full-size operand fits in 1200 bytes, and the widths
    // in the sscanf format leave room for the terminator.
    static char buf[1 << 16];
    static char a[1200], b[1200], c[1200], d[1200], op[16];
    int line = 0, ran = 0;
    while (fgets(buf, sizeof buf, f)) {
        line++;
        int k = sscanf(buf, "%15s %1199s %1199s %1199s %1199s", op, a, b, c, d);
        qx_bigint x;
        if (k < 3 || !from_hex(a, &x)) {
            EXPECT(false, "fixture line %d: bad fixture line", line);
            continue;
        }
        ran++;
        if (strcmp(op, "mul_u64") == 0) {
            // Factors and addends are hex like the big operands, while the exponents of the pow
            // operations are decimal.
            bool ok = qx_bigint_mul_u64(&x, strtoull(b, NULL, 16));
            check_result(line, ok, &x, c);
        } else if (strcmp(op, "muladd") == 0) {
            bool ok = qx_bigint_muladd_u64(&x, strtoull(b, NULL, 16), strtoull(c, NULL, 16));
            check_result(line, ok, &x, d);
        } else if (strcmp(op, "pow5") == 0 || strcmp(op, "pow2") == 0 || strcmp(op, "pow10") == 0) {
            uint32_t n = (uint32_t)strtoul(b, NULL, 10);
            // The fourth character tells the three apart: '5', '2', or the '1' of "pow10".
            bool ok = op[3] == '5'   ? qx_bigint_mul_pow5(&x, n)
                      : op[3] == '2' ? qx_bigint_mul_pow2(&x, n)
                                     : qx_bigint_mul_pow10(&x, n);
            check_result(line, ok, &x, c);
        } else if (strcmp(op, "mulbig") == 0) {
            qx_bigint y;
            if (!from_hex(b, &y)) {
                EXPECT(false, "fixture line %d: bad operand", line);
                continue;
            }
            bool ok = qx_bigint_mul_big(&x, y.limbs, y.length);
            check_result(line, ok, &x, c);
        } else if (strcmp(op, "cmp") == 0) {
            qx_bigint y;
            if (!from_hex(b, &y)) {
                EXPECT(false, "fixture line %d: bad operand", line);
                continue;
            }
            // Compared with the number in the fixture, not just by sign, so the exact return value
            // matters.
            EXPECT(qx_bigint_compare(&x, &y) == atoi(c), "fixture line %d: compare", line);
        } else if (strcmp(op, "hi64") == 0) {
            bool trunc;
            uint64_t bits = qx_bigint_hi64(&x, &trunc);
            EXPECT(bits == strtoull(b, NULL, 16) && trunc == (atoi(c) != 0), "fixture line %d: hi64", line);
            EXPECT(qx_bigint_bit_length(&x) == atoi(d), "fixture line %d: bit_length", line);
        } else {
            EXPECT(false, "fixture line %d: unknown op", line);
        }
    }
    fclose(f);
    // Without a minimum, an empty or cut-off fixture would pass with no operation tested.
    EXPECT(ran >= 1000, "fixture too short or unreadable");
}

// Table entries recomputed with the big integer itself, and the quoted ones.
static void check_tables(void) {
    // 5^135 by repeated multiplication by 5 equals the stored constant.
    qx_bigint x;
    qx_bigint_from_u64(&x, 1);
    // The results can be ignored because 5^135 has 314 bits and fits in 5 limbs. The length is
    // tested before the memcmp, so limbs that were never set are not compared.
    for (int i = 0; i < 135; i++) (void)qx_bigint_mul_u64(&x, 5);
    EXPECT(x.length == 5 && memcmp(x.limbs, QX_POW5_135, sizeof QX_POW5_135) == 0, "QX_POW5_135");
    // QX_POW5_128 for q >= 0: the top 128 bits of 5^q.
    for (int q = 0; q <= 308; q++) {
        // The factor 2^128 leaves the leading bits as they are and makes even 5^0 long enough for
        // a 128-bit window: at q = 0 the length is 129 bits and the window starts at bit 1.
        qx_bigint_from_u64(&x, 1);
        (void)qx_bigint_mul_pow5(&x, (uint32_t)q);
        (void)qx_bigint_mul_pow2(&x, 128);
        bool trunc;
        uint64_t hi = qx_bigint_hi64(&x, &trunc);
        int bl = qx_bigint_bit_length(&x);
        // the 64 bits below `hi`: the window starts at bit bl - 128
        int pos = bl - 128;
        if (pos < 0) {
            EXPECT(false, "5^%d * 2^128 too short", q);
            continue;
        }
        // The low half usually straddles two limbs. At q = 1 the length is 131, so pos = 3 and the
        // half is the top 61 bits of limb 0 under the low 3 bits of limb 1. With off = 0 it is one
        // whole limb, and the second shift would be by 64, which is undefined.
        int limb = pos / 64, off = pos % 64;
        uint64_t lo = x.limbs[limb] >> off;
        if (off != 0) lo |= x.limbs[limb + 1] << (64 - off);
        // Row 0 belongs to q = -342, hence the offset; each row stores its high word first.
        EXPECT(QX_POW5_128[q + 342][0] == hi && QX_POW5_128[q + 342][1] == lo, "QX_POW5_128 at q = %d", q);
    }
    // QX_POW5_128 for -27 <= q < 0: entry = floor(2^(z+127) / 5^k) + 1 with
    // k = -q and z the bit length of 5^k, so entry * 5^k - 2^(z+127) lies in (0, 5^k].
    for (int k = 1; k <= 27; k++) {
        const uint64_t p5 = QX_POW5_U64[k];
        // For k = 1, z = 3 and the entry is floor(2^130 / 5) + 1. Since 2^130 leaves remainder 4
        // when divided by 5, entry * 5 is 2^130 + 1, inside the interval. 5^27 is the last power
        // of 5 that fits in 64 bits, which ends the loop.
        const int z = 64 - qx_clz64(p5);
        qx_bigint product, low, high;
        // The table puts the high word first and the big integer the low limb first, so the two
        // are swapped.
        product.limbs[0] = QX_POW5_128[342 - k][1];
        product.limbs[1] = QX_POW5_128[342 - k][0];
        product.length = 2;
        (void)qx_bigint_mul_u64(&product, p5);
        qx_bigint_from_u64(&low, 1);
        (void)qx_bigint_mul_pow2(&low, (uint32_t)(z + 127));
        high = low;
        (void)qx_bigint_muladd_u64(&high, 1, p5);
        // The lower bound is strict because 5^k never divides a power of two, so an entry rounded
        // down would fall below it.
        EXPECT(qx_bigint_compare(&product, &low) > 0 && qx_bigint_compare(&product, &high) <= 0,
               "QX_POW5_128 at q = %d", -k);
    }
    // The first and last rows pin the ends of the table, so a shifted or shortened table shows up
    // here. The first row lies outside the ranges recomputed above.
    const uint64_t *first = QX_POW5_128[0], *last = QX_POW5_128[650], *mid = QX_POW5_128[342];
    EXPECT(first[0] == 0xEEF453D6923BD65Aull && first[1] == 0x113FAA2906A13B3Full, "first entry");
    EXPECT(mid[0] == 0x8000000000000000ull && mid[1] == 0, "q = 0 entry");
    EXPECT(last[0] == 0x8E679C2F5E44FF8Full && last[1] == 0x570F09EAA7EA7648ull, "last entry");
    CHECK(QX_POW5_U64[27] == 0x6765C793FA10079Dull);
    uint64_t p = 1;
    // 10^19 is the largest power of ten in 64 bits. The multiplication after the last comparison
    // wraps, which is defined for unsigned values, and its result is not used.
    for (int i = 0; i < 20; i++, p *= 10) EXPECT(QX_POW10_U64[i] == p, "QX_POW10_U64[%d]", i);
}

int main(void) {
    run_fixture("tests/testthat/fixtures/bigint-ops.txt");
    check_tables();
    // A failed operation never writes past the limbs: surround one with canaries.
    struct {
        uint64_t before;
        qx_bigint x;
        uint64_t after[130];
    } guard;
    guard.before = 0xA5A5A5A5A5A5A5A5ull;
    for (auto &g : guard.after) g = 0xA5A5A5A5A5A5A5A5ull;
    // Each operation starts again from 2^3967 (62 limbs): a failed one leaves
    // the value unspecified.
    auto at_capacity = [&]() {
        // 2^3967 has 3968 bits, exactly 62 * 64, so the top bit of the top limb is set and even a
        // doubling needs a 63rd limb.
        qx_bigint_from_u64(&guard.x, 1);
        return qx_bigint_mul_pow2(&guard.x, 3967) && guard.x.length == 62;
    };
    // Tested on its own first: the checks below have the form !(at_capacity() && ...), which would
    // also hold if the set-up itself failed.
    EXPECT(at_capacity(), "2^3967");
    EXPECT(!(at_capacity() && qx_bigint_mul_u64(&guard.x, 2)), "mul_u64 at capacity");
    EXPECT(!(at_capacity() && qx_bigint_mul_pow2(&guard.x, 1)), "mul_pow2 at capacity");
    EXPECT(!(at_capacity() && qx_bigint_mul_pow2(&guard.x, 64)), "mul_pow2 by a limb at capacity");
    EXPECT(!(at_capacity() && qx_bigint_mul_pow5(&guard.x, 1111)), "mul_pow5 at capacity");
    EXPECT(!(at_capacity() && qx_bigint_mul_big(&guard.x, QX_POW5_135, 5)), "mul_big at capacity");
    EXPECT(!(at_capacity() && qx_bigint_muladd_u64(&guard.x, 3, 1)), "muladd at capacity");
    // Read after all six operations, so a stray write by any one of them is still visible here.
    bool intact = guard.before == 0xA5A5A5A5A5A5A5A5ull;
    for (auto g : guard.after) intact = intact && g == 0xA5A5A5A5A5A5A5A5ull;
    EXPECT(intact, "write outside the limbs");
    return CHECK_REPORT();
}

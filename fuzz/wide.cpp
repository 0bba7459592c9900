// 128-bit integers, native and two-limb in one program. The first input byte
// picks the mode.
//
// Parsing (unsigned and signed), against a digit-string reading and across
// the two representations:
//   - ptr is past the optional "-" and the leading run of digits, never past
//     the end; no digit gives QX_ERR_INVALID, ptr at the start and the output
//     untouched;
//   - QX_ERR_RANGE exactly when the digits (leading zeros aside) exceed the
//     limit of the type and sign, with the saturated value;
//   - on QX_OK the value written in decimal is the digits without leading
//     zeros ("0" for zero, so "-0" gives "0");
//   - both representations give the same status, ptr and bits.
// Arithmetic on two operands taken from the input: every operation in both
// representations gives bit-identical results and the same success flag,
// and the results satisfy their defining identities (q b + r = a with the
// remainder's bound and sign, sums and products undone by their inverses,
// write-then-parse returning the value, exact double conversions undone).
#include "fuzz.h"

#include "core/wide.h"
#define QX_WIDE_FALLBACK
#include "core/wide.h"
#undef QX_WIDE_FALLBACK

namespace n = qx_wide;
namespace f = qx_wide_fallback;

static_assert(n::QX_WIDE_NATIVE && !f::QX_WIDE_NATIVE, "one native and one two-limb copy");

static bool same(n::qx_u128 a, f::qx_u128 b) {
    return n::qx_u128_hi(a) == f::qx_u128_hi(b) && n::qx_u128_lo(a) == f::qx_u128_lo(b);
}
static bool same(n::qx_i128 a, f::qx_i128 b) { return same(n::qx_i128_bits(a), f::qx_i128_bits(b)); }

// Compares the digit string d[0..len) (no leading zeros) with a decimal limit.
static int cmp_digits(const char *d, size_t len, const char *limit) {
    const size_t ll = strlen(limit);
    if (len != ll) return len < ll ? -1 : 1;
    const int c = memcmp(d, limit, len);
    return (c > 0) - (c < 0);
}

static void check_parse(bool is_signed, const char *s, size_t len) {
    const char *end = s + len;
    const bool minus = is_signed && len > 0 && s[0] == '-';
    const char *digits = s + minus;
    size_t run = 0;
    while (digits + run < end && digits[run] >= '0' && digits[run] <= '9') run++;
    size_t lead = 0;
    while (lead + 1 < run && digits[lead] == '0') lead++;
    const char *sig = digits + lead;
    const size_t siglen = run - lead;
    char text[48];
    if (!is_signed) {
        n::qx_u128 vn;
        f::qx_u128 vf;
        memset(&vn, FUZZ_SENTINEL, sizeof vn);
        memset(&vf, FUZZ_SENTINEL, sizeof vf);
        const qx_parse_result rn = n::qx_u128_parse(s, end, &vn);
        const qx_parse_result rf = f::qx_u128_parse(s, end, &vf);
        FUZZ_CHECK(rn.ptr == rf.ptr && rn.status == rf.status);
        if (run == 0) {
            FUZZ_CHECK(rn.status == QX_ERR_INVALID && rn.ptr == s);
            FUZZ_CHECK(fuzz_untouched(&vn, sizeof vn) && fuzz_untouched(&vf, sizeof vf));
            return;
        }
        FUZZ_CHECK(rn.ptr == digits + run && same(vn, vf));
        if (cmp_digits(sig, siglen, "340282366920938463463374607431768211455") > 0) {
            FUZZ_CHECK(rn.status == QX_ERR_RANGE && n::qx_u128_eq(vn, n::qx_u128_max()));
            return;
        }
        FUZZ_CHECK(rn.status == QX_OK);
        char *e = n::qx_u128_write(text, vn);
        FUZZ_CHECK((size_t)(e - text) == siglen && memcmp(text, sig, siglen) == 0);
        e = f::qx_u128_write(text, vf);
        FUZZ_CHECK((size_t)(e - text) == siglen && memcmp(text, sig, siglen) == 0);
        return;
    }
    n::qx_i128 vn;
    f::qx_i128 vf;
    memset(&vn, FUZZ_SENTINEL, sizeof vn);
    memset(&vf, FUZZ_SENTINEL, sizeof vf);
    const qx_parse_result rn = n::qx_i128_parse(s, end, &vn);
    const qx_parse_result rf = f::qx_i128_parse(s, end, &vf);
    FUZZ_CHECK(rn.ptr == rf.ptr && rn.status == rf.status);
    if (run == 0) {
        FUZZ_CHECK(rn.status == QX_ERR_INVALID && rn.ptr == s);
        FUZZ_CHECK(fuzz_untouched(&vn, sizeof vn) && fuzz_untouched(&vf, sizeof vf));
        return;
    }
    FUZZ_CHECK(rn.ptr == digits + run && same(vn, vf));
    const char *limit = minus ? "170141183460469231731687303715884105728" : "170141183460469231731687303715884105727";
    if (cmp_digits(sig, siglen, limit) > 0) {
        FUZZ_CHECK(rn.status == QX_ERR_RANGE);
        FUZZ_CHECK(n::qx_i128_eq(vn, minus ? n::qx_i128_min() : n::qx_i128_max()));
        return;
    }
    FUZZ_CHECK(rn.status == QX_OK);
    const bool negative = minus && !(siglen == 1 && sig[0] == '0');
    FUZZ_CHECK(n::qx_i128_is_neg(vn) == negative);
    for (int k = 0; k < 2; k++) {
        char *e = k ? f::qx_i128_write(text, vf) : n::qx_i128_write(text, vn);
        FUZZ_CHECK((size_t)(e - text) == siglen + negative);
        FUZZ_CHECK((!negative || text[0] == '-') && memcmp(text + negative, sig, siglen) == 0);
    }
}

static void check_arith(fuzz_reader *r) {
    const uint64_t ah = fuzz_u64(r), al = fuzz_u64(r), bh = fuzz_u64(r), bl = fuzz_u64(r);
    const n::qx_u128 a = n::qx_u128_make(ah, al), b = n::qx_u128_make(bh, bl);
    const f::qx_u128 fa = f::qx_u128_make(ah, al), fb = f::qx_u128_make(bh, bl);
    const n::qx_i128 sa = n::qx_i128_from_bits(a), sb = n::qx_i128_from_bits(b);
    const f::qx_i128 fsa = f::qx_i128_from_bits(fa), fsb = f::qx_i128_from_bits(fb);

    FUZZ_CHECK(n::qx_u128_cmp(a, b) == f::qx_u128_cmp(fa, fb));
    FUZZ_CHECK(n::qx_i128_cmp(sa, sb) == f::qx_i128_cmp(fsa, fsb));

    // Unsigned checked and wrapping add, sub, mul.
    n::qx_u128 u, u2;
    f::qx_u128 fu, fu2;
    bool ok = n::qx_u128_add(a, b, &u);
    FUZZ_CHECK(ok == f::qx_u128_add(fa, fb, &fu));
    FUZZ_CHECK(same(n::qx_u128_add_wrap(a, b), f::qx_u128_add_wrap(fa, fb)));
    if (ok)
        FUZZ_CHECK(same(u, fu) && n::qx_u128_eq(u, n::qx_u128_add_wrap(a, b)) && n::qx_u128_sub(u, b, &u2) &&
                   n::qx_u128_eq(u2, a));
    ok = n::qx_u128_sub(a, b, &u);
    FUZZ_CHECK(ok == f::qx_u128_sub(fa, fb, &fu) && ok == (n::qx_u128_cmp(a, b) >= 0));
    FUZZ_CHECK(same(n::qx_u128_sub_wrap(a, b), f::qx_u128_sub_wrap(fa, fb)));
    if (ok) FUZZ_CHECK(same(u, fu));
    ok = n::qx_u128_mul(a, b, &u);
    FUZZ_CHECK(ok == f::qx_u128_mul(fa, fb, &fu));
    FUZZ_CHECK(same(n::qx_u128_mul_wrap(a, b), f::qx_u128_mul_wrap(fa, fb)));
    FUZZ_CHECK(same(n::qx_u128_mul_u64_u64(al, bl), f::qx_u128_mul_u64_u64(al, bl)));
    if (ok) {
        FUZZ_CHECK(same(u, fu));
        n::qx_u128 q, rem;
        if (!n::qx_u128_is_zero(a))
            FUZZ_CHECK(n::qx_u128_divmod(u, a, &q, &rem) && n::qx_u128_eq(q, b) && n::qx_u128_is_zero(rem));
    }

    // Unsigned division, full and by a word.
    {
        n::qx_u128 q, rem;
        f::qx_u128 fq, frem;
        ok = n::qx_u128_divmod(a, b, &q, &rem);
        FUZZ_CHECK(ok == f::qx_u128_divmod(fa, fb, &fq, &frem) && ok == !n::qx_u128_is_zero(b));
        if (ok) {
            FUZZ_CHECK(same(q, fq) && same(rem, frem) && n::qx_u128_cmp(rem, b) < 0);
            FUZZ_CHECK(n::qx_u128_eq(n::qx_u128_add_wrap(n::qx_u128_mul_wrap(q, b), rem), a));
        }
        uint64_t r64, fr64;
        ok = n::qx_u128_divmod_u64(a, bl, &q, &r64);
        FUZZ_CHECK(ok == f::qx_u128_divmod_u64(fa, bl, &fq, &fr64) && ok == (bl != 0));
        if (ok) FUZZ_CHECK(same(q, fq) && r64 == fr64 && r64 < bl);
    }

    // Signed checked operations.
    n::qx_i128 s, s2;
    f::qx_i128 fs, fs2;
    ok = n::qx_i128_add(sa, sb, &s);
    FUZZ_CHECK(ok == f::qx_i128_add(fsa, fsb, &fs));
    if (ok) FUZZ_CHECK(same(s, fs) && n::qx_i128_sub(s, sb, &s2) && n::qx_i128_eq(s2, sa));
    ok = n::qx_i128_sub(sa, sb, &s);
    FUZZ_CHECK(ok == f::qx_i128_sub(fsa, fsb, &fs));
    if (ok) FUZZ_CHECK(same(s, fs));
    ok = n::qx_i128_mul(sa, sb, &s);
    FUZZ_CHECK(ok == f::qx_i128_mul(fsa, fsb, &fs));
    if (ok) FUZZ_CHECK(same(s, fs) && n::qx_i128_eq(s, n::qx_i128_mul_wrap(sa, sb)));
    FUZZ_CHECK(
        same(n::qx_i128_mul_i64_i64((int64_t)al, (int64_t)bl), f::qx_i128_mul_i64_i64((int64_t)al, (int64_t)bl)));
    ok = n::qx_i128_neg(sa, &s);
    FUZZ_CHECK(ok == f::qx_i128_neg(fsa, &fs) && ok == !n::qx_i128_eq(sa, n::qx_i128_min()));
    if (ok) FUZZ_CHECK(same(s, fs));
    FUZZ_CHECK(same(n::qx_i128_magnitude(sa), f::qx_i128_magnitude(fsa)));

    // Signed division, both roundings, full and by a word.
    for (int floor = 0; floor < 2; floor++) {
        n::qx_i128 q, rem;
        f::qx_i128 fq, frem;
        ok = floor ? n::qx_i128_divmod_floor(sa, sb, &q, &rem) : n::qx_i128_divmod_trunc(sa, sb, &q, &rem);
        FUZZ_CHECK(ok == (floor ? f::qx_i128_divmod_floor(fsa, fsb, &fq, &frem)
                                : f::qx_i128_divmod_trunc(fsa, fsb, &fq, &frem)));
        FUZZ_CHECK(ok == !(n::qx_u128_is_zero(b) ||
                           (n::qx_i128_eq(sa, n::qx_i128_min()) && n::qx_i128_eq(sb, n::qx_i128_from_i64(-1)))));
        if (ok) {
            FUZZ_CHECK(same(q, fq) && same(rem, frem));
            FUZZ_CHECK(n::qx_i128_eq(n::qx_i128_add_wrap(n::qx_i128_mul_wrap(q, sb), rem), sa));
            FUZZ_CHECK(n::qx_u128_cmp(n::qx_i128_magnitude(rem), n::qx_i128_magnitude(sb)) < 0);
            const bool sign_ref = floor ? n::qx_i128_is_neg(sb) : n::qx_i128_is_neg(sa);
            FUZZ_CHECK(n::qx_u128_is_zero(n::qx_i128_bits(rem)) || n::qx_i128_is_neg(rem) == sign_ref);
        }
        int64_t r64, fr64;
        ok = floor ? n::qx_i128_divmod_floor_i64(sa, (int64_t)bl, &q, &r64)
                   : n::qx_i128_divmod_trunc_i64(sa, (int64_t)bl, &q, &r64);
        FUZZ_CHECK(ok == (floor ? f::qx_i128_divmod_floor_i64(fsa, (int64_t)bl, &fq, &fr64)
                                : f::qx_i128_divmod_trunc_i64(fsa, (int64_t)bl, &fq, &fr64)));
        if (ok) FUZZ_CHECK(same(q, fq) && r64 == fr64);
    }

    // Narrowing.
    int64_t i64, fi64;
    uint64_t u64, fu64;
    ok = n::qx_i128_to_i64(sa, &i64);
    FUZZ_CHECK(ok == f::qx_i128_to_i64(fsa, &fi64));
    if (ok) FUZZ_CHECK(i64 == fi64 && n::qx_i128_eq(n::qx_i128_from_i64(i64), sa));
    ok = n::qx_u128_to_u64(a, &u64);
    FUZZ_CHECK(ok == f::qx_u128_to_u64(fa, &fu64) && ok == (ah == 0));
    if (ok) FUZZ_CHECK(u64 == fu64 && u64 == al);

    // Decimal text: identical in both, and parsed back whole to the value.
    char tn[48], tf[48];
    char *en = n::qx_u128_write(tn, a), *ef = f::qx_u128_write(tf, fa);
    FUZZ_CHECK(en - tn == ef - tf && en - tn <= 39 && memcmp(tn, tf, (size_t)(en - tn)) == 0);
    qx_parse_result pr = n::qx_u128_parse(tn, en, &u);
    FUZZ_CHECK(pr.status == QX_OK && pr.ptr == en && n::qx_u128_eq(u, a));
    en = n::qx_i128_write(tn, sa);
    ef = f::qx_i128_write(tf, fsa);
    FUZZ_CHECK(en - tn == ef - tf && en - tn <= 40 && memcmp(tn, tf, (size_t)(en - tn)) == 0);
    pr = n::qx_i128_parse(tn, en, &s);
    FUZZ_CHECK(pr.status == QX_OK && pr.ptr == en && n::qx_i128_eq(s, sa));

    // Exact conversions to double and back; the low word doubles as the bits
    // of a double to convert from.
    double d, fd;
    ok = n::qx_u128_to_f64(a, &d);
    FUZZ_CHECK(ok == f::qx_u128_to_f64(fa, &fd));
    if (ok) FUZZ_CHECK(memcmp(&d, &fd, 8) == 0 && n::qx_u128_from_f64(d, &u) && n::qx_u128_eq(u, a));
    ok = n::qx_i128_to_f64(sa, &d);
    FUZZ_CHECK(ok == f::qx_i128_to_f64(fsa, &fd));
    if (ok) FUZZ_CHECK(memcmp(&d, &fd, 8) == 0 && n::qx_i128_from_f64(d, &s) && n::qx_i128_eq(s, sa));
    memcpy(&d, &bl, 8);
    ok = n::qx_u128_from_f64(d, &u);
    FUZZ_CHECK(ok == f::qx_u128_from_f64(d, &fu2));
    if (ok) FUZZ_CHECK(same(u, fu2) && n::qx_u128_to_f64(u, &fd) && fd == d);
    ok = n::qx_i128_from_f64(d, &s);
    FUZZ_CHECK(ok == f::qx_i128_from_f64(d, &fs2));
    if (ok) FUZZ_CHECK(same(s, fs2) && n::qx_i128_to_f64(s, &fd) && fd == d);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    fuzz_buf b = fuzz_copy(data + 1, size - 1);
    if (mode & 0x80) {
        fuzz_reader r = {b.p, b.n};
        check_arith(&r);
    } else {
        check_parse(mode & 1, (const char *)b.p, b.n);
    }
    free(b.p);
    return 0;
}

// Decimal text to binary64 and binary32 (qx_parse_f64, qx_parse_f32) under
// every flag combination and several decimal-point bytes, one of them the
// letter 'n' that also begins "nan". The first input
// byte picks the flags, the format and the decimal point; the rest is the
// text.
//
// Properties:
//   - ptr stays in the input; the status is QX_OK, QX_ERR_INVALID (ptr at
//     the start, value +0.0) or QX_ERR_RANGE (a value of zero or infinity
//     from digits that are not all zero); the value is always written;
//   - the platform's strtod (strtof) on a NUL-terminated copy of just the
//     consumed text, with the decimal point put back to ".", consumes all of
//     it and gives the same bits (NaN: the same sign);
//   - in the general grammar with "+" and leading space allowed, wherever
//     strtod reads a number that our grammar also has (no hexadecimal form,
//     no "nan(...)") the parser reads exactly as far;
//   - under the JSON grammar the parser accepts exactly the texts that begin
//     with a JSON number, and reads all of it;
//   - all of the above also on texts built around the exact halfway point
//     between two neighbouring values, where rounding is decided by digits
//     far down the expansion.
#include "fuzz.h"

#include <math.h>
#include <string>

#include "core/number_parse.h"

static bool is_digit(char c) { return c >= '0' && c <= '9'; }
static bool is_space(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// Length of the JSON number at s (after the optional white space the flags
// allow), or 0 when the text does not begin with one. A leading zero followed
// by a digit, a point without digits after it and an exponent letter without
// digits make the whole text invalid rather than a shorter number.
static size_t json_len(const char *s, size_t n, bool skip, char dp) {
    size_t i = 0;
    if (skip)
        while (i < n && is_space(s[i])) i++;
    if (i < n && s[i] == '-') i++;
    if (i == n || !is_digit(s[i])) return 0;
    if (s[i] == '0') {
        i++;
        if (i < n && is_digit(s[i])) return 0;
    } else {
        while (i < n && is_digit(s[i])) i++;
    }
    if (i < n && s[i] == dp) {
        i++;
        if (i == n || !is_digit(s[i])) return 0;
        while (i < n && is_digit(s[i])) i++;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        i++;
        if (i < n && (s[i] == '+' || s[i] == '-')) i++;
        if (i == n || !is_digit(s[i])) return 0;
        while (i < n && is_digit(s[i])) i++;
    }
    return i;
}

// Whether the consumed text is a number (not a special word) with a non-zero
// digit before any exponent.
static bool nonzero_number(const char *s, size_t k, char dp, bool *numeric) {
    size_t i = 0;
    while (i < k && (is_space(s[i]) || s[i] == '+' || s[i] == '-')) i++;
    // A decimal point that is a letter ('n') starts a number only before a digit.
    *numeric = i < k && (is_digit(s[i]) || (s[i] == dp && i + 1 < k && is_digit(s[i + 1])));
    for (; i < k && s[i] != 'e' && s[i] != 'E'; i++)
        if (s[i] >= '1' && s[i] <= '9') return true;
    return false;
}

template <typename T>
static void check(uint32_t flags, char dp, const char *s, size_t n) {
    const char point = dp ? dp : '.';
    T value = (T)12345.5;
    qx_parse_result r;
    if constexpr (sizeof(T) == 8)
        r = qx_parse_f64(s, s + n, &value, flags, dp);
    else
        r = qx_parse_f32(s, s + n, &value, flags, dp);
    FUZZ_CHECK(r.ptr >= s && r.ptr <= s + n);
    FUZZ_CHECK(r.status == QX_OK || r.status == QX_ERR_INVALID || r.status == QX_ERR_RANGE);
    const size_t k = (size_t)(r.ptr - s);
    if (r.status == QX_ERR_INVALID) {
        FUZZ_CHECK(k == 0 && value == 0 && !signbit(value));
    } else {
        FUZZ_CHECK(k > 0);
        bool numeric;
        const bool nonzero = nonzero_number(s, k, point, &numeric);
        if (numeric) {
            const bool extreme = isinf(value) || (value == 0 && nonzero);
            FUZZ_CHECK((r.status == QX_ERR_RANGE) == extreme);
        } else {
            FUZZ_CHECK(r.status == QX_OK && (isnan(value) || isinf(value)));
        }
        // strtod on the consumed text, decimal point put back to '.'.
        char *copy = (char *)malloc(k + 1);
        for (size_t i = 0; i < k; i++) copy[i] = numeric && s[i] == point ? '.' : s[i];
        copy[k] = 0;
        char *end;
        const T want = sizeof(T) == 8 ? (T)strtod(copy, &end) : (T)strtof(copy, &end);
        FUZZ_CHECK(end == copy + k);
        if (isnan(want))
            FUZZ_CHECK(isnan(value) && signbit(value) == signbit(want));
        else
            FUZZ_CHECK(memcmp(&want, &value, sizeof want) == 0);
        free(copy);
    }

    if (flags & QX_PARSE_JSON) {
        const size_t j = json_len(s, n, flags & QX_PARSE_SKIP_SPACE, point);
        FUZZ_CHECK(j == (r.status == QX_ERR_INVALID ? 0 : k));
        return;
    }
    // Where strtod reads a number our general grammar shares, both stop at
    // the same byte.
    if (point != '.' || (flags & 6) != 6) return;
    char *copy = (char *)malloc(n + 1);
    memcpy(copy, s, n);
    copy[n] = 0;
    char *end;
    (void)strtod(copy, &end);
    const size_t m = (size_t)(end - copy);
    bool shared = m > 0 && strlen(copy) == n;
    for (size_t i = 0; i < m && shared; i++)
        if (copy[i] == 'x' || copy[i] == 'X' || copy[i] == '(') shared = false;
    if (shared)
        FUZZ_CHECK(r.status != QX_ERR_INVALID && k == m);
    else if (m == 0 && strlen(copy) == n)
        FUZZ_CHECK(r.status == QX_ERR_INVALID);
    free(copy);
}

// Texts on and around the halfway point between two neighbouring values,
// where only the exact slow path decides: the midpoint itself (ties go to
// the even neighbour), a digit string that stops short of it, and one that
// passes it in its last place. The midpoint of two doubles (floats) is exact
// in x87 extended precision, and printf writes its exact expansion.
template <typename T>
static void check_halfway(fuzz_reader *in) {
    const uint64_t bits = fuzz_u64(in);
    const uint8_t how = fuzz_u8(in), cut = fuzz_u8(in);
    T v;
    if constexpr (sizeof(T) == 8)
        memcpy(&v, &bits, 8);
    else {
        const uint32_t b32 = (uint32_t)bits;
        memcpy(&v, &b32, 4);
    }
    v = fabs(v);
    if (!isfinite(v)) return;
    const T next = nextafter(v, (T)INFINITY);
    if (!isfinite(next)) return;
    const long double mid = ((long double)v + (long double)next) / 2;
    char text[1300];
    const int len = snprintf(text, sizeof text, "%.1100Le", mid);
    if (len <= 0 || len >= (int)sizeof text) return;
    char *e = strchr(text, 'e');
    if (!e) return;
    size_t mant = (size_t)(e - text);
    // The last non-zero digit of the expansion.
    size_t last = mant - 1;
    while (last > 0 && (text[last] == '0' || text[last] == '.')) last--;
    std::string t(text, (size_t)len);
    switch (how % 3) {
    case 0:
        break;
    case 1: // stop short: drop digits from the last non-zero one on
        t = std::string(text, 2 + cut % (last > 2 ? last - 1 : 1)) + std::string(e);
        if (t[t.size() - std::string(e).size() - 1] == '.') t.insert(t.size() - std::string(e).size(), "0");
        break;
    default: // pass it: a 1 far beyond the expansion's last digit
        t = std::string(text, mant) + "0000001" + std::string(e);
        break;
    }
    fuzz_buf b = fuzz_copy(t.data(), t.size());
    check<T>(how & 0x80 ? QX_PARSE_JSON : 0, 0, (const char *)b.p, b.n);
    free(b.p);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    static const char points[4] = {0, 'n', ',', '\''};
    const uint32_t flags = mode & 7;
    const char dp = points[(mode >> 4) & 3];
    if (mode & 0x40) {
        fuzz_reader in = {data + 1, size - 1};
        if (mode & 8)
            check_halfway<float>(&in);
        else
            check_halfway<double>(&in);
        return 0;
    }
    fuzz_buf b = fuzz_copy(data + 1, size - 1);
    if (mode & 8)
        check<float>(flags, dp, (const char *)b.p, b.n);
    else
        check<double>(flags, dp, (const char *)b.p, b.n);
    free(b.p);
    return 0;
}

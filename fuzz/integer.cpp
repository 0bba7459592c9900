// Integer text in bases 2..36 to each of the four widths (qx_parse_i32,
// qx_parse_i64, qx_parse_u32, qx_parse_u64) under every flag combination,
// against a reference that reads digits into a 128-bit value held at a
// ceiling, so that overflow is a plain comparison. The first input byte picks
// the width and the flags, the second the base (bases outside 2..36, and 0,
// included); the rest is the text.
//
// Properties: the status, ptr and value are the reference's: QX_OK with the
// value, QX_ERR_RANGE with the bound on the side of the sign and ptr past
// every digit, QX_ERR_INVALID with ptr at the start and the value untouched.
#include "fuzz.h"

#include <limits>

#include "core/number_parse.h"

struct ref_result {
    qx_status status;
    size_t ptr;
    __int128 value;
};

static int digit_value(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

static ref_result ref_parse(const char *s, size_t n, uint32_t flags, int32_t base, __int128 lo, __int128 hi) {
    const ref_result invalid = {QX_ERR_INVALID, 0, 0};
    const bool json = flags & QX_PARSE_JSON;
    if (base == 0) base = 10;
    if (base < 2 || base > 36) return invalid;
    if (json && base != 10) return invalid;
    size_t i = 0;
    if (flags & QX_PARSE_SKIP_SPACE)
        while (i < n && (s[i] == ' ' || (s[i] >= 9 && s[i] <= 13))) i++;
    if (i == n) return invalid;
    bool negative = false;
    if (s[i] == '-') {
        if (lo == 0) return invalid; // unsigned
        negative = true;
        i++;
    } else if (s[i] == '+') {
        if (json || !(flags & QX_PARSE_ALLOW_PLUS)) return invalid;
        i++;
    }
    if (i == n) return invalid;
    if (json && n - i >= 2 && s[i] == '0' && s[i + 1] >= '0' && s[i + 1] <= '9') return invalid;
    const size_t start = i;
    const __int128 ceiling = (__int128)1 << 100;
    __int128 v = 0;
    while (i < n && digit_value((uint8_t)s[i]) < base) {
        v = v * base + digit_value((uint8_t)s[i]);
        if (v > ceiling) v = ceiling;
        i++;
    }
    if (i == start) return invalid;
    if (negative) v = -v;
    if (v > hi) return {QX_ERR_RANGE, i, hi};
    if (v < lo) return {QX_ERR_RANGE, i, lo};
    return {QX_OK, i, v};
}

template <typename T>
static void check(uint32_t flags, int32_t base, const char *s, size_t n) {
    constexpr bool is_signed = (T)-1 < (T)0;
    const __int128 lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    const ref_result want = ref_parse(s, n, flags, base, lo, hi);
    T value;
    memset(&value, FUZZ_SENTINEL, sizeof value);
    qx_parse_result r;
    if constexpr (sizeof(T) == 4 && is_signed)
        r = qx_parse_i32(s, s + n, &value, flags, base);
    else if constexpr (sizeof(T) == 4)
        r = qx_parse_u32(s, s + n, &value, flags, base);
    else if constexpr (is_signed)
        r = qx_parse_i64(s, s + n, &value, flags, base);
    else
        r = qx_parse_u64(s, s + n, &value, flags, base);
    FUZZ_CHECK(r.status == want.status);
    FUZZ_CHECK(r.ptr == s + want.ptr);
    if (want.status == QX_ERR_INVALID)
        FUZZ_CHECK(fuzz_untouched(&value, sizeof value));
    else
        FUZZ_CHECK((__int128)value == want.value);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const uint8_t mode = data[0];
    const uint32_t flags = mode & 7;
    // Mostly valid bases, sometimes 0 or one outside the range.
    const int32_t base = data[1] < 240 ? data[1] % 37 : (int32_t)(int8_t)data[1] * 1000;
    fuzz_buf b = fuzz_copy(data + 2, size - 2);
    const char *s = (const char *)b.p;
    switch ((mode >> 3) & 3) {
    case 0:
        check<int32_t>(flags, base, s, b.n);
        break;
    case 1:
        check<int64_t>(flags, base, s, b.n);
        break;
    case 2:
        check<uint32_t>(flags, base, s, b.n);
        break;
    default:
        check<uint64_t>(flags, base, s, b.n);
        break;
    }
    free(b.p);
    return 0;
}

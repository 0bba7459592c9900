// Decimal digits: powers of ten, digit counts, and the one decimal digit
// writer that numbers, dates and 128-bit integers share. Depends on status.h
// (qx_digit_pairs).
#ifndef QX_CORE_DIGITS_H
#define QX_CORE_DIGITS_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "status.h"

// 10^0 .. 10^19, every power of ten below 2^64.
static constexpr uint64_t QX_POW10_U64[20] = {
    1ull,
    10ull,
    100ull,
    1000ull,
    10000ull,
    100000ull,
    1000000ull,
    10000000ull,
    100000000ull,
    1000000000ull,
    10000000000ull,
    100000000000ull,
    1000000000000ull,
    10000000000000ull,
    100000000000000ull,
    1000000000000000ull,
    10000000000000000ull,
    100000000000000000ull,
    1000000000000000000ull,
    10000000000000000000ull,
};

static constexpr bool qx_pow10_table_ok(void) {
    for (int i = 1; i < 20; i++)
        if (QX_POW10_U64[i] != QX_POW10_U64[i - 1] * 10) return false;
    return QX_POW10_U64[0] == 1;
}
static_assert(qx_pow10_table_ok(), "each entry is ten times the one before");

// Number of decimal digits of v (1 for 0): bits x log10(2) estimates it from
// below, one comparison with a power of ten corrects it. Setting the low bit
// never changes the count (powers of ten are even) and makes 0 count as 1.
[[nodiscard]] static inline uint32_t qx_decimal_digits(uint64_t v) {
    const uint64_t u = v | 1;
    const int bits = 64 - __builtin_clzll(u);
    const int t = (bits * 1233) >> 12; // floor(bits log10 2), at most 19
    return (uint32_t)t + (u >= QX_POW10_U64[t] ? 1 : 0);
}

// Writes the low `width` decimal digits of v, leading zeros included, into
// the `width` bytes that end just before `end`; digits of v above the width
// are dropped. Eight digits at a time are split off with one 64-bit
// division, then each pair comes from one 32-bit division by 100 and a
// lookup in qx_digit_pairs; an odd width writes its first digit alone.
static inline void qx_put_digits(char *end, uint64_t v, uint32_t width) {
    while (width >= 8) {
        uint32_t low = (uint32_t)(v % 100000000);
        v /= 100000000;
        for (int k = 0; k < 4; k++) {
            end -= 2;
            memcpy(end, qx_digit_pairs + 2 * (low % 100), 2);
            low /= 100;
        }
        width -= 8;
    }
    uint32_t w = (uint32_t)(v % 100000000);
    for (; width >= 2; width -= 2) {
        end -= 2;
        memcpy(end, qx_digit_pairs + 2 * (w % 100), 2);
        w /= 100;
    }
    if (width) end[-1] = (char)('0' + w % 10);
}

// ---- integer writers --------------------------------------------------------

// Each writes the decimal text of its value to `dst` (room for 20 bytes for
// the 64-bit writers, 10 for qx_write_u32, 11 for qx_write_i32) and returns
// the byte count. No NUL, no leading zeros; negative values start with "-".

[[nodiscard]] static inline size_t qx_write_u64(char *dst, uint64_t v) {
    const uint32_t n = qx_decimal_digits(v);
    qx_put_digits(dst + n, v, n);
    return n;
}

[[nodiscard]] static inline size_t qx_write_i64(char *dst, int64_t v) {
    if (v >= 0) return qx_write_u64(dst, (uint64_t)v);
    // Unsigned negation: exact for INT64_MIN as well.
    dst[0] = '-';
    return 1 + qx_write_u64(dst + 1, 0 - (uint64_t)v);
}

[[nodiscard]] static inline size_t qx_write_u32(char *dst, uint32_t v) { return qx_write_u64(dst, (uint64_t)v); }

[[nodiscard]] static inline size_t qx_write_i32(char *dst, int32_t v) { return qx_write_i64(dst, (int64_t)v); }

#endif

// Half-precision conversions driven by random bits: float to binary16 and to
// bfloat16, and back.
//
// Properties, for any float bit pattern:
//   - a NaN stays a quiet NaN of the same sign with the float's top fraction
//     bits; an infinity stays infinite;
//   - a finite value goes to the nearest representable half (ties to the
//     even pattern), judged by exact distances in double; the sign is kept,
//     also for results of zero; a value that rounds past the largest finite
//     half becomes infinite;
//   - widening the result back to float gives exactly the value the pattern
//     stands for.
#include "fuzz.h"

#include <math.h>

#include "core/encoding.h"

// The value of a binary16 magnitude pattern 0..0x7C00 (0x7C00 standing for
// 2^16, the first step past the largest finite value, as rounding sees it).
static double f16_value(uint32_t h) {
    const uint32_t e = h >> 10, m = h & 0x3FF;
    return e == 0 ? ldexp((double)m, -24) : ldexp((double)(1024 + m), (int)e - 25);
}

// The value of a bfloat16 magnitude pattern 0..0x7F80 (0x7F80 as 2^128).
static double bf16_value(uint32_t h) {
    const uint32_t e = h >> 7, m = h & 0x7F;
    return e == 0 ? ldexp((double)m, -133) : ldexp((double)(128 + m), (int)e - 134);
}

// Whether magnitude pattern h is the nearest to a among its neighbours
// (ties to the even one); `top` is the infinity pattern.
static bool nearest(double a, uint32_t h, uint32_t top, double (*value)(uint32_t)) {
    if (h > top) return false;
    const double d = fabs(a - value(h));
    if (h > 0) {
        const double below = fabs(a - value(h - 1));
        if (below < d || (below == d && (h & 1))) return false;
    }
    if (h < top) {
        const double above = fabs(a - value(h + 1));
        if (above < d || (above == d && (h & 1))) return false;
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_reader in = {data, size};
    const uint32_t u = (uint32_t)fuzz_u64(&in);
    float f;
    memcpy(&f, &u, 4);
    const bool negative = u >> 31;

    const uint16_t h = qx_f32_to_f16(f), b = qx_f32_to_bf16(f);
    FUZZ_CHECK((h >> 15) == negative && (b >> 15) == negative);
    const uint32_t hm = h & 0x7FFF, bm = b & 0x7FFF;
    if (isnan(f)) {
        FUZZ_CHECK(hm == (0x7E00 | ((u >> 13) & 0x3FF)));
        FUZZ_CHECK((bm & 0x7F80) == 0x7F80 && (bm & 0x40) && (bm & 0x3F) == ((u >> 16) & 0x3F));
        FUZZ_CHECK(isnan(qx_f16_to_f32(h)) && isnan(qx_bf16_to_f32(b)));
        return 0;
    }
    if (isinf(f)) {
        FUZZ_CHECK(hm == 0x7C00 && bm == 0x7F80);
    } else {
        const double a = fabs((double)f);
        FUZZ_CHECK(nearest(a, hm, 0x7C00, f16_value));
        FUZZ_CHECK(nearest(a, bm, 0x7F80, bf16_value));
    }
    // Widening is exact.
    const float wh = qx_f16_to_f32(h), wb = qx_bf16_to_f32(b);
    FUZZ_CHECK(signbit(wh) == negative && signbit(wb) == negative);
    FUZZ_CHECK(fabs((double)wh) == (hm == 0x7C00 ? INFINITY : f16_value(hm)));
    FUZZ_CHECK(fabs((double)wb) == (bm == 0x7F80 ? INFINITY : bf16_value(bm)));
    return 0;
}

// The decimal parsers give the same bits whatever the processor's rounding
// mode. Results under round-to-nearest are first checked against the C
// library's strtod/strtof (correctly rounded readers), then every text is
// parsed again under upward, downward and toward-zero rounding and must give
// exactly the same bits. Exits non-zero on any difference.
#include <fenv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "core/number_parse.h"

// The fixed seed gives the same texts on every run. It must not be zero, because shifts and XORs
// of zero would return zero forever.
static uint64_t rng_state = 0x9e3779b97f4a7c15ull;

static uint64_t next_random(void) {
    uint64_t x = rng_state;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    rng_state = x;
    return x;
}

// Many of these sit on or beside a rounding boundary. 9007199254740993 is 2^53 + 1, exactly
// halfway between two doubles, so the tie goes to the even 9007199254740992; the same digits with
// a tiny fraction added must round up to 9007199254740994. 16777217 is the same tie for float.
static const char *const fixed_cases[] = {
    "9007199254740993",
    "1e23",
    "2.2250738585072011e-308",
    "2.2250738585072012e-308",
    "4.9406564584124654e-324",
    "2.4703282292062328e-324",
    "2.4703282292062327e-324",
    "1.7976931348623158e308",
    "1.7976931348623159e308",
    "0.1",
    "0.3",
    "1.5",
    "123.45",
    "16777217",
    "3.4028235e38",
    "1.000000059604644775390625",
    "1.00000005960464477539062501",
    "9007199254740993.0000000000000000001",
    "7.038531e-26",
    "1e22",
    "1e-22",
    "123456789e-15",
    "4503599627370497.5",
    "0.1000000000000000055511151231257827021181583404541015625",
    "1e-45",
    "1.4e-45",
    "7e-46",
    "-2.5",
    "33554431",
    "0.000001",
    "1e10",
    "12345678901234567890",
};

// The longest random text needs 48 bytes: a sign, 40 digits, a point, "e-390" and the terminator.
enum { TEXT_CAP = 80 };

// A random decimal text: 1..40 digits, a point somewhere or nowhere, an
// exponent spreading values over the whole range of both formats.
static void random_text(char *buf) {
    int len = 1 + (int)(next_random() % 40);
    // Ranges from -1 to len. At 0 the text starts with the point; at len the loop ends before
    // placing it, so that text has none either.
    int point = (int)(next_random() % (uint64_t)(len + 2)) - 1; // -1: no point
    int k = 0;
    if (next_random() & 1) buf[k++] = '-';
    for (int i = 0; i < len; i++) {
        if (i == point) buf[k++] = '.';
        buf[k++] = (char)('0' + next_random() % 10);
    }
    // Subtracting the count of digits before the point keeps the magnitude independent of the
    // length: the value is 0.ddd times ten to a power from -350 to 329. With 5 digits, no point
    // and a draw of 350, the exponent is -5 and the value is below 1.
    int exponent = (int)(next_random() % 680) - 350 - (point < 0 ? len : point);
    k += snprintf(buf + k, TEXT_CAP - (size_t)k, "e%d", exponent);
    buf[k] = 0;
}

int main(void) {
    const int n_random = 200000;
    const int n_fixed = (int)(sizeof fixed_cases / sizeof fixed_cases[0]);
    const int n = n_fixed + n_random;
    char(*texts)[TEXT_CAP] = (char(*)[TEXT_CAP])calloc((size_t)n, TEXT_CAP);
    uint64_t *bits64 = (uint64_t *)calloc((size_t)n, sizeof(uint64_t));
    uint32_t *bits32 = (uint32_t *)calloc((size_t)n, sizeof(uint32_t));
    if (!texts || !bits64 || !bits32) return 2;
    for (int i = 0; i < n_fixed; i++) snprintf(texts[i], TEXT_CAP, "%s", fixed_cases[i]);
    // Texts are generated once and kept, so each rounding mode parses the same input.
    for (int i = n_fixed; i < n; i++) random_text(texts[i]);

    fesetround(FE_TONEAREST);
    EXPECT(qx_rounds_to_nearest(), "rounding probe: round-to-nearest not detected");
    for (int i = 0; i < n; i++) {
        const char *t = texts[i];
        const char *end = t + strlen(t);
        double d;
        float f;
        qx_parse_result r = qx_parse_f64(t, end, &d, 0, 0);
        qx_parse_result r32 = qx_parse_f32(t, end, &f, 0, 0);
        // The C library's readers may follow the current rounding mode, so they serve as reference
        // only in this pass.
        double sd = strtod(t, NULL);
        float sf = strtof(t, NULL);
        // Saved as the reference for the directed modes below.
        memcpy(&bits64[i], &d, 8);
        memcpy(&bits32[i], &f, 4);
        // Only QX_ERR_INVALID is ruled out, since some texts lie outside the range of a format.
        // Comparing bytes also tells -0 from 0, which == would not.
        EXPECT(r.ptr == end && r32.ptr == end && r.status != QX_ERR_INVALID && memcmp(&d, &sd, 8) == 0 &&
                   memcmp(&f, &sf, 4) == 0,
               "nearest: %s: %.17g vs strtod %.17g, %.9g vs strtof %.9g", t, d, sd, f, sf);
    }

    const int modes[] = {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    const char *names[] = {"upward", "downward", "toward zero"};
    for (int m = 0; m < 3; m++) {
        if (fesetround(modes[m]) != 0) {
            fprintf(stderr, "cannot set rounding mode %s\n", names[m]);
            return 2;
        }
        EXPECT(!qx_rounds_to_nearest(), "rounding probe: %s not detected", names[m]);
        for (int i = 0; i < n; i++) {
            const char *t = texts[i];
            const char *end = t + strlen(t);
            double d;
            float f;
            (void)qx_parse_f64(t, end, &d, 0, 0);
            (void)qx_parse_f32(t, end, &f, 0, 0);
            EXPECT(memcmp(&d, &bits64[i], 8) == 0 && memcmp(&f, &bits32[i], 4) == 0,
                   "%s: %s differs from round-to-nearest", names[m], t);
        }
    }
    fesetround(FE_TONEAREST);
    free(texts);
    free(bits64);
    free(bits32);
    return CHECK_REPORT();
}

// The diagnostic entry points, one translation unit with its own copy of the
// core library. Each diag_*.inc exposes the primitives of one subsystem to R
// and runs its built-in cross-checks.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include "binding.h"
#include "core/encoding.h"

// xorshift64 (shifts 13, 7, 17): the pseudo-random source of the cross-checks.
static inline uint64_t qx_xorshift64(uint64_t *state) {
    uint64_t x = *state;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    *state = x;
    return x;
}
static constexpr uint64_t QX_XORSHIFT_SEED = 0x9e3779b97f4a7c15ull;

// Decimal text of a sign and a 64-bit magnitude ("-" then the digits, "0" for
// zero) at out, which holds at least 21 bytes. Plain repeated division, so it
// also serves as the reference for the fast integer writers. Returns the
// length; writes no NUL.
static size_t qx_diag_int_text(char *out, bool negative, uint64_t magnitude) {
    char reversed[20];
    size_t n = 0;
    do {
        reversed[n++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    size_t k = 0;
    if (negative) out[k++] = '-';
    while (n > 0) out[k++] = reversed[--n];
    return k;
}

#include "diag_status.inc"
#include "diag_text.inc"
#include "diag_utf8.inc"
#include "diag_codec.inc"
#include "diag_datetime.inc"
#include "diag_number_parse.inc"
#include "diag_number_format.inc"
#include "diag_hash.inc"
#include "diag_wide.inc"

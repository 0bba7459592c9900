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

#include "diag_status.inc"
#include "diag_text.inc"
#include "diag_utf8.inc"
#include "diag_codec.inc"
#include "diag_datetime.inc"
#include "diag_number_parse.inc"
#include "diag_number_format.inc"
#include "diag_hash.inc"
#include "diag_wide.inc"

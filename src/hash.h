// XXH3 hashing of one byte range, shared by quorix_hash and the diagnostic
// that checks it against the one-shot functions: a long range goes through
// the streaming API in pieces, with an interrupt poll after each.
#ifndef QUORIX_HASH_H
#define QUORIX_HASH_H

#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include "binding.h"

// The XXH3 hash of b under `seed`: 128 bits when `wide`, else 64 bits in
// `low64` (`high64` 0). A range longer than `piece` bytes is fed to one
// streaming state `piece` bytes at a time, polling after each; the streaming
// digests equal the one-shot hashes for any split of the input. The state
// is a plain C struct on the stack, so an interrupt leaves nothing behind.
static inline XXH128_hash_t qx_hash_bytes(qx_bytes b, bool wide, uint64_t seed, size_t piece) {
    if (b.len <= piece) {
        if (wide) return XXH3_128bits_withSeed(b.ptr, b.len, seed);
        return {XXH3_64bits_withSeed(b.ptr, b.len, seed), 0};
    }
    alignas(64) XXH3_state_t state;
    XXH3_INITSTATE(&state);
    XXH3_64bits_reset_withSeed(&state, seed);
    for (size_t done = 0; done < b.len; done += piece) {
        const size_t n = b.len - done < piece ? b.len - done : piece;
        XXH3_64bits_update(&state, b.ptr + done, n);
        qx_poll();
    }
    if (wide) return XXH3_128bits_digest(&state);
    return {XXH3_64bits_digest(&state), 0};
}

#endif

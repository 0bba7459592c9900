// Shared scaffolding of the fuzz targets: a failing property aborts with the
// file, line and condition, which libFuzzer records as a crash together with
// the input that caused it. Depends on nothing but the C library.
#ifndef QX_FUZZ_H
#define QX_FUZZ_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define FUZZ_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond);                                \
            abort();                                                                                                   \
        }                                                                                                              \
    } while (0)

// The byte every output buffer is filled with before a call: a primitive
// that must not write leaves it in place.
static constexpr uint8_t FUZZ_SENTINEL = 0xA5;

// Consumes the input from the front, a byte or a word at a time; past the end
// every read gives zero, so a target never needs to check lengths itself.
struct fuzz_reader {
    const uint8_t *p;
    size_t n;
};

static inline uint8_t fuzz_u8(fuzz_reader *r) {
    if (r->n == 0) return 0;
    r->n--;
    return *r->p++;
}

static inline uint64_t fuzz_u64(fuzz_reader *r) {
    uint64_t v = 0;
    for (int i = 0; i < 8; i++) v = v << 8 | fuzz_u8(r);
    return v;
}

// Whether every byte of [p, p + n) is the sentinel.
static inline bool fuzz_untouched(const void *p, size_t n) {
    const uint8_t *b = (const uint8_t *)p;
    for (size_t i = 0; i < n; i++)
        if (b[i] != FUZZ_SENTINEL) return false;
    return true;
}

// A heap copy of [data, data + n) with no byte after it, so that AddressSanitizer
// reports a read one past the end (the fuzzer's own buffer is exact too, but a
// target that edits or narrows its input works on one of these).
struct fuzz_buf {
    uint8_t *p;
    size_t n;
};

static inline fuzz_buf fuzz_copy(const void *data, size_t n) {
    fuzz_buf b = {(uint8_t *)malloc(n ? n : 1), n};
    if (!b.p) abort();
    if (n) memcpy(b.p, data, n);
    return b;
}

// An output buffer of exactly `cap` bytes filled with the sentinel.
static inline uint8_t *fuzz_out(size_t cap) {
    uint8_t *p = (uint8_t *)malloc(cap ? cap : 1);
    if (!p) abort();
    memset(p, FUZZ_SENTINEL, cap ? cap : 1);
    return p;
}

#endif

// Text and binary encodings: UTF-8 validation and counting.
// Depends on status.h and the generated tables in tables/.
#ifndef QX_CORE_ENCODING_H
#define QX_CORE_ENCODING_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "status.h"
#include "tables/utf8_dfa.h"

// ---- UTF-8 ---------------------------------------------------------------

static constexpr uint32_t QX_UTF8_ACCEPT = 0;
static constexpr uint32_t QX_UTF8_REJECT = 12;

// One step of the validation automaton.
static inline uint32_t qx_utf8_step(uint32_t state, uint8_t byte) {
    return qx_utf8_dfa[256 + state + qx_utf8_dfa[byte]];
}

// Whether [s, s + n) is well-formed UTF-8 (Unicode Table 3-7: no overlong
// forms, no surrogates, nothing above U+10FFFF, no truncated final sequence).
// Reads only inside the range: 8-byte loads are made only while at least 8
// bytes remain. An empty range is valid.
//
// Whenever the automaton is between characters, runs of ASCII are skipped a
// word at a time. A word holding a non-ASCII byte goes through the automaton
// byte by byte, all eight bytes before the next test (rejection is absorbing,
// so one test per word suffices); the answer never depends on the fast path.
static inline bool qx_utf8_valid(const uint8_t *s, size_t n) {
    const uint8_t *p = s;
    const uint8_t *const end = s + n;
    uint32_t state = QX_UTF8_ACCEPT;
    while ((size_t)(end - p) >= 8) {
        uint64_t word;
        memcpy(&word, p, 8);
        if (state == QX_UTF8_ACCEPT && !(word & 0x8080808080808080ull)) {
            p += 8;
            continue;
        }
        for (int k = 0; k < 8; k++) state = qx_utf8_step(state, p[k]);
        p += 8;
        if (state == QX_UTF8_REJECT) return false;
    }
    while (p < end) {
        state = qx_utf8_step(state, *p++);
        if (state == QX_UTF8_REJECT) return false;
    }
    return state == QX_UTF8_ACCEPT;
}

// Whether [s, s + n) is well-formed UTF-8, and in *count the number of
// complete characters decoded before the end of the range or before the first
// ill-formed byte. Byte by byte, no fast path; *count is always written.
static inline bool qx_utf8_count(const uint8_t *s, size_t n, size_t *count) {
    uint32_t state = QX_UTF8_ACCEPT;
    size_t chars = 0;
    for (size_t i = 0; i < n; i++) {
        state = qx_utf8_step(state, s[i]);
        if (state == QX_UTF8_ACCEPT) chars++;
        else if (state == QX_UTF8_REJECT) break;
    }
    *count = chars;
    return state == QX_UTF8_ACCEPT;
}

#endif

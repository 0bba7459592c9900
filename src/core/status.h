// Status codes shared by every fallible primitive, the parse result record,
// and small text helpers used across subsystems. Depends on nothing.
//
// Buffer arguments. Every primitive of the core names its buffers the same
// way and returns what it did the same way:
//   - input: a byte range `src` of `n` bytes (UTF-8, hex, base64, hashing),
//     or, for the parsers, the text [first, last) given by two pointers;
//   - output: a caller buffer `dst` of `cap` bytes (its capacity); nothing is
//     ever written at or past dst + cap, and no terminating NUL is written;
//   - options: `flags`, a bit set whose other bits are ignored;
//   - result: an encoder or formatter returns the length its output needs
//     (written only when it fits, unless its contract says otherwise); a
//     decoder returns a qx_status and the bytes it wrote through `written`;
//     a parser returns a qx_parse_result.
// Length and status results are [[nodiscard]]. Exceptions fixed by the
// design: the date-time parsers and the 128-bit parsers take [begin, end);
// the fixed-precision formatter writes the prefix that fits; qx_bigint and
// qx_u128 operations report overflow as a bool.
#ifndef QX_CORE_STATUS_H
#define QX_CORE_STATUS_H

#include <stddef.h>
#include <stdint.h>

// The outcome of a primitive that can fail. Primitives never raise errors and
// never print: they return one of these and leave it to the caller to turn a
// failure into a missing value or a status field.
enum qx_status : int32_t {
    QX_OK = 0,             // succeeded; every output was written
    QX_ERR_INVALID = 1,    // malformed input
    QX_ERR_RANGE = 2,      // well formed, but the value does not fit the result type
    QX_ERR_INCOMPLETE = 3, // a proper prefix of something well formed
    QX_ERR_BUFFER = 4,     // valid input, but the caller's capacity is too small; nothing written
};

// What every parsing primitive returns: `ptr` points just past the consumed
// text (each parser documents where it points on failure), `status` says
// whether the parse succeeded. Parsers never fail on trailing text; a caller
// that wants a whole-element match compares `ptr` with the end of its range.
struct qx_parse_result {
    const char *ptr;
    qx_status status;
};

// The fixed message of a status code. Accepts any integer: values other than
// the five codes (negative ones, and R's NA integer) give "unknown status".
// The returned string is static.
static inline const char *qx_status_message(int32_t s) {
    switch (s) {
    case QX_OK:
        return "ok";
    case QX_ERR_INVALID:
        return "invalid input";
    case QX_ERR_RANGE:
        return "value out of range";
    case QX_ERR_INCOMPLETE:
        return "incomplete input";
    case QX_ERR_BUFFER:
        return "output buffer too small";
    default:
        return "unknown status";
    }
}

// The two-digit texts "00".."99" back to back: the digits of v (0..99) stand
// at offsets 2v and 2v + 1. Every integer-to-text writer emits two digits per
// lookup from this table.
static constexpr char qx_digit_pairs[201] = "00010203040506070809"
                                            "10111213141516171819"
                                            "20212223242526272829"
                                            "30313233343536373839"
                                            "40414243444546474849"
                                            "50515253545556575859"
                                            "60616263646566676869"
                                            "70717273747576777879"
                                            "80818283848586878889"
                                            "90919293949596979899";

// Whether c is one of the bytes "0" to "9".
static inline bool qx_is_digit(char c) { return (unsigned char)(c - '0') < 10; }

// A double rounded to the nearest float, ties to even; magnitudes from the
// midpoint between the largest float and 2^128 up become infinities, tiny
// ones float subnormals or signed zero. The explicit overflow test keeps the
// conversion defined for every input.
static inline float qx_round_to_f32(double value) {
    // 2^128 - 2^103: halfway from the largest float (odd significand) to 2^128.
    const double overflow = 340282356779733661637539395458142568448.0;
    const double largest = 340282346638528859811704183484516925440.0; // (2 - 2^-23) 2^127
    if (value >= overflow) return __builtin_inff();
    if (value <= -overflow) return -__builtin_inff();
    if (value > largest) return (float)largest;
    if (value < -largest) return (float)-largest;
    return (float)value;
}

// Writes v as 16 lowercase hexadecimal digits, most significant first, to
// dst[0..15]. Writes nothing else.
static inline void qx_write_hex64(uint64_t v, char *dst) {
    static constexpr char digits[] = "0123456789abcdef";
    for (int i = 15; i >= 0; i--) {
        dst[i] = digits[v & 15];
        v >>= 4;
    }
}

// ---- text utilities --------------------------------------------------------

#include <string.h>

// ASCII white space: tab, line feed, vertical tab, form feed, carriage return
// and space. Bytes 80..FF are never white space, so UTF-8 text is never cut
// inside a character.
static inline bool qx_is_space(uint8_t c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// Offset of the first byte of [s, s + n) that is not white space, or n.
static inline size_t qx_skip_space(const char *s, size_t n) {
    size_t i = 0;
    while (i < n && qx_is_space((uint8_t)s[i])) i++;
    return i;
}

// Offsets [begin, end) of a range without its leading and trailing white
// space.
struct qx_span {
    size_t begin;
    size_t end;
};

// The span of [s, s + n) without leading and trailing white space; an
// all-space (or empty) range gives begin = end = n.
static inline qx_span qx_trim(const char *s, size_t n) {
    size_t begin = qx_skip_space(s, n);
    size_t end = n;
    while (end > begin && qx_is_space((uint8_t)s[end - 1])) end--;
    return {begin, end};
}

// Whether two byte ranges are equal: same length, same bytes.
static inline bool qx_equals(const char *a, size_t na, const char *b, size_t nb) {
    return na == nb && (na == 0 || memcmp(a, b, na) == 0);
}

// A byte with "A".."Z" mapped to "a".."z"; every other byte unchanged.
static inline uint8_t qx_ascii_lower(uint8_t c) { return (c >= 'A' && c <= 'Z') ? (uint8_t)(c | 0x20) : c; }

// Whether two byte ranges are equal once ASCII letters are folded to lower
// case. Nothing outside "A".."Z" is folded: other bytes, and so every
// non-ASCII character, must match exactly.
static inline bool qx_equals_icase(const char *a, size_t na, const char *b, size_t nb) {
    if (na != nb) return false;
    for (size_t i = 0; i < na; i++)
        if (qx_ascii_lower((uint8_t)a[i]) != qx_ascii_lower((uint8_t)b[i])) return false;
    return true;
}

#endif

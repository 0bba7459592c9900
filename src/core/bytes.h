// Byte-level building blocks: unaligned loads and stores in a named byte
// order, byte swaps, and leading and trailing zero counts. Depends on nothing.
#ifndef QX_CORE_BYTES_H
#define QX_CORE_BYTES_H

#include <stdint.h>
#include <string.h>

#include <bit>

// ---- byte order ---------------------------------------------------------------

// Unaligned loads and stores in a named byte order. They go through memcpy,
// so any alignment is fine; on the little-endian targets this is built for
// the little-endian forms are plain moves and the big-endian ones one swap.

static inline uint16_t qx_bswap16(uint16_t v) { return __builtin_bswap16(v); }
static inline uint32_t qx_bswap32(uint32_t v) { return __builtin_bswap32(v); }
static inline uint64_t qx_bswap64(uint64_t v) { return __builtin_bswap64(v); }

// The value of p[0..1], p[0..3] or p[0..7] read in the named order.
static inline uint16_t qx_load_le16(const void *p) {
    uint16_t v;
    memcpy(&v, p, 2);
    return std::endian::native == std::endian::little ? v : qx_bswap16(v);
}
static inline uint16_t qx_load_be16(const void *p) {
    uint16_t v;
    memcpy(&v, p, 2);
    return std::endian::native == std::endian::big ? v : qx_bswap16(v);
}
static inline uint32_t qx_load_le32(const void *p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return std::endian::native == std::endian::little ? v : qx_bswap32(v);
}
static inline uint32_t qx_load_be32(const void *p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return std::endian::native == std::endian::big ? v : qx_bswap32(v);
}
static inline uint64_t qx_load_le64(const void *p) {
    uint64_t v;
    memcpy(&v, p, 8);
    return std::endian::native == std::endian::little ? v : qx_bswap64(v);
}
static inline uint64_t qx_load_be64(const void *p) {
    uint64_t v;
    memcpy(&v, p, 8);
    return std::endian::native == std::endian::big ? v : qx_bswap64(v);
}

// Writes v to p[0..1], p[0..3] or p[0..7] in the named order.
static inline void qx_store_le16(void *p, uint16_t v) {
    if (std::endian::native != std::endian::little) v = qx_bswap16(v);
    memcpy(p, &v, 2);
}
static inline void qx_store_be16(void *p, uint16_t v) {
    if (std::endian::native != std::endian::big) v = qx_bswap16(v);
    memcpy(p, &v, 2);
}
static inline void qx_store_le32(void *p, uint32_t v) {
    if (std::endian::native != std::endian::little) v = qx_bswap32(v);
    memcpy(p, &v, 4);
}
static inline void qx_store_be32(void *p, uint32_t v) {
    if (std::endian::native != std::endian::big) v = qx_bswap32(v);
    memcpy(p, &v, 4);
}
static inline void qx_store_le64(void *p, uint64_t v) {
    if (std::endian::native != std::endian::little) v = qx_bswap64(v);
    memcpy(p, &v, 8);
}
static inline void qx_store_be64(void *p, uint64_t v) {
    if (std::endian::native != std::endian::big) v = qx_bswap64(v);
    memcpy(p, &v, 8);
}

// ---- bit counts ---------------------------------------------------------------

// Leading and trailing zero bits of a non-zero 64-bit word.
static inline int qx_clz64(uint64_t v) { return __builtin_clzll(v); }
static inline int qx_ctz64(uint64_t v) { return __builtin_ctzll(v); }

#endif

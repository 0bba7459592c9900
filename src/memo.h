// A per-call memo of result strings, for the entry points that return one new
// string per element. Making an R string (hashing its bytes into R's global
// string cache, a node, later collection) costs far more than the conversion
// itself, and real columns repeat their values: a string already made in this
// call for an equal key is stored again instead of made again.
//
// The table is a 2-way set-associative cache of (key, CHARSXP) pairs, kept in
// R_alloc memory that R releases when the call returns: nothing survives the
// call. Every CHARSXP it holds has already been stored in the call's result
// vector, which the call protects, so the table needs no protection of its
// own; R's collector never moves nodes, so the pointers stay valid. A key is a
// 64-bit value that determines the result entirely under the call's fixed
// options (a day count, a double's bits, an input element's identity).
//
// Building with -DQX_NO_MEMO turns every lookup into a miss and every insert
// into nothing, so the tests can compare results with and without the memo.
#ifndef QUORIX_MEMO_H
#define QUORIX_MEMO_H

#include <bit>
#include <stdint.h>
#include <string.h>

#include <R.h>
#include <Rinternals.h>

// At most this many sets of two entries (2^14 sets, 32768 entries, 512 KiB).
// Measured on 1e6 elements holding 1e4 distinct values in random order
// (formatting prices, ns per element, on a loaded 2-core machine): 2^10 sets
// 112, 2^12 52, 2^13 33, 2^14 27, 2^15 22, 2^16 21, against 77-105 without
// the memo; dates, time stamps and hashes gained no more past 2^13-2^14 and
// varied by tens of percent between runs. Past 2^14 the table stops fitting
// the L2 cache and costs more to clear per call, for little more.
// (-DQX_MEMO_MAX_SET_BITS=k overrides it, for such measurements.)
#ifndef QX_MEMO_MAX_SET_BITS
#define QX_MEMO_MAX_SET_BITS 14
#endif

struct qx_memo_entry {
    uint64_t key;
    SEXP value; // NULL: empty
};

// One set: way 0 holds the more recently used entry.
struct qx_memo_set {
    qx_memo_entry way[2];
};

// Input whose values seldom repeat gains nothing from the table and pays a
// probe of a table larger than the L2 cache for each element. So the memo
// counts its hits over windows of QX_MEMO_WINDOW lookups, and after a window
// with fewer than one hit in QX_MEMO_MIN_HIT_RATE it rests (no lookups, no
// inserts) for QX_MEMO_REST elements, then tries another window. A hit saves
// the making of a string (300 ns and more), a probe costs 10-20 ns, so below
// a hit rate of about 1/16 the table does not pay for itself; on all-distinct
// input it is then active for 1 element in 17.
static constexpr uint32_t QX_MEMO_WINDOW = 4096;
static constexpr uint32_t QX_MEMO_MIN_HIT_RATE = 16;
static constexpr uint32_t QX_MEMO_REST = 16 * QX_MEMO_WINDOW;

struct qx_memo {
    qx_memo_set *sets;
    int shift;        // 64 - log2(number of sets)
    uint32_t lookups; // in the current window
    uint32_t hits;    // in the current window
    uint32_t rest;    // elements left to pass without the table
    bool off;         // no lookups or inserts at all (qx_memo_disable)
};

// A table for a call over n elements: about one set per two elements, at
// most 2^QX_MEMO_MAX_SET_BITS sets, so short vectors clear little. Allocated
// with R_alloc, so the caller must not release transient memory (vmaxset)
// below the point where this was made.
static inline qx_memo qx_memo_make(R_xlen_t n) {
    int bits = 0;
    while (bits < QX_MEMO_MAX_SET_BITS && ((R_xlen_t)2 << bits) < n) bits++;
    const size_t size = ((size_t)1 << bits) * sizeof(qx_memo_set);
    qx_memo m;
    m.sets = (qx_memo_set *)R_alloc(size, 1);
    memset(m.sets, 0, size);
    m.shift = 64 - bits;
    m.lookups = m.hits = m.rest = 0;
    m.off = false;
    return m;
}

// The set of a key: the high bits of a Fibonacci-hash product, which spreads
// runs of consecutive integers (day counts, whole seconds) and aligned
// pointers evenly over the sets.
static inline qx_memo_set *qx_memo_set_of(const qx_memo *m, uint64_t key) {
    const uint64_t h = key * UINT64_C(0x9E3779B97F4A7C15);
    return m->sets + (m->shift == 64 ? 0 : (size_t)(h >> m->shift));
}

// The string stored for key, or NULL.
static inline SEXP qx_memo_get(const qx_memo *m, uint64_t key) {
#ifdef QX_NO_MEMO
    (void)m;
    (void)key;
    return NULL;
#else
    qx_memo_set *s = qx_memo_set_of(m, key);
    if (s->way[0].value && s->way[0].key == key) return s->way[0].value;
    if (s->way[1].value && s->way[1].key == key) {
        // Move the hit to way 0, so the entry evicted next is the older one.
        const qx_memo_entry hit = s->way[1];
        s->way[1] = s->way[0];
        s->way[0] = hit;
        return hit.value;
    }
    return NULL;
#endif
}

// Records the string made for key (which qx_memo_get just missed), evicting
// the less recently used entry of its set. `value` must already be stored in
// the call's protected result.
static inline void qx_memo_put(qx_memo *m, uint64_t key, SEXP value) {
#ifdef QX_NO_MEMO
    (void)m;
    (void)key;
    (void)value;
#else
    qx_memo_set *s = qx_memo_set_of(m, key);
    s->way[1] = s->way[0];
    s->way[0] = {key, value};
#endif
}

// Stores in out[i] the string recorded for key, or else the one make()
// returns (a new CHARSXP), recording it; while the memo rests, make()'s
// string without the table. Nothing allocates between make() and the store
// that protects its result.
template <typename Make>
__attribute__((always_inline)) static inline void qx_memo_store(qx_memo *m, SEXP out, R_xlen_t i,
                                                                uint64_t key, Make make) {
    if (m->off) {
        SET_STRING_ELT(out, i, make());
        return;
    }
    if (m->rest) {
        m->rest--;
        SET_STRING_ELT(out, i, make());
        return;
    }
    SEXP s = qx_memo_get(m, key);
    m->hits += s != NULL;
    if (++m->lookups == QX_MEMO_WINDOW) {
        if (m->hits * QX_MEMO_MIN_HIT_RATE < QX_MEMO_WINDOW) m->rest = QX_MEMO_REST;
        m->lookups = m->hits = 0;
    }
    if (s) {
        SET_STRING_ELT(out, i, s);
        return;
    }
    s = make();
    SET_STRING_ELT(out, i, s);
    qx_memo_put(m, key, s);
}

// The bits of a double, as a key.
static inline uint64_t qx_memo_double_key(double v) { return std::bit_cast<uint64_t>(v); }

// The identity of a CHARSXP, as a key: equal strings of one encoding share
// one node in R's string cache, and a node's bytes never change. A key only
// while the node lives: the caller must use it only for input whose nodes
// stay alive for the whole call (qx_string_nodes_stable), since a collected
// node's address can come back as another string.
static inline uint64_t qx_memo_node_key(SEXP elt) { return (uint64_t)(uintptr_t)elt; }

// Turns the memo off for the rest of the call: every store makes its string.
// For input whose element nodes may not outlive their element.
static inline void qx_memo_disable(qx_memo *m) { m->off = true; }

#endif

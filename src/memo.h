// Per-call memos. Real columns repeat their values, and equal strings of one
// encoding share one node in R's string cache, so work done for one element
// can often be reused for a later one within the same call:
// - the formatters, the hash and the encoders return one new string per
//   element, and making an R string (hashing its bytes into R's global string
//   cache, a node, later collection) costs far more than the conversion
//   itself: a string already made in this call for an equal key is stored
//   again instead of made again;
// - the text parsers (parse_rules.h) remember the outcome and value of an
//   input node already read, and skip fetching and reading its bytes again.
//
// A table is a 2-way set-associative cache kept in R_alloc memory that R
// releases when the call returns: nothing survives the call. Every CHARSXP it
// holds (as key or value) is also held by the call's protected input or
// result, so the table needs no protection of its own; R's collector never
// moves nodes, so the pointers stay valid. A key is a 64-bit value that
// determines the result entirely under the call's fixed options (a day count,
// a double's bits, an input element's identity).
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

// ---- when to use the table ------------------------------------------------

// Input whose values seldom repeat gains nothing from a table and pays a
// probe for each element. So a memo counts its hits over windows of
// QX_MEMO_WINDOW lookups, and after a window with fewer hits than its
// threshold it rests (no lookups, no inserts) for QX_MEMO_REST elements, then
// tries another window; on all-distinct input it is then active for 1
// element in 17. The threshold is the hit rate where a hit's saving pays for
// every lookup's probe.
static constexpr uint32_t QX_MEMO_WINDOW = 4096;
static constexpr uint32_t QX_MEMO_REST = 16 * QX_MEMO_WINDOW;

struct qx_memo_gate {
    uint32_t min_hits; // rest after a window with fewer hits than this
    uint32_t lookups;  // in the current window
    uint32_t hits;     // in the current window
    uint32_t rest;     // elements left to pass without the table
    bool off;          // no lookups or inserts at all (qx_memo_disable)
};

// Whether the table is in use for this element (counting down a rest).
__attribute__((always_inline)) static inline bool qx_memo_gate_open(qx_memo_gate *g) {
    if (g->off) return false;
    if (g->rest) {
        g->rest--;
        return false;
    }
    return true;
}

// Counts one lookup of an open table; ends the window when it is full.
__attribute__((always_inline)) static inline void qx_memo_gate_count(qx_memo_gate *g, bool hit) {
    g->hits += hit;
    if (++g->lookups == QX_MEMO_WINDOW) {
        if (g->hits < g->min_hits) g->rest = QX_MEMO_REST;
        g->lookups = g->hits = 0;
    }
}

// ---- the table ------------------------------------------------------------

// A 2-way set-associative table of entries of type Entry, which holds a key
// and a value and says whether it holds a given key (`holds`); a zeroed
// entry holds nothing.
template <typename Entry>
struct qx_memo_table {
    Entry (*sets)[2]; // way 0 holds the more recently used entry
    int shift;        // 64 - log2(number of sets)
    qx_memo_gate gate;
};

// A table for a call over n elements: about one set per two elements, at
// most 2^max_bits sets, so short vectors clear little. Allocated with
// R_alloc, so the caller must not release transient memory (vmaxset) below
// the point where this was made.
template <typename Entry>
static inline qx_memo_table<Entry> qx_memo_table_make(R_xlen_t n, int max_bits, uint32_t min_hits) {
    int bits = 0;
    while (bits < max_bits && ((R_xlen_t)2 << bits) < n) bits++;
    const size_t size = ((size_t)1 << bits) * sizeof(Entry[2]);
    qx_memo_table<Entry> m;
    m.sets = (Entry(*)[2])R_alloc(size, 1);
    memset((void *)m.sets, 0, size);
    m.shift = 64 - bits;
    m.gate = {min_hits, 0, 0, 0, false};
    return m;
}

// The set of a key: the high bits of a Fibonacci-hash product, which spreads
// runs of consecutive integers (day counts, whole seconds) and aligned
// pointers evenly over the sets.
template <typename Entry>
__attribute__((always_inline)) static inline Entry *qx_memo_set_of(const qx_memo_table<Entry> *m, uint64_t key) {
    const uint64_t h = key * UINT64_C(0x9E3779B97F4A7C15);
    return m->sets[m->shift == 64 ? 0 : (size_t)(h >> m->shift)];
}

// The entry holding key, or NULL.
template <typename Entry>
__attribute__((always_inline)) static inline const Entry *qx_memo_find(qx_memo_table<Entry> *m, uint64_t key) {
#ifdef QX_NO_MEMO
    (void)m;
    (void)key;
    return NULL;
#else
    Entry *s = qx_memo_set_of(m, key);
    if (s[0].holds(key)) return &s[0];
    if (s[1].holds(key)) {
        // Move the hit to way 0, so the entry evicted next is the older one.
        const Entry hit = s[1];
        s[1] = s[0];
        s[0] = hit;
        return &s[0];
    }
    return NULL;
#endif
}

// Records an entry for a key that qx_memo_find just missed, evicting the less
// recently used entry of its set.
template <typename Entry>
__attribute__((always_inline)) static inline void qx_memo_insert(qx_memo_table<Entry> *m, uint64_t key,
                                                                 const Entry &entry) {
#ifdef QX_NO_MEMO
    (void)m;
    (void)key;
    (void)entry;
#else
    Entry *s = qx_memo_set_of(m, key);
    s[1] = s[0];
    s[0] = entry;
#endif
}

// Turns a table off for the rest of the call. For input whose element nodes
// may not outlive their element.
template <typename Entry>
static inline void qx_memo_disable(qx_memo_table<Entry> *m) {
    m->gate.off = true;
}

// ---- result strings -------------------------------------------------------

// An entry of the string memo: a key and the CHARSXP made for it (NULL:
// empty; any key, zero included, may be stored).
struct qx_memo_entry {
    uint64_t key;
    SEXP value;
    bool holds(uint64_t k) const { return value && key == k; }
};

using qx_memo = qx_memo_table<qx_memo_entry>;

// A hit saves the making of a string (300 ns and more), a probe costs 10-20
// ns, so below a hit rate of about 1/16 the table does not pay for itself.
static constexpr uint32_t QX_MEMO_MIN_HITS = QX_MEMO_WINDOW / 16;

static inline qx_memo qx_memo_make(R_xlen_t n) {
    return qx_memo_table_make<qx_memo_entry>(n, QX_MEMO_MAX_SET_BITS, QX_MEMO_MIN_HITS);
}

// Stores in out[i] the string recorded for key, or else the one make()
// returns (a new CHARSXP), recording it; while the memo rests, make()'s
// string without the table. Nothing allocates between make() and the store
// that protects its result.
template <typename Make>
__attribute__((always_inline)) static inline void qx_memo_store(qx_memo *m, SEXP out, R_xlen_t i, uint64_t key,
                                                                Make make) {
    if (!qx_memo_gate_open(&m->gate)) {
        SET_STRING_ELT(out, i, make());
        return;
    }
    const qx_memo_entry *hit = qx_memo_find(m, key);
    qx_memo_gate_count(&m->gate, hit != NULL);
    if (hit) {
        SET_STRING_ELT(out, i, hit->value);
        return;
    }
    SEXP s = make();
    SET_STRING_ELT(out, i, s);
    qx_memo_insert(m, key, {key, s});
}

// The bits of a double, as a key.
static inline uint64_t qx_memo_double_key(double v) { return std::bit_cast<uint64_t>(v); }

// The identity of a CHARSXP, as a key: equal strings of one encoding share
// one node in R's string cache, and a node's bytes never change. A key only
// while the node lives: the caller must use it only for input whose nodes
// stay alive for the whole call (qx_string_nodes_stable), since a collected
// node's address can come back as another string.
static inline uint64_t qx_memo_node_key(SEXP elt) { return (uint64_t)(uintptr_t)elt; }

#endif

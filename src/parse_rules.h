// The per-element rule every text parser follows, written once: an R NA is
// missing; then a text in the call's `na` set is missing (matched before
// parsing, so "-999" in `na` is missing although it parses); with `trim`, the
// text without its surrounding white space (qx_trim, the core's one white
// space rule) is matched against `na` again and is what gets parsed; last, the
// type's core parser must read the whole remaining range, or the element has
// failed. The specified entry points instantiate the rule with fixed options
// (no `na` set), the R layer's routines with the user's; both loop through
// qx_parse_elements, so there is one loop and one copy of the rule.
//
// Everything here holds plain data only (R_alloc memory, pointers into R
// strings the caller keeps alive), so any frame may raise an R error.
#ifndef QUORIX_PARSE_RULES_H
#define QUORIX_PARSE_RULES_H

#include <stdint.h>
#include <string.h>
#include <type_traits>

#include "binding.h"
#include "memo.h"
#include "core/datetime.h"
#include "core/datetime_format.h"
#include "core/encoding.h"
#include "core/number_parse.h"

// ---- the `na` set ------------------------------------------------------------

// The texts of one call's `na` argument as a set of byte strings. Lookups
// first test the length against a bit mask (bit k: some text of k bytes, bit
// 63: some text of 63 bytes or more), which rejects most elements of a typical
// column at once (na = c("", "NA") has lengths 0 and 2); the few candidates
// are compared against the texts of that length through an open-addressing
// table of 2^k slots, at most half full.
struct qx_na_entry {
    const char *ptr; // NULL: empty slot
    size_t len;
};

// Sets of at most this many texts are searched in order instead of hashed.
static constexpr R_xlen_t QX_NA_LINEAR = 4;

struct qx_na_set {
    uint64_t lengths;
    qx_na_entry list[QX_NA_LINEAR]; // the texts in order, while count <= QX_NA_LINEAR
    qx_na_entry *slots;
    size_t mask; // number of slots - 1
    R_xlen_t count;
    bool ascii; // every text is ASCII
};

// FNV-1a over the bytes: the texts are short, and the table only needs an
// even spread of a handful of keys.
static inline uint64_t qx_na_hash(const char *p, size_t n) {
    uint64_t h = UINT64_C(0xcbf29ce484222325);
    for (size_t i = 0; i < n; i++) h = (h ^ (uint8_t)p[i]) * UINT64_C(0x100000001b3);
    return h;
}

static inline uint64_t qx_na_length_bit(size_t len) { return (uint64_t)1 << (len < 63 ? len : 63); }

// Whether [p, p + n) is one of the set's texts.
__attribute__((always_inline)) static inline bool qx_na_has(const qx_na_set *set, const char *p, size_t n) {
    if (!(set->lengths & qx_na_length_bit(n))) return false;
    if (set->count <= QX_NA_LINEAR) {
        // A few texts (the usual c("", "NA")): compare in place, no hash;
        // the first byte turns away most texts of a listed length (numbers
        // of two digits against "NA") without a call to compare.
        for (R_xlen_t k = 0; k < set->count; k++) {
            const qx_na_entry e = set->list[k];
            if (n && e.len == n && (uint8_t)e.ptr[0] != (uint8_t)p[0]) continue;
            if (qx_equals(e.ptr, e.len, p, n)) return true;
        }
        return false;
    }
    for (size_t k = (size_t)qx_na_hash(p, n) & set->mask;; k = (k + 1) & set->mask) {
        const qx_na_entry e = set->slots[k];
        if (!e.ptr) return false;
        if (qx_equals(e.ptr, e.len, p, n)) return true;
    }
}

// The set of the non-NA elements of the character vector `na` (checked by the
// R function), in R_alloc memory released when the call returns. The set
// points into `na`'s strings, which the call's arguments keep alive.
static inline qx_na_set qx_na_set_make(SEXP na) {
    const R_xlen_t n = XLENGTH(na);
    size_t slots = 4;
    while (slots < 2 * (size_t)n) slots *= 2;
    qx_na_set set = {0, {}, (qx_na_entry *)R_alloc(slots, sizeof(qx_na_entry)), slots - 1, 0, true};
    memset(set.slots, 0, slots * sizeof(qx_na_entry));
    for (R_xlen_t i = 0; i < n; i++) {
        SEXP s = STRING_ELT(na, i);
        if (s == NA_STRING) continue;
        // Compared as R compares strings: in UTF-8 (see qx_apply_rules).
        const char *p = (Rf_getCharCE(s) == CE_LATIN1) ? Rf_translateCharUTF8(s) : R_CHAR(s);
        const size_t len = (Rf_getCharCE(s) == CE_LATIN1) ? strlen(p) : (size_t)LENGTH(s);
        if (qx_na_has(&set, p, len)) continue;
        size_t k = (size_t)qx_na_hash(p, len) & set.mask;
        while (set.slots[k].ptr) k = (k + 1) & set.mask;
        set.slots[k] = {p, len};
        if (set.count < QX_NA_LINEAR) set.list[set.count] = {p, len};
        set.lengths |= qx_na_length_bit(len);
        set.count++;
        for (size_t j = 0; j < len; j++) set.ascii &= (uint8_t)p[j] < 0x80;
    }
    return set;
}

// ---- the rule ----------------------------------------------------------------

// The options of one call. `na` is NULL for none (the specified routines).
struct qx_rules {
    const qx_na_set *na;
    bool trim;
};

// The rules of one call from its `na` (a character vector) and `trim`, both
// checked by the caller (qx_rules_read: the R arguments of a specified
// routine, checked by its R function). `set` receives the `na` set and must
// live as long as the rules.
static inline qx_rules qx_rules_make(qx_na_set *set, SEXP na, bool trim) {
    *set = qx_na_set_make(na);
    return {set->count > 0 ? set : nullptr, trim};
}

static inline qx_rules qx_rules_read(qx_na_set *set, SEXP na, SEXP trim) {
    return qx_rules_make(set, na, Rf_asLogical(trim) == TRUE);
}

enum qx_outcome : uint8_t { QX_ELEMENT_VALUE, QX_ELEMENT_MISSING, QX_ELEMENT_FAILED };

// The outcome of one present element's bytes under the rules (see
// qx_apply_rules), with whether there is an `na` set and `trim` fixed at
// compile time, so the element loop carries no test for an option that is
// off.
template <bool HasNA, bool Trim, typename Parse>
__attribute__((always_inline)) static inline qx_outcome qx_apply_rules_bytes(const qx_na_set *na, qx_bytes b,
                                                                             Parse parse) {
    const char *first = (const char *)b.ptr, *last = first + b.len;
    if (HasNA && qx_na_has(na, first, b.len)) return QX_ELEMENT_MISSING;
    // Every white space byte is below 0x21: one comparison per end rules out
    // the usual element before qx_trim looks closer.
    if (Trim && b.len > 0 && ((uint8_t)first[0] <= 0x20 || (uint8_t)last[-1] <= 0x20)) {
        const qx_span s = qx_trim(first, b.len);
        last = first + s.end;
        first += s.begin;
        if (HasNA && qx_na_has(na, first, (size_t)(last - first))) return QX_ELEMENT_MISSING;
    }
    return parse(first, last) ? QX_ELEMENT_VALUE : QX_ELEMENT_FAILED;
}

// The outcome of one present element (a CHARSXP, not NA) under the rules.
// `parse(first, last)` must read exactly the whole range, store its value and
// return true, or return false (it may then have stored anything: the caller
// stores NA). Texts are matched against `na` as R's match() compares
// strings: an element marked latin1 (rare: R makes strings UTF-8 or native)
// is read in its UTF-8 translation, like the `na` set; the translation lives
// only during this call. With an all-ASCII `na` set the bytes as stored
// decide alone: ASCII is the same in both encodings, and a latin1 text with
// other bytes equals no ASCII text in either (nor parses in either).
template <bool HasNA, bool Trim, typename Parse>
__attribute__((always_inline)) static inline qx_outcome qx_apply_rules_as(const qx_na_set *na, SEXP elt, Parse parse) {
    if (HasNA && __builtin_expect(!na->ascii && Rf_getCharCE(elt) == CE_LATIN1, 0)) {
        const void *mark = vmaxget();
        const char *utf8 = Rf_translateCharUTF8(elt);
        const qx_outcome o = qx_apply_rules_bytes<HasNA, Trim>(na, {(const uint8_t *)utf8, strlen(utf8)}, parse);
        vmaxset(mark);
        return o;
    }
    return qx_apply_rules_bytes<HasNA, Trim>(na, qx_chars(elt), parse);
}

// qx_apply_rules_as under the options of `rules`, for single elements.
template <typename Parse>
static inline qx_outcome qx_apply_rules(const qx_rules *rules, SEXP elt, Parse parse) {
    if (rules->na) {
        return rules->trim ? qx_apply_rules_as<true, true>(rules->na, elt, parse)
                           : qx_apply_rules_as<true, false>(rules->na, elt, parse);
    }
    return rules->trim ? qx_apply_rules_as<false, true>(nullptr, elt, parse)
                       : qx_apply_rules_as<false, false>(nullptr, elt, parse);
}

// Positions of the elements that failed, 0-based, in R_alloc memory that
// doubles as it fills (the old block is left to R, which frees all at the
// call's end). Once `limit` failures are recorded the loop stops: later
// elements are left as they are (a caller that guesses a type needs the
// first failure only).
struct qx_failures {
    R_xlen_t *at;
    R_xlen_t count;
    R_xlen_t cap;
    R_xlen_t limit;
};

static inline qx_failures qx_failures_make(R_xlen_t limit) { return {nullptr, 0, 0, limit}; }

static inline void qx_failures_add(qx_failures *f, R_xlen_t i) {
    if (f->count == f->cap) {
        const R_xlen_t cap = f->cap ? 2 * f->cap : 64;
        R_xlen_t *at = (R_xlen_t *)R_alloc((size_t)cap, sizeof(R_xlen_t));
        if (f->count) memcpy(at, f->at, (size_t)f->count * sizeof(R_xlen_t));
        f->at = at;
        f->cap = cap;
    }
    f->at[f->count++] = i;
}

// The failures as R's 1-based indices: an integer vector, or a double vector
// when a position exceeds R's integer range.
static inline SEXP qx_failures_index(const qx_failures *f) {
    const bool wide = f->count > 0 && f->at[f->count - 1] >= INT32_MAX;
    SEXP out = PROTECT(Rf_allocVector(wide ? REALSXP : INTSXP, f->count));
    for (R_xlen_t k = 0; k < f->count; k++) {
        if (wide)
            REAL(out)[k] = (double)f->at[k] + 1;
        else
            INTEGER(out)[k] = (int)(f->at[k] + 1);
    }
    UNPROTECT(1);
    return out;
}

// ---- remembered outcomes -------------------------------------------------------

// A parser's memo (memo.h): an input node already read in this call gives
// its outcome and value again without its bytes being fetched or read. The
// key is the node's identity, so only for input whose nodes stay alive for
// the whole call (qx_string_nodes_stable). An entry holds the node with the
// outcome in its two low bits (nodes are 8-byte aligned) and the value's
// bits; all zero: empty.
struct qx_outcome_entry {
    uint64_t tagged;
    uint64_t bits;
    bool holds(uint64_t node) const { return (tagged & ~UINT64_C(3)) == node; }
};

using qx_outcome_memo = qx_memo_table<qx_outcome_entry>;

// A hit saves reading the string (10-40 ns, the string's bytes already
// prefetched), a lookup and an insert cost about half the cheapest read: the
// table pays only when most lookups hit. 2^12 sets (128 KiB) stay in the L2
// cache and hold the distinct values of a typical column (codes, counts,
// dates, times of day).
static constexpr int QX_OUTCOME_MEMO_SET_BITS = 12;
static constexpr uint32_t QX_OUTCOME_MEMO_MIN_HITS = QX_MEMO_WINDOW / 4 * 3;

// ---- the loop --------------------------------------------------------------------

// Records an element's outcome other than a value: NA stored, and a failure
// recorded when failures are kept.
template <typename StoreNA>
__attribute__((always_inline)) static inline void qx_settle(R_xlen_t i, qx_outcome o, StoreNA &store_na,
                                                            qx_failures *failures) {
    if (o == QX_ELEMENT_VALUE) return;
    store_na(i);
    if (o == QX_ELEMENT_FAILED && failures) qx_failures_add(failures, i);
}

// The one loop of every text parser: each element of the character vector x
// through the rules. `parse(i, first, last)` reads element i's range and
// stores its value (see qx_apply_rules); `store_na(i)` stores NA for missing
// and failed elements. Failures are recorded in `failures` when it is not
// NULL, up to its limit, after which the remaining elements are skipped.
// With a result array `res` (T not void), where `parse` stores element i's
// value at res[i], a repeated node takes its outcome and value from the
// call's memo instead of being read again.
template <bool HasNA, bool Trim, typename T, typename Parse, typename StoreNA>
__attribute__((always_inline)) static inline void
qx_parse_elements_as(SEXP x, const qx_na_set *na, T *res, Parse &parse, StoreNA &store_na, qx_failures *failures) {
    const auto read = [&](R_xlen_t i, SEXP elt) {
        return qx_apply_rules_as<HasNA, Trim>(
            na, elt, [&](const char *first, const char *last) { return parse(i, first, last); });
    };
    const auto done = [failures] { return failures && failures->count >= failures->limit; };
    if constexpr (std::is_void_v<T>) {
        (void)res;
        qx_each_string_node(
            x, [&](R_xlen_t i, SEXP elt) { qx_settle(i, read(i, elt), store_na, failures); }, store_na, done);
    } else {
        static_assert(sizeof(T) <= sizeof(uint64_t), "a value fits an entry's bits");
        const auto plain = [&](R_xlen_t i, SEXP elt) { qx_settle(i, read(i, elt), store_na, failures); };
        if (!qx_string_nodes_stable(x)) {
            qx_each_string_node(x, plain, store_na, done);
            return;
        }
        qx_outcome_memo memo =
            qx_memo_table_make<qx_outcome_entry>(XLENGTH(x), QX_OUTCOME_MEMO_SET_BITS, QX_OUTCOME_MEMO_MIN_HITS);
        qx_outcome_memo *m = &memo;
        uint32_t hits = 0;
        const auto remembered = [&](R_xlen_t i, SEXP elt) {
            const uint64_t key = qx_memo_node_key(elt);
            if (const qx_outcome_entry *hit = qx_memo_find(m, key)) {
                hits++;
                const qx_outcome o = (qx_outcome)(hit->tagged & 3);
                if (o == QX_ELEMENT_VALUE) memcpy(res + i, &hit->bits, sizeof(T));
                qx_settle(i, o, store_na, failures);
                return;
            }
            const qx_outcome o = read(i, elt);
            uint64_t bits = 0;
            if (o == QX_ELEMENT_VALUE) memcpy(&bits, res + i, sizeof(T));
            qx_memo_insert(m, key, {key | (uint64_t)o, bits});
            qx_settle(i, o, store_na, failures);
        };
        // The memo's windows and rests (memo.h) as stretches of the vector,
        // each run by a loop of its own: a resting stretch carries no test
        // of the table at all.
        const R_xlen_t n = XLENGTH(x);
        for (R_xlen_t begin = 0; begin < n && !done();) {
            const R_xlen_t window_end = begin + (n - begin < (R_xlen_t)QX_MEMO_WINDOW ? n - begin : QX_MEMO_WINDOW);
            hits = 0;
            qx_each_string_node_in(x, begin, window_end, remembered, store_na, done);
            begin = window_end;
            if (hits >= m->gate.min_hits) continue;
            const R_xlen_t rest_end = begin + (n - begin < (R_xlen_t)QX_MEMO_REST ? n - begin : QX_MEMO_REST);
            qx_each_string_node_in(x, begin, rest_end, plain, store_na, done);
            begin = rest_end;
        }
    }
}

// For the `res` of a loop without the memo: one whose values are not one
// array of small values, or that stops early.
static constexpr void *QX_WITHOUT_MEMO = nullptr;

// The loop under the options of `rules`, each combination compiled apart so
// the element loop carries no test for an option that is off.
template <typename T, typename Parse, typename StoreNA>
__attribute__((always_inline)) static inline void qx_parse_elements(SEXP x, const qx_rules *rules, T *res, Parse parse,
                                                                    StoreNA store_na, qx_failures *failures) {
    if (rules->na) {
        if (rules->trim)
            qx_parse_elements_as<true, true>(x, rules->na, res, parse, store_na, failures);
        else
            qx_parse_elements_as<true, false>(x, rules->na, res, parse, store_na, failures);
    } else {
        if (rules->trim)
            qx_parse_elements_as<false, true>(x, nullptr, res, parse, store_na, failures);
        else
            qx_parse_elements_as<false, false>(x, nullptr, res, parse, store_na, failures);
    }
}

// ---- the types' whole-element readers -------------------------------------------

// Each reads all of [first, last) or returns false; none skips white space
// (that is the rules' `trim`).

// The eight words as.logical() reads.
__attribute__((always_inline)) static inline bool qx_read_logical(const char *first, const char *last, int *out) {
    const qx_parse_result r = qx_parse_bool(first, last, QX_BOOL_R_WORDS, out);
    return r.status == QX_OK && r.ptr == last;
}

// An optional sign and decimal digits within R's integer range
// (-2147483648 is R's NA, so it fails).
__attribute__((always_inline)) static inline bool qx_read_integer(const char *first, const char *last, int *out) {
    int32_t v;
    const qx_parse_result r = qx_parse_i32(first, last, &v, QX_PARSE_ALLOW_PLUS, 10);
    if (r.status != QX_OK || r.ptr != last || v == INT32_MIN) return false;
    *out = v;
    return true;
}

// A decimal number with `mark` as its decimal point; overflow and underflow
// keep their infinity or signed zero.
__attribute__((always_inline)) static inline bool qx_read_double(const char *first, const char *last, char mark,
                                                                 double *out) {
    const qx_parse_result r = qx_parse_f64(first, last, out, QX_PARSE_ALLOW_PLUS, mark);
    return (r.status == QX_OK || r.status == QX_ERR_RANGE) && r.ptr == last;
}

// The date forms the R layer reads: four-digit years, or a sign and six or
// seven digits, and offsets with seconds (what its formatters write).
static constexpr int QX_R_DATE_FLAGS = QX_DATE_EXPANDED | QX_DATE_EXPANDED7 | QX_DATE_OFFSET_SECONDS;

// An infinite date or date-time as R writes it: exactly "Inf" or "-Inf"
// (the R layer's writers write infinite dates and instants so, and its
// date readers read them back; the specified parsers do not).
static inline bool qx_read_infinite_instant(const char *first, const char *last, double *out) {
    const size_t n = (size_t)(last - first);
    if (n == 3 && memcmp(first, "Inf", 3) == 0) {
        *out = R_PosInf;
        return true;
    }
    if (n == 4 && memcmp(first, "-Inf", 4) == 0) {
        *out = R_NegInf;
        return true;
    }
    return false;
}

// A date, as its day count; false for a date outside the 32-bit day counts
// (see qx_day_in_range).
__attribute__((always_inline)) static inline bool qx_read_date(const char *first, const char *last, int flags,
                                                               double *out) {
    qx_datetime dt;
    const qx_parse_result r = qx_parse_date(first, last, &dt, flags);
    if (r.status != QX_OK || r.ptr != last) return false;
    const int64_t days = qx_days_from_civil_wide(dt.year, dt.month, dt.day);
    if (!qx_day_in_range(days)) return false;
    *out = (double)days;
    return true;
}

// The whole of [first, last) as a date-time record in the strict ISO-8601
// form under `flags`, with its fraction's digits. Writes *dt and *frac; true
// when the text is one such date-time and nothing more.
__attribute__((always_inline)) static inline bool
qx_read_datetime_record(const char *first, const char *last, int flags, qx_datetime *dt, qx_fraction_digits *frac) {
    const qx_parse_result r = qx_parse_datetime_fraction(first, last, dt, flags, frac);
    return r.status == QX_OK && r.ptr == last;
}

// A date-time as seconds since the epoch, seconds and fraction rounded once;
// false beyond the instants the formatters write (qx_unix_seconds_in_range).
__attribute__((always_inline)) static inline bool qx_read_datetime(const char *first, const char *last, int flags,
                                                                   double *out) {
    qx_datetime dt;
    qx_fraction_digits frac;
    if (!qx_read_datetime_record(first, last, flags, &dt, &frac)) return false;
    const double seconds = qx_seconds_with_fraction(qx_unix_seconds(&dt), frac);
    if (!qx_unix_seconds_in_range(seconds)) return false;
    *out = seconds;
    return true;
}

// An ISO-8601 date-time record in any form the R layer's date-time parsers
// read: the strict form under QX_R_DATE_FLAGS (signed six- and seven-digit
// years included), else the looser forms of qx_match_iso_datetime (basic
// "20230601T120000Z", hour-only "2023-06-01T12", a comma before the
// fraction). The strict form is tried first, so the usual text costs what the
// strict parser costs. Fills the record and its fraction digits.
static inline bool qx_read_iso_record(const char *first, const char *last, qx_datetime *dt, qx_fraction_digits *frac) {
    if (qx_read_datetime_record(first, last, QX_R_DATE_FLAGS, dt, frac)) return true;
    return qx_match_iso_datetime(first, last, dt, frac) == QX_OK;
}

// An ISO-8601 date-time in any form qx_read_iso_record reads, as seconds
// since the epoch (the offset applied; UTC without one), seconds and
// fraction rounded once; or an infinite instant. What the R layer's
// date-time parser and a column forced to date-times read in UTC.
static inline bool qx_read_iso_instant(const char *first, const char *last, double *out) {
    qx_datetime dt;
    qx_fraction_digits frac = {nullptr, nullptr};
    if (!qx_read_iso_record(first, last, &dt, &frac)) return qx_read_infinite_instant(first, last, out);
    const double seconds = qx_seconds_with_fraction(qx_unix_seconds(&dt), frac);
    if (!qx_unix_seconds_in_range(seconds)) return false;
    *out = seconds;
    return true;
}

// ---- date-time fields -------------------------------------------------------------

// Parses a whole range as a date-time (a date alone included) under the date
// flags; false when the text does not parse or leaves bytes over.
static inline bool qx_parse_whole_datetime(const char *first, const char *last, int flags, qx_datetime *dt) {
    const qx_parse_result r = qx_parse_datetime(first, last, dt, flags);
    return r.status == QX_OK && r.ptr == last;
}

// The ten columns of quorix_datetime_fields: eight integer, two logical.
enum { QX_FIELD_COLUMNS = 10, QX_FIELD_INTEGERS = 8 };

// Row i of the columns from a parsed record: hour to nanosecond are NA
// without a time, the offset NA without a zone.
static inline void qx_store_fields(int *const *col, R_xlen_t i, const qx_datetime *dt) {
    col[0][i] = dt->year;
    col[1][i] = dt->month;
    col[2][i] = dt->day;
    col[3][i] = dt->has_time ? dt->hour : NA_INTEGER;
    col[4][i] = dt->has_time ? dt->minute : NA_INTEGER;
    col[5][i] = dt->has_time ? dt->second : NA_INTEGER;
    col[6][i] = dt->has_time ? (int)dt->nanosecond : NA_INTEGER;
    col[7][i] = dt->has_offset ? dt->offset : NA_INTEGER;
    col[8][i] = dt->has_time;
    col[9][i] = dt->has_offset;
}

// Row i NA in every column (NA_LOGICAL is the same value as NA_INTEGER).
static inline void qx_store_no_fields(int *const *col, R_xlen_t i) {
    for (int k = 0; k < QX_FIELD_COLUMNS; k++) col[k][i] = NA_INTEGER;
}

// The ten columns of x's fields under the rules and date flags, failures
// recorded in `failures` (when not NULL). Shared by quorix_datetime_fields
// and the R layer's parse routine.
static inline SEXP qx_datetime_fields_under(SEXP x, const qx_rules *rules, int flags, qx_failures *failures) {
    const R_xlen_t n = XLENGTH(x);
    static const char *names[] = {"year",       "month",  "day",      "hour",       "minute", "second",
                                  "nanosecond", "offset", "has_time", "has_offset", ""};
    SEXP out = PROTECT(Rf_mkNamed(VECSXP, names));
    int *col[QX_FIELD_COLUMNS];
    for (int k = 0; k < QX_FIELD_COLUMNS; k++) {
        // Each column is attached to the protected list as soon as it exists.
        SEXP v = Rf_allocVector(k < QX_FIELD_INTEGERS ? INTSXP : LGLSXP, n);
        SET_VECTOR_ELT(out, k, v);
        col[k] = k < QX_FIELD_INTEGERS ? INTEGER(v) : LOGICAL(v);
    }
    int *const *cols = col;
    qx_parse_elements(
        x, rules, QX_WITHOUT_MEMO,
        [cols, flags](R_xlen_t i, const char *first, const char *last) {
            qx_datetime dt = {};
            if (!qx_parse_whole_datetime(first, last, flags, &dt)) return false;
            qx_store_fields(cols, i, &dt);
            return true;
        },
        [cols](R_xlen_t i) { qx_store_no_fields(cols, i); }, failures);
    UNPROTECT(1);
    return out;
}

#endif

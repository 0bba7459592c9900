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

#include "binding.h"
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
__attribute__((always_inline)) static inline bool qx_na_has(const qx_na_set *set, const char *p,
                                                            size_t n) {
    if (!(set->lengths & qx_na_length_bit(n))) return false;
    if (set->count <= QX_NA_LINEAR) {
        // A few texts (the usual c("", "NA")): compare in place, no hash.
        for (R_xlen_t k = 0; k < set->count; k++)
            if (qx_equals(set->list[k].ptr, set->list[k].len, p, n)) return true;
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

// The rules of one call from its R arguments `na` (a character vector) and
// `trim` (TRUE/FALSE), both checked by the R function. `set` receives the
// `na` set and must live as long as the rules.
static inline qx_rules qx_rules_read(qx_na_set *set, SEXP na, SEXP trim) {
    *set = qx_na_set_make(na);
    return {set->count > 0 ? set : nullptr, Rf_asLogical(trim) == TRUE};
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
__attribute__((always_inline)) static inline qx_outcome qx_apply_rules_as(const qx_na_set *na, SEXP elt,
                                                                         Parse parse) {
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
        if (wide) REAL(out)[k] = (double)f->at[k] + 1;
        else INTEGER(out)[k] = (int)(f->at[k] + 1);
    }
    UNPROTECT(1);
    return out;
}

// The one loop of every text parser: each element of the character vector x
// through the rules. `parse(i, first, last)` reads element i's range and
// stores its value (see qx_apply_rules); `store_na(i)` stores NA for missing
// and failed elements. Failures are recorded in `failures` when it is not
// NULL, up to its limit, after which the remaining elements are skipped.
template <bool HasNA, bool Trim, typename Parse, typename StoreNA>
__attribute__((always_inline)) static inline void qx_parse_elements_as(SEXP x, const qx_na_set *na, Parse &parse,
                                                                      StoreNA &store_na, qx_failures *failures) {
    qx_each_string_node(
        x,
        [&](R_xlen_t i, SEXP elt) {
            const qx_outcome o = qx_apply_rules_as<HasNA, Trim>(
                na, elt, [&](const char *first, const char *last) { return parse(i, first, last); });
            if (o == QX_ELEMENT_VALUE) return;
            store_na(i);
            if (o == QX_ELEMENT_FAILED && failures) qx_failures_add(failures, i);
        },
        store_na, [failures] { return failures && failures->count >= failures->limit; });
}

template <typename Parse, typename StoreNA>
__attribute__((always_inline)) static inline void qx_parse_elements(SEXP x, const qx_rules *rules, Parse parse,
                                                                   StoreNA store_na, qx_failures *failures) {
    if (rules->na) {
        if (rules->trim) qx_parse_elements_as<true, true>(x, rules->na, parse, store_na, failures);
        else qx_parse_elements_as<true, false>(x, rules->na, parse, store_na, failures);
    } else {
        if (rules->trim) qx_parse_elements_as<false, true>(x, nullptr, parse, store_na, failures);
        else qx_parse_elements_as<false, false>(x, nullptr, parse, store_na, failures);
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
__attribute__((always_inline)) static inline bool qx_read_double(const char *first, const char *last, char mark, double *out) {
    const qx_parse_result r = qx_parse_f64(first, last, out, QX_PARSE_ALLOW_PLUS, mark);
    return (r.status == QX_OK || r.status == QX_ERR_RANGE) && r.ptr == last;
}

// The date forms the R layer reads: four-digit years, or a sign and six or
// seven digits (what the formatter writes).
static constexpr int QX_R_DATE_FLAGS = QX_DATE_EXPANDED | QX_DATE_EXPANDED7;

// A date, as its day count (exact in a double for every seven-digit year).
__attribute__((always_inline)) static inline bool qx_read_date(const char *first, const char *last, int flags, double *out) {
    qx_datetime dt;
    const qx_parse_result r = qx_parse_date(first, last, &dt, flags);
    if (r.status != QX_OK || r.ptr != last) return false;
    *out = (double)qx_days_from_civil_wide(dt.year, dt.month, dt.day);
    return true;
}

// A date-time as seconds since the epoch, seconds and fraction rounded once.
__attribute__((always_inline)) static inline bool qx_read_datetime(const char *first, const char *last, int flags, double *out) {
    qx_datetime dt;
    qx_fraction_digits frac;
    const qx_parse_result r = qx_parse_datetime_fraction(first, last, &dt, flags, &frac);
    if (r.status != QX_OK || r.ptr != last) return false;
    *out = qx_seconds_with_fraction(qx_unix_seconds(&dt), frac);
    return true;
}

// An ISO-8601 date-time record in any form the R layer's date-time parsers
// read: the strict form under QX_R_DATE_FLAGS (signed six- and seven-digit
// years included), else the looser forms of qx_match_iso_datetime (basic
// "20230601T120000Z", hour-only "2023-06-01T12", a comma before the
// fraction). The strict form is tried first, so the usual text costs what the
// strict parser costs. Fills the record and its fraction digits.
static inline bool qx_read_iso_record(const char *first, const char *last, qx_datetime *dt,
                                      qx_fraction_digits *frac) {
    const qx_parse_result r = qx_parse_datetime_fraction(first, last, dt, QX_R_DATE_FLAGS, frac);
    if (r.status == QX_OK && r.ptr == last) return true;
    return qx_match_iso_datetime(first, last, dt, frac) == QX_OK;
}

// ---- date-time fields -------------------------------------------------------------

// Parses a whole range as a date-time (a date alone included) under the date
// flags; false when the text does not parse or leaves bytes over.
static inline bool qx_parse_whole_datetime(const char *first, const char *last, int flags,
                                           qx_datetime *dt) {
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
static inline SEXP qx_datetime_fields_under(SEXP x, const qx_rules *rules, int flags,
                                            qx_failures *failures) {
    const R_xlen_t n = XLENGTH(x);
    static const char *names[] = {"year",       "month",  "day",      "hour",       "minute",
                                  "second",     "nanosecond", "offset", "has_time", "has_offset",
                                  ""};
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
        x, rules,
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

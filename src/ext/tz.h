// Time zones for the R layer's routines, from the tzdb package's database
// (reached through its registered C callables: LinkingTo and Imports tzdb).
// A routine looks its zone up once, then converts instants both ways through
// per-call caches of plain data, so that the database is consulted about once
// per transition interval rather than once per element; a parsed record
// becomes an instant through the same caches (qx_instant_in_zone).
//
// The database's API trades in std::string and chrono types. R errors and
// allocations longjmp over C++ destructors, so every object with a
// destructor lives only inside the noinline functions marked "no R" below:
// they call nothing from R, catch every C++ exception, and hand back plain
// numbers. The callables themselves are resolved on first use with
// R_GetCCallable, which succeeds because quorix's namespace imports tzdb's,
// and the database is initialised once, when quorix is loaded (R/zzz.R).
#ifndef QUORIX_EXT_TZ_H
#define QUORIX_EXT_TZ_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <R.h>
#include <Rinternals.h>

#include "core/datetime.h"
#include "core/datetime_exact.h"
#include "core/datetime_format.h"
#include "ext/options.h"

// R's headers would define function-like macros with common names
// (`length`, `error`) that the C++ library headers under tzdb's use as member
// names; the package is compiled with R_NO_REMAP (src/Makevars), so they
// define only the Rf_ names and this file may follow R's headers in any unit.
#include <tzdb/tzdb.h>

// Instants (seconds since 1970-01-01T00:00:00Z, and local seconds likewise)
// that the zone rules are consulted for: years -9999 to 9999, the range over
// which the database's calendar is defined. Outside it a conversion fails.
static constexpr int64_t QX_TZ_SECONDS_MIN = -377705116800; // -9999-01-01T00:00:00
static constexpr int64_t QX_TZ_SECONDS_MAX = 253402300799;  //  9999-12-31T23:59:59

// Every offset the database has held differs from every other by less than
// 32 hours (local mean times of about -15:56 and +15:13); spans use this
// bound to know where a neighbouring interval can reach.
static constexpr int64_t QX_TZ_OFFSET_REACH = 2 * 86400;

// A stretch [lo, hi) of instants (or of local times) that all convert with
// one offset. An empty span (lo == hi) matches nothing.
struct qx_tz_span {
    int64_t lo;
    int64_t hi;
    int32_t offset; // seconds east of UTC
};

// Spans are cached in a 2-way table indexed by the instant's 2^22-second
// bucket (about 48.5 days): 2048 sets cover 270 years of buckets without
// collision, and a bucket meets at most two intervals when transitions are
// months apart, so values spread over a century in any order cost about one
// database look-up per transition.
static constexpr int QX_TZ_BUCKET_BITS = 22;
static constexpr size_t QX_TZ_SLOTS = 2048;

struct qx_tz_set {
    qx_tz_span way[2]; // way 0 is the more recently filled
};

// One zone, as a routine holds it for the length of a call: the database's
// zone (owned by the database, never freed) and the two caches, in R_alloc
// memory that R releases when the call returns.
struct qx_tz {
    const date::time_zone *zone;
    qx_tz_set *utc;   // spans of instants with their offset
    qx_tz_set *local; // spans of local times that exist exactly once
};

// How a local time that does not exist (a spring gap) or exists twice (an
// autumn overlap) is resolved; clock's policies of the same names. A wall
// time in a gap is shifted by the gap's length (read with the offset before
// the gap, forward, or after it, backward), or rolled to the gap's edge:
// forward to the transition instant, backward to one second before it (the
// last whole second of the wall time before the gap, as clock gives at
// second precision). A rolled time drops its fraction; a shifted one keeps it.
// The "error" policies convert such a time as "NA" does; the routine that
// reads the text then raises the error.
enum qx_tz_nonexistent {
    QX_TZ_GAP_NA = 0,
    QX_TZ_GAP_SHIFT_FORWARD = 1,
    QX_TZ_GAP_SHIFT_BACKWARD = 2,
    QX_TZ_GAP_ROLL_FORWARD = 3,
    QX_TZ_GAP_ROLL_BACKWARD = 4,
    QX_TZ_GAP_ERROR = 5
};
enum qx_tz_ambiguous {
    QX_TZ_OVERLAP_EARLIEST = 0,
    QX_TZ_OVERLAP_LATEST = 1,
    QX_TZ_OVERLAP_NA = 2,
    QX_TZ_OVERLAP_ERROR = 3
};

// The policies' names, as the option `nonexistent` and `ambiguous` take
// them: clock's, in its spelling with "-" too.
static constexpr qx_choice QX_TZ_NONEXISTENT_CHOICES[] = {
    {"NA", QX_TZ_GAP_NA},
    {"shift_forward", QX_TZ_GAP_SHIFT_FORWARD},
    {"shift_backward", QX_TZ_GAP_SHIFT_BACKWARD},
    {"roll_forward", QX_TZ_GAP_ROLL_FORWARD},
    {"roll_backward", QX_TZ_GAP_ROLL_BACKWARD},
    {"error", QX_TZ_GAP_ERROR},
    {"shift-forward", QX_TZ_GAP_SHIFT_FORWARD},
    {"shift-backward", QX_TZ_GAP_SHIFT_BACKWARD},
    {"roll-forward", QX_TZ_GAP_ROLL_FORWARD},
    {"roll-backward", QX_TZ_GAP_ROLL_BACKWARD},
};
static constexpr qx_choice QX_TZ_AMBIGUOUS_CHOICES[] = {
    {"earliest", QX_TZ_OVERLAP_EARLIEST},
    {"latest", QX_TZ_OVERLAP_LATEST},
    {"NA", QX_TZ_OVERLAP_NA},
    {"error", QX_TZ_OVERLAP_ERROR},
};

// Outcome of a local time's conversion.
enum qx_tz_local_status {
    QX_TZ_LOCAL_OK = 0,
    QX_TZ_LOCAL_ROLLED = 4,  // in a gap, rolled to its edge: the fraction is dropped
    QX_TZ_LOCAL_GAP = 1,     // nonexistent, and the policy gives NA
    QX_TZ_LOCAL_OVERLAP = 2, // ambiguous, and the policy gives NA
    QX_TZ_LOCAL_RANGE = 3    // outside the years the database covers
};

// ---- the database (no R) -------------------------------------------------

// The zone named by the `len` bytes at `name`. Returns false when the
// database has no such zone (or fails in any way). No R.
[[nodiscard]] __attribute__((noinline)) static bool qx_tz_locate(const char *name, size_t len,
                                                                 const date::time_zone **out) {
    try {
        const std::string key(name, len);
        const date::time_zone *zone = nullptr;
        if (!tzdb::locate_zone(key, zone) || zone == nullptr) return false;
        *out = zone;
        return true;
    } catch (...) {
        return false;
    }
}

// The transition interval [begin, end) holding instant t, with its offset.
// Returns false when the database fails. No R.
[[nodiscard]] __attribute__((noinline)) static bool qx_tz_interval(const date::time_zone *zone, int64_t t,
                                                                   qx_tz_span *out) {
    try {
        date::sys_info info;
        const date::sys_seconds tp{std::chrono::seconds{t}};
        if (!tzdb::get_sys_info(tp, zone, info)) return false;
        out->lo = info.begin.time_since_epoch().count();
        out->hi = info.end.time_since_epoch().count();
        out->offset = (int32_t)info.offset.count();
        return true;
    } catch (...) {
        return false;
    }
}

// The resolution of local time `lt`: result 0 unique (first), 1 nonexistent
// (first before the gap, second after), 2 ambiguous (first the earlier
// interval, second the later). Returns false when the database fails. No R.
[[nodiscard]] __attribute__((noinline)) static bool
qx_tz_local_info(const date::time_zone *zone, int64_t lt, int *result, qx_tz_span *first, qx_tz_span *second) {
    try {
        date::local_info info;
        const date::local_seconds tp{std::chrono::seconds{lt}};
        if (!tzdb::get_local_info(tp, zone, info)) return false;
        *result = info.result == date::local_info::unique ? 0 : info.result == date::local_info::nonexistent ? 1 : 2;
        first->lo = info.first.begin.time_since_epoch().count();
        first->hi = info.first.end.time_since_epoch().count();
        first->offset = (int32_t)info.first.offset.count();
        second->lo = info.second.begin.time_since_epoch().count();
        second->hi = info.second.end.time_since_epoch().count();
        second->offset = (int32_t)info.second.offset.count();
        return true;
    } catch (...) {
        return false;
    }
}

// ---- a zone for one call -------------------------------------------------

// Looks the zone named by the string element `name` (a CHARSXP) up and
// readies its caches. Returns false, leaving *tz unusable, when the database
// has no such zone. May allocate with R_alloc, so call it before any object
// with a destructor exists in the caller's frame (the routines hold none).
[[nodiscard]] static inline bool qx_tz_open_char(SEXP name, qx_tz *tz) {
    // Resolve the callables here, where an R error is harmless: tzdb's
    // wrappers resolve them on first use, inside frames that hold strings.
    (void)R_GetCCallable("tzdb", "api_locate_zone");
    (void)R_GetCCallable("tzdb", "api_get_sys_info");
    (void)R_GetCCallable("tzdb", "api_get_local_info");
    const date::time_zone *zone;
    if (!qx_tz_locate(R_CHAR(name), (size_t)LENGTH(name), &zone)) return false;
    tz->zone = zone;
    tz->utc = (qx_tz_set *)R_alloc(2 * QX_TZ_SLOTS, sizeof(qx_tz_set));
    tz->local = tz->utc + QX_TZ_SLOTS;
    memset(tz->utc, 0, 2 * QX_TZ_SLOTS * sizeof(qx_tz_set));
    return true;
}

// The same for the zone named by a character vector of one string.
[[nodiscard]] static inline bool qx_tz_open(SEXP name, qx_tz *tz) {
    if (TYPEOF(name) != STRSXP || XLENGTH(name) != 1 || STRING_ELT(name, 0) == NA_STRING) return false;
    return qx_tz_open_char(STRING_ELT(name, 0), tz);
}

// The zone named by the string element `name`, which the user gave as the
// argument `arg`: opened into *zone and returned, or null for "UTC", which
// has no transitions and is converted without the database, so in every
// year. A name the database does not have is the user's argument error,
// raised here, where the zone is opened.
static inline qx_tz *qx_tz_open_arg(SEXP frame, SEXP name, const char *arg, qx_tz *zone) {
    if (strcmp(R_CHAR(name), "UTC") == 0) return nullptr;
    if (!qx_tz_open_char(name, zone))
        qx_abort(frame, QX_ABORT_ARG,
                 "`%s` must be a time zone name of the tz database, such as \"UTC\" or \"America/New_York\", "
                 "not \"%.200s\". See tzdb::tzdb_names().",
                 arg, R_CHAR(name));
    return zone;
}

// The zone of the string option `name` (named as the user's argument), as
// qx_tz_open_arg opens it.
static inline qx_tz *qx_opt_zone(SEXP frame, SEXP options, const char *name, qx_tz *zone) {
    return qx_tz_open_arg(frame, qx_opt_string(frame, options, name), name, zone);
}

// Whether `name` is the string "UTC": a zone without transitions, which the
// routines convert without the database, so in every year.
static inline bool qx_tz_is_utc(SEXP name) {
    return TYPEOF(name) == STRSXP && XLENGTH(name) == 1 && strcmp(R_CHAR(STRING_ELT(name, 0)), "UTC") == 0;
}

// The set of instant (or local time) t.
static inline qx_tz_set *qx_tz_set_of(qx_tz_set *sets, int64_t t) {
    return &sets[(size_t)((uint64_t)(t >> QX_TZ_BUCKET_BITS) & (QX_TZ_SLOTS - 1))];
}

// The cached span of set s that holds t, or null.
static inline const qx_tz_span *qx_tz_find(const qx_tz_set *s, int64_t t) {
    if (t >= s->way[0].lo && t < s->way[0].hi) return &s->way[0];
    if (t >= s->way[1].lo && t < s->way[1].hi) return &s->way[1];
    return nullptr;
}

// Records a new span in set s, evicting the older one.
static inline void qx_tz_keep(qx_tz_set *s, qx_tz_span span) {
    s->way[1] = s->way[0];
    s->way[0] = span;
}

// The offset (seconds east of UTC) of the zone at instant t, in *offset.
// Returns false for instants outside QX_TZ_SECONDS_MIN..MAX or when the
// database fails. A hit in the span cache costs a few compares.
[[nodiscard]] static inline bool qx_tz_offset_at(qx_tz *tz, int64_t t, int32_t *offset) {
    qx_tz_set *set = qx_tz_set_of(tz->utc, t);
    if (const qx_tz_span *hit = qx_tz_find(set, t)) {
        *offset = hit->offset;
        return true;
    }
    if (t < QX_TZ_SECONDS_MIN || t > QX_TZ_SECONDS_MAX) return false;
    qx_tz_span span;
    if (!qx_tz_interval(tz->zone, t, &span)) return false;
    qx_tz_keep(set, span);
    *offset = span.offset;
    return true;
}

// The stretch of local times that exist exactly once and convert with the
// offset of interval `mid`: mid's local times [lo + offset, hi + offset),
// less the overlap with the local times of the intervals before and after
// it. The neighbours' own neighbours cannot reach into it when the
// neighbours last longer than any offset difference; when they do not, the
// span is left empty (the slow path stays right, only uncached).
static inline qx_tz_span qx_tz_unique_local_span(const date::time_zone *zone, qx_tz_span mid) {
    qx_tz_span none = {0, 0, 0};
    qx_tz_span before = mid, after = mid;
    if (mid.lo > QX_TZ_SECONDS_MIN) {
        if (!qx_tz_interval(zone, mid.lo - 1, &before)) return none;
        if (before.hi - before.lo < QX_TZ_OFFSET_REACH) return none;
    }
    if (mid.hi <= QX_TZ_SECONDS_MAX) {
        if (!qx_tz_interval(zone, mid.hi, &after)) return none;
        if (after.hi - after.lo < QX_TZ_OFFSET_REACH) return none;
    }
    const int32_t start_offset = before.offset > mid.offset ? before.offset : mid.offset;
    const int32_t end_offset = after.offset < mid.offset ? after.offset : mid.offset;
    // Interval ends at the database's extremes are far outside the range of
    // instants we consult, so clamp before adding offsets.
    const int64_t lo = mid.lo < QX_TZ_SECONDS_MIN ? QX_TZ_SECONDS_MIN : mid.lo;
    const int64_t hi = mid.hi > QX_TZ_SECONDS_MAX + 1 ? QX_TZ_SECONDS_MAX + 1 : mid.hi;
    qx_tz_span out = {lo + start_offset, hi + end_offset, mid.offset};
    if (out.lo >= out.hi) return none;
    return out;
}

// The instant (whole seconds since the epoch) of local time lt (whole
// seconds since 1970-01-01T00:00:00 on the zone's wall clock), in *utc.
// A local time in a spring gap gives QX_TZ_LOCAL_GAP under QX_TZ_GAP_NA (and _ERROR),
// else the instant the policy gives (see qx_tz_nonexistent), with
// QX_TZ_LOCAL_ROLLED for the rolling policies. A local time in an autumn
// overlap gives its earlier or later instant, or QX_TZ_LOCAL_OVERLAP under
// QX_TZ_OVERLAP_NA (and _ERROR). Local times outside the database's years, or a failing
// database, give QX_TZ_LOCAL_RANGE. *utc is written only on QX_TZ_LOCAL_OK
// and QX_TZ_LOCAL_ROLLED.
[[nodiscard]] static inline qx_tz_local_status qx_tz_local_to_utc(qx_tz *tz, int64_t lt, qx_tz_nonexistent gap,
                                                                  qx_tz_ambiguous overlap, int64_t *utc) {
    qx_tz_set *set = qx_tz_set_of(tz->local, lt);
    if (const qx_tz_span *hit = qx_tz_find(set, lt)) {
        *utc = lt - hit->offset;
        return QX_TZ_LOCAL_OK;
    }
    if (lt < QX_TZ_SECONDS_MIN || lt > QX_TZ_SECONDS_MAX) return QX_TZ_LOCAL_RANGE;
    int result;
    qx_tz_span first, second;
    if (!qx_tz_local_info(tz->zone, lt, &result, &first, &second)) return QX_TZ_LOCAL_RANGE;
    if (result == 0) {
        const qx_tz_span span = qx_tz_unique_local_span(tz->zone, first);
        if (lt >= span.lo && lt < span.hi) qx_tz_keep(set, span);
        *utc = lt - first.offset;
        return QX_TZ_LOCAL_OK;
    }
    if (result == 1) {
        // first is the interval before the gap, second the one after; the
        // transition is the instant second.lo.
        switch (gap) {
        case QX_TZ_GAP_SHIFT_FORWARD:
            *utc = lt - first.offset;
            return QX_TZ_LOCAL_OK;
        case QX_TZ_GAP_SHIFT_BACKWARD:
            *utc = lt - second.offset;
            return QX_TZ_LOCAL_OK;
        case QX_TZ_GAP_ROLL_FORWARD:
            *utc = second.lo;
            return QX_TZ_LOCAL_ROLLED;
        case QX_TZ_GAP_ROLL_BACKWARD:
            *utc = second.lo - 1;
            return QX_TZ_LOCAL_ROLLED;
        default:
            return QX_TZ_LOCAL_GAP;
        }
    }
    if (overlap == QX_TZ_OVERLAP_NA || overlap == QX_TZ_OVERLAP_ERROR) return QX_TZ_LOCAL_OVERLAP;
    *utc = lt - (overlap == QX_TZ_OVERLAP_EARLIEST ? first.offset : second.offset);
    return QX_TZ_LOCAL_OK;
}

// ---- the text of an instant ---------------------------------------------

// The local record of the instant whose UTC record is `utc` (whole seconds,
// the fraction kept apart by the caller), in zone `tz`: the zone's own wall
// time, with its offset exactly as the zone has it (seconds included: the
// local mean time of some zones before about 1937, Amsterdam's +00:19:32)
// and has_offset as `with_offset` says. Returns false for instants outside
// the years the database covers.
static inline bool qx_local_record(qx_tz *tz, const qx_datetime *utc, bool with_offset, qx_datetime *local) {
    const int64_t s = qx_unix_seconds(utc);
    int32_t offset;
    if (!qx_tz_offset_at(tz, s, &offset)) return false;
    // The UTC record moved by `offset` seconds (less than two days): within
    // its day when it stays there, through the calendar when it does not.
    *local = *utc;
    int32_t second_of_day = utc->hour * 3600 + utc->minute * 60 + utc->second + offset;
    if (second_of_day < 0 || second_of_day >= 86400) {
        int32_t shift = second_of_day / 86400;
        if (shift * 86400 > second_of_day) shift--; // floor for a time before midnight
        second_of_day -= shift * 86400;
        qx_set_date(local, qx_civil_from_days64(qx_days_from_civil64(utc->year, utc->month, utc->day) + shift));
    }
    qx_set_time_of_day(local, (uint32_t)second_of_day);
    local->offset = offset;
    local->has_offset = with_offset;
    return true;
}

// The one decomposition of an instant that a writer writes: `seconds` as
// the wall time of zone `tz` (null: UTC, offset 0) in *local, its offset
// kept with has_offset as `with_offset` says. For a negative `digits` the
// record holds whole seconds and *frac the exact fraction (see
// qx_datetime_from_unix_exact); otherwise the fraction is rounded half up to
// `digits` decimals into local->nanosecond and *frac is empty. Returns false
// for NaN, infinities, magnitudes above QX_UNIX_SECONDS_MAX and, in a zone,
// instants outside the database's years.
static inline bool qx_instant_record(qx_tz *tz, double seconds, int digits, bool with_offset, qx_datetime *local,
                                     qx_unix_fraction *frac) {
    qx_datetime utc;
    *frac = {0, '0', 0, 0};
    if (digits < 0 ? !qx_datetime_from_unix_exact(seconds, &utc, frac) : !qx_datetime_from_unix(seconds, digits, &utc))
        return false;
    if (tz) return qx_local_record(tz, &utc, with_offset, local);
    *local = utc;
    local->has_offset = with_offset;
    return true;
}

// ---- the zone's abbreviation ----------------------------------------------

// The abbreviation ("EST", "+1030") of the zone's interval [lo, hi) of
// instants. The database's are at most six bytes; longer ones are cut.
static constexpr size_t QX_TZ_ABBREV_MAX = 15;
struct qx_tz_abbrev {
    int64_t lo;
    int64_t hi;
    uint8_t len;
    char text[QX_TZ_ABBREV_MAX];
};

// A 2-way cache of abbreviations by the instant's bucket (as the offsets'
// cache: a bucket holding a transition meets two intervals), which a writer
// of %Z allocates for its call, zeroed (empty intervals): 2 x
// QX_TZ_ABBREV_SLOTS entries, 2^12 sets covering 540 years of buckets.
static constexpr size_t QX_TZ_ABBREV_SLOTS = 4096;

// The interval of the zone that holds instant t, with its abbreviation.
// Returns false when the database fails. No R.
[[nodiscard]] __attribute__((noinline)) static bool qx_tz_abbrev_interval(const date::time_zone *zone, int64_t t,
                                                                          qx_tz_abbrev *out) {
    try {
        date::sys_info info;
        const date::sys_seconds tp{std::chrono::seconds{t}};
        if (!tzdb::get_sys_info(tp, zone, info)) return false;
        out->lo = info.begin.time_since_epoch().count();
        out->hi = info.end.time_since_epoch().count();
        const size_t n = info.abbrev.size() < QX_TZ_ABBREV_MAX ? info.abbrev.size() : QX_TZ_ABBREV_MAX;
        memcpy(out->text, info.abbrev.data(), n);
        out->len = (uint8_t)n;
        return true;
    } catch (...) {
        return false;
    }
}

// The abbreviation of zone `tz` at instant t (null: "UTC"), through `cache`
// (2 x QX_TZ_ABBREV_SLOTS entries). Null outside the database's years or when
// the database fails.
static inline const qx_tz_abbrev *qx_tz_abbrev_at(qx_tz *tz, qx_tz_abbrev *cache, int64_t t) {
    static constexpr qx_tz_abbrev utc = {INT64_MIN, INT64_MAX, 3, {'U', 'T', 'C'}};
    if (!tz) return &utc;
    qx_tz_abbrev *set = &cache[2 * (size_t)((uint64_t)(t >> QX_TZ_BUCKET_BITS) & (QX_TZ_ABBREV_SLOTS - 1))];
    if (t >= set[0].lo && t < set[0].hi) return &set[0];
    if (t >= set[1].lo && t < set[1].hi) return &set[1];
    if (t < QX_TZ_SECONDS_MIN || t > QX_TZ_SECONDS_MAX) return nullptr;
    qx_tz_abbrev found;
    if (!qx_tz_abbrev_interval(tz->zone, t, &found)) return nullptr;
    set[1] = set[0]; // way 0 is the more recently filled
    set[0] = found;
    return &set[0];
}

// The text of an infinite instant, as R writes the double ("Inf", "-Inf");
// the R layer's date and date-time readers read it back. Its length, or 0
// when v is not infinite.
static inline size_t qx_infinite_instant_text(char *dst, double v) {
    if (v == R_PosInf) {
        memcpy(dst, "Inf", 3);
        return 3;
    }
    if (v == R_NegInf) {
        memcpy(dst, "-Inf", 4);
        return 4;
    }
    return 0;
}

// The text of instant `seconds` (since the epoch) into dst (at least
// QX_DATETIME_EXACT_MAX_LEN bytes): the one rule for every writer of
// date-times (qx_format_datetime() and the CSV writer). For a negative
// `digits` the exact text (the shortest fraction that reads back to the same
// double), else `digits` fraction digits rounded half up.
//  1. `tz` null: UTC, ending "Z" with `with_offset`, else the bare time.
//  2. Otherwise the zone's wall time, with `with_offset` its exact offset:
//     "+hh:mm", or "+hh:mm:ss" when it has seconds, and "+00:00" for zero
//     ("Z" is left to UTC itself).
//  3. Infinities are "Inf" and "-Inf".
// Returns the length, or 0 when the instant is NaN, beyond
// QX_UNIX_SECONDS_MAX or, in a zone, outside the database's years.
static inline size_t qx_format_instant(char *dst, qx_tz *tz, double seconds, int digits, bool with_offset) {
    if (const size_t len = qx_infinite_instant_text(dst, seconds)) return len;
    qx_datetime local;
    qx_unix_fraction frac;
    if (!qx_instant_record(tz, seconds, digits, with_offset, &local, &frac)) return 0;
    const int style = tz ? QX_ZONE_TEXT_SECONDS | QX_ZONE_TEXT_NUMERIC : 0;
    if (digits < 0) return qx_format_datetime_fraction(dst, QX_DATETIME_EXACT_MAX_LEN, &local, &frac, style);
    return qx_format_datetime_styled(dst, QX_DATETIME_EXACT_MAX_LEN, &local, digits, style);
}

// ---- parsed records as instants ------------------------------------------

// Why an element gave no value.
enum qx_tz_parse_status {
    QX_TZ_PARSED = 0,
    QX_TZ_UNREADABLE = 1,  // not a date-time (in the format)
    QX_TZ_NONEXISTENT = 2, // a wall time the zone skips, under nonexistent = "NA" or "error"
    QX_TZ_AMBIGUOUS = 3,   // a wall time the zone repeats, under ambiguous = "NA" or "error"
    QX_TZ_OUT_OF_RANGE = 4 // outside the years the database covers, or the instants the formatters write
};

// A parsed record as an instant: a record with an offset is exact as
// written; one without is wall time in `tz`, resolved by the two policies (a
// date alone is local midnight), or UTC when `tz` is null. The fraction's
// digits are added to the whole seconds with one rounding (a wall time
// rolled to a gap's edge is that edge's whole second). Writes *value on
// QX_TZ_PARSED only.
static inline qx_tz_parse_status qx_instant_in_zone(qx_tz *tz, const qx_datetime *dt, qx_fraction_digits frac,
                                                    qx_tz_nonexistent gap, qx_tz_ambiguous overlap, double *value) {
    int64_t s = qx_unix_seconds(dt);
    if (!dt->has_offset && tz) {
        switch (qx_tz_local_to_utc(tz, s, gap, overlap, &s)) {
        case QX_TZ_LOCAL_OK:
            break;
        case QX_TZ_LOCAL_ROLLED:
            *value = (double)s;
            return QX_TZ_PARSED;
        case QX_TZ_LOCAL_GAP:
            return QX_TZ_NONEXISTENT;
        case QX_TZ_LOCAL_OVERLAP:
            return QX_TZ_AMBIGUOUS;
        default:
            return QX_TZ_OUT_OF_RANGE;
        }
    }
    const double seconds = qx_seconds_with_fraction(s, frac);
    if (!qx_unix_seconds_in_range(seconds)) return QX_TZ_OUT_OF_RANGE;
    *value = seconds;
    return QX_TZ_PARSED;
}

#endif

// Proleptic Gregorian day arithmetic, ISO-8601 week dates, the ISO-8601
// date-time parser and formatter, and the conversions between a date-time
// record and seconds since 1970-01-01T00:00:00Z. Depends on core/bytes.h,
// core/digits.h and core/status.h.
#ifndef QX_CORE_DATETIME_H
#define QX_CORE_DATETIME_H

#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "bytes.h"
#include "digits.h"
#include "status.h"

// ==== calendar ==============================================================
//
// A day count is a signed 32-bit number of days since 1970-01-01 (day 0, a
// Thursday). Every 32-bit day count is a date from -5877641-06-23 to
// 5881580-07-11, and every conversion below is exact over that range.
//
// The conversions work in "computational years" that begin on 1 March, so
// that the leap day is the last day of the year, and shift years and days by
// a whole number of 400-year cycles so that every intermediate is
// non-negative and unsigned division is floor division.

struct qx_civil {
    int32_t year;   // astronomical: year 0 exists, year -1 precedes it
    uint32_t month; // 1..12
    uint32_t day;   // 1..31
};

struct qx_iso_date {
    int32_t year;     // ISO week-numbering year
    uint32_t week;    // 1..53
    uint32_t weekday; // 1 = Monday .. 7 = Sunday
};

// 14704 cycles of 400 years: the shift that makes every supported year
// positive. The day shift is that many cycles of 146097 days plus the 719468
// days from 0000-03-01 to 1970-01-01.
static constexpr int64_t QX_ERA_YEARS = 5881600;
static constexpr int64_t QX_ERA_DAYS = 2148929756;
// Day 0 is a Thursday (weekday index 3) and QX_WEEK_SHIFT is 3 mod 7, so
// (n + QX_WEEK_SHIFT) mod 7 is the weekday index, 0 on Mondays.
static constexpr int64_t QX_WEEK_SHIFT = 2148929758;

// True when `year` is a leap year. The remainders truncate toward zero, which
// keeps the rule right for negative years (-4 and -400 leap, -100 not).
static inline bool qx_is_leap_year(int32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Length of `month` of `year`: 28..31, or 0 for a month outside 1..12.
static inline uint32_t qx_days_in_month(int32_t year, uint32_t month) {
    if (month < 1 || month > 12) return 0;
    if (month == 2) return qx_is_leap_year(year) ? 29 : 28;
    // Months 4, 6, 9, 11 have 30 days; the bit pattern holds them.
    return (0x0A50u >> month) & 1 ? 30 : 31;
}

// Day count of a civil date, not reduced: the exact 64-bit value for every
// year of the supported range, even where it lies outside 32 bits (1 January
// of the first year does). Nothing is validated: day and month count on
// linearly (month 0 is December of the year before, 13 and 14 are January and
// February of the next). Years below -5881600 wrap in unsigned arithmetic and
// give a meaningless but well-defined value.
static inline int64_t qx_days_from_civil64(int32_t year, uint32_t month, uint32_t day) {
    const uint64_t j = month <= 2;
    const uint64_t y = (uint64_t)((int64_t)year + QX_ERA_YEARS) - j;
    const uint64_t m = (uint64_t)month + 12 * j; // 3..14 for months 1..12
    const uint64_t year_part = 1461 * y / 4 - y / 100 + y / 400;
    const uint64_t month_part = (979 * m - 2919) / 32;
    return (int64_t)(year_part + month_part + (uint64_t)day - 1 - (uint64_t)QX_ERA_DAYS);
}

// Day count of a civil date, exact in 64 bits for every 32-bit year (the
// seven-digit years of the expanded form included, whose days lie outside 32
// bits). qx_days_from_civil64 is exact above -5881600; below, where it would
// wrap, the year is moved by whole 400-year cycles of 146097 days (the
// Gregorian calendar repeats) into 0..399 and the cycles are added back. Month and day as for
// qx_days_from_civil64.
static inline int64_t qx_days_from_civil_wide(int32_t year, uint32_t month, uint32_t day) {
    if (year > -QX_ERA_YEARS) return qx_days_from_civil64(year, month, day);
    const int64_t cycles = ((int64_t)year - (((int64_t)year % 400) + 400) % 400) / 400;
    const int32_t in_cycle = (int32_t)((int64_t)year - cycles * 400);
    return qx_days_from_civil64(in_cycle, month, day) + cycles * 146097;
}

// Day count of a civil date, reduced to 32 bits. Callers validate month and
// day first (see qx_days_from_civil64 for what unvalidated input gives).
static inline int32_t qx_days_from_civil(int32_t year, uint32_t month, uint32_t day) {
    return (int32_t)(uint32_t)(uint64_t)qx_days_from_civil64(year, month, day);
}

// Civil date of a 64-bit day count. Exact whenever n + QX_ERA_DAYS is
// non-negative and the year fits 32 bits: every 32-bit day count and the few
// days just outside that range which the ISO week computations reach.
static inline qx_civil qx_civil_from_days64(int64_t n) {
    // Unsigned throughout: a count far outside the range wraps instead of
    // overflowing (its date is then meaningless, as documented above).
    const uint64_t shifted = (uint64_t)n + (uint64_t)QX_ERA_DAYS;
    const uint64_t n1 = 4 * shifted + 3;
    const uint64_t century = n1 / 146097;
    const uint64_t n2 = (n1 % 146097) | 3;
    const uint64_t p2 = 2939745 * n2;
    const uint64_t year_of_century = p2 >> 32;
    const uint32_t day_of_year = (uint32_t)p2 / 11758980; // 0 = 1 March
    const uint32_t n3 = 2141 * day_of_year + 197913;
    const uint32_t month = n3 >> 16;           // 3..14
    const uint32_t day = (n3 & 0xFFFF) / 2141; // 0-based
    const uint32_t j = day_of_year >= 306;     // January or February
    const uint64_t year = 100 * century + year_of_century + j - (uint64_t)QX_ERA_YEARS;
    return {(int32_t)(uint32_t)year, month - 12 * j, day + 1};
}

// Civil date of a day count.
static inline qx_civil qx_civil_from_days(int32_t n) { return qx_civil_from_days64(n); }

// Weekday index of a 64-bit day count: 0 = Monday .. 6 = Sunday; equal to
// (n + QX_WEEK_SHIFT) mod 7, computed without the sum so that no int64 value
// can overflow (n % 7 lies in -6..6).
static inline uint32_t qx_weekday_index64(int64_t n) { return (uint32_t)((n % 7 + 7 + QX_WEEK_SHIFT % 7) % 7); }

// ISO week date of a day count. The Thursday of n's week decides the ISO
// year; that Thursday and 1 January of the ISO year are carried in 64 bits,
// because near either end of the range they lie outside 32 bits.
static inline qx_iso_date qx_iso_week(int32_t n) {
    const uint32_t w = qx_weekday_index64(n);
    const int64_t thursday = (int64_t)n - w + 3;
    const int32_t year = qx_civil_from_days64(thursday).year;
    const int64_t jan1 = qx_days_from_civil64(year, 1, 1);
    return {year, (uint32_t)((thursday - jan1) / 7 + 1), w + 1};
}

// Day count of an ISO week date, reduced to 32 bits. Week and weekday are not
// validated: they count on linearly from the Monday of week 1 (which is the
// Monday on or before 4 January), wrapping in unsigned arithmetic.
static inline int32_t qx_days_from_iso_week(int32_t year, int64_t week, int64_t weekday) {
    const int64_t jan4 = qx_days_from_civil64(year, 1, 4);
    const uint64_t monday = (uint64_t)jan4 - qx_weekday_index64(jan4);
    const uint64_t n = monday + 7 * ((uint64_t)week - 1) + ((uint64_t)weekday - 1);
    return (int32_t)(uint32_t)n;
}

// Number of ISO weeks in an ISO year: 53 when 1 January is a Thursday, or a
// Wednesday of a leap year; 52 otherwise.
static inline uint32_t qx_iso_weeks_in_year(int32_t year) {
    const uint32_t j = qx_weekday_index64(qx_days_from_civil64(year, 1, 1));
    return (j == 3 || (j == 2 && qx_is_leap_year(year))) ? 53 : 52;
}

// ==== parser ================================================================

// A broken-down ISO-8601 date-time. The parser sets every field; fields the
// text does not give are 0 (a date alone has both flags false).
struct qx_datetime {
    int32_t year;        // -9999999..9999999 from the parser
    uint8_t month;       // 1..12
    uint8_t day;         // 1..31, within the month
    uint8_t hour;        // 0..23
    uint8_t minute;      // 0..59
    uint8_t second;      // 0..60 (60 is a leap second, kept as is)
    uint32_t nanosecond; // 0..999999999
    int32_t offset;      // seconds east of UTC
    bool has_time;
    bool has_offset;
};

// Parse flags: accept the expanded year form, a sign and six digits; with
// QX_DATE_EXPANDED7 as well, a sign and six or seven digits (the formatter
// writes seven beyond 999999). QX_DATE_OFFSET_SECONDS lets a numeric offset
// carry seconds, "+hh:mm:ss" or "+hhmmss": the local mean time a zone kept
// before its first standard offset (Amsterdam's +00:19:32) is not a whole
// number of minutes, and its wall time is exact only with them.
static constexpr int QX_DATE_EXPANDED = 1;
static constexpr int QX_DATE_EXPANDED7 = 2;
static constexpr int QX_DATE_OFFSET_SECONDS = 4;

static inline uint32_t qx_pair_value(const char *p) { return (uint32_t)(p[0] - '0') * 10 + (uint32_t)(p[1] - '0'); }

// Fallback for text that is not the expected shape: walk `tmpl` ("d" is any
// digit, other bytes stand for themselves) over the input from q. Running out
// of input first means a proper prefix (incomplete, ptr = end); a byte that
// does not match means malformed text (invalid, ptr = begin). Callers use it
// only where the template cannot match in full; should it do so, the text is
// called invalid.
static inline qx_parse_result qx_template_fail(const char *begin, const char *q, const char *end, const char *tmpl) {
    for (; *tmpl; tmpl++, q++) {
        if (q == end) return {end, QX_ERR_INCOMPLETE};
        const bool ok = *tmpl == 'd' ? qx_is_digit(*q) : *q == *tmpl;
        if (!ok) return {begin, QX_ERR_INVALID};
    }
    return {begin, QX_ERR_INVALID};
}

// Tests the 8 bytes at p against "dddd-dd-" in one word and, on a match,
// stores the word with '0' removed from every byte. Reads exactly p[0..7].
static inline bool qx_date_word(const char *p, uint64_t *word) {
    uint64_t x = qx_load_le64(p);
    x ^= 0x2D30302D30303030ull; // "0000-00-" little-endian
    // A digit lane now holds 0..9: adding 6 leaves bit 4 clear and the high
    // nibble is 0. A dash lane holds 0: its mask is the whole byte.
    const uint64_t bad = ((x + 0x0006060006060606ull) & 0x0010100010101010ull) | (x & 0xfff0f0fff0f0f0f0ull);
    *word = x;
    return bad == 0;
}

// Checks month and day of a parsed date and fills `out` on success.
static inline qx_parse_result qx_finish_date(const char *begin, const char *end_of_date, int32_t year, uint32_t month,
                                             uint32_t day, qx_datetime *out) {
    if (day == 0 || day > qx_days_in_month(year, month)) return {begin, QX_ERR_INVALID};
    *out = qx_datetime{year, (uint8_t)month, (uint8_t)day, 0, 0, 0, 0, 0, false, false};
    return {end_of_date, QX_OK};
}

// Parses a calendar date at the start of [begin, end): "YYYY-MM-DD", or with
// QX_DATE_EXPANDED also "+YYYYYY-MM-DD" / "-YYYYYY-MM-DD", and with
// QX_DATE_EXPANDED7 added "+YYYYYYY-MM-DD" / "-YYYYYYY-MM-DD" ("-000000" and
// "-0000000" are not years; "+000000" is year 0). Trailing bytes are left
// alone.
// Returns QX_OK with ptr past the date and `out` filled (time fields and
// flags 0); QX_ERR_INCOMPLETE with ptr = end when the input is a proper prefix
// of a date; QX_ERR_INVALID with ptr = begin for anything else, including a
// month or day out of range. `out` is untouched on error. Reads no byte
// outside the range.
[[nodiscard]] static inline qx_parse_result qx_parse_date(const char *begin, const char *end, qx_datetime *out,
                                                          int flags) {
    const size_t avail = (size_t)(end - begin);
    if (avail == 0) return {begin, QX_ERR_INVALID};
    uint64_t x;
    if (avail >= 10 && qx_date_word(begin, &x) && qx_is_digit(begin[8]) && qx_is_digit(begin[9])) {
        // Lane k of v is 10 * digit k + digit k + 1: lanes 0 and 2 are the
        // year's halves, lane 5 the month. No lane exceeds 99, so no carries.
        const uint64_t v = x * 10 + (x >> 8);
        const uint32_t year = (uint32_t)(v & 0xFF) * 100 + (uint32_t)((v >> 16) & 0xFF);
        const uint32_t month = (uint32_t)((v >> 40) & 0xFF);
        return qx_finish_date(begin, begin + 10, (int32_t)year, month, qx_pair_value(begin + 8), out);
    }
    if ((flags & QX_DATE_EXPANDED) && (begin[0] == '+' || begin[0] == '-')) {
        if (avail >= 13 && qx_is_digit(begin[1]) && qx_is_digit(begin[2]) && qx_date_word(begin + 3, &x) &&
            qx_is_digit(begin[11]) && qx_is_digit(begin[12])) {
            const uint64_t v = x * 10 + (x >> 8);
            const uint32_t low = (uint32_t)(v & 0xFF) * 100 + (uint32_t)((v >> 16) & 0xFF);
            const uint32_t magnitude = qx_pair_value(begin + 1) * 10000 + low;
            const uint32_t month = (uint32_t)((v >> 40) & 0xFF);
            if (begin[0] == '-' && magnitude == 0) return {begin, QX_ERR_INVALID};
            const int32_t year = begin[0] == '-' ? -(int32_t)magnitude : (int32_t)magnitude;
            return qx_finish_date(begin, begin + 13, year, month, qx_pair_value(begin + 11), out);
        }
        if ((flags & QX_DATE_EXPANDED7) && avail >= 14 && qx_is_digit(begin[1]) && qx_is_digit(begin[2]) &&
            qx_is_digit(begin[3]) && qx_date_word(begin + 4, &x) && qx_is_digit(begin[12]) && qx_is_digit(begin[13])) {
            const uint64_t v = x * 10 + (x >> 8);
            const uint32_t low = (uint32_t)(v & 0xFF) * 100 + (uint32_t)((v >> 16) & 0xFF);
            const uint32_t magnitude = ((uint32_t)(begin[1] - '0') * 100 + qx_pair_value(begin + 2)) * 10000 + low;
            const uint32_t month = (uint32_t)((v >> 40) & 0xFF);
            if (begin[0] == '-' && magnitude == 0) return {begin, QX_ERR_INVALID};
            const int32_t year = begin[0] == '-' ? -(int32_t)magnitude : (int32_t)magnitude;
            return qx_finish_date(begin, begin + 14, year, month, qx_pair_value(begin + 12), out);
        }
        // A seventh digit where the six-digit form has its dash: the longer
        // template says how far the text got.
        if ((flags & QX_DATE_EXPANDED7) && avail >= 8 && qx_is_digit(begin[7]))
            return qx_template_fail(begin, begin + 1, end, "ddddddd-dd-dd");
        return qx_template_fail(begin, begin + 1, end, "dddddd-dd-dd");
    }
    return qx_template_fail(begin, begin, end, "dddd-dd-dd");
}

// The zone designator at q of a parsed date-time `dt`: "Z"/"z", a numeric
// offset (+hh, +hhmm, +hh:mm, or with "-"; with QX_DATE_OFFSET_SECONDS in
// `flags` also +hhmmss and +hh:mm:ss), or nothing. Fills `out` on success.
static inline qx_parse_result qx_parse_zone(const char *begin, const char *q, const char *end, qx_datetime dt,
                                            qx_datetime *out, int flags) {
    const char c = *q;
    if (c == 'Z' || c == 'z') {
        dt.has_offset = true;
        dt.offset = 0;
        *out = dt;
        return {q + 1, QX_OK};
    }
    if (c != '+' && c != '-') {
        *out = dt;
        return {q, QX_OK};
    }
    if (end - q < 3 || !qx_is_digit(q[1]) || !qx_is_digit(q[2])) return qx_template_fail(begin, q + 1, end, "dd");
    const uint32_t hours = qx_pair_value(q + 1);
    uint32_t minutes = 0, seconds = 0;
    const char *r = q + 3;
    if (r < end) {
        // The seconds, when allowed, follow the minutes in the minutes' form.
        bool extended = false, basic = false;
        if (*r == ':') {
            if (end - r < 3 || !qx_is_digit(r[1]) || !qx_is_digit(r[2])) return qx_template_fail(begin, r, end, ":dd");
            minutes = qx_pair_value(r + 1);
            r += 3;
            extended = true;
        } else if (qx_is_digit(*r)) {
            if (end - r < 2 || !qx_is_digit(r[1])) return qx_template_fail(begin, r, end, "dd");
            minutes = qx_pair_value(r);
            r += 2;
            basic = true;
        }
        if ((flags & QX_DATE_OFFSET_SECONDS) && r < end) {
            if (extended && *r == ':') {
                if (end - r < 3 || !qx_is_digit(r[1]) || !qx_is_digit(r[2]))
                    return qx_template_fail(begin, r, end, ":dd");
                seconds = qx_pair_value(r + 1);
                r += 3;
            } else if (basic && qx_is_digit(*r)) {
                if (end - r < 2 || !qx_is_digit(r[1])) return qx_template_fail(begin, r, end, "dd");
                seconds = qx_pair_value(r);
                r += 2;
            }
        }
    }
    if (hours > 23 || minutes > 59 || seconds > 59) return {begin, QX_ERR_INVALID};
    const int32_t magnitude = (int32_t)(hours * 3600 + minutes * 60 + seconds);
    dt.has_offset = true;
    dt.offset = c == '-' ? -magnitude : magnitude;
    *out = dt;
    return {r, QX_OK};
}

// The digits of a fraction of a second as written in the text, after its
// point: [begin, end), an empty range (both null, or equal) when the text
// has no fraction.
struct qx_fraction_digits {
    const char *begin;
    const char *end;
};

// The time of day at q (a digit, checked by the caller), then the zone. On
// success, `fraction` (when not null) receives the span of the fraction
// digits.
static inline qx_parse_result qx_parse_time(const char *begin, const char *q, const char *end, qx_datetime dt,
                                            qx_datetime *out, qx_fraction_digits *fraction, int flags) {
    const char *frac_first = nullptr, *frac_last = nullptr;
    if (end - q < 5 || !qx_is_digit(q[0]) || !qx_is_digit(q[1]) || q[2] != ':' || !qx_is_digit(q[3]) ||
        !qx_is_digit(q[4]))
        return qx_template_fail(begin, q, end, "dd:dd");
    const uint32_t hour = qx_pair_value(q);
    const uint32_t minute = qx_pair_value(q + 3);
    uint32_t second = 0, nanosecond = 0;
    q += 5;
    if (q < end && *q == ':') {
        if (end - q < 3 || !qx_is_digit(q[1]) || !qx_is_digit(q[2])) return qx_template_fail(begin, q, end, ":dd");
        second = qx_pair_value(q + 1);
        q += 3;
        if (q < end && *q == '.') {
            q++;
            if (q == end) return {end, QX_ERR_INCOMPLETE};
            if (!qx_is_digit(*q)) return {begin, QX_ERR_INVALID};
            // The first nine digits are the nanoseconds; later ones are
            // consumed and dropped (truncation, never rounding).
            int taken = 0;
            frac_first = q;
            for (; q < end && qx_is_digit(*q); q++) {
                if (taken < 9) {
                    nanosecond = nanosecond * 10 + (uint32_t)(*q - '0');
                    taken++;
                }
            }
            for (; taken < 9; taken++) nanosecond *= 10;
            frac_last = q;
        }
    }
    // Ranges are checked only once the syntax is read, so a short text is
    // incomplete before it is out of range.
    if (hour > 23 || minute > 59 || second > 60) return {begin, QX_ERR_INVALID};
    dt.hour = (uint8_t)hour;
    dt.minute = (uint8_t)minute;
    dt.second = (uint8_t)second;
    dt.nanosecond = nanosecond;
    dt.has_time = true;
    const qx_parse_result r = q == end ? qx_parse_result{q, QX_OK} : qx_parse_zone(begin, q, end, dt, out, flags);
    if (r.status != QX_OK) return r;
    if (q == end) *out = dt;
    if (fraction) *fraction = {frac_first, frac_last};
    return r;
}

// qx_parse_datetime that also reports, on success and when `fraction` is not
// null, where the fraction digits stand (all of them, not only the nine the
// record keeps), for callers that read the fraction exactly.
[[nodiscard]] static inline qx_parse_result qx_parse_datetime_fraction(const char *begin, const char *end,
                                                                       qx_datetime *out, int flags,
                                                                       qx_fraction_digits *fraction) {
    qx_datetime dt;
    qx_parse_result r = qx_parse_date(begin, end, &dt, flags);
    if (r.status != QX_OK) return r;
    const char *p = r.ptr;
    if (fraction) *fraction = {nullptr, nullptr};
    if (p == end) {
        *out = dt;
        return r;
    }
    if (*p == 'T' || *p == 't') {
        if (p + 1 == end) return {end, QX_ERR_INCOMPLETE};
        if (!qx_is_digit(p[1])) return {begin, QX_ERR_INVALID};
        return qx_parse_time(begin, p + 1, end, dt, out, fraction, flags);
    }
    if (*p == ' ' && p + 1 < end && qx_is_digit(p[1]))
        return qx_parse_time(begin, p + 1, end, dt, out, fraction, flags);
    *out = dt;
    return {p, QX_OK};
}

// Parses an ISO-8601 date-time at the start of [begin, end): a date (as
// qx_parse_date, same flags), then optionally "T"/"t" or a space, a time
// "hh:mm", "hh:mm:ss" or "hh:mm:ss.fff..." (any number of fraction digits,
// truncated to nanoseconds), then optionally "Z"/"z" or an offset "+hh",
// "+hhmm", "+hh:mm" (or "-"). A space not followed by a digit ends the text
// before the space; any other unexpected byte ends it where it stands.
// Returns QX_OK with ptr past the consumed text and `out` filled (unset
// fields 0); QX_ERR_INCOMPLETE with ptr = end for a proper prefix of a
// date-time; QX_ERR_INVALID with ptr = begin for malformed text or any field
// out of range (hour > 23, minute > 59, second > 60, offset hours > 23 or
// minutes > 59). `out` is untouched on error. Reads no byte outside the range.
[[nodiscard]] static inline qx_parse_result qx_parse_datetime(const char *begin, const char *end, qx_datetime *out,
                                                              int flags) {
    return qx_parse_datetime_fraction(begin, end, out, flags, nullptr);
}

// ==== formatter =============================================================

// Longest text of qx_format_date: a sign, seven year digits, "-MM-DD".
static constexpr size_t QX_DATE_MAX_LEN = 14;
// Longest text of qx_format_datetime: a sign and ten year digits, "-MM-DD",
// "Thh:mm:ss", a point and nine digits, and "+hh:mm".
static constexpr size_t QX_DATETIME_MAX_LEN = 42;

// Length of the date text of `year`: 10 for years 0..9999, else a sign and
// at least six digits.
static inline size_t qx_date_text_len(int32_t year) {
    if (year >= 0 && year <= 9999) return 10;
    const uint32_t magnitude = year < 0 ? 0u - (uint32_t)year : (uint32_t)year;
    const uint32_t width = qx_decimal_digits(magnitude);
    return 1 + (width < 6 ? 6 : width) + 6;
}

// Writes the date text of (year, month, day) into dst, which holds
// qx_date_text_len(year) bytes. Month and day are written modulo 100.
static inline void qx_write_date_text(char *dst, int32_t year, uint32_t month, uint32_t day) {
    char *p = dst;
    if (year >= 0 && year <= 9999) {
        qx_put_digits(p + 4, (uint32_t)year, 4);
        p += 4;
    } else {
        const uint32_t magnitude = year < 0 ? 0u - (uint32_t)year : (uint32_t)year;
        uint32_t width = qx_decimal_digits(magnitude);
        if (width < 6) width = 6;
        *p++ = year < 0 ? '-' : '+';
        qx_put_digits(p + width, magnitude, width);
        p += width;
    }
    p[0] = '-';
    qx_put_digits(p + 3, month, 2);
    p[3] = '-';
    qx_put_digits(p + 6, day, 2);
}

// Writes the ISO-8601 date of day count `days` into dst when it fits.
// Returns the text's length L (10..14). When cap < L nothing is written;
// otherwise exactly L bytes are. No terminator is written.
[[nodiscard]] static inline size_t qx_format_date(char *dst, size_t cap, int32_t days) {
    const qx_civil c = qx_civil_from_days(days);
    const size_t len = qx_date_text_len(c.year);
    if (cap < len) return len;
    qx_write_date_text(dst, c.year, c.month, c.day);
    return len;
}

// Fraction width for nanoseconds f (0..999999999): 0, 3, 6 or 9 digits, the
// shortest that shows f exactly.
static inline uint32_t qx_fraction_width(uint32_t f) {
    if (f == 0) return 0;
    if (f % 1000000 == 0) return 3;
    if (f % 1000 == 0) return 6;
    return 9;
}

// How a record's offset is written beyond the formatter's own rule ("Z"
// for offsets of less than a minute, else "+hh:mm" with the offset's seconds
// dropped): with QX_ZONE_TEXT_SECONDS an offset with seconds is written
// "+hh:mm:ss" (only 0 is "Z"), so that the text names the zone's own wall
// time; with QX_ZONE_TEXT_NUMERIC a zero offset is "+00:00", never "Z"
// ("Z" says UTC itself, not a zone at offset zero).
static constexpr int QX_ZONE_TEXT_SECONDS = 1;
static constexpr int QX_ZONE_TEXT_NUMERIC = 2;

// The zone text of `offset` under `style` (above): its length (1, 6 or 9)
// and, when dst is not null, the text written at dst.
static inline size_t qx_write_zone_text(char *dst, int32_t offset, int style) {
    const int64_t o = offset;
    const uint64_t magnitude = (uint64_t)(o < 0 ? -o : o);
    const bool seconds = (style & QX_ZONE_TEXT_SECONDS) && magnitude % 60 != 0;
    const bool numeric = seconds || magnitude >= 60 || (style & QX_ZONE_TEXT_NUMERIC);
    if (!numeric) {
        if (dst) *dst = 'Z';
        return 1;
    }
    const size_t len = seconds ? 9 : 6;
    if (!dst) return len;
    const uint64_t minutes = magnitude / 60;
    dst[0] = o < 0 && (seconds || minutes != 0) ? '-' : '+';
    qx_put_digits(dst + 3, minutes / 60, 2);
    dst[3] = ':';
    qx_put_digits(dst + 6, minutes % 60, 2);
    if (seconds) {
        dst[6] = ':';
        qx_put_digits(dst + 9, magnitude % 60, 2);
    }
    return len;
}

// qx_format_datetime with a chosen fraction and zone style: `digits` 0..9
// writes exactly that many fraction digits (the leading digits of nanosecond
// mod 10^9; none, and no point, for 0); a negative `digits` writes the
// shortest exact fraction of 0, 3, 6 or 9 digits; digits above 9 count as 9.
// The offset is written under `style` (QX_ZONE_TEXT_*; 0 is the formatter's
// own rule), which adds at most 3 bytes to QX_DATETIME_MAX_LEN. Length and
// capacity rules as for qx_format_datetime.
[[nodiscard]] static inline size_t qx_format_datetime_styled(char *dst, size_t cap, const qx_datetime *dt, int digits,
                                                             int style) {
    const size_t date_len = qx_date_text_len(dt->year);
    size_t len = date_len;
    uint32_t frac = 0, frac_width = 0;
    size_t zone_len = 0;
    if (dt->has_time) {
        frac = dt->nanosecond % 1000000000u;
        frac_width = digits < 0 ? qx_fraction_width(frac) : digits > 9 ? 9 : (uint32_t)digits;
        len += 9 + (frac_width ? 1 + frac_width : 0);
        if (dt->has_offset) {
            zone_len = qx_write_zone_text(nullptr, dt->offset, style);
            len += zone_len;
        }
    }
    if (cap < len) return len;

    qx_write_date_text(dst, dt->year, dt->month, dt->day);
    if (!dt->has_time) return len;
    char *p = dst + date_len;
    p[0] = 'T';
    qx_put_digits(p + 3, dt->hour, 2);
    p[3] = ':';
    qx_put_digits(p + 6, dt->minute, 2);
    p[6] = ':';
    qx_put_digits(p + 9, dt->second, 2);
    p += 9;
    if (frac_width) {
        *p++ = '.';
        qx_put_digits(p + frac_width, frac / QX_POW10_U64[9 - frac_width], frac_width);
        p += frac_width;
    }
    if (zone_len) (void)qx_write_zone_text(p, dt->offset, style);
    return len;
}

// qx_format_datetime with a chosen fraction (as qx_format_datetime_styled
// writes it) and the formatter's own zone rule.
[[nodiscard]] static inline size_t qx_format_datetime_digits(char *dst, size_t cap, const qx_datetime *dt, int digits) {
    return qx_format_datetime_styled(dst, cap, dt, digits, 0);
}

// Writes the ISO-8601 text of `dt` into dst when it fits: the date; with
// has_time, "Thh:mm:ss" and the shortest exact fraction (none, 3, 6 or 9
// digits of nanosecond mod 10^9); with has_time and has_offset, "Z" for
// offsets of less than a minute, else "+hh:mm"/"-hh:mm" (seconds of the
// offset dropped). Nothing is validated: two-digit fields, and the offset's
// hours, are written modulo 100; years outside 0..9999 get a sign and at
// least six digits.
// Returns the text's length L (at most QX_DATETIME_MAX_LEN). When cap < L
// nothing is written; otherwise exactly L bytes are. No terminator is written.
[[nodiscard]] static inline size_t qx_format_datetime(char *dst, size_t cap, const qx_datetime *dt) {
    return qx_format_datetime_digits(dst, cap, dt, -1);
}

// ==== seconds since the epoch ================================================

// Largest magnitude of seconds that converts to a record: about 5.7 million
// years either side of 1970, which keeps every day count within 32 bits.
static constexpr double QX_UNIX_SECONDS_MAX = 180000000000000.0;

// Whether `seconds` since the epoch (finite) lie within QX_UNIX_SECONDS_MAX,
// the instants the formatters write: a reader that gave a value beyond them
// would give one that no text of this library can carry back.
[[nodiscard]] static inline bool qx_unix_seconds_in_range(double seconds) {
    return seconds >= -QX_UNIX_SECONDS_MAX && seconds <= QX_UNIX_SECONDS_MAX;
}

// Whether a day count is one of the 32-bit day counts, -5877641-06-23 ..
// 5881580-07-11, the dates every conversion supports. Expanded years reach
// beyond them; readers that give day counts refuse those dates.
[[nodiscard]] static inline bool qx_day_in_range(int64_t days) { return days >= INT32_MIN && days <= INT32_MAX; }

// Sets a record's date fields to a civil date.
static inline void qx_set_date(qx_datetime *dt, qx_civil c) {
    dt->year = c.year;
    dt->month = (uint8_t)c.month;
    dt->day = (uint8_t)c.day;
}

// Sets a record's hour, minute and second to a second of the day
// (0..86399).
static inline void qx_set_time_of_day(qx_datetime *dt, uint32_t second_of_day) {
    dt->hour = (uint8_t)(second_of_day / 3600);
    dt->minute = (uint8_t)(second_of_day / 60 % 60);
    dt->second = (uint8_t)(second_of_day % 60);
}

// The UTC record of `seconds` since 1970-01-01T00:00:00Z, its fraction
// rounded half up to `digits` decimals (0..9; above 9 counts as 9) or, for a
// negative `digits`, to microseconds. A fraction that rounds to a whole
// second carries into the seconds. The record has has_time and has_offset set
// and offset 0; `nanosecond` is the rounded fraction, so qx_format_datetime_digits
// with the same `digits` writes it exactly. Returns false, leaving *dt
// untouched, for NaN, infinities and magnitudes above QX_UNIX_SECONDS_MAX.
[[nodiscard]] static inline bool qx_datetime_from_unix(double seconds, int digits, qx_datetime *dt) {
    if (!(seconds >= -QX_UNIX_SECONDS_MAX && seconds <= QX_UNIX_SECONDS_MAX)) return false;
    if (digits > 9) digits = 9;
    const uint32_t scale = digits < 0 ? 1000000u : (uint32_t)QX_POW10_U64[digits];
    const double whole = floor(seconds);
    uint32_t fraction = (uint32_t)floor((seconds - whole) * scale + 0.5);
    int64_t s = (int64_t)whole;
    if (fraction >= scale) {
        s++;
        fraction -= scale;
    }
    int64_t days = s / 86400;
    if (days * 86400 > s) days--; // floor for negative seconds
    qx_set_date(dt, qx_civil_from_days((int32_t)days));
    qx_set_time_of_day(dt, (uint32_t)(s - days * 86400));
    dt->nanosecond = fraction * (uint32_t)(1000000000u / scale);
    dt->offset = 0;
    dt->has_time = true;
    dt->has_offset = true;
    return true;
}

// The day count of a double: floor(v) when v is finite and within
// -2147483648..2147483647 (tested before flooring, so 2147483647.5 is out);
// false, *days untouched, otherwise.
[[nodiscard]] static inline bool qx_days_from_double(double v, int32_t *days) {
    if (!(v >= -2147483648.0 && v <= 2147483647.0)) return false;
    *days = (int32_t)floor(v);
    return true;
}

// Whole seconds since 1970-01-01T00:00:00Z of a parsed record: its day count
// times 86400 plus its time of day, less the offset when it has one. A leap
// second 60 counts as an ordinary second, so it equals the first second of
// the next minute; a date alone is midnight UTC.
[[nodiscard]] static inline int64_t qx_unix_seconds(const qx_datetime *dt) {
    int64_t s =
        qx_days_from_civil_wide(dt->year, dt->month, dt->day) * 86400 + dt->hour * 3600 + dt->minute * 60 + dt->second;
    if (dt->has_offset) s -= dt->offset;
    return s;
}

// Seconds since the epoch of a parsed record as a double: the whole seconds
// of qx_unix_seconds plus the nanoseconds as a fraction (the quotient rounded
// to double, then the sum).
[[nodiscard]] static inline double qx_unix_time(const qx_datetime *dt) {
    return (double)qx_unix_seconds(dt) + dt->nanosecond / 1e9;
}

#endif

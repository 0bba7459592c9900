// Times of day as text: the reader of "h:mm", "hh:mm:ss" and
// "hh:mm:ss.fff", the matcher of a time-of-day format compiled by
// datetime_format.h, and the writer of a count of seconds as
// "hh:mm:ss.fff". A time of day is a count of seconds since midnight held in
// a double; its fraction is read with the whole seconds as one correctly
// rounded decimal, and written as the shortest text that reads back to the
// same double, exactly as instants are. Depends on core/datetime_format.h
// and core/datetime_exact.h.
#ifndef QX_CORE_TIME_OF_DAY_H
#define QX_CORE_TIME_OF_DAY_H

#include <stddef.h>
#include <stdint.h>

#include "datetime_exact.h"
#include "datetime_format.h"

// Seconds in a day: the value of the end of the day, "24:00:00".
static constexpr uint32_t QX_DAY_SECONDS = 86400;

// ==== reading ===================================================================

// Matches the whole of [s, end) as a time of day:
//   hours, one or two digits, 0..23; ":"; minutes, two digits, 00..59;
//   optionally ":" and seconds, two digits, 00..59, then optionally "." and
//   one or more digits of a fraction (any number of them).
// "24:00" and "24:00:00", with a fraction of zeros only, are the end of the
// day (ISO 8601's midnight at the close of a day), 86400 seconds.
// No sign, no white space, no zone, no leap second, no AM/PM (a format with
// %p reads those: qx_match_time_format).
// Returns QX_OK with *seconds (the whole seconds since midnight) and *frac
// (the fraction's digits as written, empty for none) set; QX_ERR_INVALID
// otherwise, both untouched. Reads no byte outside the range.
[[nodiscard]] static inline qx_status qx_match_time_of_day(const char *s, const char *end, uint32_t *seconds,
                                                           qx_fraction_digits *frac) {
    const char *p = s;
    uint32_t hour, minute, second = 0;
    if (!qx_take_number(&p, end, 2, &hour)) return QX_ERR_INVALID;
    if (p == end || *p != ':') return QX_ERR_INVALID;
    p++;
    if (!qx_take_fixed(&p, end, 2, &minute)) return QX_ERR_INVALID;
    qx_fraction_digits digits = {nullptr, nullptr};
    if (p != end) {
        if (*p != ':') return QX_ERR_INVALID;
        p++;
        if (!qx_take_fixed(&p, end, 2, &second)) return QX_ERR_INVALID;
        if (p != end) {
            // Only "." reads a fraction here: a comma is a delimiter in the
            // tables these come from.
            uint32_t nanosecond;
            if (*p != '.' || !qx_take_fraction(&p, end, &nanosecond, &digits) || p != end) return QX_ERR_INVALID;
        }
    }
    if (hour == 24) {
        if (minute != 0 || second != 0) return QX_ERR_INVALID;
        for (const char *q = digits.begin; q != digits.end; q++)
            if (*q != '0') return QX_ERR_INVALID;
        digits = {nullptr, nullptr};
    } else if (hour > 23 || minute > 59 || second > 59) {
        return QX_ERR_INVALID;
    }
    *seconds = hour * 3600 + minute * 60 + second;
    *frac = digits;
    return QX_OK;
}

// Whether a compiled format reads a time of day alone: it has a time field
// and no date field and no zone (a time of day is not an instant).
static inline bool qx_is_time_format(const qx_compiled_format *format) {
    return format->has_time && !format->has_year && !format->has_month_day && !format->has_yday && !format->has_offset;
}

// Matches the whole of [s, end) against a time-of-day format (see
// qx_is_time_format) with the directives of qx_match_compiled_format: %H,
// %I with %p (12 AM is hour 0, 12 PM hour 12), %M, %S and %OS (a fraction
// after "." or ","), literal bytes and white space. Fields the format does
// not read are 0. A leap second (60) is refused: a time of day has none.
// Returns QX_OK with *seconds and *frac set as qx_match_time_of_day sets
// them; QX_ERR_INVALID otherwise (a format that is not a time-of-day
// format included), both untouched. Reads no byte outside either range.
[[nodiscard]] static inline qx_status qx_match_time_format(const qx_compiled_format *format, const char *s,
                                                           const char *end, uint32_t *seconds,
                                                           qx_fraction_digits *frac) {
    if (!qx_is_time_format(format)) return QX_ERR_INVALID;
    uint32_t field[QX_FORMAT_FIELDS];
    memcpy(field, QX_FIELD_DEFAULTS, sizeof QX_FIELD_DEFAULTS);
    uint32_t nanosecond = 0;
    int32_t offset = 0;
    bool pm = false;
    qx_fraction_digits digits = {nullptr, nullptr};
    if (!qx_read_layout(&format->layout, s, end, field, &nanosecond, &digits) &&
        !qx_run_format_steps(format, s, end, field, &nanosecond, &offset, &pm, &digits))
        return QX_ERR_INVALID;
    uint32_t hour = field[QX_FIELD_HOUR];
    if (format->twelve_hour) hour = hour % 12 + (pm ? 12 : 0);
    if (field[QX_FIELD_SECOND] > 59) return QX_ERR_INVALID;
    *seconds = hour * 3600 + field[QX_FIELD_MINUTE] * 60 + field[QX_FIELD_SECOND];
    *frac = digits;
    return QX_OK;
}

// The value of a matched time of day: the double nearest to the whole
// seconds plus the fraction, rounded once.
[[nodiscard]] static inline double qx_time_of_day_value(uint32_t seconds, qx_fraction_digits frac) {
    return qx_seconds_with_fraction((int64_t)seconds, frac);
}

// ==== writing ===================================================================

// Longest text of qx_format_time_of_day: a sign, the hours of
// QX_UNIX_SECONDS_MAX seconds (11 digits), ":mm:ss", a point and the longest
// exact fraction.
static constexpr size_t QX_TIME_OF_DAY_MAX_LEN = 1 + 11 + 6 + 1 + QX_UNIX_FRACTION_MAX;

// Writes `seconds` as "hh:mm:ss" and the shortest fraction that reads back
// to the same double (qx_datetime_from_unix_exact's digits), when it fits.
// A time of day (0 <= seconds < 86400) is written as qx_match_time_of_day
// reads it. Other durations are written the same way, as hms prints them:
// hours beyond 23 take as many digits as they need ("36:00:00") and a
// negative count a leading "-" ("-01:30:00"); -0 is "00:00:00".
// Returns the text's length L, or 0 for NaN, infinities and magnitudes above
// QX_UNIX_SECONDS_MAX (nothing written). When cap < L nothing is written;
// otherwise exactly L bytes are. No terminator is written.
[[nodiscard]] static inline size_t qx_format_time_of_day(char *dst, size_t cap, double seconds) {
    const bool negative = seconds < 0;
    qx_datetime dt;
    qx_unix_fraction frac;
    // The shortest decimal of -x is the negative of x's: the magnitude is
    // written and the sign put in front.
    if (!qx_datetime_from_unix_exact(negative ? -seconds : seconds, &dt, &frac)) return 0;
    const int64_t days = qx_days_from_civil_wide(dt.year, dt.month, dt.day);
    const uint64_t hours = (uint64_t)days * 24 + dt.hour;
    const size_t hour_digits = hours < 100 ? 2 : (size_t)qx_decimal_digits(hours);
    const size_t digits = (size_t)frac.lead + frac.low_width;
    const size_t len = (negative ? 1 : 0) + hour_digits + 6 + (digits ? 1 + digits : 0);
    if (cap < len) return len;
    char *p = dst;
    if (negative) *p++ = '-';
    qx_put_digits(p + hour_digits, hours, (uint32_t)hour_digits);
    p += hour_digits;
    p[0] = ':';
    qx_put_digits(p + 3, dt.minute, 2);
    p[3] = ':';
    qx_put_digits(p + 6, dt.second, 2);
    p += 6;
    if (digits) {
        *p++ = '.';
        memset(p, frac.lead_digit, frac.lead);
        qx_put_digits(p + digits, frac.low, frac.low_width);
    }
    return len;
}

#endif

// Exact text of an instant: seconds since 1970-01-01T00:00:00Z as the
// shortest ISO-8601 text that reads back to the same double, when a reader
// takes the whole seconds and the fraction together as one correctly rounded
// decimal. Depends on core/datetime.h (records and their text) and
// core/number_format.h (shortest digits).
#ifndef QX_CORE_DATETIME_EXACT_H
#define QX_CORE_DATETIME_EXACT_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "datetime.h"
#include "digits.h"
#include "number_format.h"

// Most fraction digits of an exact instant: the shortest decimal of a double
// has at most 17 significant digits and its last one at most 324 places
// after the point (5e-324), so the fraction needs at most 324 digits.
static constexpr size_t QX_UNIX_FRACTION_MAX = 324;

// Longest exact text: the longest date (QX_DATE_MAX_LEN), "Thh:mm:ss", a point
// and QX_UNIX_FRACTION_MAX digits, and "+hh:mm:ss".
static constexpr size_t QX_DATETIME_EXACT_MAX_LEN = QX_DATE_MAX_LEN + 9 + 1 + QX_UNIX_FRACTION_MAX + 9;

// The fraction of an instant as decimal digits after the point: `lead` copies
// of the digit `lead_digit`, then `low` written with exactly `low_width`
// digits (leading zeros kept). lead + low_width is the fraction's length,
// 0 for a whole second; its last digit is never 0.
struct qx_unix_fraction {
    uint32_t lead;
    char lead_digit;
    uint32_t low_width;
    uint64_t low;
};

// The UTC record and exact fraction of `seconds` since the epoch.
//
// Let D = m x 10^e be the shortest decimal that rounds to `seconds`
// (qx_f64_to_decimal). The record holds floor(D) as whole seconds and *frac
// the digits of D - floor(D), so the text "<record>.<fraction>" stands for D
// exactly, and a reader that rounds it once gets `seconds` back; no shorter
// fraction does, since D has the fewest significant digits of all decimals
// that round to `seconds`. Notes:
//  1. For negative D with a fraction F (D = -(W + F)), the whole seconds are
//     -(W + 1) and the fraction is 1 - F, which has as many digits as F.
//  2. The record has has_time and has_offset set and offset 0, as from
//     qx_datetime_from_unix; -0.0 is the epoch.
//  3. Returns false, leaving *dt and *frac untouched, for NaN, infinities
//     and magnitudes above QX_UNIX_SECONDS_MAX.
[[nodiscard]] static inline bool qx_datetime_from_unix_exact(double seconds, qx_datetime *dt, qx_unix_fraction *frac) {
    if (!(seconds >= -QX_UNIX_SECONDS_MAX && seconds <= QX_UNIX_SECONDS_MAX)) return false;
    const qx_num64 d = qx_f64_to_decimal(seconds);
    uint64_t m = d.dec.mantissa;
    int32_t e = d.dec.exponent;
    while (m != 0 && e < 0 && m % 10 == 0) {
        m /= 10;
        e++;
    }
    // |D| = whole + part x 10^-k, with part < 10^k and k fraction digits.
    uint64_t whole = 0, part = 0;
    uint32_t k = 0;
    if (e >= 0) {
        whole = m * QX_POW10_U64[e]; // |D| <= 1.8e14: no overflow
    } else {
        k = (uint32_t)-e;
        if (k < 20) {
            whole = m / QX_POW10_U64[k];
            part = m % QX_POW10_U64[k];
        } else {
            part = m; // m < 10^17 < 10^k
        }
    }
    qx_unix_fraction f = {0, '0', 0, 0};
    int64_t s = (int64_t)whole;
    if (part != 0) {
        // The low digits are the last min(k, 19) places; any places above
        // them are zeros of the fraction, or nines of its complement.
        const uint32_t width = k < 19 ? k : 19;
        f.lead = k - width;
        f.low_width = width;
        if (d.negative) {
            s = -s - 1;
            f.lead_digit = '9';
            f.low = QX_POW10_U64[width] - part; // part < 10^width
        } else {
            f.low = part;
        }
    } else if (d.negative) {
        s = -s;
    }
    if (!qx_datetime_from_unix((double)s, 0, dt)) return false; // exact: |s| < 2^53
    *frac = f;
    return true;
}

// Writes the text of `dt` (as qx_format_datetime_styled with digits 0 and
// the zone style `style` writes it) with the fraction `frac` between the
// seconds and the zone: a point and its digits, or nothing for an empty
// fraction. Returns the text's length L (at most QX_DATETIME_EXACT_MAX_LEN
// for a record of qx_datetime_from_unix_exact). When cap < L nothing is
// written; otherwise exactly L bytes are.
[[nodiscard]] static inline size_t qx_format_datetime_fraction(char *dst, size_t cap, const qx_datetime *dt,
                                                               const qx_unix_fraction *frac, int style) {
    const size_t digits = (size_t)frac->lead + frac->low_width;
    const size_t whole_len = qx_format_datetime_styled(dst, 0, dt, 0, style);
    if (!dt->has_time || digits == 0) {
        if (cap >= whole_len) (void)qx_format_datetime_styled(dst, cap, dt, 0, style);
        return whole_len;
    }
    // The zone is what a record without offset would not write.
    qx_datetime local = *dt;
    local.has_offset = false;
    const size_t clock_len = qx_format_datetime_digits(dst, 0, &local, 0);
    const size_t zone_len = whole_len - clock_len;
    const size_t len = whole_len + 1 + digits;
    if (cap < len) return len;
    (void)qx_format_datetime_styled(dst, cap, dt, 0, style);
    char *p = dst + clock_len;
    memmove(p + 1 + digits, p, zone_len);
    *p++ = '.';
    memset(p, frac->lead_digit, frac->lead);
    qx_put_digits(p + digits, frac->low, frac->low_width);
    return len;
}

// Writes the digits of `frac` (no point) into dst, which holds at least
// QX_UNIX_FRACTION_MAX bytes; returns their count, 0 for a whole second.
static inline size_t qx_unix_fraction_digits(char *dst, const qx_unix_fraction *frac) {
    memset(dst, frac->lead_digit, frac->lead);
    qx_put_digits(dst + frac->lead + frac->low_width, frac->low, frac->low_width);
    return (size_t)frac->lead + frac->low_width;
}

#endif

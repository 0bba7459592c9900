// ISO-8601 dates and date-times: the parsers and both formatters. The first
// input byte picks the mode and the parse flags.
//
// Parsing (qx_parse_date, qx_parse_datetime, with and without the expanded
// year form of six, or six or seven, digits; the fraction digits' span of
// qx_parse_datetime_fraction):
//   - status, ptr and record are those of a reference parser that reads the
//     grammar field by field;
//   - only QX_OK, QX_ERR_INVALID (ptr at the start) and QX_ERR_INCOMPLETE
//     (ptr at the end); ptr never leaves the input; on error the record is
//     untouched;
//   - a parsed record holds fields in range: a real calendar date (checked
//     with a leap-year rule of our own), a time of day up to a leap second,
//     a zone offset of whole minutes under a day, zeros where the text gave
//     nothing;
//   - parsing just the consumed bytes gives the same record and length, and
//     a proper prefix of them is never invalid (only incomplete, or complete
//     at a shorter length);
//   - formatting the record and parsing the text gives the record back.
// Formatting any record (qx_format_datetime) or day count (qx_format_date):
//   - the length is the one the field values call for, at most the stated
//     maximum; a short capacity writes nothing, else exactly that many bytes;
//   - records the parser can produce, and every day count within six-digit
//     years, parse back to themselves, and the date's day count agrees with
//     a count of our own over 400-year cycles.
// Seconds since the epoch, to a record and text and back: see check_unix.
#include "fuzz.h"

#include <math.h>

#include "core/datetime.h"

static bool leap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

static uint32_t month_len(int64_t y, uint32_t m) {
    static const uint8_t len[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : len[m];
}

// Days from 1970-01-01 to y-m-d: whole 400-year cycles of 146097 days, then
// the years and months of the cycle one by one.
static int64_t ref_days(int64_t y, uint32_t m, uint32_t d) {
    const int64_t cycles = (y >= 0 ? y : y - 399) / 400;
    int64_t days = cycles * 146097;
    for (int64_t yy = cycles * 400; yy < y; yy++) days += leap(yy) ? 366 : 365;
    for (uint32_t mm = 1; mm < m; mm++) days += month_len(y, mm);
    days += d - 1;
    // 1970-01-01 lies 4 cycles and 370 years after 0000-01-01.
    int64_t epoch = 4 * 146097;
    for (int64_t yy = 1600; yy < 1970; yy++) epoch += leap(yy) ? 366 : 365;
    return days - epoch;
}

static bool same(const qx_datetime &a, const qx_datetime &b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second && a.nanosecond == b.nanosecond && a.offset == b.offset && a.has_time == b.has_time &&
           a.has_offset == b.has_offset;
}

static qx_parse_result parse(bool date_only, const char *b, const char *e, qx_datetime *out, int flags) {
    return date_only ? qx_parse_date(b, e, out, flags) : qx_parse_datetime(b, e, out, flags);
}

// A record as the parser leaves it: every field in range.
static void check_record(const qx_datetime &r, int flags, bool date_only) {
    const int32_t top = !(flags & QX_DATE_EXPANDED) ? 9999 : (flags & QX_DATE_EXPANDED7) ? 9999999 : 999999;
    FUZZ_CHECK(r.year <= top && r.year >= ((flags & QX_DATE_EXPANDED) ? -top : 0));
    FUZZ_CHECK(r.month >= 1 && r.month <= 12 && r.day >= 1 && r.day <= month_len(r.year, r.month));
    if (r.has_time) {
        FUZZ_CHECK(!date_only);
        FUZZ_CHECK(r.hour <= 23 && r.minute <= 59 && r.second <= 60 && r.nanosecond <= 999999999);
    } else {
        FUZZ_CHECK(r.hour == 0 && r.minute == 0 && r.second == 0 && r.nanosecond == 0 && !r.has_offset);
    }
    if (r.has_offset)
        FUZZ_CHECK(r.offset % 60 == 0 && r.offset >= -86340 && r.offset <= 86340);
    else
        FUZZ_CHECK(r.offset == 0);
}

// ---- reference parser -------------------------------------------------------
// The grammar read the plain way, one field at a time, with no shortcuts.

struct ref_state {
    const char *s;
    size_t n;
    qx_datetime r;
};

static bool dig(const ref_state &st, size_t i) { return i < st.n && st.s[i] >= '0' && st.s[i] <= '9'; }
static uint32_t num(const ref_state &st, size_t i, size_t len) {
    uint32_t v = 0;
    for (size_t k = 0; k < len; k++) v = v * 10 + (uint32_t)(st.s[i + k] - '0');
    return v;
}

// Where a field's fast form does not match: walk the template ('d' any
// digit) from q; the input running out first is incomplete, a mismatch
// invalid.
static qx_parse_result ref_template(const ref_state &st, size_t q, const char *t) {
    for (size_t k = 0; t[k]; k++) {
        if (q + k >= st.n) return {st.s + st.n, QX_ERR_INCOMPLETE};
        const bool ok = t[k] == 'd' ? dig(st, q + k) : st.s[q + k] == t[k];
        if (!ok) return {st.s, QX_ERR_INVALID};
    }
    return {st.s, QX_ERR_INVALID};
}

static qx_parse_result ref_date(ref_state &st, int flags) {
    const qx_parse_result invalid = {st.s, QX_ERR_INVALID};
    if (st.n == 0) return invalid;
    memset(&st.r, 0, sizeof st.r);
    size_t at, len;
    int64_t year;
    if (st.n >= 10 && dig(st, 0) && dig(st, 1) && dig(st, 2) && dig(st, 3) && st.s[4] == '-' && dig(st, 5) &&
        dig(st, 6) && st.s[7] == '-' && dig(st, 8) && dig(st, 9)) {
        year = num(st, 0, 4);
        at = 5;
        len = 10;
    } else if ((flags & QX_DATE_EXPANDED) && (st.s[0] == '+' || st.s[0] == '-')) {
        bool fast = st.n >= 13 && st.s[7] == '-' && st.s[10] == '-';
        static const size_t digits_at[10] = {1, 2, 3, 4, 5, 6, 8, 9, 11, 12};
        for (size_t i : digits_at) fast = fast && dig(st, i);
        bool seven = !fast && (flags & QX_DATE_EXPANDED7) && st.n >= 14 && st.s[8] == '-' && st.s[11] == '-';
        static const size_t digits7_at[11] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 12, 13};
        for (size_t i : digits7_at) seven = seven && dig(st, i);
        if (!fast && !seven) {
            if ((flags & QX_DATE_EXPANDED7) && st.n >= 8 && dig(st, 7)) return ref_template(st, 1, "ddddddd-dd-dd");
            return ref_template(st, 1, "dddddd-dd-dd");
        }
        const size_t width = fast ? 6 : 7;
        year = num(st, 1, width);
        if (st.s[0] == '-') {
            if (year == 0) return invalid;
            year = -year;
        }
        at = width + 2;
        len = width + 7;
    } else {
        return ref_template(st, 0, "dddd-dd-dd");
    }
    const uint32_t month = num(st, at, 2), day = num(st, at + 3, 2);
    if (month < 1 || month > 12 || day < 1 || day > month_len(year, month)) return invalid;
    st.r.year = (int32_t)year;
    st.r.month = (uint8_t)month;
    st.r.day = (uint8_t)day;
    return {st.s + len, QX_OK};
}

static qx_parse_result ref_zone(ref_state &st, size_t q) {
    const qx_parse_result invalid = {st.s, QX_ERR_INVALID};
    const char c = st.s[q];
    if (c == 'Z' || c == 'z') {
        st.r.has_offset = true;
        return {st.s + q + 1, QX_OK};
    }
    if (c != '+' && c != '-') return {st.s + q, QX_OK};
    if (!dig(st, q + 1) || !dig(st, q + 2)) return ref_template(st, q + 1, "dd");
    const uint32_t hours = num(st, q + 1, 2);
    uint32_t minutes = 0;
    size_t r = q + 3;
    if (r < st.n && st.s[r] == ':') {
        if (!dig(st, r + 1) || !dig(st, r + 2)) return ref_template(st, r, ":dd");
        minutes = num(st, r + 1, 2);
        r += 3;
    } else if (dig(st, r)) {
        if (!dig(st, r + 1)) return ref_template(st, r, "dd");
        minutes = num(st, r, 2);
        r += 2;
    }
    if (hours > 23 || minutes > 59) return invalid;
    st.r.has_offset = true;
    st.r.offset = (int32_t)(hours * 3600 + minutes * 60) * (c == '-' ? -1 : 1);
    return {st.s + r, QX_OK};
}

static qx_parse_result ref_time(ref_state &st, size_t q) {
    const qx_parse_result invalid = {st.s, QX_ERR_INVALID};
    if (!(dig(st, q) && dig(st, q + 1) && q + 2 < st.n && st.s[q + 2] == ':' && dig(st, q + 3) && dig(st, q + 4)))
        return ref_template(st, q, "dd:dd");
    const uint32_t hour = num(st, q, 2), minute = num(st, q + 3, 2);
    uint32_t second = 0, nano = 0;
    q += 5;
    if (q < st.n && st.s[q] == ':') {
        if (!dig(st, q + 1) || !dig(st, q + 2)) return ref_template(st, q, ":dd");
        second = num(st, q + 1, 2);
        q += 3;
        if (q < st.n && st.s[q] == '.') {
            if (q + 1 == st.n) return {st.s + st.n, QX_ERR_INCOMPLETE};
            if (!dig(st, q + 1)) return invalid;
            q++;
            static const uint32_t scale[9] = {100000000, 10000000, 1000000, 100000, 10000, 1000, 100, 10, 1};
            for (int k = 0; dig(st, q); q++, k++)
                if (k < 9) nano += (uint32_t)(st.s[q] - '0') * scale[k];
        }
    }
    if (hour > 23 || minute > 59 || second > 60) return invalid;
    st.r.has_time = true;
    st.r.hour = (uint8_t)hour;
    st.r.minute = (uint8_t)minute;
    st.r.second = (uint8_t)second;
    st.r.nanosecond = nano;
    if (q == st.n) return {st.s + q, QX_OK};
    return ref_zone(st, q);
}

static qx_parse_result ref_parse(ref_state &st, int flags, bool date_only) {
    qx_parse_result res = ref_date(st, flags);
    if (res.status != QX_OK || date_only) return res;
    const size_t p = (size_t)(res.ptr - st.s);
    if (p == st.n) return res;
    const char c = st.s[p];
    if (c == 'T' || c == 't') {
        if (p + 1 == st.n) return {st.s + st.n, QX_ERR_INCOMPLETE};
        if (!dig(st, p + 1)) return {st.s, QX_ERR_INVALID};
        return ref_time(st, p + 1);
    }
    if (c == ' ' && dig(st, p + 1)) return ref_time(st, p + 1);
    return res;
}

static void check_parse(int flags, bool date_only, const char *s, size_t n) {
    const char *end = s + n;
    qx_datetime r, untouched;
    memset(&r, 0xEE, sizeof r);
    memset(&untouched, 0xEE, sizeof untouched);
    const qx_parse_result res = parse(date_only, s, end, &r, flags);
    FUZZ_CHECK(res.ptr >= s && res.ptr <= end);
    ref_state st = {s, n, {}};
    const qx_parse_result want = ref_parse(st, flags, date_only);
    FUZZ_CHECK(res.status == want.status && res.ptr == want.ptr);
    if (res.status != QX_OK) {
        FUZZ_CHECK(res.status == QX_ERR_INVALID || res.status == QX_ERR_INCOMPLETE);
        FUZZ_CHECK(res.ptr == (res.status == QX_ERR_INVALID ? s : end));
        FUZZ_CHECK(memcmp(&r, &untouched, sizeof r) == 0);
        return;
    }
    FUZZ_CHECK(res.ptr > s && same(r, st.r));
    check_record(r, flags, date_only);
    const size_t k = (size_t)(res.ptr - s);
    if (!date_only) {
        // The fraction's span: every digit after the seconds' point, whose
        // first nine are the nanoseconds.
        qx_datetime with_span;
        qx_fraction_digits frac;
        const qx_parse_result res3 = qx_parse_datetime_fraction(s, end, &with_span, flags, &frac);
        FUZZ_CHECK(res3.status == QX_OK && res3.ptr == res.ptr && same(with_span, r));
        if (frac.begin == frac.end) {
            FUZZ_CHECK(r.nanosecond == 0);
        } else {
            FUZZ_CHECK(frac.begin > s && frac.begin < frac.end && frac.end <= res.ptr);
            FUZZ_CHECK(frac.begin[-1] == '.' && r.has_time);
            uint32_t nanos = 0;
            for (int d = 0; d < 9; d++)
                nanos = nanos * 10 + (d < frac.end - frac.begin ? (uint32_t)(frac.begin[d] - '0') : 0);
            for (const char *p = frac.begin; p < frac.end; p++) FUZZ_CHECK(*p >= '0' && *p <= '9');
            FUZZ_CHECK(nanos == r.nanosecond);
            FUZZ_CHECK(frac.end == res.ptr || !(*frac.end >= '0' && *frac.end <= '9'));
        }
    }

    // The consumed bytes alone, in an exact buffer, parse the same.
    fuzz_buf head = fuzz_copy(s, k);
    qx_datetime again;
    qx_parse_result res2 = parse(date_only, (const char *)head.p, (const char *)head.p + k, &again, flags);
    FUZZ_CHECK(res2.status == QX_OK && res2.ptr == (const char *)head.p + k && same(again, r));
    // A proper prefix: incomplete, or complete but shorter.
    const size_t cuts[3] = {k - 1, k / 2, (size_t)(uint8_t)s[0] % k};
    for (size_t j : cuts) {
        qx_datetime part;
        res2 = parse(date_only, (const char *)head.p, (const char *)head.p + j, &part, flags);
        FUZZ_CHECK(res2.status != QX_ERR_INVALID || j == 0);
        if (res2.status == QX_OK) FUZZ_CHECK(res2.ptr <= (const char *)head.p + j);
    }
    free(head.p);

    // Format, then parse back with the expanded form allowed.
    char text[QX_DATETIME_MAX_LEN];
    const size_t len = qx_format_datetime(text, sizeof text, &r);
    FUZZ_CHECK(len <= QX_DATETIME_MAX_LEN);
    res2 = parse(date_only, text, text + len, &again, QX_DATE_EXPANDED | QX_DATE_EXPANDED7);
    FUZZ_CHECK(res2.status == QX_OK && res2.ptr == text + len && same(again, r));
}

// The length the formatter must give a record: date, time, fraction, zone.
static size_t ref_length(const qx_datetime &r) {
    size_t len = 10;
    if (r.year < 0 || r.year > 9999) {
        const uint64_t mag = r.year < 0 ? 0 - (int64_t)r.year : (int64_t)r.year;
        size_t digits = 1;
        for (uint64_t t = mag; t >= 10; t /= 10) digits++;
        len = 1 + (digits < 6 ? 6 : digits) + 6;
    }
    if (!r.has_time) return len;
    len += 9;
    const uint32_t f = r.nanosecond % 1000000000u;
    if (f) len += f % 1000000 == 0 ? 4 : f % 1000 == 0 ? 7 : 10;
    if (r.has_offset) len += (r.offset >= -59 && r.offset <= 59) ? 1 : 6;
    return len;
}

static void check_format(fuzz_reader *in) {
    qx_datetime r;
    r.year = (int32_t)(uint32_t)fuzz_u64(in);
    r.month = fuzz_u8(in);
    r.day = fuzz_u8(in);
    r.hour = fuzz_u8(in);
    r.minute = fuzz_u8(in);
    r.second = fuzz_u8(in);
    r.nanosecond = (uint32_t)fuzz_u64(in);
    r.offset = (int32_t)(uint32_t)fuzz_u64(in);
    const uint8_t bits = fuzz_u8(in);
    r.has_time = bits & 1;
    r.has_offset = bits & 2;
    const bool normalise = bits & 4;
    if (normalise) {
        // A record the parser could produce: every field folded into range.
        r.year = (int32_t)((int64_t)r.year % 1000000);
        r.month = (uint8_t)(r.month % 12 + 1);
        r.day = (uint8_t)(r.day % month_len(r.year, r.month) + 1);
        r.hour %= 24;
        r.minute %= 60;
        r.second %= 61;
        r.nanosecond %= 1000000000u;
        r.offset = (int32_t)(((int64_t)r.offset % 1440) * 60);
        if (!r.has_time) r.hour = r.minute = r.second = 0, r.nanosecond = 0, r.has_offset = false;
        if (!r.has_offset) r.offset = 0;
    }
    const size_t want = ref_length(r);
    const size_t cap = (bits >> 3) & 1 ? want - 1 - ((bits >> 4) & 7) % want : want + ((bits >> 4) & 7);
    char *dst = (char *)fuzz_out(cap);
    const size_t len = qx_format_datetime(dst, cap, &r);
    FUZZ_CHECK(len == want && len <= QX_DATETIME_MAX_LEN);
    if (cap < len) {
        FUZZ_CHECK(fuzz_untouched(dst, cap));
    } else {
        FUZZ_CHECK(fuzz_untouched(dst + len, cap - len));
        for (size_t i = 0; i < len; i++) FUZZ_CHECK(dst[i] > 0x20 && dst[i] < 0x7F);
        if (normalise) {
            qx_datetime back;
            const qx_parse_result res = qx_parse_datetime(dst, dst + len, &back, QX_DATE_EXPANDED);
            FUZZ_CHECK(res.status == QX_OK && res.ptr == dst + len && same(back, r));
        }
    }
    free(dst);
}

static void check_format_date(fuzz_reader *in) {
    const int32_t days = (int32_t)(uint32_t)fuzz_u64(in);
    const uint8_t bits = fuzz_u8(in);
    const size_t cap = bits % (QX_DATE_MAX_LEN + 3);
    char *dst = (char *)fuzz_out(cap);
    const size_t len = qx_format_date(dst, cap, days);
    FUZZ_CHECK(len >= 10 && len <= QX_DATE_MAX_LEN);
    char text[QX_DATE_MAX_LEN];
    FUZZ_CHECK(qx_format_date(text, sizeof text, days) == len);
    if (cap < len) {
        FUZZ_CHECK(fuzz_untouched(dst, cap));
    } else {
        FUZZ_CHECK(memcmp(dst, text, len) == 0 && fuzz_untouched(dst + len, cap - len));
    }
    free(dst);
    // Years of up to six digits are within the six-digit parser's reach,
    // every year the formatter writes within the seven-digit one's.
    qx_datetime back;
    const qx_parse_result res7 = qx_parse_date(text, text + len, &back, QX_DATE_EXPANDED | QX_DATE_EXPANDED7);
    FUZZ_CHECK(res7.status == QX_OK && res7.ptr == text + len);
    FUZZ_CHECK(qx_days_from_civil_wide(back.year, back.month, back.day) == days);
    const qx_parse_result res = qx_parse_date(text, text + len, &back, QX_DATE_EXPANDED);
    if (len <= 13) {
        FUZZ_CHECK(res.status == QX_OK && res.ptr == text + len);
        FUZZ_CHECK(ref_days(back.year, back.month, back.day) == days);
        FUZZ_CHECK(qx_days_from_civil(back.year, back.month, back.day) == days);
    } else {
        FUZZ_CHECK(res.status != QX_OK || res.ptr < text + len);
    }
}

// Seconds since the epoch to a record (qx_datetime_from_unix) and text
// (qx_format_datetime_digits), and back (qx_unix_seconds):
//   - exactly the finite values within QX_UNIX_SECONDS_MAX convert;
//   - the record is a real UTC date-time whose day count (by our own count)
//     and time of day give qx_unix_seconds, and its whole seconds plus the
//     fraction lie within half a unit of the last digit of the value (one
//     microsecond in the automatic mode), the fraction a whole number of
//     such units;
//   - the text has the stated length and parses back to the record.
static void check_unix(fuzz_reader *in) {
    const uint64_t bits = fuzz_u64(in);
    const uint8_t mode = fuzz_u8(in);
    const int digits = (int)(mode % 12) - 2; // -2..9
    double v;
    if (mode & 0x80) {
        memcpy(&v, &bits, sizeof v); // any double, NaN and infinities included
    } else {
        // Seconds within the range, with a fraction of up to 20 bits.
        v = (double)((int64_t)(bits >> 20) % 180000000000001) + (double)(bits & 0xFFFFF) / 1048576.0;
        if (mode & 0x40) v = -v;
    }
    qx_datetime r;
    const bool ok = qx_datetime_from_unix(v, digits, &r);
    FUZZ_CHECK(ok == (isfinite(v) && fabs(v) <= QX_UNIX_SECONDS_MAX));
    if (!ok) return;
    FUZZ_CHECK(r.has_time && r.has_offset && r.offset == 0);
    FUZZ_CHECK(r.month >= 1 && r.month <= 12 && r.day >= 1 && r.day <= month_len(r.year, r.month));
    FUZZ_CHECK(r.hour <= 23 && r.minute <= 59 && r.second <= 59 && r.nanosecond <= 999999999);
    const int64_t whole = qx_unix_seconds(&r);
    FUZZ_CHECK(whole == ref_days(r.year, r.month, r.day) * 86400 + r.hour * 3600 + r.minute * 60 + r.second);
    const uint32_t unit = digits < 0 ? 1000 : (uint32_t)(1000000000 / (uint64_t)pow(10, digits));
    FUZZ_CHECK(r.nanosecond % unit == 0);
    // The rounding error, in units, from the exact difference of the value
    // and its floor (exact in binary floating point).
    const double floor_v = floor(v);
    const double scale = 1e9 / unit, carry = (double)(whole - (int64_t)floor_v);
    const double units = (v - floor_v) * scale - (carry * scale + r.nanosecond / unit);
    FUZZ_CHECK(units <= 0.5 + 1e-6 && units >= -0.5 - 1e-6);

    char text[QX_DATETIME_MAX_LEN];
    const size_t len = qx_format_datetime_digits(text, sizeof text, &r, digits);
    // Point and digits: none, 3 or 6 in the automatic mode (the fraction is
    // whole microseconds), else exactly `digits`.
    size_t fraction = digits > 0 ? (size_t)digits + 1 : 0;
    if (digits < 0 && r.nanosecond != 0) fraction = r.nanosecond % 1000000 == 0 ? 4 : 7;
    qx_datetime date_only = r;
    date_only.has_time = false;
    FUZZ_CHECK(len == ref_length(date_only) + 9 + fraction + 1);
    qx_datetime back;
    const qx_parse_result res = qx_parse_datetime(text, text + len, &back, QX_DATE_EXPANDED);
    if (r.year >= -999999 && r.year <= 999999)
        FUZZ_CHECK(res.status == QX_OK && res.ptr == text + len && same(back, r));
    const qx_parse_result res7 = qx_parse_datetime(text, text + len, &back, QX_DATE_EXPANDED | QX_DATE_EXPANDED7);
    FUZZ_CHECK(res7.status == QX_OK && res7.ptr == text + len && same(back, r));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    fuzz_buf b = fuzz_copy(data + 1, size - 1);
    fuzz_reader in = {b.p, b.n};
    switch (mode >> 6) {
    case 0:
    case 1:
        check_parse((mode & QX_DATE_EXPANDED) | ((mode & 4) ? QX_DATE_EXPANDED7 : 0), mode & 2, (const char *)b.p, b.n);
        break;
    case 2:
        check_format(&in);
        break;
    default:
        if (mode & 0x20)
            check_unix(&in);
        else
            check_format_date(&in);
        break;
    }
    free(b.p);
    return 0;
}

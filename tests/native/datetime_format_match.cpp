// The format matcher and the looser ISO-8601 forms, against texts written
// here with snprintf from pseudo-random records: every directive reads back
// the fields it was written from, a format's fixed layout reads every text
// (of it, or changed) as its steps do, every proper prefix of a text fails, the
// loose ISO reader agrees with the strict parser wherever that one reads the
// whole text, and seconds plus a fraction round as glibc's strtod rounds the
// same decimal. Exits non-zero on the first disagreement.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "core/datetime_format.h"

static uint64_t state = 0x9e3779b97f4a7c15ull;
static uint64_t next(void) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

static const char *const MONTHS[12] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

static bool same(const qx_datetime &a, const qx_datetime &b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second && a.nanosecond == b.nanosecond && a.offset == b.offset && a.has_time == b.has_time &&
           a.has_offset == b.has_offset;
}

// Each check here stops the run at its failure (what follows leans on it):
// the failure is counted and printed, and the report ends the program.
#define STOP(what, fmt, text) (EXPECT(false, "%s: format \"%s\", text \"%s\"", what, fmt, text), CHECK_REPORT())

// Matches text in a buffer of exactly its length (so a read past it is a
// read past the allocation), and checks that every proper prefix fails.
static qx_status match_exact(const char *fmt, const char *text, qx_datetime *dt, qx_fraction_digits *frac,
                             bool *prefix_ok) {
    const size_t n = strlen(text), fn = strlen(fmt);
    char *buf = (char *)malloc(n ? n : 1);
    char *fbuf = (char *)malloc(fn ? fn : 1);
    memcpy(buf, text, n);
    memcpy(fbuf, fmt, fn);
    const qx_status st = qx_match_datetime_format(fbuf, fbuf + fn, buf, buf + n, dt, frac);
    *prefix_ok = true;
    for (size_t k = 0; k < n && st == QX_OK; k++) {
        qx_datetime d2;
        qx_fraction_digits f2;
        // A prefix may still match when the text ends in optional parts
        // (white space, a fraction, digits of a greedy field); the record
        // then differs, except for trailing white space.
        if (qx_match_datetime_format(fbuf, fbuf + fn, buf, buf + k, &d2, &f2) == QX_OK && same(d2, *dt) &&
            !qx_is_space((uint8_t)text[n - 1]))
            *prefix_ok = false;
    }
    free(buf);
    free(fbuf);
    return st;
}

int main(void) {
    for (int i = 0; i < 200000; i++) {
        const uint64_t x = next();
        const int year = 1000 + (int)(x % 9000);
        const uint32_t month = 1 + (uint32_t)((x >> 14) % 12);
        const uint32_t day = 1 + (uint32_t)((x >> 18) % qx_days_in_month(year, month));
        const uint32_t hour = (uint32_t)((x >> 24) % 24), minute = (uint32_t)((x >> 30) % 60);
        const uint32_t second = (uint32_t)((x >> 36) % 61);
        const int offset_minutes = (int)((x >> 42) % 2879) - 1439;
        const uint32_t ms = (uint32_t)((x >> 20) % 1000);
        const int yday = (int)(qx_days_from_civil(year, month, day) - qx_days_from_civil(year, 1, 1)) + 1;
        const uint32_t hour12 = hour % 12 == 0 ? 12 : hour % 12;
        const char *ampm = (x >> 55) & 1 ? (hour < 12 ? "am" : "pm") : (hour < 12 ? "AM" : "PM");
        char month_name[16];
        snprintf(month_name, sizeof month_name, "%s", MONTHS[month - 1]);
        if ((x >> 56) & 1) month_name[3] = 0;
        if ((x >> 57) & 1)
            for (char *c = month_name; *c; c++) *c = (char)(*c ^ 0x20); // flip case
        const char sign = offset_minutes < 0 ? '-' : '+';
        const int om = offset_minutes < 0 ? -offset_minutes : offset_minutes;

        struct {
            const char *fmt;
            char text[96];
            bool time, zone, fraction;
        } cases[6];
        int k = 0;
        cases[k] = {"%Y-%m-%d %H:%M:%S", {}, true, false, false};
        snprintf(cases[k++].text, 96, "%d-%u-%u %u:%02u:%u", year, month, day, hour, minute, second);
        cases[k] = {"%d/%b/%Y:%H:%M:%S %z", {}, true, true, false};
        snprintf(cases[k++].text, 96, "%02u/%s/%d:%02u:%02u:%02u %c%02d%02d", day, month_name, year, hour, minute,
                 second, sign, om / 60, om % 60);
        cases[k] = {"%e %B %Y, %I.%M %p", {}, true, false, false};
        snprintf(cases[k++].text, 96, "%2u %s %d, %u.%02u %s", day, month_name, year, hour12, minute, ampm);
        cases[k] = {"%Y%j %OS%z", {}, true, true, true};
        snprintf(cases[k++].text, 96, "%d%03d %02u.%03u%c%02d:%02d", year, yday, second, ms, sign, om / 60, om % 60);
        cases[k] = {"%m%%%d%%%y", {}, false, false, false};
        snprintf(cases[k++].text, 96, "%02u%%%02u%%%02d", month, day, year % 100);
        cases[k] = {"%Y  T %H %d.%m", {}, true, false, false};
        snprintf(cases[k++].text, 96, "%dT%u\t\n%u.%u", year, hour, day, month);

        for (int c = 0; c < k; c++) {
            qx_datetime dt;
            qx_fraction_digits frac;
            bool prefix_ok;
            if (match_exact(cases[c].fmt, cases[c].text, &dt, &frac, &prefix_ok) != QX_OK)
                return STOP("no match", cases[c].fmt, cases[c].text);
            if (!prefix_ok) return STOP("a proper prefix matched the same record", cases[c].fmt, cases[c].text);
            const bool two_digit_year = strstr(cases[c].fmt, "%y") != nullptr;
            const int want_year = two_digit_year ? (year % 100 < 69 ? 2000 : 1900) + year % 100 : year;
            const bool has_minutes = strstr(cases[c].fmt, "%M") != nullptr;
            const bool has_seconds = strstr(cases[c].fmt, "S") != nullptr;
            const bool has_hour = strstr(cases[c].fmt, "%H") || strstr(cases[c].fmt, "%I");
            const bool ok = dt.year == want_year && dt.month == month && dt.day == day &&
                            dt.hour == (has_hour ? hour : 0) && dt.minute == (has_minutes ? minute : 0) &&
                            dt.second == (has_seconds ? second : 0) && dt.has_time == cases[c].time &&
                            dt.has_offset == cases[c].zone && dt.offset == (cases[c].zone ? offset_minutes * 60 : 0) &&
                            dt.nanosecond == (cases[c].fraction ? ms * 1000000 : 0) &&
                            (frac.begin != nullptr) == cases[c].fraction;
            if (!ok) return STOP("wrong record", cases[c].fmt, cases[c].text);
            check_passed(1);
        }

        // The loose ISO reader against the strict parser, on a strict text.
        char iso[64];
        const int n = snprintf(iso, sizeof iso, "%04d-%02u-%02uT%02u:%02u:%02u.%03u%c%02d:%02d", year, month, day, hour,
                               minute, second, ms, sign, om / 60, om % 60);
        const size_t cut = (size_t)n - ((x >> 58) % 14); // some prefixes too
        qx_datetime strict, loose;
        qx_fraction_digits frac;
        const qx_parse_result r = qx_parse_datetime(iso, iso + cut, &strict, 0);
        const bool strict_ok = r.status == QX_OK && r.ptr == iso + cut;
        const qx_status ls = qx_match_iso_datetime(iso, iso + cut, &loose, &frac);
        if (strict_ok && (ls != QX_OK || !same(strict, loose)))
            return STOP("loose ISO reader disagrees with the strict parser", "", iso);
        // The same instant in the basic form.
        char basic[64];
        snprintf(basic, sizeof basic, "%04d%02u%02uT%02u%02u%02u,%03u%c%02d%02d", year, month, day, hour, minute,
                 second, ms, sign, om / 60, om % 60);
        if (qx_match_iso_datetime(basic, basic + strlen(basic), &loose, &frac) != QX_OK ||
            qx_match_iso_datetime(iso, iso + n, &strict, &frac) != QX_OK || !same(strict, loose))
            return STOP("basic and extended forms disagree", "", basic);
        check_passed(2);

        // Seconds plus a fraction of up to 20 digits, against strtod of the
        // exact decimal (for a negative whole, |s| * 10^k - D computed in
        // 128 bits and written with its point).
        const int64_t whole = (int64_t)(x % 8000000000000ull) - 4000000000000;
        const int digits = 1 + (int)((x >> 50) % 20);
        char frac_text[24];
        uint64_t d = next();
        for (int j = 0; j < digits; j++) {
            frac_text[j] = (char)('0' + d % 10);
            d /= 10;
            if (d == 0) d = next();
        }
        unsigned __int128 pow10 = 1, digits_value = 0;
        for (int j = 0; j < digits; j++) {
            pow10 *= 10;
            digits_value = digits_value * 10 + (unsigned)(frac_text[j] - '0');
        }
        char exact[64];
        if (whole >= 0) {
            snprintf(exact, sizeof exact, "%lld.%.*s", (long long)whole, digits, frac_text);
        } else {
            unsigned __int128 v = (unsigned __int128)(uint64_t)(-whole) * pow10 - digits_value;
            char rev[64];
            int m = 0;
            for (int j = 0; j < digits || v > 0; j++) {
                rev[m++] = (char)('0' + (int)(v % 10));
                v /= 10;
                if (j == digits - 1) rev[m++] = '.';
            }
            if (rev[m - 1] == '.') rev[m++] = '0';
            exact[0] = '-';
            for (int j = 0; j < m; j++) exact[1 + j] = rev[m - 1 - j];
            exact[1 + m] = 0;
        }
        const double want = strtod(exact, nullptr);
        const double got = qx_seconds_with_fraction(whole, {frac_text, frac_text + digits});
        if (!EXPECT(memcmp(&want, &got, sizeof want) == 0,
                    "seconds with fraction: %lld + 0.%.*s gives %.17g, strtod(\"%s\") %.17g", (long long)whole, digits,
                    frac_text, got, exact, want))
            return CHECK_REPORT();
    }

    // Texts of a format's fixed layout are read at fixed places instead of
    // by the steps: both ways must give the same outcome on every text.
    // Zero-padded texts of formats that have a layout, then the same texts
    // with a byte changed, dropped or added, against the steps alone.
    const char *layout_formats[] = {"%d/%m/%Y %H:%M:%S", "%Y%m%d%H%M%S", "%y-%j",      "%Y-%m-%dT%H:%M:%OS",
                                    "%I:%M %Y %m %d",    "%Y.%m.%d  %H", "%%%Y%%%m%%", "%Y"};
    const char mutations[] = {'0', '9', '/', ' ', '\t', '.', ',', ':', 'a', '%', (char)0xFA, (char)0xFF};
    for (const char *f : layout_formats) {
        qx_format_step steps[64], plain_steps[64];
        qx_compiled_format with_layout, steps_only;
        if (qx_compile_datetime_format(f, f + strlen(f), steps, 64, &with_layout) != QX_OK ||
            qx_compile_datetime_format(f, f + strlen(f), plain_steps, 64, &steps_only) != QX_OK)
            return STOP("did not compile", f, "");
        if (with_layout.layout.len == 0) return STOP("no layout planned", f, "");
        steps_only.layout = qx_format_layout{};
        for (int i = 0; i < 20000; i++) {
            // A text of the layout: each byte a digit where the layout has
            // one, else the layout's byte; then up to two changes.
            const qx_format_layout &l = with_layout.layout;
            char text[48];
            size_t n = l.len;
            uint64_t r = next();
            for (size_t j = 0; j < n; j++) {
                if (l.digit_mask[j]) {
                    text[j] = (char)('0' + r % 10);
                    r /= 10;
                    if (r == 0) r = next();
                } else {
                    text[j] = (char)l.literal[j];
                }
            }
            if (strstr(f, "%OS") && (r & 1)) {
                const int digits = 1 + (int)(r >> 1) % 12;
                text[n++] = (r >> 5) & 1 ? ',' : '.';
                for (int j = 0; j < digits; j++) text[n++] = (char)('0' + (next() % 10));
            }
            for (int change = (int)(next() % 3); change > 0; change--) {
                const uint64_t m = next();
                const size_t at = (size_t)(m % (n + 1));
                const char c = mutations[(m >> 8) % sizeof mutations];
                switch ((m >> 16) % 3) {
                case 0:
                    if (at < n) text[at] = c;
                    break;
                case 1:
                    if (at < n) {
                        memmove(text + at, text + at + 1, n - at - 1);
                        n--;
                    }
                    break;
                default:
                    if (n < sizeof text) {
                        memmove(text + at + 1, text + at, n - at);
                        text[at] = c;
                        n++;
                    }
                    break;
                }
            }
            char *buf = (char *)malloc(n ? n : 1); // exact length: a read past it is caught
            memcpy(buf, text, n);
            qx_datetime a, b;
            qx_fraction_digits fa = {nullptr, nullptr}, fb = {nullptr, nullptr};
            const qx_status sa = qx_match_compiled_format(&with_layout, buf, buf + n, &a, &fa);
            const qx_status sb = qx_match_compiled_format(&steps_only, buf, buf + n, &b, &fb);
            const bool agree = sa == sb && (sa != QX_OK || (same(a, b) && fa.begin == fb.begin && fa.end == fb.end));
            free(buf);
            if (!agree) {
                text[n] = 0;
                return STOP("the layout and the steps disagree", f, text);
            }
            check_passed(1);
        }
    }
    // Formats with parts of varying width have no layout.
    for (const char *f : {"%e/%m/%Y", "%d %b %Y", "%Y %I %p", "%Y%z", "%Y-%m-%d %H:%M:%OS %z"}) {
        qx_format_step steps[64];
        qx_compiled_format c;
        if (qx_compile_datetime_format(f, f + strlen(f), steps, 64, &c) != QX_OK || c.layout.len != 0)
            return STOP("a layout for a format with a part of varying width", f, "");
    }

    // Formats that are not formats, and texts that stop short.
    const char *bad_formats[] = {"%", "%Y%", "%Q", "%O", "%OX", "%Y-%E"};
    for (const char *f : bad_formats) {
        if (qx_check_datetime_format(f, f + strlen(f)) != QX_ERR_INVALID) return STOP("accepted a bad format", f, "");
        qx_datetime dt;
        qx_fraction_digits frac;
        const char *t = "2024";
        if (qx_match_datetime_format(f, f + strlen(f), t, t + 4, &dt, &frac) != QX_ERR_INVALID)
            return STOP("matched under a bad format", f, t);
    }
    // %Z is written, never read.
    {
        const char *f = "%Y %Z";
        qx_format_step steps[8];
        qx_compiled_format c;
        if (qx_check_datetime_format(f, f + 5) != QX_ERR_INVALID ||
            qx_compile_format_for(f, f + 5, QX_FORMAT_READ, steps, 8, &c) != QX_ERR_INVALID ||
            qx_compile_format_for(f, f + 5, QX_FORMAT_WRITE, steps, 8, &c) != QX_OK || !c.has_zone_name)
            return STOP("%Z judged wrongly for reading or writing", f, "");
    }

    // The writer: each directive of one record, the text cut at any capacity
    // as snprintf() cuts it, and never a byte past the capacity.
    {
        const qx_datetime dt = {-1, 2, 29 - 1, 13, 5, 9, 0, -(4 * 3600 + 56 * 60 + 2), true, true};
        const char fraction[] = "05";
        const qx_format_extras extras = {{fraction, 2}, {"LMT", 3}};
        struct {
            const char *format, *text;
        } cases[] = {
            {"%Y|%y|%m|%d|%e|%j", "-0001|99|02|28|28|059"},     {"%H %I %p %M %S", "13 01 PM 05 09"},
            {"%OS|%OS0|%OS2|%OS6", "09.05|09|09.05|09.050000"}, {"%z %Z %%", "-045602 LMT %"},
            {"%a %A %b %B", "Sun Sunday Feb February"},         {"at\t%H", "at\t13"},
        };
        for (const auto &k : cases) {
            qx_format_step steps[64];
            qx_compiled_format c;
            if (qx_compile_format_for(k.format, k.format + strlen(k.format), QX_FORMAT_WRITE, steps, 64, &c) != QX_OK)
                return STOP("refused a format for writing", k.format, "");
            const size_t want = strlen(k.text);
            if (qx_format_output_bound(&c, 2, 3) < want) return STOP("a bound below the text", k.format, k.text);
            for (size_t cap = 0; cap <= want + 1; cap++) {
                char out[80];
                memset(out, '#', sizeof out);
                const size_t len = qx_write_datetime_format(out, cap, &c, &dt, &extras);
                const size_t kept = cap < want ? cap : want;
                if (len != want || memcmp(out, k.text, kept) != 0 || out[kept] != '#')
                    return STOP("wrote the wrong text", k.format, k.text);
                check_passed(1);
            }
        }
    }

    // Names in another script read in any letter case, character by
    // character, the longest first; an empty name matches nothing.
    {
        qx_date_names names = QX_ENGLISH_NAMES;
        names.lower[1] = {"f\xc3\xa9vrier", 8}; // février
        names.upper[1] = {"F\xc3\x89VRIER", 8}; // FÉVRIER
        names.lower[13] = {"f\xc3\xa9vr.", 6};
        names.upper[13] = {"F\xc3\x89VR.", 6};
        names.lower[2] = names.upper[2] = {"", 0};
        struct {
            const char *text;
            uint32_t month; // 0: no match
            size_t len;
        } cases[] = {{"f\xc3\xa9vrier", 2, 8}, {"F\xc3\x89vRiEr", 2, 8}, {"F\xc3\xa9VR.", 2, 6},
                     {"fevrier", 0, 0},        {"f\xc3\xa9v", 0, 0},     {"mar", 3, 3}};
        for (const auto &k : cases) {
            const char *p = k.text, *end = k.text + strlen(k.text);
            uint32_t index = 99;
            const bool got = qx_take_name(&p, end, &names, QX_NAME_MONTH, 24, &index);
            if (got != (k.month != 0) || (got && (index % 12 + 1 != k.month || (size_t)(p - k.text) != k.len)))
                return STOP("read a name wrongly", "%B", k.text);
            check_passed(1);
        }
    }
    return CHECK_REPORT();
}

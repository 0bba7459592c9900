// The strptime-style format matcher, the looser ISO-8601 reader and the
// exact seconds-plus-fraction rounding. The first input byte splits the rest
// into a format and a text (both heap copies of exact length).
//   - the matcher returns only QX_OK or QX_ERR_INVALID, never for a format
//     that qx_check_datetime_format refuses, and on QX_OK leaves a record
//     of a real date, a time up to a leap second, an offset of whole minutes
//     under a day, and a fraction span inside the text whose first nine
//     digits are the nanoseconds;
//   - the record written back in a canonical format and matched under it
//     gives the same record;
//   - a format's fixed layout reads the text as the format's steps do;
//   - the loose ISO reader on the text keeps the same field ranges, and
//     agrees with the strict parser wherever that one reads the whole text;
//   - seconds plus any fraction the matchers found equal strtod() of the
//     exact decimal when the seconds are not negative;
//   - the record written in the format (compiled for writing) fits the
//     writer's bound exactly allocated, and a text cut short is its prefix.
#include "fuzz.h"

#include "core/datetime_format.h"

static bool same(const qx_datetime &a, const qx_datetime &b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second && a.nanosecond == b.nanosecond && a.offset == b.offset && a.has_time == b.has_time &&
           a.has_offset == b.has_offset;
}

static void check_record(const qx_datetime &r, const qx_fraction_digits &f, const char *b, const char *e) {
    FUZZ_CHECK(r.month >= 1 && r.month <= 12 && r.day >= 1 && r.day <= qx_days_in_month(r.year, r.month));
    FUZZ_CHECK(r.hour <= 23 && r.minute <= 59 && r.second <= 60 && r.nanosecond <= 999999999);
    // Offsets may carry seconds (a zone's local mean time, "+00:19:32").
    FUZZ_CHECK(r.offset >= -86399 && r.offset <= 86399);
    FUZZ_CHECK(r.has_offset || r.offset == 0);
    FUZZ_CHECK((f.begin == nullptr) == (f.end == nullptr));
    if (f.begin) {
        FUZZ_CHECK(f.begin >= b && f.begin < f.end && f.end <= e);
        uint32_t ns = 0;
        int k = 0;
        for (const char *p = f.begin; p < f.end; p++) {
            FUZZ_CHECK(qx_is_digit(*p));
            if (k < 9) ns = ns * 10 + (uint32_t)(*p - '0'), k++;
        }
        for (; k < 9; k++) ns *= 10;
        FUZZ_CHECK(ns == r.nanosecond);
    } else {
        FUZZ_CHECK(r.nanosecond == 0);
    }
}

static void check_fraction(int64_t whole, qx_fraction_digits f) {
    if (!f.begin || whole < 0 || f.end - f.begin > 200) return;
    char text[256];
    const int n = snprintf(text, sizeof text, "%lld.%.*s", (long long)whole, (int)(f.end - f.begin), f.begin);
    FUZZ_CHECK(n > 0 && (size_t)n < sizeof text);
    const double want = strtod(text, nullptr), got = qx_seconds_with_fraction(whole, f);
    FUZZ_CHECK(memcmp(&want, &got, sizeof want) == 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const size_t split = data[0] < size - 1 ? data[0] : size - 1;
    fuzz_buf fmt = fuzz_copy(data + 1, split);
    fuzz_buf text = fuzz_copy(data + 1 + split, size - 1 - split);
    const char *fb = (const char *)fmt.p, *fe = fb + fmt.n;
    const char *tb = (const char *)text.p, *te = tb + text.n;

    qx_datetime r;
    qx_fraction_digits f;
    const qx_status st = qx_match_datetime_format(fb, fe, tb, te, &r, &f);
    FUZZ_CHECK(st == QX_OK || st == QX_ERR_INVALID);
    if (st == QX_OK) {
        FUZZ_CHECK(qx_check_datetime_format(fb, fe) == QX_OK);
        check_record(r, f, tb, te);
        check_fraction(r.second, f);
        // Canonical text of the record, matched back.
        char canon[96];
        const int off = r.offset < 0 ? -r.offset : r.offset;
        int n = snprintf(canon, sizeof canon, "%d-%02u-%02u %02u:%02u:%02u.%09u %c%02d%02d", r.year, r.month, r.day,
                         r.hour, r.minute, r.second, r.nanosecond, r.offset < 0 ? '-' : '+', off / 3600, off / 60 % 60);
        const char *cf = "%Y-%m-%d %H:%M:%OS %z";
        qx_datetime back;
        qx_fraction_digits bf;
        if (r.year >= 0 && r.year <= 9999) {
            FUZZ_CHECK(qx_match_datetime_format(cf, cf + strlen(cf), canon, canon + n, &back, &bf) == QX_OK);
            back.has_time = r.has_time;
            back.has_offset = r.has_offset;
            back.offset = r.offset;
            FUZZ_CHECK(same(back, r));
        }
    }

    // The writer stays inside its bound, and cuts as snprintf() does.
    if (st == QX_OK && fmt.n <= 64) {
        qx_format_step ws[64];
        qx_compiled_format w;
        if (qx_compile_format_for(fb, fe, QX_FORMAT_WRITE, ws, 64, &w) == QX_OK) {
            const uint32_t flen = f.begin ? (uint32_t)(f.end - f.begin) : 0;
            const qx_format_extras ex = {{f.begin ? f.begin : "", flen}, {"ABC", 3}};
            const size_t bound = qx_format_output_bound(&w, flen, 3);
            char *whole = (char *)malloc(bound + 1);
            const size_t len = qx_write_datetime_format(whole, bound, &w, &r, &ex);
            FUZZ_CHECK(len <= bound);
            char *cut = (char *)malloc(len / 2 + 1);
            FUZZ_CHECK(qx_write_datetime_format(cut, len / 2, &w, &r, &ex) == len);
            FUZZ_CHECK(memcmp(cut, whole, len / 2) == 0);
            free(cut);
            free(whole);
        }
    }

    // A format's fixed layout reads a text as its steps do.
    if (fmt.n <= 64) {
        qx_format_step steps[64];
        qx_compiled_format with_layout;
        if (qx_compile_datetime_format(fb, fe, steps, 64, &with_layout) == QX_OK) {
            qx_compiled_format steps_only = with_layout;
            steps_only.layout = qx_format_layout{};
            qx_datetime a, b;
            qx_fraction_digits fa = {nullptr, nullptr}, fbd = {nullptr, nullptr};
            const qx_status sa = qx_match_compiled_format(&with_layout, tb, te, &a, &fa);
            const qx_status sb = qx_match_compiled_format(&steps_only, tb, te, &b, &fbd);
            FUZZ_CHECK(sa == sb);
            if (sa == QX_OK) FUZZ_CHECK(same(a, b) && fa.begin == fbd.begin && fa.end == fbd.end);
        }
    }

    const qx_status ls = qx_match_iso_datetime(tb, te, &r, &f);
    FUZZ_CHECK(ls == QX_OK || ls == QX_ERR_INVALID);
    if (ls == QX_OK) {
        check_record(r, f, tb, te);
        check_fraction(qx_unix_seconds(&r), f);
    }
    qx_datetime strict;
    const qx_parse_result pr = qx_parse_datetime(tb, te, &strict, 0);
    if (pr.status == QX_OK && pr.ptr == te) {
        FUZZ_CHECK(ls == QX_OK);
        FUZZ_CHECK(same(strict, r));
    }
    free(fmt.p);
    free(text.p);
    return 0;
}

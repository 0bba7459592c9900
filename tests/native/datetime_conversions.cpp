// Seconds since the epoch to a date-time record and text, and back: the
// worked cases of the date-time entry points, the day-count reading of a
// double, and a round trip of whole seconds through both directions (which
// share no code: one goes through qx_civil_from_days, the other through
// qx_days_from_civil). Exits non-zero on any disagreement.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "check.h"
#include "core/datetime.h"

static void check_text(double v, int digits, const char *want) {
    qx_datetime dt;
    char text[QX_DATETIME_MAX_LEN + 1];
    const bool made = qx_datetime_from_unix(v, digits, &dt);
    EXPECT(made, "refused: %.17g digits %d", v, digits);
    if (!made) return;
    const size_t len = qx_format_datetime_digits(text, QX_DATETIME_MAX_LEN, &dt, digits);
    text[len] = 0;
    EXPECT(strcmp(text, want) == 0, "text: %.17g digits %d gave %s", v, digits, text);
}

static double parsed_seconds(const char *text) {
    qx_datetime dt;
    const qx_parse_result r = qx_parse_datetime(text, text + strlen(text), &dt, 0);
    if (r.status != QX_OK || r.ptr != text + strlen(text)) return NAN;
    return qx_unix_time(&dt);
}

int main(void) {
    struct {
        double v;
        int digits;
        const char *text;
    } cases[] = {
        {0, -1, "1970-01-01T00:00:00Z"},
        {1.5, -1, "1970-01-01T00:00:01.500Z"},
        {1.000001, -1, "1970-01-01T00:00:01.000001Z"},
        {1.5, 0, "1970-01-01T00:00:02Z"},
        {0.9999999, 3, "1970-01-01T00:00:01.000Z"},
        {-0.5, 3, "1969-12-31T23:59:59.500Z"},
        {1.25, 9, "1970-01-01T00:00:01.250000000Z"},
        {-1, 1, "1969-12-31T23:59:59.0Z"},
        {86399.9999996, -1, "1970-01-02T00:00:00Z"},
        {951782400, 2, "2000-02-29T00:00:00.00Z"},
        {253402300799.0, 0, "9999-12-31T23:59:59Z"},
        {253402300800.0, 0, "+010000-01-01T00:00:00Z"},
        {-62167219200.0, 0, "0000-01-01T00:00:00Z"},
        {-62167219201.0, 0, "-000001-12-31T23:59:59Z"},
        {180000000000000.0, 0, "+5705942-12-07T08:00:00Z"},
        {1.75, 12, "1970-01-01T00:00:01.750000000Z"}, // above 9 counts as 9
    };
    for (const auto &c : cases) check_text(c.v, c.digits, c.text);

    // Values that have no record.
    const double refused[] = {NAN, INFINITY, -INFINITY, 180000000000000.5, -180000000000001.0};
    for (double v : refused) {
        qx_datetime dt;
        memset(&dt, 0xEE, sizeof dt);
        EXPECT(!qx_datetime_from_unix(v, 3, &dt) && dt.year == (int32_t)0xEEEEEEEE, "accepted: %.17g", v);
    }

    // Day counts of doubles: floored inside the 32-bit range, refused outside.
    struct {
        double v;
        bool ok;
        int32_t days;
    } day_cases[] = {{0, true, 0},
                     {2.9, true, 2},
                     {-0.5, true, -1},
                     {2147483647.0, true, 2147483647},
                     {-2147483648.0, true, INT32_MIN},
                     {2147483647.5, false, 0},
                     {-2147483648.5, false, 0},
                     {NAN, false, 0},
                     {INFINITY, false, 0}};
    for (const auto &c : day_cases) {
        int32_t d = 12345;
        const bool ok = qx_days_from_double(c.v, &d);
        EXPECT(ok == c.ok && (ok ? d == c.days : d == 12345), "days: %.17g", c.v);
    }

    // Parsed records to seconds: offsets subtracted, a leap second is the next
    // minute's first second, a date alone is midnight UTC.
    struct {
        const char *text;
        double seconds;
    } parse_cases[] = {{"1970-01-01", 0},
                       {"1970-01-01T00:00:01.5Z", 1.5},
                       {"1970-01-01T05:30+05:30", 0},
                       {"2016-12-31T23:59:60Z", 1483228800},
                       {"2017-01-01T00:00:00Z", 1483228800},
                       {"1969-12-31T23:59:59.999999999Z", -1 + 999999999 / 1e9}};
    for (const auto &c : parse_cases) EXPECT(parsed_seconds(c.text) == c.seconds, "parsed seconds: %s", c.text);

    // Whole seconds there and back, over the range of the 32-bit day count.
    uint64_t state = 0x9e3779b97f4a7c15ull;
    for (int i = 0; i < 2000000; i++) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const int64_t s = (int64_t)(state % 360000000000001ull) - 180000000000000;
        qx_datetime dt;
        EXPECT(qx_datetime_from_unix((double)s, 0, &dt) && qx_unix_seconds(&dt) == s && dt.nanosecond == 0 &&
                   dt.day <= qx_days_in_month(dt.year, dt.month),
               "round trip: %lld", (long long)s);
    }
    return CHECK_REPORT();
}

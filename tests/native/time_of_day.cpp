// Times of day: the reader against every time of day written here with
// snprintf (each in a buffer of exactly its length, so a read past the text
// is a read past the allocation, and every proper prefix but the minutes'
// must fail), a table of edge texts, the time-of-day format matcher against
// the same fields, and the writer's text read back to the same double for
// pseudo-random doubles. Exits non-zero on the first disagreement.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/time_of_day.h"

static uint64_t state = 0x2545f4914f6cdd1dull;
static uint64_t next(void) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

static int fail(const char *what, const char *text) {
    printf("%s: \"%s\"\n", what, text);
    return 1;
}

// Reads `text` from a heap copy of exactly its length: QX_OK and the value,
// or the status.
static qx_status read_exact(const char *text, size_t n, double *value) {
    char *buf = (char *)malloc(n ? n : 1);
    memcpy(buf, text, n);
    uint32_t seconds = 0;
    qx_fraction_digits frac = {nullptr, nullptr};
    const qx_status s = qx_match_time_of_day(buf, buf + n, &seconds, &frac);
    if (s == QX_OK) *value = qx_time_of_day_value(seconds, frac);
    free(buf);
    return s;
}

static qx_status match_format(const char *fmt, const char *text, double *value) {
    qx_format_step steps[32];
    qx_compiled_format format;
    if (qx_compile_datetime_format(fmt, fmt + strlen(fmt), steps, 32, &format) != QX_OK) return QX_ERR_INVALID;
    const size_t n = strlen(text);
    char *buf = (char *)malloc(n ? n : 1);
    memcpy(buf, text, n);
    uint32_t seconds = 0;
    qx_fraction_digits frac = {nullptr, nullptr};
    const qx_status s = qx_match_time_format(&format, buf, buf + n, &seconds, &frac);
    if (s == QX_OK) *value = qx_time_of_day_value(seconds, frac);
    free(buf);
    return s;
}

int main(void) {
    long checks = 0;
    // Every minute of the day, each with a second and a fraction.
    for (uint32_t hour = 0; hour < 24; hour++) {
        for (uint32_t minute = 0; minute < 60; minute++) {
            const uint64_t x = next();
            const uint32_t second = (uint32_t)(x % 60), ms = (uint32_t)((x >> 8) % 1000);
            char text[64];
            const int n = snprintf(text, sizeof text, (x >> 20) & 1 ? "%u:%02u:%02u.%03u" : "%02u:%02u:%02u.%03u", hour,
                                   minute, second, ms);
            double v = -1;
            if (read_exact(text, (size_t)n, &v) != QX_OK) return fail("no match", text);
            const double want = strtod(text + n - 4, nullptr) + (double)(hour * 3600 + minute * 60 + second);
            // strtod of "0.ddd" then one addition may round twice; the
            // reader rounds once: the two agree to an ulp.
            if (fabs(v - want) > 1e-11) return fail("wrong value", text);
            // The proper prefixes that are times themselves: hh:mm, hh:mm:ss
            // and those with one or two of the fraction's digits.
            const int colon = (int)(strchr(text, ':') - text);
            for (int k = 0; k < n; k++) {
                double p;
                const bool ok = read_exact(text, (size_t)k, &p) == QX_OK;
                if (ok != (k == colon + 3 || k == colon + 6 || k >= colon + 8)) return fail("prefix", text);
            }
            char formatted[64];
            snprintf(formatted, sizeof formatted, "%u:%02u %s", hour % 12 == 0 ? 12 : hour % 12, minute,
                     hour < 12 ? "am" : "PM");
            if (match_format("%I:%M %p", formatted, &v) != QX_OK || v != hour * 3600.0 + minute * 60.0)
                return fail("format %I:%M %p", formatted);
            checks += n + 2;
        }
    }

    // The edges, in the order the grammar states them.
    static const struct {
        const char *text;
        double value; // negative: refused
    } edges[] = {
        {"0:00", 0},          {"00:00:00", 0}, {"23:59:59", 86399}, {"24:00", 86400}, {"24:00:00.000", 86400},
        {"24:00:00.001", -1}, {"24:01", -1},   {"25:00", -1},       {"100:00", -1},   {"23:60", -1},
        {"23:59:60", -1},     {"7:5", -1},     {"7:05:5", -1},      {"07:05:", -1},   {"07:05:00.", -1},
        {"07:05:00,5", -1},   {"07:05.5", -1}, {"-1:00", -1},       {"+1:00", -1},    {":00", -1},
        {"07:05Z", -1},       {"07:05 ", -1},  {" 07:05", -1},      {"", -1},         {"7", -1},
    };
    for (const auto &e : edges) {
        double v = -1;
        const qx_status s = read_exact(e.text, strlen(e.text), &v);
        if ((s == QX_OK) != (e.value >= 0) || (s == QX_OK && v != e.value)) return fail("edge", e.text);
        checks++;
    }
    // A format that is not a time of day matches nothing.
    double v;
    if (match_format("%Y %H:%M", "2024 08:30", &v) == QX_OK) return fail("a date format matched", "%Y %H:%M");
    if (match_format("%H:%M %z", "08:30 +01:00", &v) == QX_OK) return fail("a zone format matched", "%H:%M %z");
    if (match_format("%H:%M:%S", "08:30:60", &v) == QX_OK) return fail("a leap second matched", "08:30:60");

    // The writer: its text reads back to the same double, within a day; at
    // exactly its length, and not one byte shorter.
    for (int i = 0; i < 300000; i++) {
        const uint64_t x = next();
        double d;
        if (i % 3 == 0) {
            d = (double)(x % 86400) + (double)((x >> 20) % 1000) / 1000.0;
        } else {
            uint64_t bits = (x >> 12) | UINT64_C(0x3FF0000000000000); // [1, 2)
            memcpy(&d, &bits, sizeof d);
            d = (d - 1.0) * 86400.0;
        }
        char text[QX_TIME_OF_DAY_MAX_LEN];
        const size_t len = qx_format_time_of_day(text, sizeof text, d);
        if (len == 0 || len > QX_TIME_OF_DAY_MAX_LEN) return fail("writer length", "");
        char shorter[QX_TIME_OF_DAY_MAX_LEN];
        memset(shorter, '#', sizeof shorter);
        if (qx_format_time_of_day(shorter, len - 1, d) != len || shorter[0] != '#')
            return fail("writer wrote into a buffer one short", "");
        double back = -1;
        if (read_exact(text, len, &back) != QX_OK || back != d) {
            text[len < sizeof text ? len : sizeof text - 1] = 0;
            return fail("written text did not read back", text);
        }
        checks++;
    }
    static const struct {
        double value;
        const char *text;
    } written[] = {{0, "00:00:00"},         {-0.0, "00:00:00"},         {0.5, "00:00:00.5"},
                   {-5400, "-01:30:00"},    {90000, "25:00:00"},        {360000.25, "100:00:00.25"},
                   {86399.5, "23:59:59.5"}, {1e-7, "00:00:00.0000001"}, {-1e-7, "-00:00:00.0000001"}};
    for (const auto &w : written) {
        char text[QX_TIME_OF_DAY_MAX_LEN + 1];
        const size_t len = qx_format_time_of_day(text, sizeof text, w.value);
        text[len] = 0;
        if (strcmp(text, w.text) != 0) return fail("written text", text);
    }
    if (qx_format_time_of_day(nullptr, 0, NAN) != 0 || qx_format_time_of_day(nullptr, 0, INFINITY) != 0 ||
        qx_format_time_of_day(nullptr, 0, 2e14) != 0)
        return fail("a value without text was written", "");
    printf("time_of_day: %ld checks\n", checks);
    return 0;
}

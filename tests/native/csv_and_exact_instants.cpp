// The CSV field rules and the exact text of instants, without R: worked
// cases, the measure-or-write contract at exact capacity and one byte short,
// escapes of pieces joining into the escape of the whole, and random instants
// whose text, read as one decimal by the correctly rounded parser, gives back
// the same double. Exits non-zero on any disagreement.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "check.h"
#include "core/csv.h"
#include "core/datetime_exact.h"
#include "core/number_parse.h"

static std::string escape(const std::string &s) {
    const uint8_t *p = (const uint8_t *)s.data();
    // Gives the measuring call a valid address although its capacity is 0. The second call, at
    // exactly the measured capacity, must report the same length.
    char measure;
    std::string out(qx_csv_escape(&measure, 0, p, s.size()), '\0');
    EXPECT(qx_csv_escape(out.data(), out.size(), p, s.size()) == out.size(), "escape length: %s", s.c_str());
    return out;
}

static std::string exact_text(double x, bool *ok) {
    qx_datetime dt;
    qx_unix_fraction frac;
    *ok = qx_datetime_from_unix_exact(x, &dt, &frac);
    if (!*ok) return "";
    // The spare bytes lie past the capacity passed below, so the first of them still holding the
    // fill value shows that the formatter stopped in time.
    char buf[QX_DATETIME_EXACT_MAX_LEN + 8];
    memset(buf, 0x5A, sizeof buf);
    const size_t len = qx_format_datetime_fraction(buf, QX_DATETIME_EXACT_MAX_LEN, &dt, &frac, 0);
    EXPECT(len <= QX_DATETIME_EXACT_MAX_LEN && buf[QX_DATETIME_EXACT_MAX_LEN] == 0x5A, "exact length: %.17g", x);
    char shortbuf[QX_DATETIME_EXACT_MAX_LEN];
    memset(shortbuf, 0x5A, sizeof shortbuf);
    // One byte short, the call must still return the full length and leave the buffer alone. A
    // text starts with a digit or a sign, so an unchanged first byte means no text was begun.
    EXPECT(qx_format_datetime_fraction(shortbuf, len - 1, &dt, &frac, 0) == len && shortbuf[0] == 0x5A,
           "one byte short: %.17g", x);
    return std::string(buf, len);
}

// The decimal seconds since the epoch that an exact text stands for.
static std::string epoch_decimal(const std::string &text) {
    qx_datetime dt;
    const size_t point = text.find('.');
    // The parser is given whole seconds, so the fraction is cut off and the "Z" that went with it
    // is put back.
    const std::string whole = point == std::string::npos ? text : text.substr(0, point) + "Z";
    const qx_parse_result r = qx_parse_datetime(whole.data(), whole.data() + whole.size(), &dt, QX_DATE_EXPANDED);
    EXPECT(r.status == QX_OK, "whole seconds: %s", text.c_str());
    const int64_t s = qx_unix_seconds(&dt);
    if (point == std::string::npos) return std::to_string(s);
    // The 2 removes the point and the final "Z" from the count.
    std::string f = text.substr(point + 1, text.size() - point - 2);
    if (s >= 0) return std::to_string(s) + "." + f;
    // Before the epoch the text counts up from the second below, so the fraction must be taken
    // from 1: 9 minus each digit, and 10 minus the last. For -1.25 the text gives s = -2 and "75",
    // which turns into "25" after a whole part of 1. This needs a last digit other than 0, or the
    // result would not be a digit.
    for (size_t i = 0; i + 1 < f.size(); i++) f[i] = (char)('9' - (f[i] - '0'));
    f.back() = (char)('0' + 10 - (f.back() - '0'));
    // The sign is added as text because the whole part can be 0, as in -0.5, and a number 0 would
    // lose it.
    return "-" + std::to_string(-s - 1) + "." + f;
}

int main(void) {
    // ---- fields
    struct {
        const char *field;
        bool needs;
        // The body of the field without enclosing quotes: "a,b" needs quotes yet is escaped to
        // itself, since just the quote character is doubled.
        const char *escaped;
    } fields[] = {
        {"", false, ""},          {"plain", false, "plain"},  {"a,b", true, "a,b"},
        {"q\"r", true, "q\"\"r"}, {"\"\"", true, "\"\"\"\""}, {"x\ny", true, "x\ny"},
        {"c\rd", true, "c\rd"},   {" lead", false, " lead"},  {"caf\xC3\xA9", false, "caf\xC3\xA9"},
    };
    for (const auto &c : fields) {
        const std::string f = c.field;
        EXPECT(qx_csv_needs_quotes((const uint8_t *)f.data(), f.size(), ',') == c.needs, "needs quotes: %s", f.c_str());
        EXPECT(escape(f) == c.escaped, "escape: %s", f.c_str());
    }
    // The separator is an argument; a semicolon is plain text when the separator is a comma.
    CHECK(qx_csv_needs_quotes((const uint8_t *)"a;b", 3, ';') && !qx_csv_needs_quotes((const uint8_t *)"a;b", 3, ','));
    {
        // 8 bytes with 3 quotes, so the escaped length is 11: capacity 10 must write nothing and
        // 11 must succeed.
        const std::string f = "ab\"cd\"\"e";
        char buf[16];
        memset(buf, 0x5A, sizeof buf);
        const size_t len = qx_csv_escape(buf, 10, (const uint8_t *)f.data(), f.size());
        EXPECT(len == 11 && buf[0] == 0x5A, "escape one byte short: %s", f.c_str());
        EXPECT(qx_csv_escape(buf, 11, (const uint8_t *)f.data(), f.size()) == 11 && buf[11] == 0x5A &&
                   memcmp(buf, "ab\"\"cd\"\"\"\"e", 11) == 0,
               "escape exact capacity: %s", f.c_str());
        // The cuts include both ends, where one piece is empty, and position 6, between two
        // adjacent quotes, which must not be taken for an already escaped pair.
        for (size_t cut = 0; cut <= f.size(); cut++)
            EXPECT(escape(f.substr(0, cut)) + escape(f.substr(cut)) == escape(f), "escape pieces: %s", f.c_str());
    }

    // ---- exact instants: worked cases
    struct {
        // The fraction has the digits that identify the double, not its full binary expansion: 1.0
        // / 3 stops after sixteen 3s. Negative values count up from the second below, so -1e-7 is
        // second 59 plus .9999999.
        double x;
        const char *text;
    } instants[] = {
        {0, "1970-01-01T00:00:00Z"},
        {-0.0, "1970-01-01T00:00:00Z"},
        {1.5, "1970-01-01T00:00:01.5Z"},
        {-0.5, "1969-12-31T23:59:59.5Z"},
        {-1e-7, "1969-12-31T23:59:59.9999999Z"},
        {1.0 / 3, "1970-01-01T00:00:00.3333333333333333Z"},
        {1700000000.125, "2023-11-14T22:13:20.125Z"},
        {180000000000000.0, "+5705942-12-07T08:00:00Z"},
        {-180000000000000.0, "-5702003-01-25T16:00:00Z"},
    };
    for (const auto &c : instants) {
        bool ok;
        const std::string t = exact_text(c.x, &ok);
        EXPECT(ok && t == c.text, "instant: %s", t.c_str());
    }
    {
        bool ok;
        const std::string tiny = exact_text(5e-324, &ok);
        // The smallest positive double needs 324 decimals, and its negative as many, which makes
        // these texts 345 characters long.
        const std::string want = "1970-01-01T00:00:00." + std::string(323, '0') + "5Z";
        EXPECT(ok && tiny == want, "5e-324: %s", tiny.c_str());
        const std::string neg = exact_text(-5e-324, &ok);
        EXPECT(ok && neg == "1969-12-31T23:59:59." + std::string(323, '9') + "5Z", "-5e-324: %s", neg.c_str());
        // Near 1.8e14 doubles are 0.03125 apart, so the last two literals are the nearest doubles
        // outside the accepted range.
        const double refused[] = {NAN, INFINITY, -INFINITY, 180000000000000.03, -180000000000000.03};
        // The comma operator makes exact_text set ok before it is read.
        for (double x : refused) EXPECT((exact_text(x, &ok), !ok), "accepted: %.17g", x);
    }

    // ---- exact instants: random values read back as one decimal
    uint64_t state = 0x9e3779b97f4a7c15ull;
    // A xorshift generator with a fixed start, so each run tests the same values. The state must
    // not be zero, or it would stay zero.
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    long checked = 0;
    for (int i = 0; i < 300000; i++) {
        const uint64_t r = next();
        double x;
        switch (r % 4) {
        case 0:
            // A 53-bit integer scaled down by up to 2^1099 reaches from values beyond the accepted
            // range to subnormals.
            x = ldexp((double)(next() >> 11), -(int)(next() % 1100));
            break;
        case 1:
            x = (double)(int64_t)(next() % 4000000001ull) - 2e9 + (double)(next() % 1000000000) * 1e-9;
            break;
        // Years of up to six digits, which the expanded-year parser reads.
        case 2:
            // Uniform within 3e13 seconds of the epoch, roughly 950,000 years either way.
            x = ((double)(next() >> 11) / 9007199254740992.0 - 0.5) * 6e13;
            break;
        default:
            x = 1.5e9 + (double)(next() % 1000000000) * 1e-9;
            break;
        }
        if ((r >> 8) & 1) x = -x;
        bool ok;
        const std::string t = exact_text(x, &ok);
        // Being refused must coincide with being out of range, so this is checked before such
        // values are skipped.
        EXPECT(ok == (fabs(x) <= QX_UNIX_SECONDS_MAX), "range: %.17g", x);
        // Whole seconds are read back below by the expanded-year parser,
        // which takes years of up to six digits.
        if (!ok || fabs(x) > 3e13) continue;
        const std::string d = epoch_decimal(t);
        double back;
        const qx_parse_result pr = qx_parse_f64(d.data(), d.data() + d.size(), &back, 0, 0);
        // Equality is exact, with no tolerance: a single wrong digit that moves the decimal to a
        // neighbouring double fails.
        EXPECT(pr.status == QX_OK && back == x, "read back: %s as %s", t.c_str(), d.c_str());
        checked++;
    }
    // Guards against a loop that skips nearly everything and so passes without testing.
    EXPECT(checked > 100000, "only %ld random instants read back", checked);
    return CHECK_REPORT();
}

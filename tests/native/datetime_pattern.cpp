// The word-at-a-time test of "dddd-dd-" against a byte-by-byte reading, for
// every byte value at every position, and the date parser on the same texts
// against the template rule. Exits non-zero on the first disagreement.
#include <stdio.h>
#include <string.h>

#include "check.h"
#include "core/datetime.h"

static bool bytewise_match(const char *p) {
    for (int i = 0; i < 8; i++) {
        const bool dash = i == 4 || i == 7;
        if (dash ? p[i] != '-' : !(p[i] >= '0' && p[i] <= '9')) return false;
    }
    return true;
}

int main(void) {
    const char *bases[] = {"2024-03-15", "0000-00-00", "9999-99-99", "1970-01-01"};
    for (const char *base : bases) {
        for (int pos = 0; pos < 10; pos++) {
            for (int b = 0; b < 256; b++) {
                char text[10];
                memcpy(text, base, 10);
                text[pos] = (char)b;
                uint64_t word;
                const bool fast = qx_date_word(text, &word);
                EXPECT(fast == bytewise_match(text), "pattern test disagrees at byte %d = 0x%02x of %.10s", pos, b,
                       base);
                // The parser: a well-shaped text is OK or (bad month/day)
                // invalid; a misshapen one is invalid; never incomplete.
                qx_datetime dt = {};
                qx_parse_result r = qx_parse_date(text, text + 10, &dt, 0);
                const bool shaped =
                    bytewise_match(text) && text[8] >= '0' && text[8] <= '9' && text[9] >= '0' && text[9] <= '9';
                EXPECT(r.status != QX_ERR_INCOMPLETE && (shaped || r.status == QX_ERR_INVALID) &&
                           (r.status != QX_OK || r.ptr == text + 10) && (r.status != QX_ERR_INVALID || r.ptr == text),
                       "parser status %d for byte %d = 0x%02x of %.10s", (int)r.status, pos, b, base);
                if (r.status == QX_OK) {
                    const int year =
                        (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
                    const int month = (text[5] - '0') * 10 + (text[6] - '0');
                    const int day = (text[8] - '0') * 10 + (text[9] - '0');
                    EXPECT(dt.year == year && dt.month == (uint32_t)month && dt.day == (uint32_t)day,
                           "parser fields wrong for %.10s", text);
                }
            }
        }
    }
    return CHECK_REPORT();
}

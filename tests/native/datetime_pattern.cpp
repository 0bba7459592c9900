// The word-at-a-time test of "dddd-dd-" against a byte-by-byte reading, for
// every byte value at every position, and the date parser on the same texts
// against the template rule. Exits non-zero on the first disagreement.
#include <stdio.h>
#include <string.h>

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
    long checks = 0;
    for (const char *base : bases) {
        for (int pos = 0; pos < 10; pos++) {
            for (int b = 0; b < 256; b++) {
                char text[10];
                memcpy(text, base, 10);
                text[pos] = (char)b;
                uint64_t word;
                const bool fast = qx_date_word(text, &word);
                if (fast != bytewise_match(text)) {
                    printf("pattern test disagrees at byte %d = 0x%02x of %.10s\n", pos, b, base);
                    return 1;
                }
                // The parser: a well-shaped text is OK or (bad month/day)
                // invalid; a misshapen one is invalid; never incomplete.
                qx_datetime dt = {};
                qx_parse_result r = qx_parse_date(text, text + 10, &dt, 0);
                const bool shaped =
                    bytewise_match(text) && text[8] >= '0' && text[8] <= '9' && text[9] >= '0' && text[9] <= '9';
                if (r.status == QX_ERR_INCOMPLETE || (!shaped && r.status != QX_ERR_INVALID) ||
                    (r.status == QX_OK && r.ptr != text + 10) || (r.status == QX_ERR_INVALID && r.ptr != text)) {
                    printf("parser status %d for byte %d = 0x%02x of %.10s\n", (int)r.status, pos, b, base);
                    return 1;
                }
                if (r.status == QX_OK) {
                    const int year =
                        (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
                    const int month = (text[5] - '0') * 10 + (text[6] - '0');
                    const int day = (text[8] - '0') * 10 + (text[9] - '0');
                    if (dt.year != year || dt.month != month || dt.day != day) {
                        printf("parser fields wrong for %.10s\n", text);
                        return 1;
                    }
                }
                checks++;
            }
        }
    }
    printf("datetime_pattern: %ld texts agree\n", checks);
    return 0;
}

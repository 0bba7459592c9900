// Grouping marks and numbers inside text (core/number_marks.h): a table of
// texts with what each must give, every accepted copy checked at its exact
// capacity and one byte short (refused, nothing written). Exits non-zero on
// any mismatch.
#include <stdio.h>
#include <string.h>

#include "core/number_marks.h"

static int failures = 0;

#define CHECK(cond, text)                                                              \
    do {                                                                               \
        if (!(cond)) {                                                                 \
            fprintf(stderr, "number_marks: line %d: \"%s\": %s\n", __LINE__, text, #cond); \
            failures++;                                                                \
        }                                                                              \
    } while (0)

struct ungroup_case {
    const char *text;
    char group;
    const char *want; // nullptr: the marks break the rule
};

static const ungroup_case UNGROUP[] = {
    {"1,234", ',', "1234"},
    {"-1,234,567.25", ',', "-1234567.25"},
    {"+123,456e-3", ',', "+123456e-3"},
    {"12,345.5", ',', "12345.5"},
    {"1234567", ',', "1234567"},       // no marks: any length
    {"", ',', ""},
    {"1.234.567,5", '.', "1234567,5"},  // the decimal comma is left to the parser
    {"1 234", ' ', "1234"},
    {"1'000'000", '\'', "1000000"},
    {"1,234", 0, "1,234"},              // no grouping byte: copied as it is
    {"0.5,1", ',', "0.5,1"},            // a mark after the whole part is the parser's to refuse
    {"12,34", ',', nullptr},            // a decimal-comma text is not thousands
    {"1234,567", ',', nullptr},         // first group too long
    {"1,23,456", ',', nullptr},
    {",123", ',', nullptr},
    {"1,,234", ',', nullptr},
    {"1,234,", ',', nullptr},
    {"-,5", ',', nullptr},
    {"1,2345", ',', nullptr},
};

static void check_ungroup(const ungroup_case &c) {
    const size_t n = strlen(c.text);
    char buf[64];
    memset(buf, 0x5A, sizeof buf);
    size_t len = 99;
    const qx_status st = qx_ungroup_number(c.text, c.text + n, c.group, buf, sizeof buf, &len);
    if (!c.want) {
        CHECK(st == QX_ERR_INVALID, c.text);
        return;
    }
    const size_t want = strlen(c.want);
    CHECK(st == QX_OK && len == want && memcmp(buf, c.want, want) == 0, c.text);
    // Exact capacity suffices; one short is refused before any write.
    char exact[64];
    CHECK(qx_ungroup_number(c.text, c.text + n, c.group, exact, want, &len) == QX_OK && len == want, c.text);
    if (want > 0) {
        memset(buf, 0x5A, sizeof buf);
        CHECK(qx_ungroup_number(c.text, c.text + n, c.group, buf, want - 1, &len) == QX_ERR_BUFFER, c.text);
        CHECK(buf[0] == 0x5A, c.text);
    }
}

struct find_case {
    const char *text;
    char decimal, group;
    const char *want; // the plain number text, or nullptr for a failure
};

static const find_case FIND[] = {
    {"$12.50", '.', ',', "12.50"},
    {"12%", '.', ',', "12"},
    {"4,567.78 miles", '.', ',', "4567.78"},
    {"-$5", '.', ',', "-5"},
    {"$-5", '.', ',', "-5"},
    {"-\xE2\x82\xAC" "7", '.', ',', "-7"},     // a minus before the euro sign
    {"\xE2\x82\xAC 4.567,78", ',', '.', "4567,78"},
    {"total: -.5 kg", '.', ',', "-.5"},
    {"1e3", '.', ',', "1e3"},
    {"12eggs", '.', ',', "12"},                 // no digit after the e: text
    {"3E-2%", '.', ',', "3E-2"},
    {"v1.2.3", '.', ',', "1.2"},
    {"1,234.5.6", '.', ',', "1234.5"},
    {"12-5", '.', ',', "12"},
    {"ABC-123", '.', ',', "-123"},
    {"1,234, more", '.', ',', "1234"},          // a mark not followed by a digit ends the number
    {"5.", '.', ',', "5"},
    {"abc", '.', ',', nullptr},
    {"", '.', ',', nullptr},
    {".", '.', ',', nullptr},
    {"- 5", '.', ',', nullptr},                 // a minus that is not the number's sign
    {"-x5", '.', ',', nullptr},
    {"--5", '.', ',', nullptr},
    {"12,34", '.', ',', nullptr},               // found, but its marks break the rule
};

static void check_find(const find_case &c) {
    const size_t n = strlen(c.text);
    qx_number_span span;
    const qx_status st = qx_find_number(c.text, c.text + n, c.decimal, c.group, &span);
    char buf[64];
    size_t len = 0;
    const bool ok = st == QX_OK && qx_copy_found_number(&span, c.group, buf, sizeof buf, &len) == QX_OK;
    if (!c.want) {
        CHECK(!ok, c.text);
        return;
    }
    const size_t want = strlen(c.want);
    CHECK(ok && len == want && memcmp(buf, c.want, want) == 0, c.text);
    if (!ok) return;
    CHECK(span.first >= c.text && span.last <= c.text + n, c.text);
    CHECK(qx_copy_found_number(&span, c.group, buf, want, &len) == QX_OK, c.text);
    CHECK(qx_copy_found_number(&span, c.group, buf, want - 1, &len) == QX_ERR_BUFFER, c.text);
}

int main() {
    for (const ungroup_case &c : UNGROUP) check_ungroup(c);
    for (const find_case &c : FIND) check_find(c);
    if (failures) {
        fprintf(stderr, "number_marks: %d failures\n", failures);
        return 1;
    }
    return 0;
}

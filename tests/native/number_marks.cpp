// Grouping marks and numbers inside text (core/number_marks.h): a table of
// texts with what each must give, every accepted copy checked at its exact
// capacity and one byte short (refused, nothing written). Exits non-zero on
// any mismatch.
#include <stdio.h>
#include <string.h>

#include "check.h"
#include "core/number_marks.h"

// A check of the case whose text is `text`.
#define CHECK_TEXT(cond, text) EXPECT((cond), "\"%s\": failed: %s", text, #cond)

struct ungroup_case {
    const char *text;
    const char *group; // the mark's UTF-8 bytes, "" for none
    const char *want;  // nullptr: the marks break the rule
};

static qx_group_mark mark_of(const char *group) {
    qx_group_mark g = {};
    EXPECT(qx_group_mark_of(group, strlen(group), &g) == QX_OK, "\"%s\" is not a mark", group);
    return g;
}

#define NBSP     "\xC2\xA0"     // U+00A0 no-break space
#define NNBSP    "\xE2\x80\xAF" // U+202F narrow no-break space
#define RSQUO    "\xE2\x80\x99" // U+2019 right single quotation mark
#define MINUS    "\xE2\x88\x92" // U+2212 minus sign
#define EN_DASH  "\xE2\x80\x93" // U+2013
#define FW_MINUS "\xEF\xBC\x8D" // U+FF0D fullwidth hyphen-minus

static const ungroup_case UNGROUP[] = {
    {"1,234", ",", "1234"},
    {"-1,234,567.25", ",", "-1234567.25"},
    {"+123,456e-3", ",", "+123456e-3"},
    {"12,345.5", ",", "12345.5"},
    {"1234567", ",", "1234567"}, // no marks: any length
    {"", ",", ""},
    {"1.234.567,5", ".", "1234567,5"}, // the decimal comma is left to the parser
    {"1 234", " ", "1234"},
    {"1'000'000", "\'", "1000000"},
    {"1,234", "", "1,234"},     // no grouping byte: copied as it is
    {"0.5,1", ",", "0.5,1"},    // a mark after the whole part is the parser's to refuse
    {"12,34", ",", nullptr},    // a decimal-comma text is not thousands
    {"1234,567", ",", nullptr}, // first group too long
    {"1,23,456", ",", nullptr},
    {",123", ",", nullptr},
    {"1,,234", ",", nullptr},
    {"1,234,", ",", nullptr},
    {"-,5", ",", nullptr},
    {"1,2345", ",", nullptr},
    {"1" NBSP "234" NBSP "567,5", NBSP, "1234567,5"}, // marks of two and three bytes
    {"-1" NNBSP "234", NNBSP, "-1234"},
    {"1" RSQUO "000" RSQUO "000.5", RSQUO, "1000000.5"},
    {"12" NBSP "34", NBSP, nullptr},
    {"1" NBSP NBSP "234", NBSP, nullptr},
    {"1" NBSP "234" NBSP, NBSP, nullptr},
    {"1\xC2"
     "234",
     NBSP,
     "1\xC2"
     "234"}, // a mark's first byte alone is not the mark
};

static void check_ungroup(const ungroup_case &c) {
    const size_t n = strlen(c.text);
    char buf[64];
    memset(buf, 0x5A, sizeof buf);
    size_t len = 99;
    const qx_group_mark group = mark_of(c.group);
    const qx_status st = qx_ungroup_number(c.text, c.text + n, group, buf, sizeof buf, &len);
    if (!c.want) {
        CHECK_TEXT(st == QX_ERR_INVALID, c.text);
        return;
    }
    const size_t want = strlen(c.want);
    CHECK_TEXT(st == QX_OK && len == want && memcmp(buf, c.want, want) == 0, c.text);
    // Exact capacity suffices; one short is refused before any write.
    char exact[64];
    CHECK_TEXT(qx_ungroup_number(c.text, c.text + n, group, exact, want, &len) == QX_OK && len == want, c.text);
    if (want > 0) {
        memset(buf, 0x5A, sizeof buf);
        CHECK_TEXT(qx_ungroup_number(c.text, c.text + n, group, buf, want - 1, &len) == QX_ERR_BUFFER, c.text);
        CHECK_TEXT(buf[0] == 0x5A, c.text);
    }
}

struct find_case {
    const char *text;
    char decimal;
    const char *group;
    const char *want; // the plain number text, or nullptr for a failure
};

static const find_case FIND[] = {
    {"$12.50", '.', ",", "12.50"},
    {"12%", '.', ",", "12"},
    {"4,567.78 miles", '.', ",", "4567.78"},
    {"-$5", '.', ",", "-5"},
    {"$-5", '.', ",", "-5"},
    {"-\xE2\x82\xAC"
     "7",
     '.', ",", "-7"}, // a minus before the euro sign
    {"\xE2\x82\xAC 4.567,78", ',', ".", "4567,78"},
    {"total: -.5 kg", '.', ",", "-.5"},
    {"1e3", '.', ",", "1e3"},
    {"12eggs", '.', ",", "12"}, // no digit after the e: text
    {"3E-2%", '.', ",", "3E-2"},
    {"v1.2.3", '.', ",", "1.2"},
    {"1,234.5.6", '.', ",", "1234.5"},
    {"12-5", '.', ",", "12"},
    {"ABC-123", '.', ",", "-123"},
    {"1,234, more", '.', ",", "1234"}, // a mark not followed by a digit ends the number
    {"5.", '.', ",", "5"},
    {"abc", '.', ",", nullptr},
    {"", '.', ",", nullptr},
    {".", '.', ",", nullptr},
    {"- 5", '.', ",", nullptr}, // a minus that is not the number's sign
    {"-x5", '.', ",", nullptr},
    {"--5", '.', ",", nullptr},
    {"12,34", '.', ",", nullptr}, // found, but its marks break the rule
    {MINUS "5", '.', ",", "-5"},  // the minus sign and the fullwidth hyphen-minus
    {FW_MINUS "5", '.', ",", "-5"},
    {"$" MINUS "5", '.', ",", "-5"},
    {MINUS "$5", '.', ",", "-5"},
    {EN_DASH "5", '.', ",", nullptr}, // a dash as a sign is unclear
    {"a " EN_DASH " 5", '.', ",", nullptr},
    {"5" EN_DASH "10", '.', ",", "5"}, // a range
    {"(5)", '.', ",", "-5"},           // accounting parentheses
    {"($1,234.50)", '.', ",", "-1234.50"},
    {"$(5)", '.', ",", "-5"},
    {"(12%)", '.', ",", "-12"},
    {"(5 items)", '.', ",", nullptr}, // an opening parenthesis without its close
    {"(5", '.', ",", nullptr},
    {"(-5)", '.', ",", nullptr},
    {"-(5)", '.', ",", nullptr},
    {"5)", '.', ",", "5"},
    {"page (see 5)", '.', ",", "5"},
    {"5-", '.', ",", nullptr}, // a trailing minus
    {"5- EUR", '.', ",", nullptr},
    {"5" MINUS, '.', ",", nullptr},
    {"5" EN_DASH, '.', ",", nullptr},
    {"3-month", '.', ",", "3"},
    {"+5", '.', ",", "5"},
    {"5+", '.', ",", "5"},
    {"1e" MINUS "5", '.', ",", nullptr}, // an exponent's unclear sign
    {"1" NBSP "234" NBSP "567,5 EUR", ',', NBSP, "1234567,5"},
    {"CHF 1" RSQUO "234.50", '.', RSQUO, "1234.50"},
    {"1" NBSP "23", '.', NBSP, nullptr},
};

static void check_find(const find_case &c) {
    const size_t n = strlen(c.text);
    qx_number_span span;
    const qx_group_mark group = mark_of(c.group);
    const qx_status st = qx_find_number(c.text, c.text + n, c.decimal, group, &span);
    char buf[64];
    size_t len = 0;
    const bool ok = st == QX_OK && qx_copy_found_number(&span, group, buf, sizeof buf, &len) == QX_OK;
    if (!c.want) {
        CHECK_TEXT(!ok, c.text);
        return;
    }
    const size_t want = strlen(c.want);
    CHECK_TEXT(ok && len == want && memcmp(buf, c.want, want) == 0, c.text);
    if (!ok) return;
    CHECK_TEXT(span.first >= c.text && span.last <= c.text + n, c.text);
    CHECK_TEXT(qx_copy_found_number(&span, group, buf, want, &len) == QX_OK, c.text);
    CHECK_TEXT(qx_copy_found_number(&span, group, buf, want - 1, &len) == QX_ERR_BUFFER, c.text);
}

int main() {
    for (const ungroup_case &c : UNGROUP) check_ungroup(c);
    for (const find_case &c : FIND) check_find(c);
    return CHECK_REPORT();
}

// CSV fields and exact date-time text, the pieces of the table writer.
//
// Mode byte bit 0 clear: the rest of the input is one text field (the byte
// after the mode picks the delimiter).
//   - qx_csv_needs_quotes agrees with a byte-by-byte reference;
//   - qx_csv_escape writes exactly the field with quotes doubled, measures
//     the same length at any capacity, writes nothing when one byte short;
//   - a quoted-field reader of our own takes the quoted text back to the
//     field's bytes, consuming all of it;
//   - escaping two pieces of the field gives the escape of the whole.
// Mode bit 0 set: the next eight bytes are a double of seconds.
//   - qx_datetime_from_unix_exact succeeds exactly for finite values within
//     QX_UNIX_SECONDS_MAX; its text fits QX_DATETIME_EXACT_MAX_LEN, is
//     untouched at one byte short, and its fraction has no trailing zero;
//   - the text's seconds and fraction, read as one decimal by our correctly
//     rounded parser, give back the same double (-0 as 0).
#include "fuzz.h"

#include <math.h>
#include <string>

#include "core/csv.h"
#include "core/datetime.h"
#include "core/datetime_exact.h"
#include "core/number_parse.h"

static bool reference_needs_quotes(const uint8_t *p, size_t n, uint8_t delim) {
    for (size_t i = 0; i < n; i++)
        if (p[i] == '"' || p[i] == '\r' || p[i] == '\n' || p[i] == delim) return true;
    return false;
}

// Reads one quoted field "..." with "" for a quote; false unless the text is
// exactly that.
static bool read_quoted(const std::string &t, std::string *out) {
    if (t.size() < 2 || t[0] != '"' || t.back() != '"') return false;
    out->clear();
    for (size_t i = 1; i + 1 < t.size(); i++) {
        if (t[i] == '"') {
            if (i + 2 >= t.size() || t[i + 1] != '"') return false;
            i++;
        }
        out->push_back(t[i]);
    }
    return true;
}

static std::string escaped(const uint8_t *p, size_t n) {
    char measure;
    size_t len = qx_csv_escape(&measure, 0, p, n);
    uint8_t *out = fuzz_out(len);
    FUZZ_CHECK(qx_csv_escape((char *)out, len, p, n) == len);
    std::string s((const char *)out, len);
    free(out);
    return s;
}

static void check_field(const uint8_t *data, size_t size) {
    const uint8_t pick = size ? data[0] : 0;
    static const uint8_t delims[] = {',', ';', '\t', '|', ' ', 'a', 0x7F, 0};
    const uint8_t delim = delims[pick % 8];
    fuzz_buf b = fuzz_copy(size ? data + 1 : data, size ? size - 1 : 0);
    FUZZ_CHECK(qx_csv_needs_quotes(b.p, b.n, delim) == reference_needs_quotes(b.p, b.n, delim));

    std::string ref;
    for (size_t i = 0; i < b.n; i++) {
        ref.push_back((char)b.p[i]);
        if (b.p[i] == '"') ref.push_back('"');
    }
    const size_t len = ref.size();
    char measure;
    FUZZ_CHECK(qx_csv_escape(&measure, 0, b.p, b.n) == len);
    if (len > 0) {
        uint8_t *shortbuf = fuzz_out(len - 1);
        FUZZ_CHECK(qx_csv_escape((char *)shortbuf, len - 1, b.p, b.n) == len);
        FUZZ_CHECK(fuzz_untouched(shortbuf, len - 1));
        free(shortbuf);
    }
    const std::string text = escaped(b.p, b.n);
    FUZZ_CHECK(text == ref);
    std::string back;
    FUZZ_CHECK(read_quoted("\"" + text + "\"", &back));
    FUZZ_CHECK(back == std::string((const char *)b.p, b.n));
    const size_t cut = b.n ? pick % (b.n + 1) : 0;
    FUZZ_CHECK(escaped(b.p, cut) + escaped(b.p + cut, b.n - cut) == text);
    free(b.p);
}

static void check_instant(fuzz_reader *r) {
    const uint64_t bits = fuzz_u64(r);
    double x;
    memcpy(&x, &bits, sizeof x);
    qx_datetime dt;
    qx_unix_fraction frac;
    const bool ok = qx_datetime_from_unix_exact(x, &dt, &frac);
    FUZZ_CHECK(ok == (isfinite(x) && fabs(x) <= QX_UNIX_SECONDS_MAX));
    if (!ok) return;
    char measure;
    const size_t len = qx_format_datetime_fraction(&measure, 0, &dt, &frac, 0);
    FUZZ_CHECK(len <= QX_DATETIME_EXACT_MAX_LEN);
    uint8_t *shortbuf = fuzz_out(len - 1);
    FUZZ_CHECK(qx_format_datetime_fraction((char *)shortbuf, len - 1, &dt, &frac, 0) == len);
    FUZZ_CHECK(fuzz_untouched(shortbuf, len - 1));
    free(shortbuf);
    uint8_t *out = fuzz_out(len);
    FUZZ_CHECK(qx_format_datetime_fraction((char *)out, len, &dt, &frac, 0) == len);
    const std::string text((const char *)out, len);
    free(out);
    FUZZ_CHECK(text.back() == 'Z');

    // The decimal the text stands for: whole seconds of its fields, then the
    // fraction (for negative seconds: -(|s| - 1) and the complement digits).
    const int64_t s = qx_unix_seconds(&dt);
    const size_t point = text.find('.');
    std::string f = point == std::string::npos ? "" : text.substr(point + 1, len - point - 2);
    FUZZ_CHECK(f.empty() || f.back() != '0');
    std::string decimal;
    if (s >= 0 || f.empty()) {
        decimal = std::to_string(s) + (f.empty() ? "" : "." + f);
    } else {
        for (size_t i = 0; i + 1 < f.size(); i++) f[i] = (char)('9' - (f[i] - '0'));
        f.back() = (char)('0' + 10 - (f.back() - '0'));
        decimal = "-" + std::to_string(-s - 1) + "." + f;
    }
    double back;
    const qx_parse_result pr = qx_parse_f64(decimal.data(), decimal.data() + decimal.size(), &back, 0, 0);
    FUZZ_CHECK(pr.status == QX_OK && pr.ptr == decimal.data() + decimal.size());
    FUZZ_CHECK(back == x);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1) {
        fuzz_reader r = {data + 1, size - 1};
        check_instant(&r);
    } else {
        check_field(data + 1, size - 1);
    }
    return 0;
}

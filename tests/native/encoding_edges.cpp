// The codecs and parsers at the edge of mapped memory, over the core alone.
// Every input ends on the last byte of a readable page that is followed by an
// inaccessible one, and every output buffer ends there too with the exact
// capacity, so a single byte read or written past a range faults. Also
// recomputes every entry of the generated codec tables from the alphabets,
// and round-trips every binary16 pattern.
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include "check.h"
#include "core/encoding.h"

// A readable and writable region whose end is followed by a page that faults.
struct edge_region {
    uint8_t *end;
    size_t size;
};

static edge_region edge_alloc(size_t size) {
    const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    const size_t pages = (size + page - 1) / page + 1;
    uint8_t *base = (uint8_t *)mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) abort();
    if (mprotect(base + (pages - 1) * page, page, PROT_NONE) != 0) abort();
    return {base + (pages - 1) * page, (pages - 1) * page};
}

// A copy of [src, src + n) that ends exactly at the region's end.
static const uint8_t *at_edge(edge_region r, const void *src, size_t n) {
    uint8_t *p = r.end - n;
    if (n) memcpy(p, src, n);
    return p;
}

static void check_tables(void) {
    const char *std = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char *url = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    const char *lower = "0123456789abcdef", *upper = "0123456789ABCDEF";
    for (int b = 0; b < 256; b++) {
        const char *s = strchr(std, b), *u = strchr(url, b);
        CHECK(qx_base64_std_values[b] == (b && s ? s - std : 255));
        CHECK(qx_base64_url_values[b] == (b && u ? u - url : 255));
        const char *l = strchr(lower, b), *h = strchr(upper, b);
        CHECK(qx_hex_values[b] == (b && l ? l - lower : b && h ? h - upper : 255));
        CHECK(qx_hex_pairs_lower[2 * b] == lower[b >> 4] && qx_hex_pairs_lower[2 * b + 1] == lower[b & 15]);
        CHECK(qx_hex_pairs_upper[2 * b] == upper[b >> 4] && qx_hex_pairs_upper[2 * b + 1] == upper[b & 15]);
    }
    for (int v = 0; v < 4096; v++) {
        CHECK(qx_base64_std_pairs[2 * v] == std[v >> 6] && qx_base64_std_pairs[2 * v + 1] == std[v & 63]);
        CHECK(qx_base64_url_pairs[2 * v] == url[v >> 6] && qx_base64_url_pairs[2 * v + 1] == url[v & 63]);
    }
}

static void check_codecs_at_edges(void) {
    edge_region in = edge_alloc(4096), out = edge_alloc(4096), text = edge_alloc(4096);
    uint8_t bytes[600];
    char buf[1000];
    uint64_t seed = 0x9e3779b97f4a7c15ull;
    for (size_t n = 0; n <= 600; n++) {
        for (size_t i = 0; i < n; i++) {
            seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
            bytes[i] = (uint8_t)seed;
        }
        const uint8_t *src = at_edge(in, bytes, n);

        // Hex both ways, each buffer flush against the fault.
        size_t need = qx_hex_encode(src, n, nullptr, 0, 0);
        CHECK(need == 2 * n);
        char *dst = (char *)out.end - need;
        CHECK(qx_hex_encode(src, n, dst, need, (int)(n & 1)) == need);
        const char *hex = (const char *)at_edge(text, dst, need);
        uint8_t *back = out.end - n;
        size_t written = 1;
        CHECK(qx_hex_decode(hex, need, back, n, &written) == QX_OK && written == n);
        CHECK(n == 0 || memcmp(back, bytes, n) == 0);
        if (n) CHECK(qx_hex_decode(hex, need, back + 1, n - 1, &written) == QX_ERR_BUFFER);

        // Base64 under every flag combination, plus the failure scans, which
        // read the whole text.
        for (unsigned flags = 0; flags < 4; flags++) {
            need = qx_base64_encode(src, n, nullptr, 0, flags);
            dst = (char *)out.end - need;
            CHECK(qx_base64_encode(src, n, dst, need, flags) == need);
            memcpy(buf, dst, need);
            const char *b64 = (const char *)at_edge(text, buf, need);
            CHECK(qx_base64_decode(b64, need, back, n, flags, &written) == QX_OK && written == n);
            CHECK(n == 0 || memcmp(back, bytes, n) == 0);
            if (n) {
                CHECK(qx_base64_decode(b64, need, back + 1, n - 1, flags, &written) == QX_ERR_BUFFER);
                // One character more and one less, whatever their status,
                // with the output flush against the fault: the largest
                // output n + 1 characters could decode to.
                buf[need] = '.';
                const char *longer = (const char *)at_edge(text, buf, need + 1);
                size_t most = qx_base64_decoded_size(need + 1);
                CHECK(qx_base64_decode(longer, need + 1, out.end - most, most, flags, &written) == QX_ERR_INVALID);
                buf[need] = 'A';
                longer = (const char *)at_edge(text, buf, need + 1);
                (void)qx_base64_decode(longer, need + 1, out.end - most, most, flags, &written);
                const char *shorter = (const char *)at_edge(text, buf, need - 1);
                most = qx_base64_decoded_size(need - 1);
                qx_status s = qx_base64_decode(shorter, need - 1, out.end - most, most, flags, &written);
                CHECK(s != QX_OK || written < n);
            }
        }
    }
    // Parsers reading the last bytes before the fault.
    const char *uuid = "123e4567-e89b-12d3-a456-426614174000";
    uint8_t id[16];
    const char *p = (const char *)at_edge(in, uuid, 36);
    CHECK(qx_uuid_parse(p, p + 36, id).status == QX_OK);
    p = (const char *)at_edge(in, uuid, 35);
    CHECK(qx_uuid_parse(p, p + 35, id).status == QX_ERR_INVALID);
    CHECK(qx_uuid_format(id, (char *)out.end - 36, 36, 0) == 36);
    const char *words[] = {"t", "f", "T", "F", "Y", "O", "o", "n", "N", "Tru", "Fals", "ye", "of"};
    for (const char *w : words) {
        p = (const char *)at_edge(in, w, strlen(w));
        int value = -1;
        qx_parse_result r = qx_parse_bool(p, p + strlen(w), 63, &value);
        CHECK(r.ptr <= p + strlen(w));
    }
}

static void check_half_round_trip(void) {
    for (uint32_t h = 0; h < 65536; h++) {
        const uint16_t back = qx_f32_to_f16(qx_f16_to_f32((uint16_t)h));
        const bool nan = (h & 0x7C00) == 0x7C00 && (h & 0x3FF);
        CHECK(back == (nan ? (h | 0x200) : h));
        CHECK(qx_f32_to_bf16(qx_bf16_to_f32((uint16_t)h)) == (((h & 0x7F80) == 0x7F80 && (h & 0x7F)) ? (h | 0x40) : h));
    }
}

int main(void) {
    check_tables();
    check_codecs_at_edges();
    check_half_round_trip();
    return CHECK_REPORT();
}

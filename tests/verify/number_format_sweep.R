# Long checks of the shortest formatters, too slow for CI (make verify):
#  1. every one of the 2^32 float bit patterns: qx_format_f32's text reads back
#     to the same float with quorix's float parser and with strtof (correctly
#     rounded on glibc); NaN patterns give "NaN", infinities "Inf"/"-Inf";
#  2. 2e8 random double bit patterns: qx_format_f64's text reads back with
#     quorix's parser and with strtod, and the closest decimal with one digit
#     fewer does not.
# The sweep runs as a native program over the core (R strings would make it
# take hours); it is compiled here from the repository's sources.
# Run from the repository root: Rscript tests/verify/number_format_sweep.R
program <- r"---(
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "core/number_parse.h"
#include "core/number_format.h"

static int significant(const char *t) {
    int n = 0, seen = 0, zeros = 0;
    for (; *t && *t != 'e'; t++) {
        if (*t < '0' || *t > '9') continue;
        if (*t == '0' && !seen) continue;
        seen = 1;
        if (*t == '0') zeros++; else { n += zeros + 1; zeros = 0; }
    }
    return n;
}

int main(void) {
    unsigned long long bad = 0;
    char text[40];
    for (uint64_t b = 0; b < (1ull << 32); b++) {
        uint32_t bits = (uint32_t)b;
        float f;
        memcpy(&f, &bits, 4);
        size_t n = qx_format_f32(text, sizeof text, f, 0);
        text[n] = 0;
        if (isnan(f)) { bad += strcmp(text, "NaN") != 0; continue; }
        if (isinf(f)) { bad += strcmp(text, f > 0 ? "Inf" : "-Inf") != 0; continue; }
        float back = strtof(text, NULL), ours = 0;
        qx_parse_result r = qx_parse_f32(text, text + n, &ours, 0, 0);
        uint32_t bb, bo;
        memcpy(&bb, &back, 4);
        memcpy(&bo, &ours, 4);
        if (bb != bits || bo != bits || r.status != QX_OK || r.ptr != text + n) {
            if (bad < 10) fprintf(stderr, "float %08x -> %s\n", bits, text);
            bad++;
        }
    }
    printf("floats: %llu of 4294967296 fail\n", bad);
    unsigned long long bad64 = 0;
    uint64_t s = 0x9e3779b97f4a7c15ull;
    for (long i = 0; i < 200000000; i++) {
        s ^= s << 13; s ^= s >> 7; s ^= s << 17;
        double x;
        memcpy(&x, &s, 8);
        if (!isfinite(x) || x == 0) continue;
        size_t n = qx_format_f64(text, sizeof text, x, 0);
        text[n] = 0;
        double ours = 0;
        qx_parse_result r = qx_parse_f64(text, text + n, &ours, 0, 0);
        if (strtod(text, NULL) != x || ours != x || r.status != QX_OK || r.ptr != text + n) {
            if (bad64 < 10) fprintf(stderr, "double %016llx -> %s\n", (unsigned long long)s, text);
            bad64++;
            continue;
        }
        int digits = significant(text);
        if (digits > 1) {
            char shorter[40];
            snprintf(shorter, sizeof shorter, "%.*e", digits - 2, x);
            if (strtod(shorter, NULL) == x) {
                if (bad64 < 10) fprintf(stderr, "double %016llx: %s is shorter than %s\n",
                                        (unsigned long long)s, shorter, text);
                bad64++;
            }
        }
    }
    printf("doubles: %llu of 200000000 fail\n", bad64);
    return bad || bad64 ? 1 : 0;
}
)---"
dir <- tempfile("qx-verify-")
dir.create(dir)
src <- file.path(dir, "sweep.cpp")
bin <- file.path(dir, "sweep")
writeLines(program, src)
status <- system2("g++", c(system2("tools/core-flags.sh", "--strict", stdout = TRUE), "-O2",
                           "-o", bin, src, "-lm"))
if (status != 0) stop("the sweep program does not compile")
started <- Sys.time()
status <- system2(bin)
cat(sprintf("number_format_sweep: %.0f s\n", as.numeric(Sys.time() - started, units = "secs")))
if (status != 0) stop("shortest formatting fails the sweep")

/* The least R work a result needs, for the floors that bench/columns.R
 * reports. Built by that script with R CMD SHLIB into a temporary directory
 * and loaded with dyn.load(): it is no part of the package.
 *
 * floor_hold() copies the bytes of a character vector out of R (setup, not
 * timed); floor_strings() then makes the same strings, in the same order,
 * from those bytes, which is all R must do to return them; floor_doubles()
 * allocates and fills a double vector; floor_one_string() makes one string of
 * the held bytes. */
#include <stdlib.h>
#include <string.h>

#include <R.h>
#include <Rinternals.h>

typedef struct {
    R_xlen_t n;
    size_t *end; /* element i is bytes[end[i - 1] .. end[i]) */
    char *bytes;
} held_strings;

static void release(SEXP ptr) {
    held_strings *h = (held_strings *)R_ExternalPtrAddr(ptr);
    if (!h) return;
    free(h->end);
    free(h->bytes);
    free(h);
    R_ClearExternalPtr(ptr);
}

SEXP floor_hold(SEXP x) {
    R_xlen_t n = XLENGTH(x);
    size_t total = 0;
    for (R_xlen_t i = 0; i < n; i++) total += (size_t)LENGTH(STRING_ELT(x, i));
    held_strings *h = (held_strings *)calloc(1, sizeof *h);
    h->n = n;
    h->end = (size_t *)malloc((size_t)(n ? n : 1) * sizeof(size_t));
    h->bytes = (char *)malloc(total ? total : 1);
    if (!h->end || !h->bytes) error("out of memory");
    size_t at = 0;
    for (R_xlen_t i = 0; i < n; i++) {
        SEXP s = STRING_ELT(x, i);
        memcpy(h->bytes + at, CHAR(s), (size_t)LENGTH(s));
        at += (size_t)LENGTH(s);
        h->end[i] = at;
    }
    SEXP ptr = PROTECT(R_MakeExternalPtr(h, R_NilValue, R_NilValue));
    R_RegisterCFinalizer(ptr, release);
    UNPROTECT(1);
    return ptr;
}

SEXP floor_strings(SEXP ptr) {
    held_strings *h = (held_strings *)R_ExternalPtrAddr(ptr);
    SEXP out = PROTECT(allocVector(STRSXP, h->n));
    size_t start = 0;
    for (R_xlen_t i = 0; i < h->n; i++) {
        SET_STRING_ELT(out, i, mkCharLenCE(h->bytes + start, (int)(h->end[i] - start), CE_UTF8));
        start = h->end[i];
    }
    UNPROTECT(1);
    return out;
}

SEXP floor_one_string(SEXP ptr) {
    held_strings *h = (held_strings *)R_ExternalPtrAddr(ptr);
    size_t len = h->n ? h->end[h->n - 1] : 0;
    return ScalarString(mkCharLenCE(h->bytes, (int)len, CE_UTF8));
}

SEXP floor_doubles(SEXP x) {
    R_xlen_t n = XLENGTH(x);
    SEXP out = PROTECT(allocVector(REALSXP, n));
    memcpy(REAL(out), REAL(x), (size_t)n * sizeof(double));
    UNPROTECT(1);
    return out;
}

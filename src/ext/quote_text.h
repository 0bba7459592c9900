// A text shown in a message as R's encodeString(quote = "\"") shows a string,
// so a native message quotes a value as the R checks do (describe_scalar()).
#ifndef QUORIX_EXT_QUOTE_TEXT_H
#define QUORIX_EXT_QUOTE_TEXT_H

#include <stddef.h>
#include <stdio.h>

// The `n` bytes at `p` (UTF-8) between double quotes into dst (of `cap`
// bytes, at least 16; cut with "..." when longer): quotes and backslashes
// escaped, \n, \r and \t as such, other control bytes in octal (\001), every
// other byte (UTF-8 text included) as it is. Always NUL-terminated.
static inline void qx_quote_text(const char *p, size_t n, char *dst, size_t cap) {
    size_t k = 0, i = 0;
    dst[k++] = '"';
    for (; i < n && k + 9 < cap; i++) {
        const unsigned char c = (unsigned char)p[i];
        if (c == '"' || c == '\\') {
            dst[k++] = '\\';
            dst[k++] = (char)c;
        } else if (c == '\n' || c == '\r' || c == '\t') {
            dst[k++] = '\\';
            dst[k++] = c == '\n' ? 'n' : c == '\r' ? 'r' : 't';
        } else if (c < 0x20 || c == 0x7f) {
            k += (size_t)snprintf(dst + k, cap - k, "\\%03o", c);
        } else {
            dst[k++] = (char)c;
        }
    }
    if (i < n) {
        dst[k++] = '.';
        dst[k++] = '.';
        dst[k++] = '.';
    }
    dst[k++] = '"';
    dst[k] = 0;
}

#endif

// Hex and base64 text of one element, both ways: the element rules that the
// specified entry points (binding_encoding.inc) and the R layer's routines
// (ext/encode.inc, ext/decode.inc) share over the core codec, so that each
// exists once.
#ifndef QUORIX_CODEC_TEXT_H
#define QUORIX_CODEC_TEXT_H

#include <stddef.h>
#include <stdint.h>

#include <R.h>
#include <Rinternals.h>

#include "binding.h"
#include "core/encoding.h"

// The base64 flags the element rules take: the alphabet and the padding.
// Other bits are dropped, never handed to the codec, which may give them a
// meaning of its own. (For hex, flags are a switch: any non-zero value means
// upper case.)
static constexpr unsigned QX_CODEC_BASE64_FLAGS = QX_BASE64_URL | QX_BASE64_NOPAD;

// Length of the text that encodes n bytes: hex when `base64` is false (flags
// pick only the case there), else base64 under `flags`; SIZE_MAX when it
// overflows.
static inline size_t qx_encoded_size(size_t n, bool base64, unsigned flags) {
    return base64 ? qx_base64_encoded_size(n, flags & QX_CODEC_BASE64_FLAGS) : qx_hex_encoded_size(n);
}

// Texts up to this length are written on the stack: an R_alloc of a few
// hundred bytes is a separate heap object for R's collector to reclaim, which
// costs as much as encoding the element.
static constexpr size_t QX_ENCODE_STACK_BYTES = 1024;

// The text of [src, src + n) into dst, which holds exactly its `len` bytes.
// A long range is encoded in pieces with an interrupt poll after each; every
// piece but the last is a whole number of base64 groups (a multiple of 3
// bytes), so the pieces' texts join into the text of the whole.
static inline void qx_encode_into(qx_bytes b, bool base64, int flags, char *dst, size_t len) {
    const size_t piece = base64 ? QX_POLL_BYTES / 4 * 3 : QX_POLL_BYTES / 2;
    size_t in = 0, out = 0;
    for (;; qx_poll()) {
        const size_t n = b.len - in > piece ? piece : b.len - in;
        out += base64 ? qx_base64_encode(b.ptr + in, n, dst + out, len - out, (unsigned)flags)
                      : qx_hex_encode(b.ptr + in, n, dst + out, len - out, flags != 0);
        in += n;
        if (in == b.len) break;
    }
}

// The text of one byte range as a UTF-8 element. A text longer than the stack
// buffer goes to a transient buffer that the caller may release (vmaxset) as
// soon as the element is stored.
static inline SEXP qx_encode_bytes(qx_bytes b, bool base64, int flags) {
    const size_t len = quorix_encoded_len(b.len, base64, flags);
    char stack[QX_ENCODE_STACK_BYTES];
    char *buf = len < sizeof stack ? stack : R_alloc(len + 1, 1);
    qx_encode_into(b, base64, flags, buf, len);
    return qx_mkchar_utf8(buf, len);
}

// The bytes of one text as a raw vector, or NULL when it does not decode.
static inline SEXP qx_decode_bytes(qx_bytes b, bool base64, unsigned flags) {
    const char *text = (const char *)b.ptr;
    const size_t size = base64 ? qx_base64_decoded_len(text, b.len) : qx_hex_decoded_len(b.len);
    SEXP raw = PROTECT(Rf_allocVector(RAWSXP, (R_xlen_t)size));
    size_t written = 0;
    const qx_status status = base64 ? qx_base64_decode(text, b.len, RAW(raw), size, flags, &written)
                                    : qx_hex_decode(text, b.len, RAW(raw), size, &written);
    UNPROTECT(1);
    return status == QX_OK ? raw : R_NilValue;
}

#endif

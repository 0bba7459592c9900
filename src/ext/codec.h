// The options of the R layer's hex and base64 routines: which text, and
// base64's alphabet and padding, read by name as qx_encode_*() and
// qx_decode_*() name their arguments.
#ifndef QUORIX_EXT_CODEC_H
#define QUORIX_EXT_CODEC_H

#include <R.h>
#include <Rinternals.h>

#include "core/encoding.h"
#include "ext/options.h"

enum qx_codec_kind : int { QX_CODEC_HEX = 0, QX_CODEC_BASE64 = 1 };

static constexpr qx_choice QX_CODEC_CHOICES[] = {{"hex", QX_CODEC_HEX}, {"base64", QX_CODEC_BASE64}};

struct qx_codec {
    bool base64;
    // base64: the codec's QX_BASE64_* flags; hex: 1 for upper-case digits
    // (when encoding), else 0.
    unsigned flags;
};

// options$encoding, "hex" or "base64"; for base64 options$url and
// options$pad (TRUE or FALSE); for hex, when `encoding` text, options$upper.
static inline qx_codec qx_opt_codec(SEXP frame, SEXP options, bool encoding) {
    if (qx_opt_choice(frame, options, "encoding", QX_CODEC_CHOICES) == QX_CODEC_HEX)
        return {false, encoding && qx_opt_flag(frame, options, "upper") ? 1u : 0u};
    const unsigned url = qx_opt_flag(frame, options, "url") ? QX_BASE64_URL : 0u;
    const unsigned nopad = qx_opt_flag(frame, options, "pad") ? 0u : QX_BASE64_NOPAD;
    return {true, url | nopad};
}

#endif

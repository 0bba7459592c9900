// The diagnostic entry points, one translation unit with its own copy of the
// core library. Each diag_*.inc exposes the primitives of one subsystem to R,
// runs its built-in cross-checks and includes what it uses; the helpers only
// diagnostics need are in diag.h.
#include "diag_status.inc"
#include "diag_text.inc"
#include "diag_utf8.inc"
#include "diag_codec.inc"
#include "diag_datetime.inc"
#include "diag_number_parse.inc"
#include "diag_number_format.inc"
#include "diag_hash.inc"
#include "diag_wide.inc"

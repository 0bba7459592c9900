// The options a call gives its columns one by one, shared by the table
// converter and the file reader: the per-column option vectors, the
// locale's formats compiled, and the zones a call opens once each.
#ifndef QUORIX_EXT_COLUMN_OPTIONS_H
#define QUORIX_EXT_COLUMN_OPTIONS_H

#include "ext/parse_typed.h"
#include "ext/tz.h"

// ---- formats and zones --------------------------------------------------------------

// The zones of one call, each opened once, before the columns' loop (their
// caches live for the whole call): at most one per column and the locale's.
struct qx_zones {
    SEXP *name; // string elements, kept alive by the options
    qx_tz *zone;
    int count;
};

// The zone named by the string element `name` (null for "UTC", read without
// the database), opened on first use. A name the database does not have is
// the user's argument error.
static inline qx_tz *qx_zone_named(SEXP frame, qx_zones *zones, SEXP name) {
    if (strcmp(R_CHAR(name), "UTC") == 0) return nullptr;
    for (int k = 0; k < zones->count; k++)
        if (strcmp(R_CHAR(zones->name[k]), R_CHAR(name)) == 0) return &zones->zone[k];
    qx_tz *tz = qx_tz_open_arg(frame, name, "tz", &zones->zone[zones->count]);
    zones->name[zones->count++] = name;
    return tz;
}

// The per-column option `name`: a character vector of one string per column
// (m), NA where the locale's applies.
static inline SEXP qx_opt_per_column(SEXP frame, SEXP options, const char *name, R_xlen_t m) {
    SEXP v = qx_opt_strings(frame, options, name);
    if (XLENGTH(v) != m)
        qx_abort(frame, QX_ABORT_INTERNAL, "Option `%s` must have one string per column (%.0f), not %.0f.", name,
                 (double)m, (double)XLENGTH(v));
    return v;
}

// The locale's format option `name` (NULL or a string), compiled into *c.
static inline const qx_compiled_format *qx_opt_format(SEXP frame, SEXP options, const char *name,
                                                      qx_compiled_format *c) {
    SEXP f = qx_opt_string_or_null(frame, options, name);
    return f ? qx_compile_format_arg(frame, f, name, c) : nullptr;
}

#endif

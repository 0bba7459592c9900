// The options a call gives its columns one by one, shared by the table
// converter and the file reader: the per-column option vectors, the
// locale's formats compiled, and the zones a call opens once each.
#ifndef QUORIX_EXT_COLUMN_OPTIONS_H
#define QUORIX_EXT_COLUMN_OPTIONS_H

#include <new>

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

// ---- a column's reader -----------------------------------------------------------------

// The type a column's string element `given` names (QX_COLUMN_TYPE_CHOICES),
// or -1 for none.
static inline int qx_column_type_named(SEXP given) {
    if (given == NA_STRING) return -1;
    for (const qx_choice &c : QX_COLUMN_TYPE_CHOICES)
        if (strcmp(R_CHAR(given), c.name) == 0) return c.value;
    return -1;
}

// The locale's side of a call's column options: its date and date-time
// formats compiled (null: ISO-8601), its zone (a string element), and the
// month and weekday names every format of the call reads. It holds the
// compiled formats and names it points to, so it stays where it is made.
struct qx_column_locale {
    qx_compiled_format date_compiled, datetime_compiled;
    const qx_compiled_format *date_format, *datetime_format;
    SEXP tz;
    qx_date_names names_storage;
    const qx_date_names *names;
};

// Options tz, date_format, datetime_format and date_names into *loc.
static inline void qx_column_locale_read(SEXP frame, SEXP options, qx_column_locale *loc) {
    loc->tz = qx_opt_string(frame, options, "tz");
    loc->names = qx_opt_date_names(frame, options, "date_names", &loc->names_storage);
    loc->date_format = qx_opt_format(frame, options, "date_format", &loc->date_compiled);
    loc->datetime_format = qx_opt_format(frame, options, "datetime_format", &loc->datetime_compiled);
    loc->date_compiled.names = loc->names;
    loc->datetime_compiled.names = loc->names;
}

// The reader of column j (0-based) of `type` under its own format and zone
// (string elements, NA where the locale's apply): the format compiled for
// dates, date-times and times of day, reading the locale's names (a date or
// date-time column without its own takes the locale's date_format or
// datetime_format), the zone opened once per call for date-times. A format
// or zone on a type that takes none is a fault of the R caller, which judged
// them.
static inline qx_reader qx_column_reader(SEXP frame, R_xlen_t j, int type, SEXP own_format, SEXP own_tz,
                                         const qx_column_locale *loc, qx_zones *zones) {
    qx_reader r = {type, false, nullptr, nullptr};
    if ((own_format != NA_STRING && type != QX_TYPE_DATE && type != QX_TYPE_DATETIME && type != QX_TYPE_TIME) ||
        (own_tz != NA_STRING && type != QX_TYPE_DATETIME))
        qx_abort(frame, QX_ABORT_INTERNAL, "Column %.0f of type %s has a format or zone of its own.", (double)(j + 1),
                 qx_type_name(type));
    if (own_format != NA_STRING) {
        qx_compiled_format *c = new (R_alloc(1, sizeof(qx_compiled_format))) qx_compiled_format;
        r.format = type == QX_TYPE_TIME ? qx_compile_time_format_arg(frame, own_format, "format", c)
                                        : qx_compile_format_arg(frame, own_format, "format", c);
        c->names = loc->names;
    } else if (type == QX_TYPE_DATE || type == QX_TYPE_DATETIME) {
        r.format = type == QX_TYPE_DATE ? loc->date_format : loc->datetime_format;
    }
    if (type == QX_TYPE_DATETIME) r.tz = qx_zone_named(frame, zones, own_tz != NA_STRING ? own_tz : loc->tz);
    return r;
}

#endif

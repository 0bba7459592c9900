// Writing dates and date-times in a format of the user's own: the format
// compiled for writing with what one call's writing takes, and the text of
// one value in it. Shared by qx_format_date(), qx_format_datetime() and the
// CSV writer's columns with a format.
#ifndef QUORIX_EXT_FORMAT_WRITER_H
#define QUORIX_EXT_FORMAT_WRITER_H

#include "ext/ext.h"
#include "ext/parse_typed.h"
#include "ext/tz.h"

// A format compiled for writing, with what writing in it takes for one
// call: the zone of instants (null: UTC), whether values are day counts,
// a buffer that holds any one text, and the cache of the zone's
// abbreviations when the format writes them. Plain data in R memory.
struct qx_format_writer {
    qx_compiled_format format;
    qx_tz *tz;
    bool days;
    char *buffer;
    size_t cap;
    qx_tz_abbrev *abbrevs;
    bool fraction; // the format writes a fraction (%OS, %OSn)
};

// Readies *w to write in the format given as the string element `format`
// (the user's argument `arg`, judged by the compiler) with `names`, in zone
// `tz` or as day counts with `days`.
static inline void qx_format_writer_open(SEXP frame, SEXP format, const char *arg, const qx_date_names *names,
                                         qx_tz *tz, bool days, qx_format_writer *w) {
    qx_compile_output_format_arg(frame, format, arg, &w->format);
    w->format.names = names;
    w->tz = days ? nullptr : tz;
    w->days = days;
    w->abbrevs = nullptr;
    if (w->format.has_zone_name && w->tz) {
        w->abbrevs = (qx_tz_abbrev *)R_alloc(2 * QX_TZ_ABBREV_SLOTS, sizeof(qx_tz_abbrev));
        memset(w->abbrevs, 0, 2 * QX_TZ_ABBREV_SLOTS * sizeof(qx_tz_abbrev));
    }
    w->cap = qx_format_output_bound(&w->format, QX_UNIX_FRACTION_MAX, QX_TZ_ABBREV_MAX);
    w->fraction = false;
    for (size_t k = 0; k < w->format.count; k++)
        w->fraction = w->fraction || w->format.steps[k].kind == QX_STEP_SECONDS;
    w->buffer = (char *)R_alloc(w->cap + 1, 1);
}

// The text of value v in w's format into w->buffer, its length in *len: as
// an instant (the one decomposition of qx_instant_record, with the exact
// fraction), or as a day count (rounded down; its time 00:00:00 and zone
// UTC); "Inf" and "-Inf" for infinities. False (NA) for what the ISO-8601
// writers leave NA.
static inline bool qx_write_in_format(qx_format_writer *w, double v, size_t *len) {
    if ((*len = qx_infinite_instant_text(w->buffer, v))) return true;
    qx_datetime local;
    char digits[QX_UNIX_FRACTION_MAX];
    qx_format_extras extras = {{digits, 0}, {"UTC", 3}};
    if (w->days) {
        const double day = floor(v);
        if (!(day >= -2147483648.0 && day <= 2147483647.0)) return false;
        local = {};
        qx_set_date(&local, qx_civil_from_days64((int64_t)day));
        local.has_offset = true;
    } else {
        // Without a fraction to write, the whole second below v (exact, so
        // nothing rounds) spares finding the exact fraction's digits.
        qx_unix_fraction frac;
        if (!qx_instant_record(w->tz, w->fraction ? v : floor(v), w->fraction ? -1 : 0, true, &local, &frac))
            return false;
        extras.fraction.len = (uint32_t)qx_unix_fraction_digits(digits, &frac);
        if (w->format.has_zone_name) {
            // local has its offset, so this is the instant's whole second
            const qx_tz_abbrev *a = qx_tz_abbrev_at(w->tz, w->abbrevs, qx_unix_seconds(&local));
            if (!a) return false;
            extras.zone = {a->text, a->len};
        }
    }
    *len = qx_write_datetime_format(w->buffer, w->cap, &w->format, &local, &extras);
    return true;
}

#endif

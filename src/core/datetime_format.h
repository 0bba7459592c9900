// Date-times written other than in the strict ISO-8601 form: a
// strptime-style format matcher, and the looser ISO-8601 forms that other
// tools write (basic "20230601T120000Z", hour-only "2023-06-01T12", a comma
// before the fraction). Both fill the qx_datetime record of datetime.h and
// give back the fraction's digits as written, so that a caller can round
// seconds-plus-fraction to a double exactly (qx_seconds_with_fraction).
// Depends on core/datetime.h, core/digits.h, core/number_parse.h and
// core/status.h.
#ifndef QX_CORE_DATETIME_FORMAT_H
#define QX_CORE_DATETIME_FORMAT_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "datetime.h"
#include "digits.h"
#include "number_parse.h"
#include "status.h"

// qx_fraction_digits, the digits of a fraction as written, is datetime.h's.

// ==== shared pieces =========================================================

// Reads 1..max_width digits at *p (greedy), advancing *p. Returns false, *p
// unchanged, when no digit stands at *p.
static inline bool qx_take_number(const char **p, const char *end, int max_width, uint32_t *value) {
    const char *q = *p;
    uint32_t v = 0;
    int taken = 0;
    while (q < end && taken < max_width && qx_is_digit(*q)) {
        v = v * 10 + (uint32_t)(*q - '0');
        q++;
        taken++;
    }
    if (taken == 0) return false;
    *p = q;
    *value = v;
    return true;
}

// Reads exactly `width` digits at *p, advancing *p on success.
static inline bool qx_take_fixed(const char **p, const char *end, int width, uint32_t *value) {
    if (end - *p < width) return false;
    uint32_t v = 0;
    for (int k = 0; k < width; k++) {
        const char c = (*p)[k];
        if (!qx_is_digit(c)) return false;
        v = v * 10 + (uint32_t)(c - '0');
    }
    *p += width;
    *value = v;
    return true;
}

// Reads a point ('.' or ',') and one or more digits at *p: the nanoseconds
// (first nine digits, later ones truncated) and the digits' span. Returns
// false, *p unchanged, when there is no point followed by a digit.
static inline bool qx_take_fraction(const char **p, const char *end, uint32_t *nanosecond, qx_fraction_digits *digits) {
    const char *q = *p;
    if (q >= end || (*q != '.' && *q != ',') || q + 1 >= end || !qx_is_digit(q[1])) return false;
    q++;
    const char *first = q;
    uint32_t ns = 0;
    int taken = 0;
    for (; q < end && qx_is_digit(*q); q++) {
        if (taken < 9) {
            ns = ns * 10 + (uint32_t)(*q - '0');
            taken++;
        }
    }
    for (; taken < 9; taken++) ns *= 10;
    *nanosecond = ns;
    digits->begin = first;
    digits->end = q;
    *p = q;
    return true;
}

// Reads a zone at *p: "Z"/"z" (when allow_z), or a sign and "hh", "hhmm" or
// "hh:mm" (the forms in `forms`: bit 0 "hh", bit 1 "hhmm", bit 2 "hh:mm"),
// with bit 3 the two latter followed by seconds in their own form
// ("hhmmss", "hh:mm:ss"). Hours up to 23, minutes and seconds up to 59.
// Writes the offset in seconds east of UTC.
static constexpr int QX_ZONE_HH = 1;
static constexpr int QX_ZONE_HHMM = 2;
static constexpr int QX_ZONE_HH_MM = 4;
static constexpr int QX_ZONE_SECONDS = 8;
static inline bool qx_take_zone(const char **p, const char *end, bool allow_z, int forms, int32_t *offset) {
    const char *q = *p;
    if (q >= end) return false;
    if (*q == 'Z' || *q == 'z') {
        if (!allow_z) return false;
        *offset = 0;
        *p = q + 1;
        return true;
    }
    if (*q != '+' && *q != '-') return false;
    const bool negative = *q == '-';
    q++;
    uint32_t hours, minutes = 0, seconds = 0;
    if (!qx_take_fixed(&q, end, 2, &hours)) return false;
    if (q < end && *q == ':') {
        if (!(forms & QX_ZONE_HH_MM)) return false;
        q++;
        if (!qx_take_fixed(&q, end, 2, &minutes)) return false;
        if ((forms & QX_ZONE_SECONDS) && q < end && *q == ':') {
            q++;
            if (!qx_take_fixed(&q, end, 2, &seconds)) return false;
        }
    } else if (q < end && qx_is_digit(*q)) {
        if (!(forms & QX_ZONE_HHMM)) return false;
        if (!qx_take_fixed(&q, end, 2, &minutes)) return false;
        if ((forms & QX_ZONE_SECONDS) && q < end && qx_is_digit(*q) && !qx_take_fixed(&q, end, 2, &seconds))
            return false;
    } else if (!(forms & QX_ZONE_HH)) {
        return false;
    }
    if (hours > 23 || minutes > 59 || seconds > 59) return false;
    const int32_t magnitude = (int32_t)(hours * 3600 + minutes * 60 + seconds);
    *offset = negative ? -magnitude : magnitude;
    *p = q;
    return true;
}

// ==== names of months, weekdays and the halves of the day ===================

// A name: its bytes, UTF-8.
struct qx_name {
    const char *text;
    uint32_t len;
};

// The names of one language, in this order: the twelve months, the twelve
// abbreviated, the seven weekdays from Sunday, the seven abbreviated, then
// the two halves of the day (AM, PM). Each is held as written (what the
// writer writes) and in lower and in upper case letter by letter (what the
// reader compares with: a letter of the text matches either case form of the
// name's letter, so any mix of cases reads; the forms are made once per
// language, outside the core, which knows no letter case beyond ASCII).
static constexpr int QX_NAME_MONTH = 0, QX_NAME_MONTH_ABB = 12, QX_NAME_DAY = 24, QX_NAME_DAY_ABB = 31, QX_NAME_AM = 38,
                     QX_NAME_COUNT = 40;

struct qx_date_names {
    qx_name written[QX_NAME_COUNT];
    qx_name lower[QX_NAME_COUNT];
    qx_name upper[QX_NAME_COUNT];
};

static constexpr qx_name qx_name_of(const char *s) {
    uint32_t n = 0;
    while (s[n]) n++;
    return {s, n};
}

// English, the names every format reads and writes unless given others.
static constexpr qx_date_names QX_ENGLISH_NAMES = {
    {qx_name_of("January"),   qx_name_of("February"), qx_name_of("March"),    qx_name_of("April"),
     qx_name_of("May"),       qx_name_of("June"),     qx_name_of("July"),     qx_name_of("August"),
     qx_name_of("September"), qx_name_of("October"),  qx_name_of("November"), qx_name_of("December"),
     qx_name_of("Jan"),       qx_name_of("Feb"),      qx_name_of("Mar"),      qx_name_of("Apr"),
     qx_name_of("May"),       qx_name_of("Jun"),      qx_name_of("Jul"),      qx_name_of("Aug"),
     qx_name_of("Sep"),       qx_name_of("Oct"),      qx_name_of("Nov"),      qx_name_of("Dec"),
     qx_name_of("Sunday"),    qx_name_of("Monday"),   qx_name_of("Tuesday"),  qx_name_of("Wednesday"),
     qx_name_of("Thursday"),  qx_name_of("Friday"),   qx_name_of("Saturday"), qx_name_of("Sun"),
     qx_name_of("Mon"),       qx_name_of("Tue"),      qx_name_of("Wed"),      qx_name_of("Thu"),
     qx_name_of("Fri"),       qx_name_of("Sat"),      qx_name_of("AM"),       qx_name_of("PM")},
    {qx_name_of("january"),   qx_name_of("february"), qx_name_of("march"),    qx_name_of("april"),
     qx_name_of("may"),       qx_name_of("june"),     qx_name_of("july"),     qx_name_of("august"),
     qx_name_of("september"), qx_name_of("october"),  qx_name_of("november"), qx_name_of("december"),
     qx_name_of("jan"),       qx_name_of("feb"),      qx_name_of("mar"),      qx_name_of("apr"),
     qx_name_of("may"),       qx_name_of("jun"),      qx_name_of("jul"),      qx_name_of("aug"),
     qx_name_of("sep"),       qx_name_of("oct"),      qx_name_of("nov"),      qx_name_of("dec"),
     qx_name_of("sunday"),    qx_name_of("monday"),   qx_name_of("tuesday"),  qx_name_of("wednesday"),
     qx_name_of("thursday"),  qx_name_of("friday"),   qx_name_of("saturday"), qx_name_of("sun"),
     qx_name_of("mon"),       qx_name_of("tue"),      qx_name_of("wed"),      qx_name_of("thu"),
     qx_name_of("fri"),       qx_name_of("sat"),      qx_name_of("am"),       qx_name_of("pm")},
    {qx_name_of("JANUARY"),   qx_name_of("FEBRUARY"), qx_name_of("MARCH"),    qx_name_of("APRIL"),
     qx_name_of("MAY"),       qx_name_of("JUNE"),     qx_name_of("JULY"),     qx_name_of("AUGUST"),
     qx_name_of("SEPTEMBER"), qx_name_of("OCTOBER"),  qx_name_of("NOVEMBER"), qx_name_of("DECEMBER"),
     qx_name_of("JAN"),       qx_name_of("FEB"),      qx_name_of("MAR"),      qx_name_of("APR"),
     qx_name_of("MAY"),       qx_name_of("JUN"),      qx_name_of("JUL"),      qx_name_of("AUG"),
     qx_name_of("SEP"),       qx_name_of("OCT"),      qx_name_of("NOV"),      qx_name_of("DEC"),
     qx_name_of("SUNDAY"),    qx_name_of("MONDAY"),   qx_name_of("TUESDAY"),  qx_name_of("WEDNESDAY"),
     qx_name_of("THURSDAY"),  qx_name_of("FRIDAY"),   qx_name_of("SATURDAY"), qx_name_of("SUN"),
     qx_name_of("MON"),       qx_name_of("TUE"),      qx_name_of("WED"),      qx_name_of("THU"),
     qx_name_of("FRI"),       qx_name_of("SAT"),      qx_name_of("AM"),       qx_name_of("PM")},
};

// Bytes of the UTF-8 sequence lead byte b starts (1 for ASCII and for a byte
// that starts none, which then compares as itself).
static inline uint32_t qx_utf8_lead_len(uint8_t b) { return b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4; }

// The length of the text at [p, end) that spells name k in any letter case,
// or 0: character by character, the text holds the lower or the upper form
// of the name's character (the two forms are read side by side; where the
// upper form has fewer characters only the lower one counts). An empty name
// matches nothing.
static inline size_t qx_name_match(const qx_date_names *names, int k, const char *p, const char *end) {
    const qx_name lo = names->lower[k], up = names->upper[k];
    if (lo.len == 0) return 0;
    const char *q = p;
    uint32_t i = 0, j = 0;
    while (i < lo.len) {
        uint32_t a = qx_utf8_lead_len((uint8_t)lo.text[i]), b = 0;
        if (a > lo.len - i) a = lo.len - i;
        if (j < up.len) {
            b = qx_utf8_lead_len((uint8_t)up.text[j]);
            if (b > up.len - j) b = up.len - j;
        }
        const size_t avail = (size_t)(end - q);
        if (avail >= a && memcmp(q, lo.text + i, a) == 0) {
            q += a;
        } else if (b && avail >= b && memcmp(q, up.text + j, b) == 0) {
            q += b;
        } else {
            return 0;
        }
        i += a;
        j += b;
    }
    return (size_t)(q - p);
}

// Reads at *p the longest of names first .. first + count - 1 (the first of
// them when two match as far), advancing *p; *index is its place among them.
// False, *p unchanged, when none matches.
static inline bool qx_take_name(const char **p, const char *end, const qx_date_names *names, int first, int count,
                                uint32_t *index) {
    size_t best = 0;
    for (int k = 0; k < count; k++) {
        const size_t n = qx_name_match(names, first + k, *p, end);
        if (n > best) {
            best = n;
            *index = (uint32_t)k;
        }
    }
    if (best == 0) return false;
    *p += best;
    return true;
}

// ==== format strings ========================================================

// A directive of a format: its letter ('O' for %OS and %OSn), the fraction
// digits of %OSn (-1 for %OS alone), and the bytes it spans from its '%'.
struct qx_directive {
    char letter;
    int8_t digits;
    uint8_t len;
};

// What a format is compiled for. Reading needs a year in the format (see
// qx_match_compiled_format); %Z, the zone's abbreviation, is written only,
// since an abbreviation names no one offset.
enum qx_format_use : uint8_t { QX_FORMAT_READ, QX_FORMAT_WRITE };

// The directive at f (*f is '%'), the one list of directives: %Y %y %m %d %e
// %j %H %I %p %M %S %OS %OSn (n a digit) %z %Z %b %B %a %A %%. Returns false
// for any other, or a '%' at the end.
static inline bool qx_take_directive(const char *f, const char *end, qx_directive *d) {
    if (end - f < 2) return false;
    switch (f[1]) {
    case 'Y':
    case 'y':
    case 'm':
    case 'd':
    case 'e':
    case 'j':
    case 'H':
    case 'I':
    case 'p':
    case 'M':
    case 'S':
    case 'z':
    case 'Z':
    case 'b':
    case 'B':
    case 'a':
    case 'A':
    case '%':
        *d = {f[1], -1, 2};
        return true;
    case 'O':
        if (end - f < 3 || f[2] != 'S') return false;
        if (end - f >= 4 && qx_is_digit(f[3])) {
            *d = {'O', (int8_t)(f[3] - '0'), 4};
        } else {
            *d = {'O', -1, 3};
        }
        return true;
    default:
        return false;
    }
}

// Whether every '%' of [fmt, fmt_end) starts a directive the use knows (see
// qx_take_directive; reading knows all but %Z). Returns QX_OK, or
// QX_ERR_INVALID for an unknown directive or a "%" at the end.
[[nodiscard]] static inline qx_status qx_check_format_use(const char *fmt, const char *fmt_end, qx_format_use use) {
    for (const char *f = fmt; f < fmt_end; f++) {
        if (*f != '%') continue;
        qx_directive d;
        if (!qx_take_directive(f, fmt_end, &d) || (d.letter == 'Z' && use == QX_FORMAT_READ)) return QX_ERR_INVALID;
        f += d.len - 1;
    }
    return QX_OK;
}

// Whether [fmt, fmt_end) is a format the matcher knows (for reading).
[[nodiscard]] static inline qx_status qx_check_datetime_format(const char *fmt, const char *fmt_end) {
    return qx_check_format_use(fmt, fmt_end, QX_FORMAT_READ);
}

// A format compiled once, for matching many texts: one step per directive
// and per white-space byte, each with the run of literal bytes that follows
// it (a run at the very start is a step of its own), and what the format
// reads as a whole (which fields, whether %y or %I decides the year or the
// hour: the later directive of each pair wins, as in the text it matches).
enum qx_format_step_kind : uint8_t {
    QX_STEP_LITERAL,    // bytes that must stand in the text as written
    QX_STEP_SPACE,      // any run of white space, even an empty one
    QX_STEP_NUMBER,     // 1..width digits (greedy) into a field, within [low, high]
    QX_STEP_FIXED,      // exactly width digits into a field
    QX_STEP_AMPM,       // "AM"/"PM" in any case
    QX_STEP_SECONDS,    // as a number step, then an optional fraction
    QX_STEP_ZONE,       // "Z", "+hhmm" or "+hh:mm" (or with seconds)
    QX_STEP_MONTH_NAME, // a month's name, full or abbreviated, into the month field
    QX_STEP_DAY_NAME,   // a weekday's name, full or abbreviated, into the weekday field
    QX_STEP_ZONE_NAME,  // the zone's abbreviation (written only)
};

// The numeric fields a format fills, with their defaults.
enum qx_format_field : uint8_t {
    QX_FIELD_YEAR,
    QX_FIELD_MONTH,
    QX_FIELD_DAY,
    QX_FIELD_YDAY,
    QX_FIELD_HOUR,
    QX_FIELD_MINUTE,
    QX_FIELD_SECOND,
    QX_FIELD_WEEKDAY, // 0 = Sunday .. 6
    QX_FORMAT_FIELDS
};

struct qx_format_step {
    const char *literal;  // bytes that must follow what the step reads (a run of the
    uint32_t literal_len; // format's own bytes; for QX_STEP_LITERAL all it reads)
    uint16_t low, high;   // QX_STEP_NUMBER, QX_STEP_SECONDS: the field's range
    uint8_t kind;         // a qx_format_step_kind
    uint8_t field;        // a qx_format_field
    uint8_t width;
    bool optional_space; // %e: one space may stand before the digits
    char letter;         // the directive's letter (for the writer); a white-space step's own byte
    int8_t digits;       // %OSn: n; -1 for %OS and the other steps
};

// The one text layout of a format whose every step has one width: numbers
// at their full width (zero-padded, as machines write them), its literal
// bytes, one ' ' per white-space step; and at most a fraction after a %OS
// that ends the format. A text of exactly that layout is checked a word at a
// time and its fields are read at fixed places, without running the steps;
// texts of any other shape run the steps. len 0: the format has no layout
// (%e, %p, %z, %b/%B, or one longer than QX_LAYOUT_BYTES).
static constexpr size_t QX_LAYOUT_BYTES = 32;
static constexpr size_t QX_LAYOUT_NUMBERS = 16;

struct qx_layout_number {
    uint8_t at, width, field;
    uint16_t low, high;
};

struct qx_format_layout {
    uint8_t len = 0;
    bool fraction_tail = false; // a %OS ends the format: ".ddd" may follow len
    uint8_t number_count = 0;
    qx_layout_number numbers[QX_LAYOUT_NUMBERS] = {};
    uint8_t literal[QX_LAYOUT_BYTES] = {};      // the bytes at literal places
    uint8_t literal_mask[QX_LAYOUT_BYTES] = {}; // 0xFF at literal places
    uint8_t digit_mask[QX_LAYOUT_BYTES] = {};   // 0xFF at digit places
};

struct qx_compiled_format {
    const qx_format_step *steps = nullptr;
    size_t count = 0;
    bool has_year = false, two_digit_year = false, has_month_day = false, has_yday = false, has_time = false,
         has_offset = false, twelve_hour = false, has_weekday = false, has_zone_name = false;
    qx_format_layout layout;
    // The names %b %B %a %A %p read and write; a caller may point this at
    // another language's after compiling (the names must outlive it).
    const qx_date_names *names = &QX_ENGLISH_NAMES;
};

// Plans c's layout from its steps (leaves it empty when there is none).
static inline void qx_plan_format_layout(qx_compiled_format *c) {
    qx_format_layout l;
    size_t at = 0;
    const auto literal = [&](uint8_t byte) {
        if (at == QX_LAYOUT_BYTES) return false;
        l.literal[at] = byte;
        l.literal_mask[at] = 0xFF;
        at++;
        return true;
    };
    const auto number = [&](const qx_format_step &step, uint16_t low, uint16_t high) {
        if (l.number_count == QX_LAYOUT_NUMBERS || QX_LAYOUT_BYTES - at < step.width) return false;
        l.numbers[l.number_count++] = {(uint8_t)at, step.width, step.field, low, high};
        for (uint8_t k = 0; k < step.width; k++) l.digit_mask[at++] = 0xFF;
        return true;
    };
    for (size_t k = 0; k < c->count; k++) {
        const qx_format_step &step = c->steps[k];
        bool placed;
        switch (step.kind) {
        case QX_STEP_LITERAL:
            placed = true;
            break;
        // One ' ' per white-space step. The steps read a whole run of white
        // space at once, but what follows the layout's spaces is never white
        // space, so together they read exactly those spaces.
        case QX_STEP_SPACE:
            placed = literal(' ');
            break;
        case QX_STEP_NUMBER:
            placed = !step.optional_space && number(step, step.low, step.high);
            break;
        case QX_STEP_FIXED:
            placed = number(step, 0, UINT16_MAX);
            break;
        case QX_STEP_SECONDS:
            placed = k + 1 == c->count && step.literal_len == 0 && number(step, step.low, step.high);
            l.fraction_tail = placed;
            break;
        default:
            placed = false;
            break;
        }
        for (uint32_t j = 0; placed && j < step.literal_len; j++) placed = literal((uint8_t)step.literal[j]);
        if (!placed) return;
    }
    l.len = (uint8_t)at;
    c->layout = l;
}

// Compiles [fmt, fmt_end) for `use` into `steps`, which must hold
// `capacity` steps: as many as the format has bytes always suffice. Returns
// QX_OK, or QX_ERR_INVALID for a directive the use does not know (see
// qx_check_format_use) or a "%" at the end, or QX_ERR_BUFFER when `steps`
// is too small. The compiled format points into the format string and
// `steps`, which must outlive it; its names are English.
[[nodiscard]] static inline qx_status qx_compile_format_for(const char *fmt, const char *fmt_end, qx_format_use use,
                                                            qx_format_step *steps, size_t capacity,
                                                            qx_compiled_format *out) {
    qx_compiled_format c;
    c.steps = steps;
    const auto add = [&](qx_format_step step) {
        if (c.count == capacity) return false;
        steps[c.count++] = step;
        return true;
    };
    const auto number = [](uint8_t field, uint8_t width, uint16_t low, uint16_t high) {
        return qx_format_step{nullptr, 0, low, high, QX_STEP_NUMBER, field, width, false, 0, -1};
    };
    // The literal byte of the format at `at`: it extends the run it directly
    // follows in the format, else rides on the previous step when that has
    // no bytes of its own yet (one step fewer to run), else starts a step.
    const auto literal_byte = [&](const char *at) {
        if (c.count > 0) {
            qx_format_step &last = steps[c.count - 1];
            if (last.literal_len > 0 && last.literal + last.literal_len == at) {
                last.literal_len++;
                return true;
            }
            if (last.literal_len == 0) {
                last.literal = at;
                last.literal_len = 1;
                return true;
            }
        }
        return add({at, 1, 0, 0, QX_STEP_LITERAL, 0, 0, false, 0, -1});
    };
    for (const char *f = fmt; f < fmt_end; f++) {
        qx_format_step step = {nullptr, 0, 0, 0, QX_STEP_LITERAL, 0, 0, false, 0, -1};
        if (*f != '%') {
            const bool added = qx_is_space((uint8_t)*f) ? add({nullptr, 0, 0, 0, QX_STEP_SPACE, 0, 0, false, *f, -1})
                                                        : literal_byte(f);
            if (!added) return QX_ERR_BUFFER;
            continue;
        }
        qx_directive d;
        if (!qx_take_directive(f, fmt_end, &d)) return QX_ERR_INVALID;
        f += d.len - 1;
        switch (d.letter) {
        case 'Y':
            step = number(QX_FIELD_YEAR, 4, 0, 9999);
            c.has_year = true;
            c.two_digit_year = false;
            break;
        case 'y':
            step = {nullptr, 0, 0, 99, QX_STEP_FIXED, QX_FIELD_YEAR, 2, false, 0, -1};
            c.has_year = true;
            c.two_digit_year = true;
            break;
        case 'm':
            step = number(QX_FIELD_MONTH, 2, 0, 99);
            c.has_month_day = true;
            break;
        case 'e':
        case 'd':
            step = number(QX_FIELD_DAY, 2, 0, 99);
            step.optional_space = d.letter == 'e';
            c.has_month_day = true;
            break;
        case 'j':
            step = number(QX_FIELD_YDAY, 3, 0, 999);
            c.has_yday = true;
            break;
        case 'H':
            step = number(QX_FIELD_HOUR, 2, 0, 23);
            c.twelve_hour = false;
            c.has_time = true;
            break;
        case 'I':
            step = number(QX_FIELD_HOUR, 2, 1, 12);
            c.twelve_hour = true;
            c.has_time = true;
            break;
        case 'p':
            step.kind = QX_STEP_AMPM;
            break;
        case 'M':
            step = number(QX_FIELD_MINUTE, 2, 0, 59);
            c.has_time = true;
            break;
        case 'S':
            step = number(QX_FIELD_SECOND, 2, 0, 60);
            c.has_time = true;
            break;
        case 'O':
            step = number(QX_FIELD_SECOND, 2, 0, 60);
            step.kind = QX_STEP_SECONDS;
            step.digits = d.digits;
            c.has_time = true;
            break;
        case 'z':
            step.kind = QX_STEP_ZONE;
            c.has_offset = true;
            break;
        case 'Z':
            if (use == QX_FORMAT_READ) return QX_ERR_INVALID;
            step.kind = QX_STEP_ZONE_NAME;
            c.has_zone_name = true;
            break;
        case 'b':
        case 'B':
            step.kind = QX_STEP_MONTH_NAME;
            c.has_month_day = true;
            break;
        case 'a':
        case 'A':
            step.kind = QX_STEP_DAY_NAME;
            c.has_weekday = true;
            break;
        default: // '%'
            // A literal "%": the second byte of the pair in the format (the
            // first is never part of a run, so this one starts or joins none
            // before it; plain bytes right after it extend it).
            if (!literal_byte(f)) return QX_ERR_BUFFER;
            continue;
        }
        step.letter = d.letter;
        if (!add(step)) return QX_ERR_BUFFER;
    }
    qx_plan_format_layout(&c);
    *out = c;
    return QX_OK;
}

// The same for reading, the matcher's own use.
[[nodiscard]] static inline qx_status qx_compile_datetime_format(const char *fmt, const char *fmt_end,
                                                                 qx_format_step *steps, size_t capacity,
                                                                 qx_compiled_format *out) {
    return qx_compile_format_for(fmt, fmt_end, QX_FORMAT_READ, steps, capacity, out);
}

// The fields a format reads, with their defaults: month and day 1, the
// rest 0.
static constexpr uint32_t QX_FIELD_DEFAULTS[QX_FORMAT_FIELDS] = {0, 1, 1, 0, 0, 0, 0, 0};

// The text's fields by the format's layout (see qx_format_layout), when the
// text has exactly that layout and every field is in its range. Writes the
// fields the layout reads into field[] (the others keep what the caller put
// there) and, after a %OS, the fraction into *nanosecond and *digits. False
// sends the text to the steps; field[], *nanosecond and *digits may then
// hold some of what was read.
static inline bool qx_read_layout(const qx_format_layout *l, const char *s, const char *end,
                                  uint32_t field[QX_FORMAT_FIELDS], uint32_t *nanosecond, qx_fraction_digits *digits) {
    const size_t n = (size_t)(end - s);
    if (l->len == 0 || n < l->len || (n > l->len && !l->fraction_tail)) return false;
    // Word by word: the literal places hold their bytes, the digit places
    // hold digits (a byte is a digit when its high nibble is 3 and adding 6
    // keeps it so; a carry out of a byte can only make its neighbour fail).
    // Words start every 8 bytes, the last one 8 bytes before the layout's end
    // (overlapping the one before), so every load is a whole word inside the
    // text; a layout shorter than a word is checked byte by byte.
    constexpr uint64_t ones = UINT64_C(0x0101010101010101);
    uint64_t bad = 0;
    const auto check = [&](uint64_t x, size_t at) {
        uint64_t lit, lit_mask, dig_mask;
        memcpy(&lit, l->literal + at, 8);
        memcpy(&lit_mask, l->literal_mask + at, 8);
        memcpy(&dig_mask, l->digit_mask + at, 8);
        const uint64_t high = 0xF0 * ones & dig_mask, three = 0x30 * ones & dig_mask;
        bad |= ((x ^ lit) & lit_mask) | ((x & high) ^ three) | (((x + 0x06 * ones) & high) ^ three);
    };
    if (l->len >= 8) {
        uint64_t x;
        for (size_t at = 0; at + 8 < l->len; at += 8) {
            memcpy(&x, s + at, 8);
            check(x, at);
        }
        memcpy(&x, s + l->len - 8, 8);
        check(x, l->len - 8);
    } else {
        for (size_t at = 0; at < l->len; at++) {
            const uint8_t c = (uint8_t)s[at];
            bad |= l->digit_mask[at] ? !qx_is_digit((char)c) : (uint8_t)(c ^ l->literal[at]);
        }
    }
    if (bad) return false;
    for (uint8_t k = 0; k < l->number_count; k++) {
        const qx_layout_number &num = l->numbers[k];
        const char *d = s + num.at;
        uint32_t v;
        switch (num.width) { // 2 and 4 are most fields; the rest loop
        case 2:
            v = (uint32_t)(d[0] - '0') * 10 + (uint32_t)(d[1] - '0');
            break;
        case 4:
            v = (uint32_t)(d[0] - '0') * 1000 + (uint32_t)(d[1] - '0') * 100 + (uint32_t)(d[2] - '0') * 10 +
                (uint32_t)(d[3] - '0');
            break;
        default:
            v = 0;
            for (uint8_t j = 0; j < num.width; j++) v = v * 10 + (uint32_t)(d[j] - '0');
        }
        if (v < num.low || v > num.high) return false;
        field[num.field] = v;
    }
    if (n > l->len) {
        const char *p = s + l->len;
        if (!qx_take_fraction(&p, end, nanosecond, digits) || p != end) return false;
    }
    return true;
}

// The text's fields by running the format's steps over it; true when the
// steps use the text up. Sets field[] from QX_FIELD_DEFAULTS, then the fields
// the text gives; writes the fraction (*nanosecond_out, *digits_out), the
// %z offset and whether %p said PM only when it returns true. Out of line:
// texts of the format's layout, most of them, never come here.
__attribute__((noinline)) static bool qx_run_format_steps(const qx_compiled_format *format, const char *s,
                                                          const char *end, uint32_t field[QX_FORMAT_FIELDS],
                                                          uint32_t *nanosecond_out, int32_t *offset_out, bool *pm_out,
                                                          qx_fraction_digits *digits_out) {
    uint32_t nanosecond = 0;
    int32_t offset = 0;
    bool pm = false;
    qx_fraction_digits digits = {nullptr, nullptr};
    memcpy(field, QX_FIELD_DEFAULTS, sizeof QX_FIELD_DEFAULTS);
    const char *p = s;
    for (size_t k = 0; k < format->count; k++) {
        const qx_format_step &step = format->steps[k];
        switch (step.kind) {
        case QX_STEP_LITERAL:
            break;
        case QX_STEP_SPACE:
            while (p < end && qx_is_space((uint8_t)*p)) p++;
            break;
        case QX_STEP_NUMBER:
        case QX_STEP_SECONDS: {
            if (step.optional_space && p < end && *p == ' ') p++;
            uint32_t v;
            if (!qx_take_number(&p, end, step.width, &v) || v < step.low || v > step.high) return false;
            field[step.field] = v;
            if (step.kind == QX_STEP_SECONDS && !qx_take_fraction(&p, end, &nanosecond, &digits)) {
                nanosecond = 0;
                digits = {nullptr, nullptr};
            }
            break;
        }
        case QX_STEP_FIXED:
            if (!qx_take_fixed(&p, end, step.width, &field[step.field])) return false;
            break;
        case QX_STEP_AMPM: {
            uint32_t half;
            if (!qx_take_name(&p, end, format->names, QX_NAME_AM, 2, &half)) return false;
            pm = half == 1;
            break;
        }
        case QX_STEP_ZONE:
            if (!qx_take_zone(&p, end, true, QX_ZONE_HHMM | QX_ZONE_HH_MM | QX_ZONE_SECONDS, &offset)) return false;
            break;
        case QX_STEP_MONTH_NAME: {
            uint32_t k;
            if (!qx_take_name(&p, end, format->names, QX_NAME_MONTH, 24, &k)) return false;
            field[QX_FIELD_MONTH] = k % 12 + 1;
            break;
        }
        case QX_STEP_DAY_NAME: {
            uint32_t k;
            if (!qx_take_name(&p, end, format->names, QX_NAME_DAY, 14, &k)) return false;
            field[QX_FIELD_WEEKDAY] = k % 7;
            break;
        }
        default: // QX_STEP_ZONE_NAME: a format for writing never comes here
            return false;
        }
        if (step.literal_len) {
            // Usually one separator byte: compared in place.
            if ((size_t)(end - p) < step.literal_len) return false;
            for (uint32_t j = 0; j < step.literal_len; j++)
                if (p[j] != step.literal[j]) return false;
            p += step.literal_len;
        }
    }
    if (p != end) return false;
    *nanosecond_out = nanosecond;
    *offset_out = offset;
    *pm_out = pm;
    *digits_out = digits;
    return true;
}

// Matches the whole text [s, end) against a compiled format, as strptime()
// reads it, and fills `out` and `frac`. The format's directives:
//   %Y 1-4 digits; %y 2 digits (00-68 are 2000-2068, 69-99 are 1969-1999);
//   %m 1-2 digits 1-12; %d 1-2 digits; %e an optional space, then as %d;
//   %j 1-3 digits, a day of the year (used when the format has no %m/%d);
//   %H 1-2 digits 0-23; %I 1-2 digits 1-12 and %p "AM"/"PM" in any case (12
//   AM is hour 0); %M 1-2 digits 0-59; %S 1-2 digits 0-60; %OS as %S with an
//   optional fraction of any length after "." or ","; %z "Z", "+hhmm" or
//   "+hh:mm" (or "-"), either with seconds ("+hhmmss", "+hh:mm:ss"); %b
//   and %B a month's name, full or abbreviated, %a and %A a weekday's, and
//   %p AM or PM, all in the format's names (English unless set), any case,
//   the longest that matches (a weekday must be the date's); %OSn as %OS;
//   %% a "%"; a white-space byte in the format matches any
//   run of white space in the text, even an empty one; any other byte
//   matches itself.
// A format without a year matches nothing. Month and day default to 1 and
// the time to 00:00:00. The record has has_time set when the format reads a
// time field, has_offset when it reads %z. The fraction's digits are in
// `frac` (nanosecond holds its first nine digits, truncated).
// Returns QX_OK only when both the format and the text are used up and the
// fields make a real date and time; QX_ERR_INVALID otherwise (an unknown
// directive included), with `out` and `frac` untouched. Reads no byte
// outside either range.
[[nodiscard]] __attribute__((always_inline)) static inline qx_status
qx_match_compiled_format(const qx_compiled_format *format, const char *s, const char *end, qx_datetime *out,
                         qx_fraction_digits *frac) {
    if (!format->has_year) return QX_ERR_INVALID;
    uint32_t field[QX_FORMAT_FIELDS];
    memcpy(field, QX_FIELD_DEFAULTS, sizeof QX_FIELD_DEFAULTS);
    uint32_t nanosecond = 0;
    int32_t offset = 0;
    bool pm = false;
    qx_fraction_digits digits = {nullptr, nullptr};
    if (!qx_read_layout(&format->layout, s, end, field, &nanosecond, &digits) &&
        !qx_run_format_steps(format, s, end, field, &nanosecond, &offset, &pm, &digits))
        return QX_ERR_INVALID;

    const uint32_t year_value = field[QX_FIELD_YEAR];
    int32_t year = (int32_t)year_value;
    if (format->two_digit_year) year += year_value < 69 ? 2000 : 1900;
    uint32_t month = field[QX_FIELD_MONTH], day = field[QX_FIELD_DAY], hour = field[QX_FIELD_HOUR];
    if (format->has_yday && !format->has_month_day) {
        const uint32_t yday = field[QX_FIELD_YDAY];
        const uint32_t len = qx_is_leap_year(year) ? 366 : 365;
        if (yday < 1 || yday > len) return QX_ERR_INVALID;
        const qx_civil c = qx_civil_from_days64(qx_days_from_civil64(year, 1, 1) + yday - 1);
        month = c.month;
        day = c.day;
    }
    if (month < 1 || month > 12 || day < 1 || day > qx_days_in_month(year, month)) return QX_ERR_INVALID;
    if (format->twelve_hour) hour = hour % 12 + (pm ? 12 : 0);
    if (format->has_weekday &&
        (qx_weekday_index64(qx_days_from_civil64(year, month, day)) + 1) % 7 != field[QX_FIELD_WEEKDAY])
        return QX_ERR_INVALID;

    out->year = year;
    out->month = (uint8_t)month;
    out->day = (uint8_t)day;
    out->hour = (uint8_t)hour;
    out->minute = (uint8_t)field[QX_FIELD_MINUTE];
    out->second = (uint8_t)field[QX_FIELD_SECOND];
    out->nanosecond = nanosecond;
    out->offset = format->has_offset ? offset : 0;
    out->has_time = format->has_time;
    out->has_offset = format->has_offset;
    *frac = digits;
    return QX_OK;
}

// The same for a format given as its text, compiled for this one match (a
// caller that matches many texts compiles once). Formats of more than 64
// steps are compiled into memory of their own.
[[nodiscard]] static inline qx_status qx_match_datetime_format(const char *fmt, const char *fmt_end, const char *s,
                                                               const char *end, qx_datetime *out,
                                                               qx_fraction_digits *frac) {
    qx_format_step local[64];
    std::vector<qx_format_step> heap;
    qx_format_step *steps = local;
    size_t capacity = 64;
    if ((size_t)(fmt_end - fmt) > capacity) {
        heap.resize((size_t)(fmt_end - fmt));
        steps = heap.data();
        capacity = heap.size();
    }
    qx_compiled_format format;
    if (qx_compile_datetime_format(fmt, fmt_end, steps, capacity, &format) != QX_OK) return QX_ERR_INVALID;
    return qx_match_compiled_format(&format, s, end, out, frac);
}

// ==== writing in a format ===================================================

// What one text written in a format says beyond its record: the exact
// fraction of its second as decimal digits (none for a whole second; %OS
// writes them all, %OSn the first n, the rest truncated as strftime()
// truncates) and the zone's abbreviation for %Z.
struct qx_format_extras {
    qx_name fraction;
    qx_name zone;
};

// Most bytes a text written in `format` takes, with a fraction of at most
// `fraction_max` digits and an abbreviation of at most `zone_max` bytes.
static inline size_t qx_format_output_bound(const qx_compiled_format *format, size_t fraction_max, size_t zone_max) {
    const auto longest = [format](int first, int count) {
        size_t n = 0;
        for (int k = first; k < first + count; k++)
            if (format->names->written[k].len > n) n = format->names->written[k].len;
        return n;
    };
    size_t n = 0;
    for (size_t k = 0; k < format->count; k++) {
        const qx_format_step &step = format->steps[k];
        n += step.literal_len;
        switch (step.kind) {
        case QX_STEP_SPACE:
            n += 1;
            break;
        case QX_STEP_NUMBER:
        case QX_STEP_FIXED:
            n += 11; // a sign and the ten digits of an int32 year; other fields fewer
            break;
        case QX_STEP_SECONDS:
            n += 3 + (step.digits < 0 ? fraction_max : (size_t)step.digits);
            break;
        case QX_STEP_AMPM:
            n += longest(QX_NAME_AM, 2);
            break;
        case QX_STEP_ZONE:
            n += 7; // "+hhmmss"
            break;
        case QX_STEP_MONTH_NAME:
            n += longest(QX_NAME_MONTH, 24);
            break;
        case QX_STEP_DAY_NAME:
            n += longest(QX_NAME_DAY, 14);
            break;
        case QX_STEP_ZONE_NAME:
            n += zone_max;
            break;
        default:
            break;
        }
    }
    return n;
}

// Writes the text of record `dt` (a date, a wall time of whole seconds and
// its offset) in `format`, compiled for writing, as strftime() writes it:
//   %Y the year, at least four digits, with "-" before a negative one; %y its
//   last two digits (of the year's floor-modulus 100); %m %d %H %M %S two
//   digits; %e the day, a space before one digit; %j the day of the year,
//   three digits; %I the hour 01-12, %p its half of the day; %OS the seconds
//   and, when the fraction is not empty, a point and all its digits; %OSn
//   the seconds, then for n > 0 a point and the first n digits of the
//   fraction, zeros after its end; %z the offset "+hhmm" ("-" west of UTC),
//   "+hhmmss" when it has seconds; %Z extras->zone; %b %a the abbreviated
//   month and weekday names, %B %A the full ones; %% a "%"; every other byte
//   as itself.
// Returns the text's length L and writes min(L, cap) bytes of it: cap at
// least qx_format_output_bound() always holds the whole text.
[[nodiscard]] static inline size_t qx_write_datetime_format(char *dst, size_t cap, const qx_compiled_format *format,
                                                            const qx_datetime *dt, const qx_format_extras *extras) {
    size_t n = 0;
    const auto put = [&](const char *b, size_t len) {
        if (len > 0 && n < cap) memcpy(dst + n, b, len < cap - n ? len : cap - n);
        n += len;
    };
    const auto two = [&](uint32_t v) {
        const char d[2] = {(char)('0' + v / 10 % 10), (char)('0' + v % 10)};
        put(d, 2);
    };
    const qx_date_names *names = format->names;
    const int64_t days = qx_days_from_civil64(dt->year, dt->month, dt->day);
    for (size_t k = 0; k < format->count; k++) {
        const qx_format_step &step = format->steps[k];
        switch (step.kind) {
        case QX_STEP_SPACE:
            put(&step.letter, 1);
            break;
        case QX_STEP_NUMBER:
        case QX_STEP_FIXED:
        case QX_STEP_SECONDS:
            switch (step.letter) {
            case 'Y': {
                char d[12];
                const bool negative = dt->year < 0;
                const uint64_t mag = negative ? (uint64_t)0 - (uint64_t)(int64_t)dt->year : (uint64_t)dt->year;
                size_t len = 0;
                if (negative) d[len++] = '-';
                const size_t digits = qx_write_u64(d + len, mag);
                if (digits < 4) {
                    memmove(d + len + 4 - digits, d + len, digits);
                    memset(d + len, '0', 4 - digits);
                    len += 4;
                } else {
                    len += digits;
                }
                put(d, len);
                break;
            }
            case 'y':
                two((uint32_t)((dt->year % 100 + 100) % 100));
                break;
            case 'm':
                two(dt->month);
                break;
            case 'd':
                two(dt->day);
                break;
            case 'e': {
                const char d[2] = {dt->day < 10 ? ' ' : (char)('0' + dt->day / 10), (char)('0' + dt->day % 10)};
                put(d, 2);
                break;
            }
            case 'j': {
                const uint32_t yday = (uint32_t)(days - qx_days_from_civil64(dt->year, 1, 1)) + 1;
                const char d[3] = {(char)('0' + yday / 100), (char)('0' + yday / 10 % 10), (char)('0' + yday % 10)};
                put(d, 3);
                break;
            }
            case 'H':
                two(dt->hour);
                break;
            case 'I':
                two(dt->hour % 12 == 0 ? 12 : dt->hour % 12);
                break;
            case 'M':
                two(dt->minute);
                break;
            default: // 'S', 'O'
                two(dt->second);
                if (step.kind == QX_STEP_SECONDS) {
                    const qx_name f = extras->fraction;
                    const size_t want = step.digits < 0 ? f.len : (size_t)step.digits;
                    if (want > 0) {
                        put(".", 1);
                        put(f.text, want < f.len ? want : f.len);
                        for (size_t j = f.len; j < want; j++) put("0", 1);
                    }
                }
                break;
            }
            break;
        case QX_STEP_AMPM: {
            const qx_name h = names->written[QX_NAME_AM + (dt->hour >= 12)];
            put(h.text, h.len);
            break;
        }
        case QX_STEP_ZONE: {
            const int32_t offset = dt->offset;
            const uint32_t mag = (uint32_t)(offset < 0 ? -(int64_t)offset : offset);
            put(offset < 0 ? "-" : "+", 1);
            two(mag / 3600);
            two(mag / 60 % 60);
            if (mag % 60) two(mag % 60);
            break;
        }
        case QX_STEP_ZONE_NAME:
            put(extras->zone.text, extras->zone.len);
            break;
        case QX_STEP_MONTH_NAME: {
            const qx_name m = names->written[(step.letter == 'b' ? QX_NAME_MONTH_ABB : QX_NAME_MONTH) + dt->month - 1];
            put(m.text, m.len);
            break;
        }
        case QX_STEP_DAY_NAME: {
            const uint32_t wday = (qx_weekday_index64(days) + 1) % 7; // from Sunday
            const qx_name w = names->written[(step.letter == 'a' ? QX_NAME_DAY_ABB : QX_NAME_DAY) + (int)wday];
            put(w.text, w.len);
            break;
        }
        default: // QX_STEP_LITERAL
            break;
        }
        put(step.literal, step.literal_len);
    }
    return n;
}

// ==== ISO-8601, the looser forms ============================================

// Matches the whole text [s, end) as an ISO-8601 date or date-time with a
// four-digit year, in the extended or the basic form:
//   date  "YYYY-MM-DD" or "YYYYMMDD";
//   then optionally "T", "t" or a space and a time: "hh", "hh:mm",
//   "hh:mm:ss" (extended) or "hhmm", "hhmmss" (basic), the seconds
//   optionally followed by a fraction of any length after "." or ",";
//   then optionally a zone "Z"/"z", "+hh", "+hhmm" or "+hh:mm" (or "-"),
//   the last two optionally with seconds ("+hhmmss", "+hh:mm:ss").
// So it reads every text qx_parse_datetime reads with a four-digit year,
// plus "20230601T120000Z", "2023-06-01T12" and "2023-06-01 12:00:00,5".
// Ranges as qx_parse_datetime (second up to 60). Returns QX_OK with `out`
// and `frac` filled (has_time when a time was read), else QX_ERR_INVALID
// with both untouched. Reads no byte outside the range.
[[nodiscard]] static inline qx_status qx_match_iso_datetime(const char *s, const char *end, qx_datetime *out,
                                                            qx_fraction_digits *frac) {
    const char *p = s;
    uint32_t year, month, day, hour = 0, minute = 0, second = 0, nanosecond = 0;
    if (!qx_take_fixed(&p, end, 4, &year)) return QX_ERR_INVALID;
    if (p < end && *p == '-') {
        p++;
        if (!qx_take_fixed(&p, end, 2, &month) || p >= end || *p != '-') return QX_ERR_INVALID;
        p++;
        if (!qx_take_fixed(&p, end, 2, &day)) return QX_ERR_INVALID;
    } else if (!qx_take_fixed(&p, end, 2, &month) || !qx_take_fixed(&p, end, 2, &day)) {
        return QX_ERR_INVALID;
    }
    if (month < 1 || month > 12 || day < 1 || day > qx_days_in_month((int32_t)year, month)) return QX_ERR_INVALID;

    bool has_time = false, has_offset = false;
    int32_t offset = 0;
    qx_fraction_digits digits = {nullptr, nullptr};
    if (p < end) {
        if (*p != 'T' && *p != 't' && *p != ' ') return QX_ERR_INVALID;
        p++;
        if (!qx_take_fixed(&p, end, 2, &hour)) return QX_ERR_INVALID;
        has_time = true;
        bool seconds = false;
        if (p < end && *p == ':') {
            p++;
            if (!qx_take_fixed(&p, end, 2, &minute)) return QX_ERR_INVALID;
            if (p < end && *p == ':') {
                p++;
                if (!qx_take_fixed(&p, end, 2, &second)) return QX_ERR_INVALID;
                seconds = true;
            }
        } else if (qx_take_fixed(&p, end, 2, &minute)) {
            seconds = qx_take_fixed(&p, end, 2, &second);
        }
        if (seconds) qx_take_fraction(&p, end, &nanosecond, &digits);
        if (hour > 23 || minute > 59 || second > 60) return QX_ERR_INVALID;
        if (p < end) {
            if (!qx_take_zone(&p, end, true, QX_ZONE_HH | QX_ZONE_HHMM | QX_ZONE_HH_MM | QX_ZONE_SECONDS, &offset))
                return QX_ERR_INVALID;
            has_offset = true;
        }
        if (p != end) return QX_ERR_INVALID;
    }
    out->year = (int32_t)year;
    out->month = (uint8_t)month;
    out->day = (uint8_t)day;
    out->hour = (uint8_t)hour;
    out->minute = (uint8_t)minute;
    out->second = (uint8_t)second;
    out->nanosecond = nanosecond;
    out->offset = offset;
    out->has_time = has_time;
    out->has_offset = has_offset;
    *frac = digits;
    return QX_OK;
}

// ==== seconds and their fraction, rounded once ================================

// Fraction digits kept before the rest is folded into one sticky digit.
// Every double and every halfway point between two doubles is a multiple of
// 2^-1075, hence of 10^-1075 (2^-1075 = 5^1075 10^-1075): text that agrees
// with the fraction to 1100 digits and is nonzero beyond lies strictly between
// the same two such multiples, so it rounds the same way, and a final '1'
// stands for all of them. (Instants near the epoch are tiny doubles whose
// exact text runs to hundreds of digits: the writer gives them so.)
static constexpr size_t QX_FRACTION_KEEP = 1100;

// qx_seconds_with_fraction (below) for a fraction [b, e) of one or more
// digits, the last not '0'. Out of line: most calls have no fraction, which
// the inline function answers itself.
[[nodiscard]] __attribute__((noinline)) static double qx_seconds_with_fraction_digits(int64_t whole, const char *b,
                                                                                      const char *e) {
    // Up to nine digits on a whole part below 2^53: |whole| * 10^k -+ the
    // fraction's digits is an exact integer, and when it is below 2^53 one
    // IEEE division by the exact 10^k is the one rounding (the number
    // parser's own fast path). Most time stamps end here.
    if (e - b <= 9) {
        const int k = (int)(e - b);
        uint64_t f = 0;
        for (const char *q = b; q < e; q++) f = f * 10 + (uint64_t)(*q - '0');
        const uint64_t mag = whole < 0 ? (uint64_t)0 - (uint64_t)whole : (uint64_t)whole;
        const uint64_t limit = UINT64_C(1) << 53;
        if (mag <= limit / QX_POW10_U64[k]) {
            // whole + 0.f; for a negative whole, -(|whole| - 0.f).
            const uint64_t scaled = mag * QX_POW10_U64[k];
            const uint64_t w = whole < 0 ? scaled - f : scaled + f;
            double value;
            if (qx_clinger_fast_path<double>(w, -k, whole < 0, &value)) return value;
        }
    }
    bool sticky = false;
    if ((size_t)(e - b) > QX_FRACTION_KEEP) {
        sticky = true; // e[-1] is not '0', so the dropped digits are not all zero
        e = b + QX_FRACTION_KEEP;
    }
    char text[24 + QX_FRACTION_KEEP + 2];
    char *p = text;
    const bool negative = whole < 0;
    if (negative) {
        *p++ = '-';
        p += qx_write_u64(p, (uint64_t)0 - (uint64_t)whole - 1);
    } else {
        p += qx_write_u64(p, (uint64_t)whole);
    }
    *p++ = '.';
    char *digits = p;
    for (const char *q = b; q < e; q++) *p++ = *q;
    if (sticky) *p++ = '1';
    if (negative) {
        // 1 - 0.d1..dk: nines' complement of every digit, plus one in the
        // last place; the last digit is nonzero, so no carry leaves it.
        for (char *q = digits; q < p; q++) *q = (char)('9' - (*q - '0'));
        p[-1] = (char)(p[-1] + 1);
    }
    double value;
    const qx_parse_result r = qx_parse_f64(text, p, &value, 0, '.');
    (void)r; // the text is a valid number by construction
    return value;
}

// The double nearest to whole + 0.<digits> (round to nearest, ties to even):
// `whole` is a count of seconds (any int64), `frac` the digits of a fraction
// as the matchers above give them (empty for none). The sum is formed as
// decimal text and read by the correctly rounded number parser, so no
// intermediate rounding happens; a negative whole with a fraction is written
// as the negative of (|whole| - 1) + (1 - fraction), the nines' complement of
// the digits plus one in the last place.
[[nodiscard]] static inline double qx_seconds_with_fraction(int64_t whole, qx_fraction_digits frac) {
    const char *b = frac.begin, *e = frac.end;
    while (e > b && e[-1] == '0') e--; // trailing zeros change nothing
    if (b == e) return (double)whole;
    return qx_seconds_with_fraction_digits(whole, b, e);
}

#endif

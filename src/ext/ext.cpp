// The R layer's own native routines (.External), one translation unit over
// ext/*.inc: each file holds the routines of one job, built on the helpers of
// binding.h and parse_rules.h and this unit's copy of the core library.
#include "ext/iso_week.inc"
#include "ext/format_datetime.inc"
#include "ext/write_csv.inc"
#include "ext/format_datetime_tz.inc"
#include "ext/parse_datetime_tz.inc"
#include "ext/decode.inc"
#include "ext/parse.inc"
#include "ext/type_convert.inc"
#include "ext/format_fixed.inc"

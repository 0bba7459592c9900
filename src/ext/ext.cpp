// The R layer's own native routines (.External), in three translation units
// over ext/*.inc: each file holds the routines of one job, built on the
// helpers of binding.h and parse_rules.h and its unit's copy of the core
// library. This unit has the formatters, the writer, the decoders and the
// zone routines; ext_parse.cpp the parsers and the table conversion, whose
// inlined number readers make them as long to compile as the rest together
// (units build side by side); ext_read.cpp the file reader.
#include "ext/iso_week.inc"
#include "ext/format_datetime.inc"
#include "ext/write_csv.inc"
#include "ext/parse_datetime_tz.inc"
#include "ext/decode.inc"
#include "ext/format_fixed.inc"
#include "ext/encode.inc"

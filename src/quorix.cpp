// The user-facing entry points and the build record, one translation unit.
// Each binding_*.inc holds the entry points of one subsystem and includes
// what it uses; all share the helpers of binding.h and this unit's copy of
// the core library.
#include "binding_info.inc"
#include "binding_utf8.inc"
#include "binding_encoding.inc"
#include "binding_datetime.inc"
#include "binding_number_parse.inc"
#include "binding_number_format.inc"
#include "binding_hash.inc"

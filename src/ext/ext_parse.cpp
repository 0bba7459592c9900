// The R layer's parse and table-conversion routines (.External): the second
// translation unit of the R layer's own routines (see ext.cpp).
#include "ext/parse.inc"
#include "ext/type_convert.inc"

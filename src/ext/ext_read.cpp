// The R layer's file reader (.External): a translation unit of its own
// (see ext.cpp), built side by side with the other two.
#include "ext/read_csv.inc"

// The R layer's own native routines: the work of the exported R functions
// beyond the module's fixed .Call table, registered for .External in a table
// of their own (init.cpp). Each takes all the options of one R function and
// does its job in one pass.
//
// QX_EXT_ROUTINES is the one list of them, each with its number of arguments
// (the R-level arguments, the caller's frame first where the routine takes
// it (ext/options.h); .External passes them as one pairlist). It expands
// here into the prototypes and in init.cpp into the registration table. The
// routines have hidden visibility: R reaches them only through the objects
// that registration creates.
#ifndef QUORIX_EXT_ROUTINES_H
#define QUORIX_EXT_ROUTINES_H

#include <Rinternals.h>

#define QX_EXT_ROUTINES(X)                                                                                             \
    X(quorix_ext_iso_week, 2)                                                                                          \
    X(quorix_ext_date_from_iso_week, 4)                                                                                \
    X(quorix_ext_format_datetime, 3)                                                                                   \
    X(quorix_ext_write_csv, 5)                                                                                         \
    X(quorix_ext_parse_datetime_tz, 3)                                                                                 \
    X(quorix_ext_decode, 3)                                                                                            \
    X(quorix_ext_parse, 3)                                                                                             \
    X(quorix_ext_type_convert, 3)                                                                                      \
    X(quorix_ext_format_fixed, 3)                                                                                      \
    X(quorix_ext_csv_file, 3)                                                                                          \
    X(quorix_ext_encode, 3)                                                                                            \
    X(quorix_ext_read_csv, 3)

#define QX_DECLARE_EXT_ROUTINE(name, n) extern "C" SEXP name(SEXP args);
QX_EXT_ROUTINES(QX_DECLARE_EXT_ROUTINE)
#undef QX_DECLARE_EXT_ROUTINE

#endif

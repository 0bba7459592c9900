// Conditions raised by the R layer's own routines. Every .External routine
// takes, as its first argument, the frame of the exported R function that
// called it (`environment()`); an error found natively is raised through one
// R constructor, quorix:::native_abort(), with that frame, so the condition
// has the class and the call ("Error in `qx_parse_double()`:") of one raised
// in R, and nothing needs to catch and re-raise it.
//
// Like Rf_error, these longjmp: a caller holds only plain data.
#ifndef QUORIX_EXT_CONDITIONS_H
#define QUORIX_EXT_CONDITIONS_H

#include <stdarg.h>
#include <stdio.h>

#include <R.h>
#include <Rinternals.h>

// The condition classes native code raises (each also `quorix_error`):
// `arg` for a user's argument, `io` for reading or writing files, `limit`
// for a result beyond what R can hold, `value` for a value that cannot be
// written, and `internal` for a routine called against its contract, a
// fault of the package's R code rather than of the user.
#define QX_ABORT_ARG      "arg"
#define QX_ABORT_IO       "io"
#define QX_ABORT_LIMIT    "limit"
#define QX_ABORT_VALUE    "value"
#define QX_ABORT_INTERNAL "internal"

// Messages are cut at this many bytes (they name an argument and a value or
// two; a value shown is cut well before).
static constexpr size_t QX_ABORT_MESSAGE_MAX = 1024;

// Raises quorix_error_<kind> with the message printf-formats, through
// quorix:::native_abort(message, kind, frame). `frame` is the exported
// function's environment; anything else (a routine called without one) is
// reported as R's own error, since there is no frame to name.
[[noreturn]] static void qx_abort(SEXP frame, const char *kind, const char *fmt, ...)
    __attribute__((format(printf, 3, 4)));

[[noreturn]] static void qx_abort(SEXP frame, const char *kind, const char *fmt, ...) {
    char message[QX_ABORT_MESSAGE_MAX];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(message, sizeof message, fmt, ap);
    va_end(ap);
    if (TYPEOF(frame) != ENVSXP) Rf_error("%s", message);
    SEXP ns = PROTECT(R_FindNamespace(Rf_mkString("quorix")));
    SEXP text = PROTECT(Rf_mkCharCE(message, CE_UTF8));
    SEXP call = PROTECT(Rf_lang4(Rf_install("native_abort"), Rf_ScalarString(text), Rf_mkString(kind), frame));
    Rf_eval(call, ns);
    // native_abort() never returns; R's own error stands in should it do so.
    Rf_error("%s", message);
}

#endif

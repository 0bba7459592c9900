// Helpers of the R layer's own routines (.External): reading the argument
// pairlist. Everything else they share with the specified entry points comes
// from binding.h, so each job's loop and rules exist once.
#ifndef QUORIX_EXT_H
#define QUORIX_EXT_H

#include <R.h>
#include <Rinternals.h>

#include "binding.h"
#include "ext/conditions.h"
#include "ext/ext_routines.h"
#include "ext/options.h"

// The arguments of a .External call: `args` is the pairlist (routine, a1, a2,
// ...). Fills out[0 .. n - 1] with a1 .. an. The R functions always pass
// exactly the routine's arguments, so a count that differs is a fault of the
// package, reported as an R error rather than read past.
static inline void qx_ext_args(SEXP args, SEXP *out, int n) {
    args = CDR(args);
    for (int k = 0; k < n; k++) {
        if (args == R_NilValue) Rf_error("internal error: a native routine got %d arguments, not %d", k, n);
        out[k] = CAR(args);
        args = CDR(args);
    }
    if (args != R_NilValue) Rf_error("internal error: a native routine got more than %d arguments", n);
}

#endif

// Module initialisation: registers the .Call routine table and the R layer's
// .External table, turns dynamic symbol lookup off and forces symbols, so R
// reaches the routines only through the native-symbol objects that
// registration creates.
#include <R.h>
#include <Rinternals.h>
#include <R_ext/Rdynload.h>

#include "entry_points.h"
#include "ext/ext_routines.h"

// The cast goes through void (*)(void), the generic function pointer type,
// because R stores every routine as a DL_FUNC whatever its arity.
#define QX_CALL(name, n) {#name, (DL_FUNC)(void (*)(void)) & name, n},

static const R_CallMethodDef quorix_routines[] = {QX_ROUTINES(QX_CALL){NULL, NULL, 0}};

// The R layer's own routines, for .External, in a table of their own so that
// the .Call table above stays exactly the module's entry points.
#define QX_EXTERNAL(name, n) {#name, (DL_FUNC)(void (*)(void)) & name, n},

static const R_ExternalMethodDef quorix_ext_routines[] = {QX_EXT_ROUTINES(QX_EXTERNAL){NULL, NULL, 0}};

QX_EXPORT void R_init_quorix(DllInfo *dll) {
    R_registerRoutines(dll, NULL, quorix_routines, NULL, quorix_ext_routines);
    R_useDynamicSymbols(dll, FALSE);
    R_forceSymbols(dll, TRUE);
}

# tzdb's C callables exist once its namespace is loaded (quorix imports it);
# its database is initialised once, here, for every native routine that opens
# a zone, as clock does.
.onLoad <- function(libname, pkgname) {
  tzdb::tzdb_initialize()
}

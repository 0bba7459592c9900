# Shared helpers: the registered native symbols and byte fixtures.

# The registered routine of an entry point (symbols are forced, so names are
# reached through the namespace's native-symbol objects).
native <- function(name) get(name, envir = asNamespace("quorix"))

# Calls an entry point by its registered symbol.
qcall <- function(name, ...) .Call(native(name), ...)

# A raw vector from hexadecimal text such as "E2 82 AC".
hex_raw <- function(text) {
  text <- gsub("[^0-9A-Fa-f]", "", text)
  if (!nzchar(text)) return(raw(0))
  as.raw(strtoi(substring(text, seq(1, nchar(text), 2), seq(2, nchar(text), 2)), 16L))
}

# A one-element character vector holding exactly these bytes, whatever they
# are (R keeps invalid UTF-8 as stored when the string is marked "bytes").
bytes_chr <- function(text) rawToChar(hex_raw(text))

# Compiles `source` (files in `dir`) into one shared library, named after the
# first, with R CMD SHLIB, the files side by side (one per core), with any
# further environment settings in `env` ("NAME=value"): list(path = the
# library, or NULL when the build failed; log = its output).
build_shlib <- function(dir, source, env = character()) {
  old <- setwd(dir)
  on.exit(setwd(old))
  jobs <- max(1L, parallel::detectCores(), na.rm = TRUE)
  log <- suppressWarnings(system2(file.path(R.home("bin"), "R"), c("CMD", "SHLIB", source),
                                  stdout = TRUE, stderr = TRUE,
                                  env = c(sprintf("MAKEFLAGS=-j%d", jobs), env)))
  so <- file.path(dir, paste0(tools::file_path_sans_ext(source[1]), .Platform$dynlib.ext))
  list(path = if (file.exists(so)) so, log = log)
}

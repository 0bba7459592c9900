# ---- routine table

test_that("every entry point is registered in order with its argument count", {
  registered <- getDLLRegisteredRoutines("quorix")$.Call
  expect_length(registered, nrow(routines))
  expect_identical(unname(vapply(registered, `[[`, "", "name")), routines$name)
  expect_identical(unname(vapply(registered, `[[`, 0L, "numParameters")), as.integer(routines$nargs))
})

test_that("the R layer's own routines are registered for .External, apart from the .Call table", {
  registered <- getDLLRegisteredRoutines("quorix")$.External
  expect_identical(unname(vapply(registered, `[[`, "", "name")), ext_routines$name)
  expect_identical(unname(vapply(registered, `[[`, 0L, "numParameters")),
                   as.integer(ext_routines$nargs))
  calls <- representative_ext_calls()
  for (name in names(calls)) {
    expect_no_error(do.call(.External, c(list(native(name)), calls[[name]])))
  }
  expect_error(.External(native("quorix_ext_iso_week")), "argument")
  expect_error(.External("quorix_ext_iso_week", 1, PACKAGE = "quorix"), "not available")
})

test_that("entry points are reachable only through their registered symbols", {
  for (name in routines$name) {
    expect_s3_class(native(name), "NativeSymbolInfo")
  }
  # Forced symbols: a call by name string is refused, and so is a lookup.
  expect_error(.Call("quorix_info", PACKAGE = "quorix"), "not available for .Call()", fixed = TRUE)
  expect_error(getNativeSymbolInfo("quorix_hash", PACKAGE = "quorix"), "no such symbol quorix_hash")
  expect_error(getNativeSymbolInfo("quorix_not_a_routine", PACKAGE = "quorix"),
               "no such symbol quorix_not_a_routine")
})

test_that("the wrong number of arguments is refused before the entry point runs", {
  expect_error(.Call(native("quorix_utf8_valid")), "argument")
  expect_error(.Call(native("quorix_info"), 1), "argument")
})

test_that("the module exports only its entry points, the init routine and quorix_encoded_len", {
  nm <- Sys.which("nm")
  skip_if(!nzchar(nm), "nm is not available")
  so <- getLoadedDLLs()[["quorix"]][["path"]]
  symbols <- system2(nm, c("-D", "--defined-only", shQuote(so)), stdout = TRUE)
  names <- sub("^.* ", "", symbols[grepl(" T ", symbols)])
  expect_setequal(names, c(routines$name, "R_init_quorix", "quorix_encoded_len"))
})

test_that("the R layer's routines check what they read and raise classed errors", {
  # Vectors of different lengths once made the week-date routine read past
  # the shorter ones.
  expect_error(.External(native("quorix_ext_date_from_iso_week"), globalenv(), c(2020, 2021), 1, 1),
               class = "quorix_error_internal")
  expect_error(.External(native("quorix_ext_iso_week"), globalenv(), "2020-01-01"),
               "`x` must be of type double, not character", class = "quorix_error_internal")
})

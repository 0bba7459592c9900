# The typed readers' routines (quorix_ext_parse, quorix_ext_type_convert)
# called directly: every argument and option they read is checked first, so
# no call reads past a vector or takes a value it does not know.

ext_outcome <- function(name, args) {
  tryCatch({
    do.call(.External, c(list(native(name)), args))
    "value"
  }, quorix_error = function(e) "classed", error = function(e) paste("unclassed:", conditionMessage(e)))
}

test_that("the table routine refuses per-column options that are not one per column", {
  columns <- list(c("1", "2"), c("x", "y"), c("2024-01-01", NA))
  full <- type_convert_options(c("double", "character", "date"))
  cases <- list(
    # Two types for three columns: once read past its end.
    col_types = c("double", "character"),
    col_format = NA_character_,
    col_tz = rep(NA_character_, 4),
    col_types = c("double", "character", "date", "date")
  )
  for (k in seq_along(cases)) {
    options <- full
    options[[names(cases)[k]]] <- cases[[k]]
    expect_error(.External(native("quorix_ext_type_convert"), globalenv(), columns, options),
                 class = "quorix_error_internal", label = names(cases)[k])
  }
  expect_identical(names(.External(native("quorix_ext_type_convert"), globalenv(), columns, full)),
                   c("values", "types", "failed"))
})

test_that("an unknown type is the caller's argument error, never read as a date-time", {
  expect_error(.External(native("quorix_ext_parse"), globalenv(), "2024-01-01T00:00:00Z",
                         parse_options("timestamp")), class = "quorix_error_arg")
  for (type in c("datetimes", "T", "skip", NA)) {
    expect_error(.External(native("quorix_ext_type_convert"), globalenv(), list("2024-01-01T00:00:00Z"),
                           type_convert_options(type)),
                 class = "quorix_error_arg", label = type)
  }
})

test_that("the typed readers give a value or a classed error for every wrong argument and option", {
  wrong <- list(null = NULL, dbl0 = double(0), chr0 = character(0), dbl2 = c(1.5, 2),
                chr2 = c("a", "b"), int1 = 1L, na = NA, na_chr = NA_character_, true = TRUE,
                empty = "", list2 = list(1, "a"), unnamed = list(1), env = globalenv())
  calls <- representative_ext_calls()[c("quorix_ext_parse", "quorix_ext_type_convert")]
  for (name in names(calls)) {
    base <- calls[[name]]
    outcomes <- character(0)
    for (pos in seq_along(base)[-1]) {
      for (w in wrong) {
        args <- base
        args[pos] <- list(w)
        outcomes <- c(outcomes, ext_outcome(name, args))
      }
    }
    # Each option left out, then given each wrong value.
    options <- base[[length(base)]]
    for (opt in names(options)) {
      args <- base
      args[[length(base)]] <- options[names(options) != opt]
      outcomes <- c(outcomes, ext_outcome(name, args))
      for (w in wrong) {
        args[[length(base)]] <- options
        args[[length(base)]][opt] <- list(w)
        outcomes <- c(outcomes, ext_outcome(name, args))
      }
    }
    # Each column of a table replaced by what is not text.
    if (name == "quorix_ext_type_convert") {
      for (w in wrong) {
        args <- base
        args[[2]][1] <- list(w)
        outcomes <- c(outcomes, ext_outcome(name, args))
      }
    }
    expect_identical(grep("^unclassed", outcomes, value = TRUE), character(0), label = name)
    expect_gt(sum(outcomes == "classed"), 0)
  }
})

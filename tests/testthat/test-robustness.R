# Every entry point, called with hostile arguments in child R processes so
# that a crash or a hang fails the test instead of ending the run; then its
# representative call under gctorture(), which must give the same result as
# without it (a protection mistake shows as a crash or a different value).

`%||%` <- function(a, b) if (is.null(a)) b else a

# The child runs a batch of entry points and prints one summary line for each
# as it finishes it, so the first missing line names the one that crashed.
child_script <- function(calls_file) {
  sprintf('
suppressPackageStartupMessages(library(quorix))
calls <- readRDS("%s")
hostile <- %s
for (name in names(calls)) {
  f <- get(name, envir = asNamespace("quorix"))
  base <- calls[[name]]
  call_with <- function(args) {
    tryCatch({
      do.call(.Call, c(list(f), args))
      "value"
    }, error = function(e) if (nzchar(conditionMessage(e))) "error" else "silent error")
  }
  plain <- tryCatch(do.call(.Call, c(list(f), base)), error = function(e) e)
  if (inherits(plain, "error")) {
    cat(name, "baseline error:", conditionMessage(plain), "\\n")
    next
  }
  outcomes <- character(0)
  for (pos in seq_along(base)) {
    for (h in names(hostile)) {
      args <- base
      args[pos] <- list(hostile[[h]])
      outcomes <- c(outcomes, call_with(args))
    }
  }
  for (h in names(hostile)) {
    outcomes <- c(outcomes, call_with(rep(list(hostile[[h]]), length(base))))
  }
  gctorture(TRUE)
  tortured <- do.call(.Call, c(list(f), base))
  gctorture(FALSE)
  cat(sprintf("%%s calls %%d values %%d errors %%d silent %%d torture %%s\\n", name,
              length(outcomes), sum(outcomes == "value"), sum(outcomes == "error"),
              sum(outcomes == "silent error"), if (identical(plain, tortured)) "same" else "different"))
}
', calls_file, hostile_values_code)
}

run_child <- function(calls, timeout = 300) {
  calls_file <- tempfile(fileext = ".rds")
  script <- tempfile(fileext = ".R")
  on.exit(unlink(c(calls_file, script)))
  saveRDS(calls, calls_file)
  writeLines(child_script(calls_file), script)
  rscript <- file.path(R.home("bin"), "Rscript")
  out <- suppressWarnings(system2(
    "timeout", c(timeout, rscript, "--vanilla", script), stdout = TRUE, stderr = TRUE,
    env = paste0("R_LIBS=", paste(.libPaths(), collapse = ":"))
  ))
  list(status = attr(out, "status") %||% 0L, output = out)
}

test_that("no entry point crashes, hangs or fails silently on hostile arguments", {
  skip_on_cran()
  skip_if(!nzchar(Sys.which("timeout")), "needs coreutils timeout")
  all_calls <- representative_calls()
  calls <- Filter(Negate(is.null), all_calls)
  batches <- split(calls, rep(1:8, length.out = length(calls)))
  runs <- parallel::mclapply(batches, run_child, mc.cores = 2)

  # QUORIX_HOSTILE_REPORT=<file> keeps the per-entry-point summaries.
  report <- Sys.getenv("QUORIX_HOSTILE_REPORT")
  if (nzchar(report)) writeLines(unlist(lapply(runs, `[[`, "output")), report)

  for (b in seq_along(batches)) {
    run <- runs[[b]]
    for (name in names(batches[[b]])) {
      line <- grep(paste0("^", name, " "), run$output, value = TRUE)
      expect(
        length(line) == 1 && grepl(" calls ", line),
        sprintf("%s: no result (child status %s):\n%s", name, run$status,
                paste(utils::tail(run$output, 15), collapse = "\n"))
      )
      if (length(line) == 1 && grepl(" calls ", line)) {
        expect_match(line, "silent 0 ", label = name)
        expect_match(line, "torture same", label = name)
      }
    }
  }
})

# ---- the R layer's routines (.External)

# The routines called the seam's way, with the caller's frame first: each
# argument after the frame, and each entry of the named options list, is
# replaced in turn by values of every wrong type and length, and each option
# is left out once. Every call must give a value or raise a quorix_error
# (never R's own error, a crash or a hang); then the representative call under
# gctorture() must give what it gives without it. The frame itself is the
# package's own (`environment()`), never swept. Runs in a child process.
ext_child_script <- function(calls_file) {
  sprintf('
suppressPackageStartupMessages(library(quorix))
calls <- readRDS("%s")
wrong <- list(null = NULL, dbl0 = double(0), chr0 = character(0), int0 = integer(0),
              dbl2 = c(1.5, 2), chr2 = c("a", "b"), lgl2 = c(TRUE, FALSE), int1 = 1L, dbl1 = 1.5,
              chr1 = "x", na_chr = NA_character_, na = NA, true = TRUE, raw2 = as.raw(1:2),
              list2 = list(1, "a"), unnamed = list(1), env = globalenv(), fun = sum)
for (name in names(calls)) {
  f <- get(name, envir = asNamespace("quorix"))
  base <- calls[[name]]
  run <- function(args) {
    tryCatch({
      do.call(.External, c(list(f), args))
      "value"
    }, quorix_error = function(e) "classed", error = function(e) paste("unclassed:", conditionMessage(e)))
  }
  outcomes <- character(0)
  for (pos in seq_along(base)[-1]) {
    for (w in wrong) {
      args <- base
      args[pos] <- list(w)
      outcomes <- c(outcomes, run(args))
    }
    options <- base[[pos]]
    if (is.list(options) && !is.null(names(options))) {
      for (opt in names(options)) {
        args <- base
        args[[pos]] <- options[names(options) != opt]
        outcomes <- c(outcomes, run(args))
        for (w in wrong) {
          args[[pos]] <- options
          args[[pos]][opt] <- list(w)
          outcomes <- c(outcomes, run(args))
        }
      }
    }
  }
  bad <- unique(grep("^unclassed", outcomes, value = TRUE))
  plain <- do.call(.External, c(list(f), base))
  gctorture(TRUE)
  tortured <- do.call(.External, c(list(f), base))
  gctorture(FALSE)
  cat(sprintf("%%s calls %%d values %%d classed %%d unclassed %%d torture %%s %%s\\n", name,
              length(outcomes), sum(outcomes == "value"), sum(outcomes == "classed"), length(bad),
              if (identical(plain, tortured)) "same" else "different", paste(bad, collapse = " | ")))
}
', calls_file)
}

test_that("the R layer's routines give a value or a classed error for every wrong argument and option", {
  skip_on_cran()
  skip_if(!nzchar(Sys.which("timeout")), "needs coreutils timeout")
  calls <- Filter(function(args) is.environment(args[[1]]), representative_ext_calls())
  calls_file <- tempfile(fileext = ".rds")
  script <- tempfile(fileext = ".R")
  on.exit(unlink(c(calls_file, script)))
  saveRDS(calls, calls_file)
  writeLines(ext_child_script(calls_file), script)
  out <- suppressWarnings(system2(
    "timeout", c(600, file.path(R.home("bin"), "Rscript"), "--vanilla", script), stdout = TRUE,
    stderr = TRUE, env = paste0("R_LIBS=", paste(.libPaths(), collapse = ":"))
  ))
  for (name in names(calls)) {
    line <- grep(paste0("^", name, " calls "), out, value = TRUE)
    expect(length(line) == 1, sprintf("%s: no result (child status %s):\n%s", name,
                                      attr(out, "status") %||% 0L,
                                      paste(utils::tail(out, 15), collapse = "\n")))
    if (length(line) == 1) {
      expect_match(line, " unclassed 0 ", fixed = TRUE, label = name)
      expect_match(line, " torture same", fixed = TRUE, label = name)
    }
  }
})

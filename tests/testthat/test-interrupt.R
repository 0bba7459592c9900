# Long calls stop when R asks them to: element loops poll for a user
# interrupt (Ctrl-C, or an expired setTimeLimit(), which R raises the same
# way) every 2^16 elements, and one long byte range is worked through in
# pieces of 4 MiB with a poll between them. The pieces must join into the
# result of the whole.

# ---- long loops stop on an expired CPU time limit

# Each long loop is checked against itself: one call over a long input is
# timed whole, then the same call runs again under a CPU time limit of a
# sixteenth of that, and must stop before it has done half of its work. A loop
# that did not poll would run to its end. CPU time rather than elapsed time,
# so that other processes on the machine cannot stretch the call being
# stopped.

# Inputs at length n. Text cycles through 2^18 distinct elements, far more
# than a per-call memo holds, so no call reuses an earlier element's result;
# the cycles are made once.
text_cycle <- local({
  cache <- list()
  function(kind) {
    if (is.null(cache[[kind]])) {
      i <- seq_len(2^18)
      cache[[kind]] <<- switch(kind,
        # Long digit strings keep the number parser busy for tens of ns each.
        numbers = sprintf("3.141592653589793238462643383279502884197169%07d", i),
        # 32 bytes each: decoding one costs more than allocating its result.
        hex = strrep(sprintf("%08x", i), 8),
        integers = sprintf("%019.0f", i * 12345678901),
        comma_numbers = sprintf("3,141592653589793238462643383279502884197169%07d", i),
        wide_years = sprintf("+%07d-%02d-%02d", 1000000L + i, i %% 12 + 1, i %% 28 + 1),
        local = format(as.POSIXct("2020-01-01", tz = "UTC") + i * 3607, "%Y-%m-%d %H:%M:%S")
      )
    }
    cache[[kind]]
  }
})
long_text <- function(kind) function(n) rep_len(text_cycle(kind), n)
long_doubles <- function(n) runif(n, -2e9, 2e9)
local_times <- long_text("local")
long_days <- function(n) runif(n, -1e6, 1e6)
long_week_dates <- function(n) {
  list(year = floor(runif(n, -5000, 5000)), week = rep_len(c(1, 9, 52, 53), n),
       day = rep_len(c(1, 4, 7), n))
}
# Bytes that are all valid UTF-8 (ASCII and a three-byte character), so the
# validator reads every one of them.
long_bytes <- function(n) rep_len(charToRaw("quorix \u20ac text "), n)

# One long loop: the routine, the input it runs over (a function of the
# length), how it is called on that input, and the range of lengths to try.
# A loop over elements gets at least 2^21 of them, so that it polls at least
# 32 times per call; one over a byte range gets at least 8 pieces of 4 MiB.
long_loop <- function(routine, input, call, lengths = c(2^21, 2^23)) {
  list(routine = routine, input = input, call = call, lengths = lengths)
}
byte_lengths <- c(2^25, 2^28)

long_loops <- list(
  long_loop("quorix_parse_double", long_text("numbers"), function(f, x) .Call(f, x)),
  long_loop("quorix_format_double", long_doubles, function(f, x) .Call(f, x, 0L)),
  long_loop("quorix_hash", long_text("numbers"), function(f, x) .Call(f, x, 64L, 0)),
  long_loop("quorix_encode", long_text("numbers"), function(f, x) .Call(f, x, 1L, 0L)),
  # A list of raw vectors: the collector's work grows faster than the length.
  long_loop("quorix_decode", long_text("hex"), function(f, x) .Call(f, x, 0L, 0L), c(2^21, 2^21)),
  # One long raw vector, in pieces. (Hashing and encoding one poll between
  # their pieces too, but hashing runs at memory speed, too fast to time at a
  # length that fits in memory, and most of an encoding call is R making the
  # one long string from the text, after the loop.)
  long_loop("quorix_utf8_valid", long_bytes, function(f, x) .Call(f, x), byte_lengths),
  long_loop("quorix_ext_iso_week", long_days, function(f, x) .External(f, globalenv(), x), c(2^20, 2^25)),
  long_loop("quorix_ext_date_from_iso_week", long_week_dates,
            function(f, x) .External(f, globalenv(), x$year, x$week, x$day), c(2^20, 2^25)),
  long_loop("quorix_ext_format_datetime", long_doubles,
            function(f, x) .External(f, globalenv(), x, list(digits = NULL, tz = "UTC", offset = TRUE, format = NULL))),
  long_loop("quorix_ext_format_datetime", long_doubles,
            function(f, x) .External(f, globalenv(), x, list(digits = NULL, tz = "America/New_York", offset = TRUE, format = NULL))),
  long_loop("quorix_ext_parse_datetime_tz", local_times,
            function(f, x) .External(f, globalenv(), x,
                                     list(tz = "America/New_York", nonexistent = "NA", ambiguous = "earliest",
                                          format = NULL, date_names = NULL, na = c("", "NA"), trim = TRUE,
                                          as_date = FALSE))),
  long_loop("quorix_ext_decode", long_text("hex"),
            function(f, x) .External(f, globalenv(), x, list(encoding = "hex")), c(2^21, 2^21)),
  # A list of raw vectors, one text each.
  long_loop("quorix_ext_encode", function(n) rep_len(list(as.raw(1:24)), n),
            function(f, x) .External(f, globalenv(), x, list(encoding = "hex", upper = FALSE))),
  long_loop("quorix_ext_parse", long_text("numbers"),
            function(f, x) .External(f, globalenv(), x, parse_options("double"))),
  # Decimal commas and seven-digit years, which R once rewrote string by
  # string before parsing, read in the same loop.
  long_loop("quorix_ext_parse", long_text("comma_numbers"),
            function(f, x) .External(f, globalenv(), x, parse_options("double", decimal_mark = ","))),
  long_loop("quorix_ext_parse", long_text("wide_years"),
            function(f, x) .External(f, globalenv(), x, parse_options("date"))),
  # A forced double column: one pass that reads every element.
  # A file of one column of long numbers, as literal text.
  long_loop("quorix_ext_read_csv", function(n) charToRaw(paste(c("x", long_text("numbers")(n), ""), collapse = "\n")),
            function(f, x) .External(f, globalenv(), x, read_csv_options("guess")), c(2^19, 2^22)),
  long_loop("quorix_ext_type_convert", long_text("numbers"),
            function(f, x) .External(f, globalenv(), list(x), type_convert_options("double"))),
  long_loop("quorix_ext_format_fixed", long_doubles,
            function(f, x) .External(f, globalenv(), x, list(digits = 40L))),
  # Rows of one double column, written to a scratch file and as text.
  long_loop("quorix_ext_write_csv", long_doubles, function(f, x) {
    path <- tempfile(fileext = ".csv")
    on.exit(unlink(path))
    file_op <- function(x, ...) .External(native("quorix_ext_csv_file"), globalenv(), x, list(file = path, ...))
    out <- file_op(path, op = "open", how = "new", gz = FALSE, mode = -1L, fallback = FALSE)
    on.exit(file_op(out, op = "discard"), add = TRUE, after = FALSE)
    options <- csv_writer_options("file", c(0, length(x)))
    options[c("kinds", "digits", "names", "col_names", "formats", "zones")] <-
      list("double", -1L, "x", NULL, NA_character_, NA_character_)
    .External(f, globalenv(), out, list(x), list(NULL), options)
  }),
  long_loop("quorix_ext_write_csv", long_doubles, function(f, x) {
    options <- csv_writer_options("text", c(0, length(x)))
    options[c("kinds", "digits", "names", "col_names", "formats", "zones")] <-
      list("double", -1L, "x", NULL, NA_character_, NA_character_)
    .External(f, globalenv(), NULL, list(x), list(NULL), options)
  })
)

# The R layer's routines that run no loop over their input, and so need no
# row above.
ext_routines_without_loops <- "quorix_ext_csv_file"

# CPU seconds this process has spent outside R's garbage collector. The
# collector runs inside allocations, where no loop can poll, and its pauses
# depend on everything else the session holds: the loops' own work is what
# is measured and compared.
work_seconds <- function() {
  t <- proc.time()
  gc_time <- gc.time()
  t[["user.self"]] + t[["sys.self"]] - gc_time[1] - gc_time[2]
}

# The work seconds of one call of `loop` over `x`, after a full collection.
call_seconds <- function(loop, x) {
  f <- native(loop$routine)
  invisible(gc())
  start <- work_seconds()
  loop$call(f, x)
  work_seconds() - start
}

# An input long enough for one call of `loop` to take about 0.4 s of work
# (within the loop's range of lengths), and the whole call's work. The first
# call at a new length also pays for growing R's heap, which the calls after
# it do not: a call long enough is timed again on the grown heap, as the call
# under the limit will run, and the shorter time counts.
timed_input <- function(loop) {
  n <- loop$lengths[1]
  repeat {
    x <- loop$input(n)
    first <- call_seconds(loop, x)
    # Judged on the grown heap: a first call that paid for growing it can
    # look long enough when the call itself is not.
    whole <- if (first >= 0.4) min(first, call_seconds(loop, x)) else first
    if (whole >= 0.4 || n >= loop$lengths[2]) break
    # At most four times longer per step: a loop that allocates per element
    # costs more than its length says once R's heap must grow.
    n <- min(loop$lengths[2], n * 2^min(2, ceiling(log2(0.5 / max(whole, 1e-3)))))
    rm(x)
  }
  list(x = x, whole = whole)
}

# Runs `loop` over `x` under a CPU time limit (which counts the collector's
# time too, so it expires no later in the loop's work than `limit`): the
# condition the call ended with (NULL if none) and the work seconds it took.
under_cpu_limit <- function(loop, x, limit) {
  f <- native(loop$routine)
  invisible(gc())
  start <- work_seconds()
  setTimeLimit(cpu = limit, transient = TRUE)
  condition <- tryCatch({
    loop$call(f, x)
    NULL
  }, error = function(e) e)
  setTimeLimit(cpu = Inf)
  list(condition = condition, seconds = work_seconds() - start)
}

test_that("long loops stop soon after the time limit, long before they would end", {
  skip_on_cran()
  # Where each loop polls does not depend on the build; a sanitized build
  # runs every loop several times slower, so the timings cost minutes there
  # and tell nothing more.
  skip_if(nzchar(Sys.getenv("QUORIX_SANITIZED")), "a sanitized build")
  on.exit(setTimeLimit(cpu = Inf), add = TRUE)
  set.seed(11)
  for (loop in long_loops) {
    timed <- timed_input(loop)
    run <- under_cpu_limit(loop, timed$x, timed$whole / 16)
    # A shared machine can stall one call past the line; a loop that does not
    # poll runs to its end on every try, so one failing try gets a second.
    if (is.null(run$condition) || run$seconds >= timed$whole / 2) {
      run <- under_cpu_limit(loop, timed$x, timed$whole / 16)
    }
    label <- sprintf("%s over %s", loop$routine, class(timed$x)[1])
    ended <- if (is.null(run$condition)) "ran to its end" else conditionMessage(run$condition)
    expect_match(ended, "reached CPU time limit", label = label)
    expect_lt(run$seconds, timed$whole / 2, label = label)
    rm(timed)
  }
})

test_that("every loop of the R layer's own routines is checked above", {
  looped <- vapply(long_loops, `[[`, "", "routine")
  expect_identical(setdiff(ext_routines$name, c(looped, ext_routines_without_loops)), character(0))
  # Rows for routines that are not (or no longer) registered would check nothing.
  expect_identical(setdiff(looped, c(routines$name, ext_routines$name)), character(0))
})

# ---- one long byte range in pieces

test_that("the encoders write a long raw vector in pieces that join into the whole text", {
  skip_on_cran()
  skip_if_not_installed("base64enc")
  set.seed(7)
  # Lengths on either side of the piece sizes (2 MiB of input for hex,
  # 3 MiB for base64) and of whole base64 groups.
  for (len in c(2^21 - 1, 2^21, 2^21 + 1, 3 * 2^20 + 2, 2 * 3 * 2^20, 9e6 + 1)) {
    bytes <- as.raw(sample.int(256, len, replace = TRUE) - 1L)
    expect_identical(qx_encode_hex(bytes), paste(as.character(bytes), collapse = ""))
    b64 <- base64enc::base64encode(bytes)
    expect_identical(qx_encode_base64(bytes), b64)
    url <- chartr("+/", "-_", b64)
    expect_identical(qx_encode_base64(bytes, url = TRUE, pad = FALSE), sub("=+$", "", url))
  }
})

test_that("UTF-8 validation carries its state across the pieces of a long raw vector", {
  skip_on_cran()
  piece <- 2^22
  filler <- charToRaw("a")
  euro <- as.raw(c(0xE2, 0x82, 0xAC))
  # A three-byte character that starts 0, 1 or 2 bytes before a piece
  # boundary, then the same with its last byte missing at the very end.
  for (before in 0:2) {
    bytes <- c(rep(filler, piece - before), euro, rep(filler, piece + 5))
    expect_true(qx_utf8_valid(bytes))
    expect_identical(qx_utf8_valid(bytes), validUTF8(rawToChar(bytes)))
    cut <- c(rep(filler, 2 * piece - before), euro[1:2])
    expect_false(qx_utf8_valid(cut))
    # An ill-formed byte in the first piece stays fatal after it.
    bad <- bytes
    bad[10] <- as.raw(0xFF)
    expect_false(qx_utf8_valid(bad))
  }
})

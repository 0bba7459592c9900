# Long calls stop when R asks them to: element loops poll for a user
# interrupt (Ctrl-C, or an expired setTimeLimit(), which R raises the same
# way) every 2^16 elements, and one long byte range is worked through in
# pieces of 4 MiB with a poll between them. The pieces must join into the
# result of the whole.

# ---- element loops stop on an expired time limit

# Runs f() under a 0.5 s elapsed-time limit; the condition it ended with (or
# NULL) and the seconds it took.
under_time_limit <- function(f) {
  setTimeLimit(elapsed = 0.5, transient = TRUE)
  on.exit(setTimeLimit(elapsed = Inf), add = TRUE)
  start <- proc.time()[["elapsed"]]
  condition <- tryCatch({
    f()
    NULL
  }, error = function(e) e)
  list(condition = condition, seconds = proc.time()[["elapsed"]] - start)
}

test_that("parsing, formatting, hashing and encoding stop soon after the time limit", {
  skip_on_cran()
  n <- 5e7
  slice <- 1e6
  # A million distinct strings repeated in a cycle, so the text vector costs
  # little more than n pointers while no call can reuse an earlier element's
  # result (the cycle is far longer than any per-call memo); long digit
  # strings keep the parser busy for tens of nanoseconds each.
  text <- rep(sprintf("3.141592653589793238462643383279502884197169%07d", seq_len(slice)),
              length.out = n)
  cases <- list(
    parse = function() qx_parse_double,
    format = function() qx_format_double,
    hash = function() qx_hash,
    encode = function() qx_encode_hex
  )
  for (name in names(cases)) {
    f <- cases[[name]]()
    x <- if (name == "format") runif(n) else text
    # The whole call's time, from a slice of it.
    whole <- system.time(f(x[seq_len(slice)]))[["elapsed"]] * n / slice
    if (whole < 2) {
      # A machine this fast finishes before the limit: nothing to observe.
      skip(sprintf("%s: the whole call takes only %.1f s here", name, whole))
    }
    run <- under_time_limit(function() f(x))
    expect_s3_class(run$condition, "error")
    expect_match(conditionMessage(run$condition), "reached elapsed time limit", label = name)
    # Stopped near the limit, long before the whole call would end.
    expect_lt(run$seconds, min(4, whole / 2), label = name)
    rm(x)
    invisible(gc())
  }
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

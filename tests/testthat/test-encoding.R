# ---- codec primitives on guarded buffers

test_that("hex primitives give the documented results and statuses", {
  enc <- list(
    list("00 FF", 4, TRUE, 4, "00FF"),
    list("00 FF", 4, FALSE, 4, "00ff"),
    list("00 FF", 3, FALSE, 4, ""),          # too small: nothing written
    list("", 0, FALSE, 0, ""),
    list("01 23 45 67 89 AB CD EF 10", 18, FALSE, 18, "0123456789abcdef10")
  )
  for (case in enc) {
    res <- qcall("quorix_test_hex_encode", hex_raw(case[[1]]), case[[2]], case[[3]])
    label <- paste(case[[1]], case[[2]])
    expect_identical(res[[1]], case[[4]], label = label)
    n <- nchar(case[[5]])
    expect_identical(rawToChar(written_bytes(res[[2]], n)), case[[5]], label = label)
    expect_true(untouched_after(res[[2]], n), label = label)
    expect_length(res[[2]], case[[2]] + 8)
  }

  dec <- list(
    list("", 0, QX_OK, ""),
    list("abc", 10, QX_ERR_INVALID, NULL),
    list("0g", 10, QX_ERR_INVALID, NULL),
    list("00FFaa", 3, QX_OK, "00 FF AA"),
    list("00FFaa", 2, QX_ERR_BUFFER, NULL),
    list("00FFzz", 2, QX_ERR_INVALID, NULL),
    list("0123456789abcdefABCDEF0123456789", 16, QX_OK,
         "01 23 45 67 89 ab cd ef AB CD EF 01 23 45 67 89"),
    list("0123456789abcdefABCDEF012345678 ", 16, QX_ERR_INVALID, NULL)
  )
  for (case in dec) {
    res <- qcall("quorix_test_hex_decode", charToRaw(case[[1]]), case[[2]])
    label <- paste(case[[1]], case[[2]])
    expect_identical(res[[1]], case[[3]], label = label)
    if (is.null(case[[4]])) {
      expect_identical(res[[2]], 0, label = label)
    } else {
      expect_identical(written_bytes(res[[3]], res[[2]]), hex_raw(case[[4]]), label = label)
      expect_true(untouched_after(res[[3]], res[[2]]), label = label)
    }
  }
})

test_that("an invalid hex pair stops decoding there: earlier pairs stored, none after", {
  # The bad pair sits in the 8-pair fast chunk, past it, and at the very end.
  good <- strrep("a1", 20)
  for (pos in c(1, 7, 8, 9, 17, 20)) {
    text <- good
    substr(text, 2 * pos, 2 * pos) <- "x"
    res <- qcall("quorix_test_hex_decode", charToRaw(text), 20)
    expect_identical(res[[1]], QX_ERR_INVALID, label = pos)
    expect_identical(res[[2]], 0, label = pos)
    expect_identical(written_bytes(res[[3]], pos - 1), rep(as.raw(0xA1), pos - 1), label = pos)
    expect_true(untouched_after(res[[3]], pos - 1), label = pos)
  }
})

test_that("base64 primitives give the documented texts", {
  cases <- data.frame(
    bytes = c("", "66", "66", "66 6F", "66 6F", "66 6F 6F", "FB FF", "FB FF", "FB FF"),
    flags = c(0L, 0L, 2L, 0L, 2L, 0L, 0L, 1L, 3L),
    text = c("", "Zg==", "Zg", "Zm8=", "Zm8", "Zm9v", "+/8=", "-_8=", "-_8"),
    stringsAsFactors = FALSE
  )
  for (i in seq_len(nrow(cases))) {
    n <- nchar(cases$text[i])
    res <- qcall("quorix_test_base64_encode", hex_raw(cases$bytes[i]), n, cases$flags[i])
    expect_identical(res[[1]], as.double(n), label = cases$text[i])
    expect_identical(rawToChar(written_bytes(res[[2]], n)), cases$text[i])
    dec <- qcall("quorix_test_base64_decode", charToRaw(cases$text[i]), 8, cases$flags[i])
    expect_identical(dec[[1]], QX_OK, label = cases$text[i])
    expect_identical(written_bytes(dec[[3]], dec[[2]]), hex_raw(cases$bytes[i]))
  }
})

test_that("the base64 decoder rejects each non-canonical form with its status", {
  cases <- data.frame(
    text = c("Zg", "Zm8", "Zg", "Zm8", "Zh==", "Zm9=", "Zm9", "Zm9", "Z", "Zm9vZ", "Zm9vZ",
             "Zg=", "Zg===", "=", "==", "====", "Zm 9v", "Zm9v\n", "Z=9v", "Zg==Zm9v", "Zm9v=",
             "-_8=", "-_8=", "+/8=", "Zh", "Zm9", "Z.==", ".m9v", "Zm9.", "Zm9v.", "\xffm9v"),
    flags = c(0L, 0L, 2L, 2L, 0L, 0L, 0L, 2L, 0L, 0L, 2L,
              0L, 0L, 0L, 0L, 0L, 0L, 0L, 0L, 0L, 0L,
              0L, 1L, 1L, 2L, 3L, 0L, 0L, 0L, 2L, 0L),
    status = c(1L, 1L, 0L, 0L, 1L, 1L, 1L, 1L, 3L, 3L, 3L,
               1L, 1L, 1L, 1L, 1L, 1L, 1L, 1L, 1L, 1L,
               1L, 0L, 1L, 1L, 1L, 1L, 1L, 1L, 1L, 1L),
    stringsAsFactors = FALSE
  )
  for (i in seq_len(nrow(cases))) {
    text <- charToRaw(cases$text[i])
    res <- qcall("quorix_test_base64_decode", text, 16, cases$flags[i])
    label <- sprintf("%s with flags %d", cases$text[i], cases$flags[i])
    expect_identical(res[[1]], cases$status[i], label = label)
    if (cases$status[i] != QX_OK) expect_identical(res[[2]], 0, label = label)
  }
  # "Zm9" leaves the bits 01 after its last character: canonical 66 6F is "Zm8".
  expect_null(qcall("quorix_decode", "Zm9", 1L, 2L)[[1]])
  expect_identical(qcall("quorix_decode", "Zm8", 1L, 2L)[[1]], hex_raw("66 6F"))
})

test_that("decoders tell a short buffer from bad input and write nothing when short", {
  cases <- list(
    list("quorix_test_base64_decode", "Zm9vYmFy", 0L, 6),
    list("quorix_test_base64_decode", "Zm9vYg==", 0L, 4),
    list("quorix_test_base64_decode", "Zm9vYmE", 2L, 5),
    list("quorix_test_hex_decode", "0011223344", NULL, 5)
  )
  for (case in cases) {
    call <- function(text, cap) {
      if (is.null(case[[3]])) qcall(case[[1]], charToRaw(text), cap)
      else qcall(case[[1]], charToRaw(text), cap, case[[3]])
    }
    short <- call(case[[2]], case[[4]] - 1)
    expect_identical(short[[1]], QX_ERR_BUFFER, label = case[[2]])
    expect_true(untouched_after(short[[3]], 0), label = case[[2]])
    exact <- call(case[[2]], case[[4]])
    expect_identical(exact[[1]], QX_OK, label = case[[2]])
    expect_identical(exact[[2]], case[[4]])
    # A bad character anywhere wins over the short buffer.
    bad <- case[[2]]
    substr(bad, 1, 1) <- "."
    expect_identical(call(bad, case[[4]] - 1)[[1]], QX_ERR_INVALID, label = bad)
  }
  expect_identical(qcall("quorix_test_base64_decode", charToRaw("Zm9vY"), 0, 0L)[[1]],
                   QX_ERR_INCOMPLETE)
  expect_identical(qcall("quorix_test_base64_decode", charToRaw("Zm9v."), 0, 0L)[[1]],
                   QX_ERR_INVALID)
})

test_that("every codec writes exactly its output at the exact capacity and nothing one short", {
  set.seed(11)
  for (n in 0:25) {
    bytes <- as.raw(sample(0:255, n, replace = TRUE))
    for (flags in 0:3) {
      need <- qcall("quorix_test_base64_encode", bytes, 0, flags)[[1]]
      exact <- qcall("quorix_test_base64_encode", bytes, need, flags)
      text <- written_bytes(exact[[2]], need)
      expect_true(untouched_after(exact[[2]], need))
      if (need > 0) {
        short <- qcall("quorix_test_base64_encode", bytes, need - 1, flags)
        expect_identical(short[[1]], need)
        expect_true(untouched_after(short[[2]], 0), label = paste(n, flags))
      }
      out <- length(bytes)
      dec <- qcall("quorix_test_base64_decode", text, out, flags)
      expect_identical(dec[[1]], QX_OK, label = paste(n, flags))
      expect_identical(written_bytes(dec[[3]], dec[[2]]), bytes)
      expect_true(untouched_after(dec[[3]], out), label = paste(n, flags))
      if (out > 0) {
        short <- qcall("quorix_test_base64_decode", text, out - 1, flags)
        expect_identical(short[[1]], QX_ERR_BUFFER, label = paste(n, flags))
        expect_true(untouched_after(short[[3]], 0))
      }
    }
    hex <- qcall("quorix_test_hex_encode", bytes, 2 * n, FALSE)
    expect_identical(rawToChar(written_bytes(hex[[2]], 2 * n)), raw_hex(bytes))
    expect_true(untouched_after(hex[[2]], 2 * n))
    if (n > 0) expect_true(untouched_after(qcall("quorix_test_hex_encode", bytes, 2 * n - 1, TRUE)[[2]], 0))
  }
})

test_that("size computations and the string length limit hold at their edges", {
  bounds <- list(
    list(0, c(0, 0)), list(1, c(4, 0)), list(2, c(4, 1)), list(3, c(4, 2)), list(4, c(8, 3)),
    list(5, c(8, 3)), list(1e9, c(1333333336, 75e7)),
    list(13835058055282163708, c(2^64, 3 * 3458764513820540928)),
    list(2^64 - 2048, c(2^64, 3 * 2^62))   # decoded size of 2^64 - 2048 is 3 * (2^62 - 512)
  )
  for (case in bounds) {
    expect_equal(qcall("quorix_test_base64_bounds", case[[1]]), case[[2]], label = format(case[[1]]))
  }
  expect_identical(qcall("quorix_test_base64_limits"), rep(TRUE, 21))

  msg <- "the encoding of %s bytes exceeds R's string length limit"
  lens <- list(
    list(1073741823, 0L, 0L, 2147483646), list(1073741823, 0L, 1L, 2147483646),
    list(1073741824, 0L, 0L, NA), list(1610612733, 1L, 0L, 2147483644),
    list(1610612734, 1L, 0L, NA), list(1610612735, 1L, 2L, 2147483647),
    list(1610612735, 1L, 0L, NA), list(1610612736, 1L, 3L, NA),
    list(1610612735, NA_integer_, 2L, 2147483647),  # NA mode is base64
    list(2^63, 0L, 0L, NA), list(2^64 - 2048, 1L, 0L, NA), list(0, 1L, 0L, 0)
  )
  for (case in lens) {
    label <- paste(format(case[[1]], scientific = FALSE), case[[2]], case[[3]])
    if (is.na(case[[4]])) {
      expect_error(qcall("quorix_test_encoded_len", case[[1]], case[[2]], case[[3]]),
                   sprintf(msg, format(case[[1]], scientific = FALSE)), fixed = TRUE,
                   label = label)
    } else {
      expect_identical(qcall("quorix_test_encoded_len", case[[1]], case[[2]], case[[3]]),
                       case[[4]], label = label)
    }
  }
})

test_that("diagnostic arguments out of range are R errors naming them", {
  expect_error(qcall("quorix_test_hex_encode", as.raw(1), -1, FALSE), "`capacity`")
  expect_error(qcall("quorix_test_hex_decode", charToRaw("00"), NaN), "`capacity`")
  expect_error(qcall("quorix_test_base64_encode", as.raw(1), 2^40, 0L), "`capacity`")
  expect_error(qcall("quorix_test_base64_decode", "Zg==", 4, 0L), "`x` must be a raw vector")
  expect_error(qcall("quorix_test_base64_bounds", -1), "`n`")
  expect_error(qcall("quorix_test_base64_bounds", NA_real_), "`n`")
  expect_error(qcall("quorix_test_encoded_len", 2^64, 0L, 0L), "`n`")
  # Capacity 0 on empty input: 8 guard bytes, untouched.
  expect_identical(qcall("quorix_test_hex_encode", raw(0), 0, FALSE), list(0, rep(as.raw(0xA5), 8)))
  expect_identical(qcall("quorix_test_base64_decode", raw(0), 0, 0L),
                   list(QX_OK, 0, rep(as.raw(0xA5), 8)))
})

# ---- quorix_decode() against Python's decoder

test_that("every candidate text decodes exactly when Python finds it canonical", {
  texts <- read_encoding_fixture("base64-texts")
  modes <- list(std = 0L, url = 1L, std_nopad = 2L, url_nopad = 3L)
  alphabet_re <- c(std = "^[A-Za-z0-9+/]*$", url = "^[A-Za-z0-9_-]*$")
  for (mode in names(modes)) {
    got <- qcall("quorix_decode", texts$text, 1L, modes[[mode]])
    got_hex <- vapply(got, function(r) if (is.null(r)) NA_character_ else raw_hex(r), "")
    expect_identical(got_hex, texts[[mode]], label = mode)

    # Each rejection is INCOMPLETE exactly when the text is unpadded, one
    # character past whole groups, and all in the alphabet; else INVALID.
    rejected <- texts$text[is.na(texts[[mode]])]
    status <- vapply(rejected, function(t) {
      qcall("quorix_test_base64_decode", charToRaw(t), 64, modes[[mode]])[[1]]
    }, 0L, USE.NAMES = FALSE)
    alpha <- alphabet_re[[if (modes[[mode]] %% 2L == 1L) "url" else "std"]]
    incomplete <- nchar(rejected, "bytes") %% 4 == 1 & grepl(alpha, rejected)
    expect_identical(status, ifelse(incomplete, QX_ERR_INCOMPLETE, QX_ERR_INVALID), label = mode)
  }
})

# ---- quorix_encode() and quorix_decode()

test_that("entry points give the documented results", {
  fbff <- hex_raw("FB FF")
  enc <- list(
    list(fbff, 1L, 0L, "+/8="), list(fbff, 1L, 1L, "-_8="), list(fbff, 1L, 3L, "-_8"),
    list(fbff, 0L, 0L, "fbff"), list(fbff, 0L, 1L, "FBFF"), list(fbff, NA_integer_, 0L, "+/8="),
    list(fbff, 0L, NA_integer_, "FBFF"),     # NA flags: non-zero, so upper case
    list(fbff, 1L, NA_integer_, "+/8="),     # NA flags: no base64 flag bits set
    list(raw(0), 1L, 0L, ""), list(raw(0), 0L, 0L, ""),
    list(c("foo", NA, ""), 0L, 0L, c("666f6f", NA, "")),
    list(c("foo", NA, "", "fo"), 1L, 2L, c("Zm9v", NA, "", "Zm8")),
    list(character(0), 1L, 0L, character(0))
  )
  for (case in enc) {
    expect_identical(qcall("quorix_encode", case[[1]], case[[2]], case[[3]]), case[[4]])
  }
  dec <- list(
    list(c("Zm9v", NA, "Zm9", ""), 1L, 0L, list(hex_raw("66 6F 6F"), NULL, NULL, raw(0))),
    list(c("Zm8", "Zm9"), 1L, 2L, list(hex_raw("66 6F"), NULL)),
    list(c("666F6f", "666", "zz", ""), 0L, 0L, list(hex_raw("66 6F 6F"), NULL, NULL, raw(0))),
    list(c("666F6f", "Zm9v"), 0L, 3L, list(hex_raw("66 6F 6F"), NULL)),  # flags ignored for hex
    list(c("Zg===", "=", "==", "Zg=="), 1L, 2L, list(NULL, NULL, NULL, hex_raw("66"))),
    list(character(0), 0L, 0L, list())
  )
  for (case in dec) {
    expect_identical(qcall("quorix_decode", case[[1]], case[[2]], case[[3]]), case[[4]])
  }
})

test_that("encodings agree with Python's for random bytes, raw and character input", {
  codec <- read_encoding_fixture("codec")
  bytes <- lapply(codec$hex, hex_raw)
  for (i in seq_along(bytes)) {
    b <- bytes[[i]]
    expect_identical(qcall("quorix_encode", b, 0L, 0L), codec$hex[i])
    expect_identical(qcall("quorix_encode", b, 1L, 0L), codec$base64[i])
    expect_identical(qcall("quorix_encode", b, 1L, 1L), codec$base64url[i])
    expect_identical(qcall("quorix_encode", b, 1L, 2L), sub("=+$", "", codec$base64[i]))
  }
  # Character elements hold no NUL: use the byte strings without one.
  chr <- vapply(bytes[!vapply(bytes, function(b) any(b == as.raw(0)), NA)], rawToChar, "")
  keep <- !vapply(bytes, function(b) any(b == as.raw(0)), NA)
  expect_identical(qcall("quorix_encode", chr, 1L, 1L), codec$base64url[keep])
  expect_identical(qcall("quorix_encode", chr, 0L, 1L), toupper(codec$hex[keep]))

  for (col in c("base64", "base64url")) {
    flags <- if (col == "base64url") 1L else 0L
    expect_identical(qcall("quorix_decode", codec[[col]], 1L, flags), bytes, label = col)
    expect_identical(qcall("quorix_decode", sub("=+$", "", codec[[col]]), 1L, flags + 2L),
                     bytes, label = col)
  }
  expect_identical(qcall("quorix_decode", codec$hex, 0L, 0L), bytes)
  expect_identical(qcall("quorix_decode", toupper(codec$hex), 0L, 0L), bytes)
})

test_that("random bytes round-trip under every flag combination and length", {
  set.seed(3)
  lens <- c(0:40, 47, 48, 49, 255, 256, 257, 1000, 4097, 65536 + 5)
  for (n in lens) {
    b <- as.raw(sample(0:255, n, replace = TRUE))
    for (flags in 0:3) {
      text <- qcall("quorix_encode", b, 1L, flags)
      expect_identical(qcall("quorix_decode", text, 1L, flags)[[1]], b, label = paste(n, flags))
    }
    for (upper in 0:1) {
      expect_identical(qcall("quorix_decode", qcall("quorix_encode", b, 0L, upper), 0L, 0L)[[1]], b)
    }
  }
  # A bad byte deep in a long text is still found.
  text <- qcall("quorix_encode", as.raw(sample(0:255, 3000, replace = TRUE)), 1L, 0L)
  for (pos in c(1, 100, 2001, 3999)) {
    bad <- text
    substr(bad, pos, pos) <- "*"
    expect_null(qcall("quorix_decode", bad, 1L, 0L)[[1]], label = pos)
  }
})

test_that("bytes are encoded as stored and results are plain ASCII strings", {
  latin1 <- iconv("caf\u00e9", "UTF-8", "latin1")
  utf8 <- "caf\u00e9"
  expect_identical(qcall("quorix_encode", c(latin1, utf8), 0L, 0L), c("636166e9", "636166c3a9"))
  out <- qcall("quorix_encode", utf8, 1L, 0L)
  expect_identical(Encoding(out), "unknown")  # ASCII text carries no mark
  expect_true(validUTF8(out))
})

test_that("inputs of other types are left to R's accessors", {
  accessor_error <- "can only be applied to a 'character vector'"
  expect_error(qcall("quorix_encode", 1:3, 1L, 0L), accessor_error, fixed = TRUE)
  expect_error(qcall("quorix_encode", c(1L, 2L), 0L, 0L), accessor_error, fixed = TRUE)
  expect_error(qcall("quorix_decode", as.raw(1:3), 1L, 0L), accessor_error, fixed = TRUE)
  expect_identical(qcall("quorix_decode", integer(0), 1L, 0L), list())
})

# ---- qx_encode_hex(), qx_decode_hex(), qx_encode_base64(), qx_decode_base64()

test_that("the R functions wrap the entry points with their options", {
  x <- c("hello", NA, "", "caf\u00e9")
  expect_identical(qx_encode_hex(x), c("68656c6c6f", NA, "", "636166c3a9"))
  expect_identical(qx_encode_hex(x, upper = TRUE), toupper(qx_encode_hex(x)))
  expect_identical(qx_encode_hex(as.raw(c(0, 255))), "00ff")
  expect_identical(qx_encode_base64(x), c("aGVsbG8=", NA, "", "Y2Fmw6k="))
  expect_identical(qx_encode_base64(as.raw(c(0xFB, 0xFF)), url = TRUE, pad = FALSE), "-_8")
  # Elements that do not decode are reported (their list is checked in the
  # decoders' own section below).
  quiet <- function(x) suppressWarnings(x)
  expect_identical(quiet(qx_decode_hex(c("68656C6c6f", "6", NA))), list(charToRaw("hello"), NULL, NULL),
                   ignore_attr = "problems")
  expect_identical(quiet(qx_decode_base64(c("aGVsbG8=", "aGVsbG8"))), list(charToRaw("hello"), NULL),
                   ignore_attr = "problems")
  expect_identical(qx_decode_base64(c("aGVsbG8=", "aGVsbG8"), pad = FALSE),
                   list(charToRaw("hello"), charToRaw("hello")))
  expect_identical(qx_decode_base64("-_8", url = TRUE, pad = FALSE), list(as.raw(c(0xFB, 0xFF))))
  expect_identical(quiet(qx_decode_base64("-_8=", url = FALSE)), list(NULL), ignore_attr = "problems")
})

test_that("hex agrees with base R's formatting and parsing", {
  set.seed(9)
  strings <- vapply(1:300, function(i) {
    rawToChar(as.raw(sample(1:255, sample(0:60, 1), replace = TRUE)))
  }, "")
  oracle <- vapply(strings, function(s) raw_hex(charToRaw(s)), "", USE.NAMES = FALSE)
  expect_identical(qx_encode_hex(strings), oracle)
  decoded <- qx_decode_hex(oracle)
  expect_identical(decoded, lapply(strings, charToRaw))
  # Texts either side of 1024 bytes, where encoding moves off the stack.
  long <- vapply(c(510, 511, 512, 513, 767, 768, 769), function(n) strrep("\x7f", n), "")
  expect_identical(qx_encode_hex(long),
                   vapply(long, function(s) raw_hex(charToRaw(s)), "", USE.NAMES = FALSE))
  b64 <- qx_encode_base64(long)
  expect_identical(nchar(b64), as.integer(4 * ceiling(nchar(long, "bytes") / 3)))
  expect_identical(qx_decode_base64(b64), lapply(long, charToRaw))

  # Every text of up to 4 characters over digits and near-digits decodes
  # exactly when it is an even run of hex digits; values as strtoi reads them.
  chars <- c("0", "9", "a", "F", "g", "G", " ", "/")
  texts <- unique(c("", chars, apply(expand.grid(chars, chars), 1, paste, collapse = ""),
                    apply(expand.grid(chars, chars, chars), 1, paste, collapse = ""),
                    apply(expand.grid(chars, chars, chars, chars), 1, paste, collapse = "")))
  got <- suppressWarnings(qx_decode_hex(texts))
  valid <- nchar(texts) %% 2 == 0 & grepl("^[0-9A-Fa-f]*$", texts)
  expect_identical(!vapply(got, is.null, NA), valid)
  expected <- lapply(texts[valid], function(t) {
    if (!nzchar(t)) return(raw(0))
    as.raw(strtoi(substring(t, seq(1, nchar(t), 2), seq(2, nchar(t), 2)), 16L))
  })
  expect_identical(got[valid], expected)
})

test_that("arguments are checked with messages naming them", {
  expect_error(qx_encode_hex(1:3), "`x` must be a character vector, a raw vector or a list")
  expect_error(qx_encode_base64(list("a")), "`x\\[\\[1\\]\\]` must be a raw vector or NULL")
  expect_error(qx_decode_hex(charToRaw("00")), "`x` must be a character vector")
  expect_error(qx_decode_base64(factor("Zg==")), "`x` must be a character vector")
  expect_error(qx_encode_hex("a", upper = NA), "`upper` must be TRUE or FALSE")
  expect_error(qx_encode_base64("a", url = "yes"), "`url` must be TRUE or FALSE")
  expect_error(qx_encode_base64("a", pad = c(TRUE, FALSE)), "`pad` must be TRUE or FALSE")
  expect_error(qx_decode_base64("a", url = 1), "`url` must be TRUE or FALSE")
  expect_error(qx_decode_base64("a", pad = NULL), "`pad` must be TRUE or FALSE")
  expect_identical(qx_encode_base64(character(0)), character(0))
  expect_identical(qx_decode_hex(character(0)), list())
})

# ---- decoders: failures and wrapped text

test_that("text that does not decode is reported as the parsers report failures", {
  x <- c(a = "aGVsbG8=", b = "aGVsbG9=", c = NA, d = "", e = "a b=")
  expect_warning(out <- qx_decode_base64(x), class = "quorix_warning_parse")
  expect_identical(names(out), names(x))
  expect_identical(qx_problems(out), data.frame(index = c(2L, 5L), expected = "base64 text",
                                                text = c("aGVsbG9=", "a b="), stringsAsFactors = FALSE))
  expect_warning(hex <- qx_decode_hex(c("00", "0g", "abc")), "2 elements", class = "quorix_warning_parse")
  expect_identical(qx_problems(hex)$index, 2:3)
  expect_silent(qx_decode_hex(c("00", NA, "")))
})

test_that("ignore_space = TRUE reads wrapped base64 (PEM, MIME) and stays strict otherwise", {
  set.seed(8)
  raws <- lapply(c(0, 1, 2, 3, 47, 48, 49, 57, 58, 500, 2000), function(n) as.raw(sample(0:255, n, TRUE)))
  # The oracle's own wrapping: Python's encodebytes (76 characters a line),
  # else base64enc's at 64 characters, as PEM writes them.
  wrapped <- if (nzchar(Sys.which("python3"))) {
    vapply(raws, function(r) {
      hex <- paste(as.character(r), collapse = "")
      paste(system2("python3", c("-c", shQuote(sprintf(
        "import base64,sys; sys.stdout.write(base64.encodebytes(bytes.fromhex('%s')).decode())", hex))),
        stdout = TRUE), collapse = "\n")
    }, "")
  } else {
    skip_if_not_installed("base64enc")
    vapply(raws, function(r) base64enc::base64encode(r, linewidth = 64, newline = "\r\n"), "")
  }
  pem <- paste0("  ", wrapped, "\r\n\t")
  expect_identical(qx_decode_base64(pem, ignore_space = TRUE), raws)
  expect_warning(strict <- qx_decode_base64(pem[nchar(pem) > 70]), class = "quorix_warning_parse")
  expect_true(all(vapply(strict, is.null, NA)))
  # Space does not excuse anything else: a bad character, misplaced padding,
  # stray low bits, a lone extra character.
  bad <- c("aGVs\nbG8", "aGVs\nbG9=", "aG=V\nsbG8=", "aGVs\n*G8=", "aGVsbG8=\nA")
  expect_warning(out <- qx_decode_base64(bad, ignore_space = TRUE), class = "quorix_warning_parse")
  expect_identical(qx_problems(out)$index, seq_along(bad))
  expect_identical(qx_decode_base64("aGVs\nbG8", pad = FALSE, ignore_space = TRUE), list(charToRaw("hello")))
  expect_error(qx_decode_base64("a", ignore_space = NA), class = "quorix_error_arg")
})

test_that("the body of a real PEM certificate decodes to its DER bytes", {
  skip_if(!nzchar(Sys.which("openssl")), "openssl is not available")
  dir <- tempfile()
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE))
  pem <- file.path(dir, "c.pem")
  der <- file.path(dir, "c.der")
  status <- system2("openssl", c("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                 "-nodes", "-keyout", file.path(dir, "k.pem"), "-out", pem,
                                 "-subj", "/CN=quorix", "-days", "1"), stdout = FALSE, stderr = FALSE)
  skip_if(status != 0, "openssl could not make a certificate")
  system2("openssl", c("x509", "-in", pem, "-outform", "DER", "-out", der))
  lines <- readLines(pem)
  body <- paste(lines[!grepl("^-----", lines)], collapse = "\n")
  expect_identical(qx_decode_base64(body, ignore_space = TRUE)[[1]],
                   readBin(der, "raw", file.size(der)))
})

test_that("base64 wrapped in lines fails with a warning that points to ignore_space", {
  # A PEM body: the base64 of 200 bytes in lines of 64 characters.
  body <- qx_encode_base64(as.raw(0:199))
  lines <- substring(body, seq(1, nchar(body), 64), pmin(seq(64, nchar(body) + 63, 64), nchar(body)))
  pem <- paste(lines, collapse = "\n")
  w <- tryCatch(qx_decode_base64(c(pem, "not base64!")), warning = function(w) w)
  expect_s3_class(w, "quorix_warning_parse")
  expect_match(conditionMessage(w), "1 of them only for white space.*`ignore_space = TRUE` reads it")
  expect_identical(qx_decode_base64(pem, ignore_space = TRUE), list(as.raw(0:199)))
  # Text that fails for other reasons, with or without white space, gets no such line.
  for (x in list("not base64!", "YWJj\nZA", "YW Jj=")) {
    w <- tryCatch(qx_decode_base64(x), warning = function(w) w)
    expect_no_match(conditionMessage(w), "ignore_space", label = x)
  }
})

test_that("a list is encoded in one pass, and text past R's string limit is a limit error", {
  x <- list(a = as.raw(c(0xfb, 0xff)), b = NULL, c = raw(0))
  expect_identical(qx_encode_base64(x, url = TRUE, pad = FALSE), c(a = "-_8", b = NA, c = ""))
  expect_identical(qx_encode_hex(x, upper = TRUE), c(a = "FBFF", b = NA, c = ""))
  skip_on_cran()
  big <- raw(2^30) # its hex text is one byte past the limit
  for (input in list(big, list(as.raw(1), big))) {
    err <- expect_error(qx_encode_hex(input), class = "quorix_error_limit")
    expect_match(conditionMessage(err), "1073741824 bytes exceeds R's string length limit", fixed = TRUE)
  }
  expect_snapshot(qx_encode_hex(list(big)), error = TRUE)
})

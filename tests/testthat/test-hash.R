# ---- qx_hash()

test_that("empty input hashes to the published XXH3 values", {
  expect_identical(qx_hash(raw(0)), "2d06800538d394c2")
  expect_identical(qx_hash(raw(0), bits = 128), "99aa06d3014798d86001c324468d497f")
  expect_identical(qx_hash(c("", NA)), c("2d06800538d394c2", NA))
  expect_identical(qx_hash(character(0)), character(0))
})

test_that("raw and character input of the same bytes hash alike", {
  words <- c("a", "hello", strrep("xyz", 100), "caf\u00e9", strrep("q", 5000))
  for (bits in c(64, 128)) {
    for (seed in c(0, 1, 2^63, 2^64 - 2^11)) {
      by_chr <- qx_hash(words, bits = bits, seed = seed)
      by_raw <- vapply(words, function(w) qx_hash(charToRaw(w), bits = bits, seed = seed), "")
      expect_identical(by_chr, unname(by_raw))
      expect_true(all(nchar(by_chr) == bits / 4))
    }
  }
})

test_that("a list of raw vectors (what the decoders return) hashes each vector's bytes", {
  bytes <- list(a = raw(0), b = NULL, c = charToRaw("hello"), d = as.raw(0:255),
                e = charToRaw(strrep("xyz", 400)))
  for (bits in c(64, 128)) {
    for (seed in c(0, 2^63)) {
      each <- vapply(bytes, function(b) if (is.null(b)) NA_character_ else
        qx_hash(b, bits = bits, seed = seed), "")
      expect_identical(qx_hash(bytes, bits = bits, seed = seed), each)
    }
  }
  # The published hash of no bytes, and the text the bytes spell.
  expect_identical(qx_hash(bytes)[c("a", "b", "c")],
                   c(a = "2d06800538d394c2", b = NA, c = qx_hash("hello")))
  decoded <- suppressWarnings(qx_decode_base64(c("aGVsbG8=", NA, "bad!")))
  expect_identical(qx_hash(decoded), c(qx_hash("hello"), NA, NA))
  expect_identical(qx_hash(list()), character(0))
})

test_that("the bytes are hashed as stored, not translated", {
  utf8 <- "caf\u00e9"
  latin1 <- iconv(utf8, "UTF-8", "latin1")
  expect_false(qx_hash(utf8) == qx_hash(latin1))
  expect_identical(qx_hash(latin1), qx_hash(charToRaw(latin1)))
})

test_that("the seed truncates, is exact at 2^63, and changes the hash", {
  expect_identical(qcall("quorix_hash", "abc", 64L, 0.9), qx_hash("abc", seed = 0))
  expect_false(qx_hash("abc", seed = 2^63) == qx_hash("abc", seed = 2^63 - 2^11))
  expect_false(qx_hash("abc", seed = 1) == qx_hash("abc"))
})

test_that("hashes agree with digest's XXH3", {
  skip_if_not_installed("digest")
  skip_if_not("xxh3_64" %in% eval(formals(digest::digest)$algo))
  set.seed(7)
  texts <- c("", "a", vapply(c(1:20, 100, 240, 241, 1000, 4096), function(n) {
    paste(sample(c(letters, LETTERS, 0:9), n, replace = TRUE), collapse = "")
  }, ""))
  ours64 <- qx_hash(texts)
  theirs64 <- vapply(texts, digest::digest, "", algo = "xxh3_64", serialize = FALSE, USE.NAMES = FALSE)
  expect_identical(ours64, theirs64)
  ours128 <- qx_hash(texts, bits = 128)
  theirs128 <- vapply(texts, digest::digest, "", algo = "xxh3_128", serialize = FALSE, USE.NAMES = FALSE)
  expect_identical(ours128, theirs128)
})

test_that("arguments are checked with messages naming them", {
  expect_error(qx_hash(1:3), "`x` must be a character vector, a raw vector or a list of raw vectors",
               class = "quorix_error_arg")
  expect_error(qx_hash(list(raw(1), "a")), "`x[[2]]` must be a raw vector or NULL, not a character vector",
               fixed = TRUE, class = "quorix_error_arg")
  expect_error(qx_hash("a", bits = 32), "`bits` must be 64 or 128")
  expect_error(qx_hash("a", bits = NA), "`bits`")
  expect_error(qx_hash("a", seed = -1), "`seed`")
  expect_error(qx_hash("a", seed = 2^64 * (1 + 2^-52)), "`seed`")
  expect_error(qx_hash("a", seed = NaN), "`seed`")
})

test_that("the entry point takes any non-64 width as 128 bits", {
  for (bits in list(32L, NA_integer_, 128L)) {
    expect_identical(nchar(qcall("quorix_hash", "a", bits, 0)), 32L)
  }
  expect_identical(qcall("quorix_hash", "a", 64L, 0), qx_hash("a"))
})

# ---- quorix_test_xxh3_vectors()

test_that("hashes of the library's sanity buffer match the published vectors", {
  expect_identical(qcall("quorix_test_xxh3_vectors", 0L, "0", 64L), "2d06800538d394c2")
  expect_identical(qcall("quorix_test_xxh3_vectors", 0L, "0", 128L),
                   "6001c324468d497f 99aa06d3014798d8")
  # Seed text accepts either case, and "" is seed 0.
  expect_identical(
    qcall("quorix_test_xxh3_vectors", c(0L, 0L), c("", "0"), 64L),
    rep("2d06800538d394c2", 2)
  )
  expect_identical(
    qcall("quorix_test_xxh3_vectors", c(100L, 100L), c("9E3779B185EBCA8D", "9e3779b185ebca8d"), 64L),
    rep(qcall("quorix_test_xxh3_vectors", 100L, "9e3779b185ebca8d", 64L), 2)
  )
})

test_that("the sanity buffer is the generator's bytes: one-shot hashes agree with qx_hash", {
  # Rebuild the 4161-byte buffer in R (top byte of a multiplicative generator
  # mod 2^64, with the multiplication done exactly in 16-bit limbs).
  mul64 <- function(a, b) {
    r <- numeric(4)
    for (i in 1:4) for (j in 1:4) if (i + j - 1 <= 4) r[i + j - 1] <- r[i + j - 1] + a[i] * b[j]
    for (i in 1:3) { r[i + 1] <- r[i + 1] + r[i] %/% 65536; r[i] <- r[i] %% 65536 }
    r[4] <- r[4] %% 65536
    r
  }
  g <- c(0x79B1, 0x9E37, 0, 0)
  prime <- c(0xCA8D, 0x85EB, 0x79B1, 0x9E37)
  buf <- raw(4161)
  for (i in seq_len(4161)) {
    buf[i] <- as.raw(g[4] %/% 256)
    g <- mul64(g, prime)
  }
  lens <- c(1L, 6L, 16L, 128L, 129L, 240L, 241L, 2367L, 4161L)
  expect_identical(
    qcall("quorix_test_xxh3_vectors", lens, rep("0", length(lens)), 64L),
    vapply(lens, function(n) qx_hash(buf[seq_len(n)]), "")
  )
  wide <- qcall("quorix_test_xxh3_vectors", lens, rep("1f", length(lens)), 128L)
  swapped <- paste0(substr(wide, 18, 33), substr(wide, 1, 16))
  expect_identical(swapped, vapply(lens, function(n) qx_hash(buf[seq_len(n)], 128, 31), ""))
})

test_that("lengths and seeds outside the buffers are refused", {
  expect_error(qcall("quorix_test_xxh3_vectors", 4162L, "0", 64L), "`lengths`")
  expect_error(qcall("quorix_test_xxh3_vectors", -1L, "0", 64L), "`lengths`")
  expect_error(qcall("quorix_test_xxh3_vectors", NA_integer_, "0", 64L), "`lengths`")
  expect_error(qcall("quorix_test_xxh3_vectors", c(1L, 2L), "0", 64L), "`seeds`")
  expect_identical(qcall("quorix_test_xxh3_vectors", integer(0), character(0), 64L), character(0))
})

# ---- quorix_test_xxh3_streaming()

test_that("streaming and one-shot hashing agree for every split", {
  expect_identical(qcall("quorix_test_xxh3_streaming", 0L), 0)
  expect_identical(qcall("quorix_test_xxh3_streaming", 300L), 0)
  expect_error(qcall("quorix_test_xxh3_streaming", -1L), "`max_len`")
  expect_error(qcall("quorix_test_xxh3_streaming", 1048577L), "`max_len`")
  expect_error(qcall("quorix_test_xxh3_streaming", NA_integer_), "`max_len`")
})

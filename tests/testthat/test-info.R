# ---- qx_info()

test_that("the build record has the documented shape and the installed package's version", {
  info <- qx_info()
  expect_identical(
    names(info),
    c("version", "version_major", "version_minor", "version_patch", "compiler", "build", "vendored")
  )
  expect_identical(
    names(info$build),
    c("c_standard", "optimized", "ndebug", "fortify_source", "int128", "endian", "simd")
  )
  expect_identical(names(info$vendored), c("ffc", "ryu", "xxhash"))
  # The version comes from DESCRIPTION, and its three numbers agree with it.
  version <- utils::packageVersion("quorix")
  expect_identical(info$version, as.character(version))
  expect_identical(info[2:4], list(version_major = version$major, version_minor = version$minor,
                                   version_patch = version$patchlevel))
  expect_identical(unname(info$vendored[c("ffc", "ryu")]), c("26.09.01", "v2.0"))
})

test_that("the build record describes this build", {
  info <- qx_info()
  expect_match(info$compiler, "^(gcc|clang) [0-9]+\\.[0-9]+\\.[0-9]+$")
  # C++20 or later.
  expect_gte(as.numeric(info$build[["c_standard"]]), 202002)
  expect_match(info$build[["fortify_source"]], "^[0-9]$")
  for (flag in c("optimized", "ndebug", "int128")) {
    expect_true(info$build[[flag]] %in% c("true", "false"))
  }
  expect_identical(info$build[["endian"]], if (.Platform$endian == "little") "little" else "big")
  if (R.version$arch == "x86_64") expect_identical(info$build[["int128"]], "true")
  expect_match(info$vendored[["xxhash"]], "^[0-9]+\\.[0-9]+\\.[0-9]+$")
})

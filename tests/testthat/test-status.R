# ---- quorix_test_status_string()

test_that("each status code has its fixed message; anything else is unknown", {
  cases <- list(
    list(0L, "ok"),
    list(1L, "invalid input"),
    list(2L, "value out of range"),
    list(3L, "incomplete input"),
    list(4L, "output buffer too small"),
    list(-1L, "unknown status"),
    list(5L, "unknown status"),
    list(NA_integer_, "unknown status"),
    list(.Machine$integer.max, "unknown status"),
    list(2.9, "value out of range")  # truncated by R's integer coercion
  )
  for (case in cases) {
    expect_identical(qcall("quorix_test_status_string", case[[1]]), case[[2]])
  }
})

# Column types handed to other engines: each quorix type's name in Arrow,
# DuckDB, Spark and readr; names that need quoting in SQL; and readr reading
# a file with the exported types into the types quorix guessed.

# ---- the type table ------------------------------------------------------------

# Each type, and what each engine calls it (Arrow as the call that makes it).
engine_types <- tibble::tribble(
  ~type,       ~arrow,                              ~duckdb,                    ~spark,      ~readr,
  "logical",   "arrow::boolean()",                  "BOOLEAN",                  "BOOLEAN",   "collector_logical",
  "integer",   "arrow::int32()",                    "INTEGER",                  "INT",       "collector_integer",
  "double",    "arrow::float64()",                  "DOUBLE",                   "DOUBLE",    "collector_double",
  "number",    "arrow::utf8()",                     "VARCHAR",                  "STRING",    "collector_number",
  "date",      "arrow::date32()",                   "DATE",                     "DATE",      "collector_date",
  "datetime",  "arrow::timestamp(\"us\", \"UTC\")", "TIMESTAMP WITH TIME ZONE", "TIMESTAMP", "collector_datetime",
  "character", "arrow::utf8()",                     "VARCHAR",                  "STRING",    "collector_character",
  "integer64", "arrow::int64()",                    "BIGINT",                   "BIGINT",    "collector_big_integer",
  "skip",      "arrow::utf8()",                     "VARCHAR",                  "STRING",    "collector_skip"
)

test_that("each type has its name in every engine, given by long name or readr's code", {
  codes <- c(logical = "l", integer = "i", double = "d", number = "n", date = "D", datetime = "T",
             character = "c", integer64 = NA, skip = "_")
  for (i in seq_len(nrow(engine_types))) {
    row <- engine_types[i, ]
    spellings <- stats::na.omit(c(row$type, codes[[row$type]]))
    for (spelling in spellings) {
      coltypes <- c(col = spelling)
      label <- sprintf("%s (%s)", row$type, spelling)
      expect_identical(deparse(qx_col_types_arrow(coltypes)$col), row$arrow, label = label)
      expect_identical(qx_col_types_duckdb(coltypes), c(col = row$duckdb), label = label)
      expect_identical(qx_col_types_spark(coltypes), paste("`col`", row$spark), label = label)
      expect_identical(class(qx_col_types_readr(coltypes)$cols$col)[1], row$readr, label = label)
    }
  }
})

test_that("a whole table's types keep their order, and a converted table's zones go to Arrow", {
  text <- data.frame(
    id = c("9007199254740993", "12"), price = c("1.5", "2"), ok = c("TRUE", "F"),
    day = c("2026-12-01", "2026-12-02"), at = c("2026-12-01T08:00:00", "2026-12-02 09:30:00.25"),
    empty = c(NA, ""), note = c("a", "b"), stringsAsFactors = FALSE
  )
  skip_if_not_installed("bit64")
  typed <- qx_type_convert(text, locale = qx_locale(tz = "Europe/Paris"))
  expect_identical(
    qx_col_types_duckdb(typed),
    c(id = "BIGINT", price = "DOUBLE", ok = "BOOLEAN", day = "DATE", at = "TIMESTAMP WITH TIME ZONE",
      empty = "BOOLEAN", note = "VARCHAR")
  )
  expect_identical(qx_col_types_spark(typed),
                   "`id` BIGINT, `price` DOUBLE, `ok` BOOLEAN, `day` DATE, `at` TIMESTAMP, `empty` BOOLEAN, `note` STRING")
  expect_identical(deparse(qx_col_types_arrow(typed)$at), "arrow::timestamp(\"us\", \"Europe/Paris\")")
  # A column's own zone goes to Arrow, which types zones per column.
  own <- list(at = qx_col("datetime", tz = "Asia/Tokyo"))
  expect_identical(deparse(qx_col_types_arrow(own)$at), "arrow::timestamp(\"us\", \"Asia/Tokyo\")")
  # Only a converted table's text columns have types: a number column left
  # as it is has none to export.
  mixed <- qx_type_convert(data.frame(n = 1:2, s = c("1", "2")))
  expect_identical(qx_col_types_duckdb(mixed), c(s = "DOUBLE"))
})

# ---- names that need quoting ---------------------------------------------------

test_that("names are quoted so that any text survives as one identifier", {
  cases <- tibble::tribble(
    ~name,            ~spark,                  ~duckdb_sql,
    "plain",          "`plain` DOUBLE",        "{'plain': 'DOUBLE'}",
    "two words",      "`two words` DOUBLE",    "{'two words': 'DOUBLE'}",
    "back`tick",      "`back``tick` DOUBLE",   "{'back`tick': 'DOUBLE'}",
    "``",             "`````` DOUBLE",         "{'``': 'DOUBLE'}",
    "it's",           "`it's` DOUBLE",         "{'it''s': 'DOUBLE'}",
    "a,b: c",         "`a,b: c` DOUBLE",       "{'a,b: c': 'DOUBLE'}",
    "caf\u00e9",      "`caf\u00e9` DOUBLE",    "{'caf\u00e9': 'DOUBLE'}",
    "select",         "`select` DOUBLE",       "{'select': 'DOUBLE'}"
  )
  for (i in seq_len(nrow(cases))) {
    coltypes <- stats::setNames("double", cases$name[i])
    expect_identical(qx_col_types_spark(coltypes), cases$spark[i], label = cases$name[i])
    expect_identical(qx_col_types_duckdb(coltypes, sql = TRUE), cases$duckdb_sql[i], label = cases$name[i])
    expect_identical(names(qx_col_types_duckdb(coltypes)), cases$name[i])
    expect_identical(names(qx_col_types_arrow(coltypes)), cases$name[i])
  }
  # Several columns: separated, in order.
  expect_identical(qx_col_types_duckdb(c(a = "d", `b'` = "D"), sql = TRUE),
                   "{'a': 'DOUBLE', 'b''': 'DATE'}")
  # Undoing the quoting gives the names back: backquotes doubled inside
  # backquotes, as Spark's parser reads them.
  names <- c("x", "a`b", "``", "`a`", "q'uote")
  ddl <- qx_col_types_spark(stats::setNames(rep("c", length(names)), names))
  ids <- regmatches(ddl, gregexpr("`(?:[^`]|``)*`", ddl, perl = TRUE))[[1]]
  expect_identical(gsub("``", "`", substr(ids, 2, nchar(ids) - 1), fixed = TRUE), names)
})

# ---- formats and zones ---------------------------------------------------------

test_that("formats go to readr; engines that set them per read refuse a column's own", {
  coltypes <- list(day = qx_col("date", format = "%d/%m/%Y"), at = qx_col("T", format = "%d/%m/%Y %H:%M"),
               plain = "D")
  readr_spec <- qx_col_types_readr(coltypes)
  expect_identical(readr_spec$cols$day$format, "%d/%m/%Y")
  expect_identical(readr_spec$cols$at$format, "%d/%m/%Y %H:%M")
  expect_identical(readr_spec$cols$plain$format, "")
  refusals <- list(
    list(quote(qx_col_types_arrow(coltypes)), "`day`.*own format \"%d/%m/%Y\".*Arrow"),
    list(quote(qx_col_types_duckdb(coltypes)), "`day`.*own format.*DuckDB.*dateformat"),
    list(quote(qx_col_types_spark(coltypes)), "`day`.*own format.*Spark.*dateFormat"),
    list(quote(qx_col_types_readr(list(at = qx_col("datetime", tz = "Asia/Tokyo")))),
         "`at`.*own time zone \"Asia/Tokyo\".*readr::locale"),
    list(quote(qx_col_types_duckdb(list(at = qx_col("datetime", tz = "Asia/Tokyo")))), "TimeZone"),
    list(quote(qx_col_types_spark(list(at = qx_col("datetime", tz = "Asia/Tokyo")))), "timeZone"),
    list(quote(qx_col_types_duckdb(c(a = "d", b = "?"))), "column `b` no type.*DuckDB"),
    list(quote(qx_col_types_spark(c(a = "guess"))), "column `a` no type.*Spark"),
    list(quote(qx_col_types_arrow(c(a = "d", b = "float"))), "column `b` the unknown type \"float\""),
    list(quote(qx_col_types_spark(c("d", "D"))), "must be named"),
    list(quote(qx_col_types_spark(c(a = "d", a = "D"))), "column `a` more than once"),
    list(quote(qx_col_types_duckdb(list(a = c("d", "D")))), "`x\\$`a`` must be a single type name"),
    list(quote(qx_col_types_readr(data.frame(a = "1"))), "without a record of its column types"),
    list(quote(qx_col_types_duckdb(c(a = "d"), sql = NA)), "`sql` must be TRUE or FALSE")
  )
  for (case in refusals) {
    e <- tryCatch(eval(case[[1]]), error = function(e) e)
    expect_s3_class(e, "quorix_error_arg")
    expect_match(conditionMessage(e), case[[2]], label = deparse(case[[1]]))
    expect_identical(conditionCall(e)[[1]], case[[1]][[1]])
  }
  # A converted table's zone is where it was read, not a column's own choice:
  # every engine takes it.
  typed <- qx_type_convert(data.frame(at = "2026-01-01 10:00"), locale = qx_locale(tz = "Asia/Tokyo"))
  expect_identical(qx_col_types_spark(typed), "`at` TIMESTAMP")
  expect_s3_class(qx_col_types_readr(typed)$cols$at, "collector_datetime")
  # readr alone can leave a column to its own guessing.
  expect_s3_class(qx_col_types_readr(c(a = "?"))$cols$a, "collector_guess")
  expect_identical(qx_col_types_duckdb(character()), stats::setNames(character(), character()))
})

# ---- readr reads what quorix guessed ---------------------------------------------

test_that("readr reading with the exported types gives the types and values quorix gave", {
  skip_if_not_installed("bit64")
  text <- data.frame(
    id = c("1234567890123456789", "-42", NA),
    price = c("0.1", "1e300", "-0"),
    ok = c("TRUE", "false", "NA"),
    day = c("2026-12-01", "1900-02-28", ""),
    at = c("2026-12-01T08:00:00Z", "2026-12-02T09:30:00.25Z", "1969-12-31T23:59:59.5Z"),
    code = c("02134", "10001", "00000"),
    note = c("a, \"b\"", "caf\u00e9", "x"),
    stringsAsFactors = FALSE
  )
  typed <- qx_type_convert(text)
  path <- tempfile(fileext = ".csv")
  on.exit(unlink(path))
  qx_write_csv(text, path)
  back <- readr::read_csv(path, col_types = qx_col_types_readr(typed), progress = FALSE,
                          lazy = FALSE)
  expect_identical(names(back), names(typed))
  for (name in names(typed)) {
    expect_identical(class(back[[name]]), class(typed[[name]]), label = name)
    expect_identical(as.character(back[[name]]), as.character(typed[[name]]), label = name)
  }
  expect_identical(as.numeric(back$at), as.numeric(typed$at))

  # Formats carried: readr reads day-first dates with the column's format.
  dmy <- data.frame(day = c("16/12/2026", "01/02/1999"))
  qx_write_csv(dmy, path)
  coltypes <- list(day = qx_col("date", format = "%d/%m/%Y"))
  back <- readr::read_csv(path, col_types = qx_col_types_readr(coltypes), progress = FALSE, lazy = FALSE)
  expect_identical(back$day, qx_type_convert(dmy, col_types = coltypes)$day)
})

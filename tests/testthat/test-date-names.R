# ---- qx_locale(date_names =): reading names in other languages

NAME_LANGS <- c("fr", "de", "es", "ja", "ru")

test_that("names read as readr::parse_date() reads them, in five languages", {
  d <- as.Date(random_days(200, seed = 41), origin = "1970-01-01")
  lt <- as.POSIXlt(d)
  for (lang in NAME_LANGS) {
    n <- readr_names(lang)
    texts <- list(
      "%d %B %Y" = paste(lt$mday, n$mon[lt$mon + 1], lt$year + 1900),
      "%d %b %Y" = paste(lt$mday, n$mon_ab[lt$mon + 1], lt$year + 1900),
      "%a %d %b %Y" = paste(n$day_ab[lt$wday + 1], lt$mday, n$mon_ab[lt$mon + 1], lt$year + 1900))
    for (f in names(texts)) {
      ours <- qx_parse_date(texts[[f]], format = f, locale = qx_locale(date_names = lang))
      theirs <- readr::parse_date(texts[[f]], f, locale = readr::locale(date_names = lang))
      expect_identical(ours, as.Date(theirs), label = paste(lang, f))
      expect_identical(ours, d, label = paste(lang, f))
    }
  }
})

test_that("names read in any letter case, accented and non-Latin letters included", {
  cases <- data.frame(
    lang = c("fr", "fr", "fr", "de", "ru", "ru", "es", "en"),
    text = c("3 F\u00c9VRIER 2024", "3 f\u00c9vRiEr 2024", "1 AO\u00dbT 2024", "1 M\u00c4RZ 2024",
             "1 \u041c\u0410\u0420\u0422\u0410 2024",
             "1 \u043c\u0410\u0440\u0422\u0430 2024", "1 SEPTIEMBRE 2024", "1 sEpTeMbEr 2024"),
    date = c("2024-02-03", "2024-02-03", "2024-08-01", "2024-03-01", "2024-03-01", "2024-03-01",
             "2024-09-01", "2024-09-01"))
  for (i in seq_len(nrow(cases))) {
    expect_identical(qx_parse_date(cases$text[i], format = "%d %B %Y",
                                   locale = qx_locale(date_names = cases$lang[i])),
                     as.Date(cases$date[i]), label = cases$text[i])
  }
  d <- as.Date(random_days(100, seed = 43), origin = "1970-01-01")
  for (lang in NAME_LANGS) {
    loc <- qx_locale(date_names = lang)
    text <- mixed_case(qx_format_date(d, format = "%A %d %B %Y", locale = loc))
    expect_identical(qx_parse_date(text, format = "%A %d %B %Y", locale = loc), d, label = lang)
  }
})

test_that("a weekday that is not the date's, or another language's name, is a failure", {
  fr <- qx_locale(date_names = "fr")
  got <- suppressWarnings(qx_parse_date(c("jeudi 29 f\u00e9vrier 2024", "mercredi 29 f\u00e9vrier 2024",
                                          "Thursday 29 f\u00e9vrier 2024", "jeu. 29 f\u00e9vr. 2024"),
                                        format = "%A %d %B %Y", locale = fr))
  expect_identical(qx_problems(got)$index, 2:3)
  expect_identical(without_problems(got), as.Date(c("2024-02-29", NA, NA, "2024-02-29")))
  expect_identical(without_problems(suppressWarnings(qx_parse_date("29 February 2024", format = "%d %B %Y",
                                                                   locale = fr))),
                   as.Date(NA))
})

test_that("%p reads and writes the language's halves of the day", {
  ja <- qx_locale(date_names = "ja")
  x <- as.POSIXct(c("2024-01-01 09:05:00", "2024-01-01 21:05:00"), tz = "UTC")
  text <- qx_format_datetime(x, format = "%Y-%m-%d %I:%M %p", locale = ja)
  expect_identical(text, c("2024-01-01 09:05 \u5348\u524d", "2024-01-01 09:05 \u5348\u5f8c"))
  expect_identical(qx_parse_datetime(text, format = "%Y-%m-%d %I:%M %p", locale = ja), x)
})

# ---- writing names

test_that("written names are the generated table's, which is readr's, in every language", {
  d <- as.Date("2024-01-07") + c(0:6, 31 * 0:11) # every weekday and every month
  lt <- as.POSIXlt(d)
  for (lang in readr::date_names_langs()) {
    n <- readr_names(lang)
    expect_identical(
      qx_format_date(d, format = "%B|%b|%A|%a", locale = qx_locale(date_names = lang)),
      paste(n$mon[lt$mon + 1], n$mon_ab[lt$mon + 1], n$day[lt$wday + 1], n$day_ab[lt$wday + 1], sep = "|"),
      label = lang)
  }
})

test_that("a readr date_names object is accepted, read in any case and written as given", {
  names <- readr::date_names(mon = paste0("Mois", 1:12), mon_ab = paste0("M", 1:12),
                             day = paste0("Jour", 1:7), day_ab = paste0("J", 1:7), am_pm = c("matin", "soir"))
  loc <- qx_locale(date_names = names)
  expect_identical(qx_format_date(as.Date("2024-10-06"), format = "%A %e %B (%a %b)", locale = loc),
                   "Jour1  6 Mois10 (J1 M10)")
  got <- suppressWarnings(qx_parse_date(c("JOUR1 6 mois10 2024", "M1 5 2024"), format = "%A %d %B %Y",
                                        locale = loc))
  expect_identical(without_problems(got), as.Date(c("2024-10-06", NA)))
  expect_identical(qx_parse_date("m1 5 2024", format = "%b %d %Y", locale = loc), as.Date("2024-01-05"))
  # the longest name wins: "Mois10" is not "Mois1" followed by "0"
  expect_identical(qx_parse_date("Mois10 5 2024", format = "%B %d %Y", locale = loc), as.Date("2024-10-05"))
})

test_that("date_names is judged, and the locale prints its language", {
  expect_snapshot(error = TRUE, {
    qx_locale(date_names = "xx")
    qx_locale(date_names = list(mon = month.name))
    qx_locale(date_names = NA_character_)
  })
  expect_output(print(qx_locale(date_names = "de")), "date names: +de")
})

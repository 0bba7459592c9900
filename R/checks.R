# Argument checks shared by the exported functions. Each raises an error that
# names the argument the caller got wrong.

stop_arg <- function(arg, must, call = parent.frame()) {
  stop(sprintf("`%s` must be %s.", arg, must), call. = FALSE)
}

check_text_or_raw <- function(x, arg = "x") {
  if (!is.character(x) && !is.raw(x)) {
    stop_arg(arg, sprintf("a character or raw vector, not %s", describe_type(x)))
  }
}

check_character <- function(x, arg = "x") {
  if (!is.character(x)) {
    stop_arg(arg, sprintf("a character vector, not %s", describe_type(x)))
  }
}

check_flag <- function(x, arg) {
  if (!is.logical(x) || length(x) != 1L || is.na(x)) {
    stop_arg(arg, "TRUE or FALSE")
  }
}

describe_type <- function(x) {
  if (is.null(x)) "NULL" else sprintf("a %s vector", typeof(x))
}

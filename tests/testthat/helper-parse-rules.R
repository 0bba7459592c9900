# The values a parser returns, without its failure report: for tests about
# the values given for text that is meant to fail. Only the parse warning is
# muffled; any other warning still reaches the test.
parsed_values <- function(expr) {
  value <- withCallingHandlers(expr, quorix_warning_parse = function(w) {
    invokeRestart("muffleWarning")
  })
  attr(value, "problems") <- NULL
  value
}

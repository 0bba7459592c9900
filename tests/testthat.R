library(testthat)
library(quorix)

test_check("quorix")

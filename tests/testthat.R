# R CMD check runs this file, in the shape it requires. Everywhere else (make
# test, the sanitized and valgrind runs) the suite runs through
# tools/run-tests.R, which runs the same tests/testthat files and prints the
# closing count; tools/ is not part of the source package, so check cannot.
library(testthat)
library(quorix)

test_check("quorix")

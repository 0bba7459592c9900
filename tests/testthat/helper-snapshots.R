# Pins the messages of the errors that `calls` (a list of quoted calls, each
# raising an error) raise: one snapshot per call, the call above its message
# and class, so that the messages of a table of cases are reviewed together in
# _snaps/ rather than pasted beside each case. The calls are evaluated in `env`.
expect_error_snapshots <- function(calls, env = parent.frame()) {
  for (call in calls) eval(bquote(testthat::expect_snapshot(error = TRUE, .(call))), env)
}

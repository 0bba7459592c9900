# The one constructor of the conditions that native routines raise. A routine
# gets the frame of the exported function that called it and passes it back
# here, so the error names that function, exactly as the checks in checks.R
# do: `kind` is "arg", "io", "limit", "value" or "internal" (a routine called
# against its contract: a fault of quorix, not of the user).
native_abort <- function(message, kind, frame) {
  if (identical(kind, "internal")) {
    message <- paste0("Internal error in quorix: ", message,
                      " Please report it with the call that raised it.")
  }
  rlang::abort(message, class = c(paste0("quorix_error_", kind), "quorix_error"), call = frame)
}

# Sourced by the build scripts: runs commands side by side, one per core,
# and shows their output in the order they were started, as if they had run
# one after another.
#   qx_job NAME COMMAND [ARG...]   start COMMAND (a function or a program)
#   qx_jobs_wait                   wait for all, print each one's output in
#                                  order, leave their exit statuses in order in
#                                  qx_job_statuses; returns 1 when any failed
# It takes the EXIT trap, to remove its scratch directory: a script that
# sources it sets no EXIT trap of its own.
qx_job_dir=$(mktemp -d)
trap 'rm -rf "$qx_job_dir"' EXIT
qx_job_names=()
qx_job_statuses=()
qx_job_limit=${QX_JOBS:-$(nproc 2>/dev/null || echo 2)}
qx_job_running=0

qx_job() {
  local name=$1
  shift
  local log="$qx_job_dir/${#qx_job_names[@]}"
  qx_job_names+=("$name")
  ( status=0; "$@" >"$log.out" 2>&1 || status=$?; echo "$status" >"$log.status" ) &
  qx_job_running=$((qx_job_running + 1))
  if [ "$qx_job_running" -ge "$qx_job_limit" ]; then
    wait -n || true
    qx_job_running=$((qx_job_running - 1))
  fi
}

qx_jobs_wait() {
  wait
  qx_job_running=0
  qx_job_statuses=()
  local k status failed=0
  for k in "${!qx_job_names[@]}"; do
    cat "$qx_job_dir/$k.out"
    status=$(cat "$qx_job_dir/$k.status" 2>/dev/null || echo 1)
    qx_job_statuses+=("$status")
    if [ "$status" != 0 ]; then
      echo "${qx_job_names[$k]}: failed" >&2
      failed=1
    fi
  done
  qx_job_names=()
  rm -f "$qx_job_dir"/*
  return $failed
}

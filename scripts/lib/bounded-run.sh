# Sourced by the scripts that bound a test command in time (e2e-display.sh, wine-session.sh).
#
# run_bounded NAME LIMIT COMMAND [ARGS...]
#   runs the command for at most LIMIT seconds and returns its exit code. A command still running then
#   is a hang: before it is ended, NAME prints to stderr what it was doing: each of its processes with
#   its kernel wait channel and a stack of every thread (gdb in batch mode), so that the cause is named
#   by the run that met it. It is then ended (TERM, and KILL 5 s later) and run_bounded returns 124.
#   A caller may define bounded_run_more_pids to name processes outside the command's own tree (Wine's
#   server and services, say) whose stacks belong in the same report.
# bounded_run_stop
#   ends a command that run_bounded is still running (from a caller's exit trap: a command started in
#   the background ignores the terminal's interrupt, so it would outlive an interrupted script).

BOUNDED_RUN_PID=

bounded_run_descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    echo "$child"
    bounded_run_descendants "$child"
  done
}

bounded_run_report() {
  local name=$1 pid
  shift
  for pid in "$@"; do
    [ -d "/proc/$pid" ] || continue
    echo "$name: process $pid ($(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | cut -c1-200))," \
         "state $(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null), waiting in $(cat "/proc/$pid/wchan" 2>/dev/null || echo '?')"
    if command -v gdb >/dev/null; then
      timeout 30 gdb -p "$pid" -batch -nx -ex 'set pagination off' -ex 'thread apply all bt 30' </dev/null 2>&1 |
        grep -E '^(Thread |#)' | sed "s|^|$name:   |"
    fi
  done
}

run_bounded() {
  local name=$1 limit=$2
  shift 2
  "$@" &
  BOUNDED_RUN_PID=$!
  local pid=$BOUNDED_RUN_PID deadline=$((SECONDS + limit))
  while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.1
  done
  if ! kill -0 "$pid" 2>/dev/null; then
    local status=0
    wait "$pid" || status=$?
    BOUNDED_RUN_PID=
    return "$status"
  fi

  echo "$name: '$*' did not finish within $limit s; where it was stuck:" >&2
  local pids
  pids="$pid $(bounded_run_descendants "$pid")"
  if declare -F bounded_run_more_pids >/dev/null; then
    pids="$pids $(bounded_run_more_pids)"
  fi
  # shellcheck disable=SC2086  # one word a process
  bounded_run_report "$name" $pids >&2
  # shellcheck disable=SC2086
  kill -TERM $pids 2>/dev/null || true
  local waited
  for ((waited = 0; waited < 50; waited++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  # shellcheck disable=SC2086
  kill -KILL $pids 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  BOUNDED_RUN_PID=
  return 124
}

bounded_run_stop() {
  [ -n "$BOUNDED_RUN_PID" ] || return 0
  local pids
  pids="$BOUNDED_RUN_PID $(bounded_run_descendants "$BOUNDED_RUN_PID")"
  # shellcheck disable=SC2086
  kill -TERM $pids 2>/dev/null || true
  wait "$BOUNDED_RUN_PID" 2>/dev/null || true
  BOUNDED_RUN_PID=
  return 0
}

# Sourced by the scripts that run tests on a private virtual X server (e2e-display.sh, wine-session.sh).
#
# start_virtual_display WORK SCREEN [XVFB-ENV...]
#   starts Xvfb with one screen of geometry SCREEN (e.g. 1280x1024x24) on a display number that the
#   server picks itself, waits until it accepts clients, and exports DISPLAY. Its log is WORK/xvfb.log.
#   XVFB-ENV (NAME=VALUE words) are set for the server alone; VIRTUAL_DISPLAY_SERVER_ARGS, an array, holds
#   more arguments for Xvfb (more screens, an authorisation file). Sets VIRTUAL_DISPLAY_PID.
#   A watchdog ends the server should the calling script be killed outright, when no trap of its own runs.
#   Returns non-zero, with the reason in VIRTUAL_DISPLAY_ERROR, when the server does not come up in 10 s.
# stop_virtual_display
#   ends the server and its watchdog; safe to call more than once, and when nothing was started.

VIRTUAL_DISPLAY_PID=
VIRTUAL_DISPLAY_WATCHDOG_PID=
VIRTUAL_DISPLAY_SERVER_ARGS=()
VIRTUAL_DISPLAY_ERROR=

start_virtual_display() {
  local work=$1 screen=$2
  shift 2
  : >"$work/display"
  env "$@" Xvfb -displayfd 3 -screen 0 "$screen" "${VIRTUAL_DISPLAY_SERVER_ARGS[@]}" -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
  VIRTUAL_DISPLAY_PID=$!

  local script_pid=$$ server_pid=$VIRTUAL_DISPLAY_PID
  (
    trap - EXIT INT TERM HUP
    while kill -0 "$script_pid" 2>/dev/null; do sleep 1; done
    kill "$server_pid" 2>/dev/null
  ) </dev/null >/dev/null 2>&1 &
  VIRTUAL_DISPLAY_WATCHDOG_PID=$!

  local tenths
  for ((tenths = 0; tenths < 100; tenths++)); do
    grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null && break
    if ! kill -0 "$VIRTUAL_DISPLAY_PID" 2>/dev/null; then
      VIRTUAL_DISPLAY_ERROR="the X server exited at start"
      return 1
    fi
    sleep 0.1
  done
  if ! grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null; then
    VIRTUAL_DISPLAY_ERROR="the X server did not start within 10 s"
    return 1
  fi
  export DISPLAY=":$(head -n 1 "$work/display")"
}

stop_virtual_display() {
  # Called from exit traps, under set -e: a server that a test already ended is no failure of the stop.
  [ -n "$VIRTUAL_DISPLAY_WATCHDOG_PID" ] && kill "$VIRTUAL_DISPLAY_WATCHDOG_PID" 2>/dev/null || true
  if [ -n "$VIRTUAL_DISPLAY_PID" ]; then
    kill "$VIRTUAL_DISPLAY_PID" 2>/dev/null || true
    wait "$VIRTUAL_DISPLAY_PID" 2>/dev/null || true
  fi
  VIRTUAL_DISPLAY_PID=
  VIRTUAL_DISPLAY_WATCHDOG_PID=
  return 0
}

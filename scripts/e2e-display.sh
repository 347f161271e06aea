#!/usr/bin/env bash
# Runs one command on a private virtual X display (1280x1024 unless --screen says otherwise, 24 bits) with
# a window manager, bounded in time, and always takes the display and the window manager down again,
# whatever way the command ends.
#
# Usage: scripts/e2e-display.sh [--timeout SECONDS] [--screen WxH] [--no-window-manager] [--] COMMAND [ARGS...]
# The command sees DISPLAY set to the new display and BREVANDIL_X_SERVER_PID to its server's process;
# its exit code is the script's (124 when it ran out of time, 2 when the display or the window manager
# could not be started).
set -euo pipefail

limit=120
screen=1280x1024
window_manager=openbox
while [ $# -gt 0 ]; do
  case "$1" in
    --timeout) limit=${2:?--timeout needs a number of seconds}; shift 2 ;;
    --screen) screen=${2:?--screen needs a size WxH}; shift 2 ;;
    --no-window-manager) window_manager=; shift ;;
    --) shift; break ;;
    -*) echo "e2e-display.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: e2e-display.sh [--timeout SECONDS] [--screen WxH] [--no-window-manager] [--] COMMAND [ARGS...]" >&2; exit 2; }

for tool in Xvfb xprop timeout ${window_manager}; do
  command -v "$tool" >/dev/null || { echo "e2e-display.sh: $tool is missing (scripts/install-deps.sh test installs it)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/brevandil-e2e.XXXXXX")
server_pid=
manager_pid=
watchdog_pid=

stop_servers() {
  trap - EXIT INT TERM HUP
  [ -n "$watchdog_pid" ] && kill "$watchdog_pid" 2>/dev/null || true
  [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$manager_pid" ] && wait "$manager_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap stop_servers EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

fail_start() {
  echo "e2e-display.sh: $1" >&2
  for log in "$work"/*.log; do
    [ -s "$log" ] && sed "s|^|  $(basename "$log"): |" "$log" >&2
  done
  exit 2
}

# Wait up to $1 tenths of a second for the command in $2... to succeed.
poll() {
  local tenths=$1
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The server picks a free display number itself and writes it once it accepts clients.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server_pid=$!

# Should this script be killed outright (no trap runs then), the server must not outlive it; the window
# manager ends by itself when its display goes.
script_pid=$$
(
  trap - EXIT INT TERM HUP
  while kill -0 "$script_pid" 2>/dev/null; do sleep 1; done
  kill "$server_pid" 2>/dev/null
) </dev/null >/dev/null 2>&1 &
watchdog_pid=$!

display_ready() { grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null || ! kill -0 "$server_pid" 2>/dev/null; }
poll 100 display_ready || fail_start "the X server did not start within 10 s"
kill -0 "$server_pid" 2>/dev/null || fail_start "the X server exited at start"
export DISPLAY=":$(cat "$work/display")"
export BREVANDIL_X_SERVER_PID=$server_pid
unset WAYLAND_DISPLAY XAUTHORITY

if [ -n "$window_manager" ]; then
  mkdir -p "$work/config" "$work/cache"
  XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
    openbox --sm-disable </dev/null >"$work/openbox.log" 2>&1 &
  manager_pid=$!
  manager_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  poll 100 manager_ready || fail_start "the window manager did not start within 10 s"
fi

status=0
timeout --kill-after=5 "$limit" "$@" || status=$?
if [ "$status" -eq 124 ]; then
  echo "e2e-display.sh: '$*' did not finish within $limit s" >&2
fi
exit "$status"

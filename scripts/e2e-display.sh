#!/usr/bin/env bash
# Runs one command on a private virtual X display (1280x1024 unless --screen says otherwise, 24 bits unless
# --depth does) with a window manager, bounded in time, and always takes the display and the window manager
# down again, whatever way the command ends. --screens gives the display that many screens of that size
# (the window manager runs on the first); --auth makes the server take only clients that give its cookie;
# --server-options passes more options to Xvfb, split at spaces (e.g. "-extension MIT-SHM").
#
# Usage: scripts/e2e-display.sh [--timeout SECONDS] [--screen WxH] [--depth BITS] [--screens N] [--auth]
#                               [--server-options OPTIONS] [--no-window-manager] [--] COMMAND [ARGS...]
# The command sees DISPLAY set to the new display, XAUTHORITY to the file with its cookie under --auth
# (unset otherwise), and BREVANDIL_X_SERVER_PID set to the X server's process (a test may end it); its
# exit code is the script's (124 when it ran out of time, 2 when the display or the window manager could
# not be started).
set -euo pipefail

limit=120
screen=1280x1024
depth=24
window_manager=openbox
screens=1
auth=
server_options=()
while [ $# -gt 0 ]; do
  case "$1" in
    --timeout) limit=${2:?--timeout needs a number of seconds}; shift 2 ;;
    --depth) depth=${2:?--depth needs a number of bits}; shift 2 ;;
    --screen) screen=${2:?--screen needs a size WxH}; shift 2 ;;
    --screens) screens=${2:?--screens needs a number}; shift 2 ;;
    --auth) auth=1; shift ;;
    --server-options) read -r -a server_options <<<"${2?--server-options needs its options}"; shift 2 ;;
    --no-window-manager) window_manager=; shift ;;
    --) shift; break ;;
    -*) echo "e2e-display.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: e2e-display.sh [--timeout SECONDS] [--screen WxH] [--depth BITS] [--screens N] [--auth] [--server-options OPTIONS] [--no-window-manager] [--] COMMAND [ARGS...]" >&2; exit 2; }

[[ $screens =~ ^[1-9][0-9]?$ ]] || { echo "e2e-display.sh: --screens takes a number of screens, 1 to 99, not '$screens'" >&2; exit 2; }

for tool in Xvfb xprop timeout ${window_manager} ${window_manager:+xdotool} ${auth:+xauth od}; do
  command -v "$tool" >/dev/null || { echo "e2e-display.sh: $tool is missing (scripts/install-deps.sh test installs it)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/brevandil-e2e.XXXXXX")
here=$(dirname "$0")
# shellcheck source=lib/virtual-display.sh
. "$here/lib/virtual-display.sh"
# shellcheck source=lib/bounded-run.sh
. "$here/lib/bounded-run.sh"
manager_pid=

stop_servers() {
  trap - EXIT INT TERM HUP
  bounded_run_stop
  [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null || true
  stop_virtual_display
  [ -n "$manager_pid" ] && wait "$manager_pid" 2>/dev/null || true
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

VIRTUAL_DISPLAY_SERVER_ARGS+=("${server_options[@]}")
for ((number = 1; number < screens; number++)); do
  VIRTUAL_DISPLAY_SERVER_ARGS+=(-screen "$number" "${screen}x$depth")
done
if [ -n "$auth" ]; then
  # The server reads every cookie of its file at start, whatever display an entry names; clients look
  # for an entry of their display, added once the server has said which one it is.
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  xauth -q -f "$work/xauthority" add :0 . "$cookie" 2>"$work/xauth.log" || fail_start "xauth cannot write a cookie"
  VIRTUAL_DISPLAY_SERVER_ARGS+=(-auth "$work/xauthority")
fi
start_virtual_display "$work" "${screen}x$depth" || fail_start "$VIRTUAL_DISPLAY_ERROR"
export BREVANDIL_X_SERVER_PID=$VIRTUAL_DISPLAY_PID
unset WAYLAND_DISPLAY XAUTHORITY
if [ -n "$auth" ]; then
  xauth -q -f "$work/xauthority" add "$DISPLAY" . "$cookie" 2>>"$work/xauth.log" ||
    fail_start "xauth cannot write the display's cookie"
  export XAUTHORITY=$work/xauthority
fi

if [ -n "$window_manager" ]; then
  # A test's synthetic keys come from the server's XTEST keyboard. On a busy machine the first of them, the
  # server switching to that keyboard, can miss the window manager's key grab and go to the focused window
  # (Alt+F4 then closes nothing). One key before the window manager starts makes the switch beforehand.
  xdotool key shift 2>"$work/xdotool.log" || fail_start "xdotool cannot press a key on the display"
  mkdir -p "$work/config" "$work/cache"
  XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
    openbox --sm-disable </dev/null >"$work/openbox.log" 2>&1 &
  manager_pid=$!
  manager_ready=
  for ((tenths = 0; tenths < 100; tenths++)); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
      manager_ready=1
      break
    fi
    kill -0 "$manager_pid" 2>/dev/null || fail_start "the window manager exited at start"
    sleep 0.1
  done
  [ -n "$manager_ready" ] || fail_start "the window manager did not start within 10 s"
fi

status=0
run_bounded e2e-display.sh "$limit" "$@" || status=$?
exit "$status"

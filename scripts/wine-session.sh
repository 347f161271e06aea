#!/usr/bin/env bash
# Runs one command inside a throw-away Wine session and closes the session afterwards: a virtual X
# server (Xvfb, with Mesa's software GLX, which Wine's Direct3D 9 draws through), a fresh 64-bit Wine
# prefix in a temporary folder, and a persistent wineserver. Nothing of the user's (prefix, home folder,
# display) is read or written. The command sees the session through WINEPREFIX, DISPLAY and
# BREVANDIL_WINE_SESSION; scripts/wine-run.sh runs Windows programs in it.
# Usage: scripts/wine-session.sh COMMAND [ARGS...]
#   BREVANDIL_WINEDEBUG=+d3d scripts/wine-session.sh ...   turns Wine's own logging back on.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: wine-session.sh COMMAND [ARGS...]" >&2; exit 2; }

for tool in Xvfb wine wineboot wineserver; do
  command -v "$tool" >/dev/null || { echo "wine-session.sh: $tool is missing; run scripts/install-deps.sh windows" >&2; exit 2; }
done

session=$(mktemp -d "${TMPDIR:-/tmp}/brevandil-wine.XXXXXX")
# Wine and Mesa keep per-user files under HOME; the session gives them a home of its own.
mkdir -p "$session/home"
export BREVANDIL_WINE_HOME=$session/home
xvfb_pid=
wine_started=

close_session() {
  set +e
  if [ -n "$wine_started" ]; then
    HOME=$BREVANDIL_WINE_HOME wineserver -k 2>/dev/null
    HOME=$BREVANDIL_WINE_HOME wineserver -w 2>/dev/null
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$session"
}
trap close_session EXIT
trap 'exit 130' INT TERM

# The X server picks a free display itself and writes its number to the file.
HOME=$BREVANDIL_WINE_HOME Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$session/display" 2>"$session/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$session/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$session/xvfb.log" >&2; echo "wine-session.sh: Xvfb failed" >&2; exit 1; }
  sleep 0.1
done
[ -s "$session/display" ] || { echo "wine-session.sh: Xvfb did not report a display" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$session/display")
export BREVANDIL_X_SERVER_PID=$xvfb_pid

export WINEPREFIX=$session/prefix
export WINEARCH=win64
export WINEDEBUG=${BREVANDIL_WINEDEBUG:--all}
# No Mono or Gecko installer prompts, and no menu entries or file associations written for the desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

started=$(date +%s%N)
wine_started=1
HOME=$BREVANDIL_WINE_HOME wineboot -i >"$session/wineboot.log" 2>&1 || { cat "$session/wineboot.log" >&2; exit 1; }
HOME=$BREVANDIL_WINE_HOME wineserver -w
# One wineserver for the whole session, so that each program doesn't start its own.
HOME=$BREVANDIL_WINE_HOME wineserver -p
# Start Wine's background processes (services, the desktop window's explorer) now, detached from the
# command's output: started later by a test, they would inherit its pipes and hold them open.
HOME=$BREVANDIL_WINE_HOME wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >>"$session/wineboot.log" 2>&1
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
printf 'wine-session.sh: display %s, prefix ready in %d.%01d s\n' "$DISPLAY" $((elapsed_ms / 1000)) $((elapsed_ms % 1000 / 100)) >&2

export BREVANDIL_WINE_SESSION=1
status=0
"$@" || status=$?
exit "$status"

#!/usr/bin/env bash
# Runs one command inside a throw-away Wine session and closes the session afterwards: a virtual X
# server (Xvfb, with Mesa's software GLX, which Wine's Direct3D 9 draws through) without a window manager,
# a fresh 64-bit Wine prefix in a temporary folder whose windows Wine manages itself, and a persistent
# wineserver. Nothing of the user's (prefix, home folder, display) is read or written. The command sees
# the session through WINEPREFIX, DISPLAY and BREVANDIL_WINE_SESSION; scripts/wine-run.sh runs Windows
# programs in it.
# Usage: scripts/wine-session.sh [--timeout SECONDS] [--] COMMAND [ARGS...]
#   The command is bounded in time (default 3600 s): one still running then is reported with the stacks
#   of its processes and of the session's Wine processes, and ended; the exit code is then 124.
#   BREVANDIL_WINEDEBUG=+d3d scripts/wine-session.sh ...   turns Wine's own logging back on.
set -euo pipefail

# Wine maps pages of its own at fixed addresses (the shared user data at 0x7ffe0000 among them) once its
# loader runs, and the kernel places the loader's heap at a random offset above it: about one start in a
# thousand, the heap has grown into that place first, and the process ends at once with exit code 1 ("failed
# to map the shared user data", said only on Wine's error channel). Without address-space randomisation
# the heap starts right after the loader and every start finds the same, free layout. The personality is
# inherited by every process of the session: the Wine server and services, and each program under test.
if (( (0x$(cat /proc/self/personality) & 0x0040000) == 0 )); then
  exec setarch "$(uname -m)" --addr-no-randomize "$0" "$@"
fi

limit=3600
while [ $# -gt 0 ]; do
  case "$1" in
    --timeout) limit=${2:?--timeout needs a number of seconds}; shift 2 ;;
    --) shift; break ;;
    -*) echo "wine-session.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: wine-session.sh [--timeout SECONDS] [--] COMMAND [ARGS...]" >&2; exit 2; }
here=$(dirname "$0")
# shellcheck source=lib/virtual-display.sh
. "$here/lib/virtual-display.sh"
# shellcheck source=lib/bounded-run.sh
. "$here/lib/bounded-run.sh"

for tool in Xvfb wine wineboot wineserver x86_64-w64-mingw32-gcc; do
  command -v "$tool" >/dev/null || { echo "wine-session.sh: $tool is missing; run scripts/install-deps.sh windows" >&2; exit 2; }
done

session=$(mktemp -d "${TMPDIR:-/tmp}/brevandil-wine.XXXXXX")
# Wine and Mesa keep per-user files under HOME; the session gives them a home of its own.
mkdir -p "$session/home"
export BREVANDIL_WINE_HOME=$session/home
wine_started=

close_session() {
  set +e
  bounded_run_stop
  if [ -n "$wine_started" ]; then
    HOME=$BREVANDIL_WINE_HOME wineserver -k 2>/dev/null
    HOME=$BREVANDIL_WINE_HOME wineserver -w 2>/dev/null
  fi
  stop_virtual_display
  rm -rf "$session"
}
trap close_session EXIT
trap 'exit 130' INT TERM

start_virtual_display "$session" 1280x1024x24 HOME="$BREVANDIL_WINE_HOME" ||
  { cat "$session/xvfb.log" >&2; echo "wine-session.sh: $VIRTUAL_DISPLAY_ERROR" >&2; exit 1; }
export BREVANDIL_X_SERVER_PID=$VIRTUAL_DISPLAY_PID

export WINEPREFIX=$session/prefix
export WINEARCH=win64
export WINEDEBUG=${BREVANDIL_WINEDEBUG:--all}
# No Mono or Gecko installer prompts, and no menu entries or file associations written for the desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

started=$(date +%s%N)
wine_started=1
HOME=$BREVANDIL_WINE_HOME wineboot -i >"$session/wineboot.log" 2>&1 || { cat "$session/wineboot.log" >&2; exit 1; }
HOME=$BREVANDIL_WINE_HOME wineserver -w
# No window manager runs on the session's display, yet Wine lets one manage every top-level window with a
# frame: on each window it hides or destroys, it then waits two seconds for the manager's word that the
# window is withdrawn, which never comes. Unmanaged windows, which Wine places and frames itself, are
# taken down at once.
HOME=$BREVANDIL_WINE_HOME wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
  >>"$session/wineboot.log" 2>&1 || { cat "$session/wineboot.log" >&2; exit 1; }
HOME=$BREVANDIL_WINE_HOME wineserver -w
# A program that crashes ends at once with its exception code: Wine's debugger would otherwise open a crash
# dialog on the session's display and wait there for a click that never comes, until the test's timeout.
HOME=$BREVANDIL_WINE_HOME wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
  >>"$session/wineboot.log" 2>&1 || { cat "$session/wineboot.log" >&2; exit 1; }
HOME=$BREVANDIL_WINE_HOME wineserver -w
# One wineserver for the whole session, so that each program doesn't start its own.
HOME=$BREVANDIL_WINE_HOME wineserver -p
# Start Wine's background processes (services, the desktop window's explorer) now, detached from the
# command's output: started later by a test, they would inherit its pipes and hold them open.
HOME=$BREVANDIL_WINE_HOME wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >>"$session/wineboot.log" 2>&1
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
printf 'wine-session.sh: display %s, prefix ready in %d.%01d s\n' "$DISPLAY" $((elapsed_ms / 1000)) $((elapsed_ms % 1000 / 100)) >&2

# Wine's own processes of this session (its server, services and desktop) are no children of the command.
bounded_run_more_pids() {
  local environ
  for environ in /proc/[0-9]*/environ; do
    { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && basename "$(dirname "$environ")"
  done
}

# The Windows parent that every program of the session runs under, so that its exit code is read as
# Windows keeps it (scripts/lib/exit_reporter.c says why).
x86_64-w64-mingw32-gcc -municode -O2 -o "$session/exit_reporter.exe" "$here/lib/exit_reporter.c" ||
  { echo "wine-session.sh: cannot build the exit reporter" >&2; exit 1; }
export BREVANDIL_WINE_EXIT_REPORTER=$session/exit_reporter.exe BREVANDIL_WINE_SESSION_DIR=$session

export BREVANDIL_WINE_SESSION=1
status=0
run_bounded wine-session.sh "$limit" "$@" || status=$?
exit "$status"

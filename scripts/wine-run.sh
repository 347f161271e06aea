#!/usr/bin/env bash
# Runs one Windows program under Wine, inside the session that scripts/wine-session.sh opened: its own
# throw-away prefix and virtual X display, never the user's. CMake uses this as the emulator of the
# Windows build, so ctest and test discovery run every test executable through it.
# Usage: scripts/wine-run.sh PROGRAM.exe [ARGS...]
set -euo pipefail

if [ -z "${BREVANDIL_WINE_SESSION:-}" ] || [ ! -d "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ] ||
   [ ! -f "${BREVANDIL_WINE_EXIT_REPORTER:-}" ]; then
  echo "wine-run.sh: no Wine session is open; run the command under scripts/wine-session.sh," \
       "e.g. scripts/wine-session.sh ctest --preset windows" >&2
  exit 2
fi
[ $# -gt 0 ] || { echo "usage: wine-run.sh PROGRAM.exe [ARGS...]" >&2; exit 2; }

# A Unix path in Windows form on the drive that Wine maps to the root (Z:), or a relative one.
windows_path() {
  case "$1" in
    /*) printf 'Z:%s' "${1//\//\\}" ;;
    *) printf '%s' "${1//\//\\}" ;;
  esac
}

# The exit code comes from the session's Windows parent, which reads it as Windows keeps it; the Unix
# status of the program's own process can read "killed" when the Wine server's SIGKILL at its end
# overtook it (scripts/lib/exit_reporter.c). Wine keeps its per-user folders under HOME; the session
# gives it one of its own.
program=$1
shift
code_file=$(mktemp "$BREVANDIL_WINE_SESSION_DIR/exit-code.XXXXXX")
child=
stop() {
  # The reporter ends at once, and with it, through its job, the program.
  [ -n "$child" ] && kill -KILL "$child" 2>/dev/null
  rm -f "$code_file"
  exit 143
}
trap stop TERM INT HUP
HOME=$BREVANDIL_WINE_HOME wine "$BREVANDIL_WINE_EXIT_REPORTER" "$(windows_path "$code_file")" \
  "$(windows_path "$program")" "$@" &
child=$!
status=0
wait "$child" || status=$?
if [ -s "$code_file" ]; then
  code=$(tr -d '\r\n' <"$code_file")
  if [ "$code" -le 255 ]; then
    status=$code
  else
    printf 'wine-run.sh: %s ended with 0x%08X\n' "$program" "$code" >&2
    status=1
  fi
fi
rm -f "$code_file"
exit "$status"

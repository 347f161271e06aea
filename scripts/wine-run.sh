#!/usr/bin/env bash
# Runs one Windows program under Wine, inside the session that scripts/wine-session.sh opened: its own
# throw-away prefix and virtual X display, never the user's. CMake uses this as the emulator of the
# Windows build, so ctest and test discovery run every test executable through it.
# Usage: scripts/wine-run.sh PROGRAM.exe [ARGS...]
set -euo pipefail

if [ -z "${BREVANDIL_WINE_SESSION:-}" ] || [ ! -d "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ]; then
  echo "wine-run.sh: no Wine session is open; run the command under scripts/wine-session.sh," \
       "e.g. scripts/wine-session.sh ctest --preset windows" >&2
  exit 2
fi
[ $# -gt 0 ] || { echo "usage: wine-run.sh PROGRAM.exe [ARGS...]" >&2; exit 2; }

# Wine keeps its per-user folders under HOME; the session gives it one of its own.
HOME=$BREVANDIL_WINE_HOME exec wine "$@"

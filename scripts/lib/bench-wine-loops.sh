#!/usr/bin/env bash
# The loops of make bench in a Wine session (scripts/wine-session.sh): the main loop and the paced loop at
# the program's size, built for Linux and for Windows, all on the session's one X server, the Windows
# figures counting the wineserver with the X server. A run that fails fails the script, a Windows one too:
# its figures would be missing.
# Usage: scripts/wine-session.sh scripts/lib/bench-wine-loops.sh LINUX_BENCH WINDOWS_BENCH SECONDS
set -euo pipefail
cd "$(dirname "$0")/../.."
[ $# -eq 3 ] || { echo "usage: bench-wine-loops.sh LINUX_BENCH WINDOWS_BENCH SECONDS" >&2; exit 2; }
bench=$1 bench_exe=$2 seconds=$3

"$bench" --loop "$seconds" --label linux_beside_wine
scripts/wine-run.sh "$bench_exe" --loop "$seconds" --label wine | tr -d '\r'
BREVANDIL_BENCH_SERVER_PIDS=$BREVANDIL_X_SERVER_PID "$bench" --paced "$seconds" --label linux_beside_wine
# The session's wineserver works for the program as the X server does.
servers=$BREVANDIL_X_SERVER_PID
for process in /proc/[0-9]*; do
  case "$(cat "$process/comm" 2>/dev/null)" in wineserver*) ;; *) continue ;; esac
  if grep -qxzF "WINEPREFIX=$WINEPREFIX" "$process/environ" 2>/dev/null; then
    servers="$servers ${process#/proc/}"
  fi
done
BREVANDIL_BENCH_SERVER_PIDS=$servers scripts/wine-run.sh "$bench_exe" --paced "$seconds" --label wine | tr -d '\r'

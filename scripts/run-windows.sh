#!/usr/bin/env bash
# Runs the Windows zip's brevandil.exe under Wine on your own display, as a user of the zip would on Linux.
# Usage: scripts/run-windows.sh [ZIP]        (make run-windows: the zip that make package writes)
#   ZIP defaults to build/packages/brevandil-VERSION-windows-x64.zip. It is unpacked into a temporary
#   folder, removed afterwards. Wine's prefix is WINEPREFIX when set, otherwise one of the project's own,
#   made on the first run in ${XDG_CACHE_HOME:-~/.cache}/brevandil/wine (Wine's own d3d9 and d3dx9_43 serve
#   the program; nothing is installed). The exit code is the program's: 0 once its window is closed.
# The tests run Windows programs through scripts/wine-session.sh and scripts/wine-run.sh instead, which
# keep to a throw-away prefix and a virtual display of their own.
set -euo pipefail
# A ZIP given by a relative path is where the caller stands, not in the repository.
caller=$PWD
cd "$(dirname "$0")/.."

fail() { echo "run-windows.sh: $*" >&2; exit 1; }
[ $# -le 1 ] || { echo "usage: scripts/run-windows.sh [ZIP]" >&2; exit 2; }
command -v wine >/dev/null || fail "wine is missing; run scripts/install-deps.sh windows"
[ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set: Wine needs an X display to open the window on (or run under xvfb-run)"

if [ $# -eq 1 ]; then
  case $1 in
    /*) zip=$1 ;;
    *) zip=$caller/$1 ;;
  esac
else
  version=$(sed -n 's/^project(Brevandil VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)
  zip=build/packages/brevandil-${version}-windows-x64.zip
  [ -f "$zip" ] || fail "no $zip: run make package first, or give the zip's path"
fi
[ -f "$zip" ] || fail "no zip at '${1:-$zip}'"

work=$(mktemp -d "${TMPDIR:-/tmp}/brevandil-windows.XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 -m zipfile -e "$zip" "$work" || fail "'$zip' is not a zip that can be unpacked"
program=$(find "$work" -maxdepth 2 -name brevandil.exe | head -n 1)
[ -n "$program" ] || fail "'$zip' holds no brevandil.exe"

export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/brevandil/wine}
export WINEDEBUG=${WINEDEBUG:--all}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "run-windows.sh: making the Wine prefix $WINEPREFIX (once)"
  mkdir -p "$WINEPREFIX"
  WINEDLLOVERRIDES=mscoree,mshtml= wineboot --init >/dev/null 2>&1 || fail "wineboot could not make $WINEPREFIX"
  wineserver -w
fi
# Without address-space randomisation, Wine's fixed mappings always find their place (see
# scripts/wine-session.sh); where setarch cannot turn it off, the program runs as it is.
cd "$(dirname "$program")"
if setarch "$(uname -m)" --addr-no-randomize true 2>/dev/null; then
  exec_prefix=(setarch "$(uname -m)" --addr-no-randomize)
else
  exec_prefix=()
fi
status=0
"${exec_prefix[@]}" wine brevandil.exe || status=$?
exit "$status"

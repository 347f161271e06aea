#!/usr/bin/env bash
# Builds the program and runs it on the user's display.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "brevandil: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "To see the picture anyway: build/linux/bin/brevandil-capture --frame 0 --out frame.png" \
       "(or run the program under xvfb-run)." >&2
  exit 1
fi
exec build/linux/bin/brevandil

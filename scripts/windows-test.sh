#!/usr/bin/env bash
# The Windows tier: cross-builds everything with the windows preset (MinGW-w64, build/windows) and runs
# its tests with ctest under Wine, in a throw-away session on a virtual X server (scripts/wine-session.sh).
# Extra arguments go to ctest, e.g. scripts/windows-test.sh -R WindowsProgram
# BREVANDIL_WINDOWS_BUILD_DIR=/tmp/somewhere builds there instead.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$(date +%s)
scripts/install-deps.sh windows
build=${BREVANDIL_WINDOWS_BUILD_DIR:-build/windows}
# The parity test compares the platform's frames with our own device's: brevandil-capture of the Linux
# build (build/linux, or BREVANDIL_LINUX_BUILD_DIR), configured here if need be.
linux_build=${BREVANDIL_LINUX_BUILD_DIR:-build/linux}
if [ ! -f "$linux_build/CMakeCache.txt" ]; then
  scripts/install-deps.sh test
  cmake --preset linux -B "$linux_build"
fi
cmake --build "$linux_build" --parallel "$(nproc)" --target brevandil-capture
cmake --preset windows -B "$build" -DBREVANDIL_LINUX_CAPTURE="$(cd "$linux_build" && pwd)/bin/brevandil-capture"
cmake --build "$build" --parallel "$(nproc)"
built=$(date +%s)
status=0
# The windows test preset's settings, spelled out: a test preset can't be pointed at another build folder.
scripts/wine-session.sh ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel 4 --timeout 600 "$@" ||
  status=$?
finished=$(date +%s)
echo "windows tier: build $((built - started)) s, tests $((finished - built)) s (Wine prefix included)"
exit "$status"

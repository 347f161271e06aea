#!/usr/bin/env bash
# The browser tier: builds the page (preset web, build/web) and the desktop build's brevandil-capture and
# brevandil-numbers, whose frames and figures the page must match, then runs tests/web/serve_test.mjs
# (the page's server) and tests/web/page_test.mjs in Debian's headless Chromium.
# BREVANDIL_LINUX_BUILD_DIR chooses the desktop build folder (build/linux).
set -euo pipefail
cd "$(dirname "$0")/.."

started=$(date +%s)
scripts/install-deps.sh web
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8
linux_build=${BREVANDIL_LINUX_BUILD_DIR:-build/linux}
if [ ! -f "$linux_build/CMakeCache.txt" ]; then
  scripts/install-deps.sh test
  cmake --preset linux -B "$linux_build"
fi
cmake --build "$linux_build" --parallel "$jobs" --target brevandil-capture brevandil-numbers
cmake --preset web
cmake --build --preset web --parallel "$jobs"
scripts/web-npm.sh
built=$(date +%s)
status=0
node tests/web/serve_test.mjs || status=$?
node tests/web/page_test.mjs build/web/bin "$linux_build/bin/brevandil-capture" "$linux_build/bin/brevandil-numbers" ||
  status=$?
finished=$(date +%s)
echo "web tier: build $((built - started)) s, tests $((finished - built)) s"
exit "$status"

#!/usr/bin/env bash
# The sanitizer tier: builds everything with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer (preset linux-asan, build/linux-asan) and runs every unit and render test in it; the
# end-to-end tests (label e2e) and the bench's timed runs (label bench) are left to the other tiers. Any
# finding fails the test it occurs in.
# Extra arguments go to ctest, e.g. scripts/asan-test.sh -R RenderTest
# BREVANDIL_ASAN_BUILD_DIR=/tmp/somewhere builds there instead.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$(date +%s)
build=$(realpath -m "${BREVANDIL_ASAN_BUILD_DIR:-build/linux-asan}")
cmake --preset linux-asan -B "$build" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
built=$(date +%s)

source scripts/sanitizer-environment.sh
sanitizer_environment "$build/lib/libkeep_modules_loaded.so"

status=0
ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel "$(nproc)" --timeout 600 -LE "e2e|bench" "$@" ||
  status=$?
finished=$(date +%s)
echo "sanitizer tier: build $((built - started)) s, tests $((finished - built)) s"
exit "$status"

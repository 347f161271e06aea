#!/usr/bin/env bash
# The sanitizer tier: builds everything with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer (preset linux-asan, build/linux-asan) and runs every unit and render test in it; the
# end-to-end tests (label e2e) are left to the other tiers. Any finding fails the test it occurs in.
# Extra arguments go to ctest, e.g. scripts/asan-test.sh -R RenderTest
# BREVANDIL_ASAN_BUILD_DIR=/tmp/somewhere builds there instead.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$(date +%s)
build=$(realpath -m "${BREVANDIL_ASAN_BUILD_DIR:-build/linux-asan}")
cmake --preset linux-asan -B "$build" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
built=$(date +%s)

# The display's drivers stay loaded to the end, so that what they lose is named after them and matched
# by the suppressions (tests/sanitizers/lsan.supp, third-party libraries only).
export LD_PRELOAD="$build/lib/libkeep_modules_loaded.so"
export ASAN_OPTIONS="verify_asan_link_order=0:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

status=0
ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel "$(nproc)" --timeout 600 -LE e2e "$@" ||
  status=$?
finished=$(date +%s)
echo "sanitizer tier: build $((built - started)) s, tests $((finished - built)) s"
exit "$status"

#!/usr/bin/env bash
# The memcheck tier: runs the program (its test build, with the fault plans; preset linux, build/linux) under Valgrind's memcheck on a private
# virtual X display with a window manager for a few thousand frames, closes it as a user would, and fails
# on any invalid access, use of undefined values or bad free, on anything definitely or indirectly lost,
# and on an exit code other than 0. Suppressions: tests/sanitizers/valgrind.supp (third-party only).
# BREVANDIL_BUILD_DIR=/tmp/somewhere uses that build of the linux preset instead;
# BREVANDIL_MEMCHECK_FRAMES=N draws N frames (3000 unless set).
set -euo pipefail
cd "$(dirname "$0")/.."

started=$(date +%s)
build=$(realpath -m "${BREVANDIL_BUILD_DIR:-build/linux}")
cmake --preset linux -B "$build" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target brevandil_with_faults keep_modules_loaded
built=$(date +%s)

command -v valgrind >/dev/null || { echo "memcheck.sh: valgrind is missing (scripts/install-deps.sh test installs it)" >&2; exit 2; }
log="$build/memcheck.log"
status=0
scripts/e2e-display.sh --timeout 1200 -- python3 tests/sanitizers/memcheck_run.py \
  --program "$build/bin/brevandil_with_faults" --frames "${BREVANDIL_MEMCHECK_FRAMES:-3000}" --timeout 900 \
  --suppressions "$PWD/tests/sanitizers/valgrind.supp" --preload "$build/lib/libkeep_modules_loaded.so" \
  --log "$log" || status=$?
finished=$(date +%s)
[ "$status" -eq 0 ] || echo "memcheck.sh: memcheck's report: $log" >&2
echo "memcheck tier: build $((built - started)) s, run $((finished - built)) s"
exit "$status"

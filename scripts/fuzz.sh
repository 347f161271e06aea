#!/usr/bin/env bash
# The fuzzing tier: builds the device fuzzer (preset linux-fuzz, clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, build/linux-fuzz) and runs it, bounded, from the kept corpus
# (tests/fuzz/corpus) on a scratch copy of it. Any crash, sanitizer finding or broken rule of the harness
# fails the tier; the input that did it is left in <build>/fuzz-artifacts/. Then the picture check runs
# random histories of drawing and window events for up to 30 s (picture_history_run).
#
# Usage: scripts/fuzz.sh [--runs N] [--seconds S] [--jobs J] [--grow]
#   --runs N      stop after N inputs (200000 unless given)
#   --seconds S   stop after S seconds (60 unless given), whichever comes first
#   --jobs J      run J fuzzing processes side by side (1 unless given); --runs and --seconds bind each
#   --grow        afterwards, merge the inputs that reached new code into tests/fuzz/corpus, kept minimal
# BREVANDIL_FUZZ_BUILD_DIR=/tmp/somewhere builds there instead.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=200000
seconds=60
jobs=1
grow=
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=${2:?--runs needs a number}; shift 2 ;;
    --seconds) seconds=${2:?--seconds needs a number}; shift 2 ;;
    --jobs) jobs=${2:?--jobs needs a number}; shift 2 ;;
    --grow) grow=1; shift ;;
    *) echo "fuzz.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

started=$(date +%s)
build=$(realpath -m "${BREVANDIL_FUZZ_BUILD_DIR:-build/linux-fuzz}")
cmake --preset linux-fuzz -B "$build" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target d3d9_fuzzer picture_history_run
built=$(date +%s)

fuzzer="$build/bin/d3d9_fuzzer"
work=$(mktemp -d "${TMPDIR:-/tmp}/brevandil-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$build/fuzz-artifacts"
cp tests/fuzz/corpus/* "$work/corpus/"

source scripts/sanitizer-environment.sh
sanitizer_environment

# The layer's "brevandil: ..." lines for devices it cannot make would flood the log: libFuzzer closes the
# program's stderr (-close_fd_mask=2) and keeps the sanitizers' and the harness's reports.
options=(-runs="$runs" -max_total_time="$seconds" -max_len=2048 -timeout=20 -rss_limit_mb=2560
         -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/")
status=0
if [ "$jobs" -gt 1 ]; then
  # The jobs' logs, which libFuzzer echoes as each job ends, without the line of each new input.
  (cd "$work" && "$fuzzer" "${options[@]}" -jobs="$jobs" -workers="$jobs" "$work/corpus") 2>&1 |
    grep -v -e '^#[0-9]' -e '^"' -e 'ecommended dictionary' || status=${PIPESTATUS[0]}
  for log in "$work"/fuzz-*.log; do
    if grep -q "ERROR\|device harness, line" "$log"; then cat "$log"; status=1; fi
  done
else
  "$fuzzer" "${options[@]}" "$work/corpus" 2>&1 | grep -v -e '^#[0-9]' -e '^"' -e 'ecommended dictionary' ||
    status=${PIPESTATUS[0]}
fi
# The picture check under the sanitizers: random histories of drawing and window events on the device and
# the window host, each picture against a naive pair's (tests/user32/picture_history.cpp), for a while.
if ! SDL_VIDEODRIVER=offscreen "$build/bin/picture_history_run" --seconds "$(( seconds < 30 ? seconds : 30 ))"; then
  echo "fuzz.sh: a window showed other than its frame; the line above names the history" >&2
  status=1
fi
finished=$(date +%s)

if [ "$status" -eq 0 ] && [ -n "$grow" ]; then
  "$fuzzer" -merge=1 -max_len=2048 -close_fd_mask=2 tests/fuzz/corpus "$work/corpus" 2>&1 | tail -n 2
fi
echo "fuzzing tier: build $((built - started)) s, fuzzing $((finished - built)) s"
[ "$status" -eq 0 ] || echo "fuzz.sh: the fuzzer found a fault; its input is in $build/fuzz-artifacts/" >&2
exit "$status"

#!/usr/bin/env bash
# Builds brevandil-bench for Linux and for Windows, runs every measurement and prints each figure as one
# `name=value` line, then the goals, each with its ratio and whether it holds.
#
#   1. A frame on the software device without presenting it, its parts, a clear that writes every pixel
#      and the machine's memset of a back buffer of the same size, at three sizes, each the best of many
#      warm runs; then the long run of RenderFrame (headless, offscreen).
#   2. The main loop, presenting without waiting, on a virtual X server with a window manager.
#   3. The program's own loop at the display's pace on a 3840x2160 virtual screen with a window manager,
#      maximised and at the program's size: processor time of the program and of the X server per
#      presented frame, read from /proc.
#   4. The loops of 2 and 3 (at the program's size) built for Windows on the platform's Direct3D 9 under
#      Wine, and the Linux ones again, all on the one X server of a Wine session, the Wine figures
#      counting the wineserver with the X server: the ratios of these are the fair ones
#      (scripts/lib/bench-wine-loops.sh).
#   5. The page in headless Chromium: the device's frame in WebAssembly against the native one, timed alike,
#      and the program's page at the browser's pace, its frames and their pacing (scripts/web-bench.sh).
#   6. Wayland, on one virtual X server: the program's paced loop on X11, then under weston (pixman) nested
#      in it the program's paced loop alone and beside weston-simple-shm, SDL's software renderer drawing
#      the same lines, and weston-simple-shm alone; processor time per frame counts weston and the X server
#      (scripts/lib/bench-wayland.sh).
#   7. On X11 from outside (brevandil-pace-watch), on a virtual X server without a window manager: the
#      program beside its two SDL peers (a window that changes one pixel a frame, and SDL's software
#      renderer drawing the same lines), each for BREVANDIL_BENCH_PACE_SECONDS (20) after 2 s: processor
#      time a frame, program and X server; the time from exec to the first frame; and for the program the
#      retraces without a new frame and with two, against the server's own clock at 60 Hz and at 50 Hz.
#
# A measurement that fails, or a goal whose figures are missing, fails the bench (exit 1), after every
# other measurement has run and the goals are printed; a goal measured and missed does not.
# BREVANDIL_BUILD_DIR and BREVANDIL_WINDOWS_BUILD_DIR choose the build folders (build/linux, build/windows);
# BREVANDIL_BENCH_FRAMES the length of the long run (1000000); BREVANDIL_BENCH_SECONDS each loop's (5).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BREVANDIL_BUILD_DIR:-build/linux}
windows_build=${BREVANDIL_WINDOWS_BUILD_DIR:-build/windows}
frames=${BREVANDIL_BENCH_FRAMES:-1000000}
seconds=${BREVANDIL_BENCH_SECONDS:-5}
pace_seconds=${BREVANDIL_BENCH_PACE_SECONDS:-20}

cmake --preset linux -B "$build" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target brevandil-bench brevandil brevandil-pace-watch brevandil-sdl-peer \
  sdl_renderer_peer >/dev/null
cmake --preset windows -B "$windows_build" >/dev/null
cmake --build "$windows_build" --parallel "$(nproc)" --target brevandil-bench >/dev/null
bench=$(realpath "$build/bin/brevandil-bench")
bench_exe=$(realpath "$windows_build/bin/brevandil-bench.exe")
renderer_peer=$(realpath "$build/bin/sdl_renderer_peer")
watcher=$(realpath "$build/bin/brevandil-pace-watch")
sdl_peer=$(realpath "$build/bin/brevandil-sdl-peer")
program=$(realpath "$build/bin/brevandil")

figures=$(mktemp "${TMPDIR:-/tmp}/brevandil-bench.XXXXXX")
trap 'rm -f "$figures"' EXIT
# Figures go to the screen as they come and into the file for the goals. A run that fails is named at the
# end and fails the bench, after the others have run and the goals are judged (its goals as missed).
failed=()
run() { "$@" | tee -a "$figures" || failed+=("$*"); }

# The loops draw on the X server they are given, never on SDL's offscreen driver.
unset SDL_VIDEODRIVER
SDL_VIDEODRIVER=offscreen run "$bench" --parts --long-run "$frames"
run scripts/e2e-display.sh --timeout $((seconds + 60)) -- "$bench" --loop "$seconds"
for size in --maximised ""; do
  run scripts/e2e-display.sh --screen 3840x2160 --timeout $((seconds + 60)) -- bash -c '
    BREVANDIL_BENCH_SERVER_PIDS=$BREVANDIL_X_SERVER_PID exec "$@"' paced "$bench" --paced "$seconds" $size
done
run scripts/wine-session.sh scripts/lib/bench-wine-loops.sh "$bench" "$bench_exe" "$seconds"
run scripts/web-bench.sh
run scripts/e2e-display.sh --timeout $((6 * seconds + 120)) -- scripts/lib/bench-wayland.sh "$bench" "$renderer_peer" "$seconds"
# watch_x11 LABEL SERVER-OPTIONS COMMAND...: one program watched on a fresh bare X server.
watch_x11() {
  local label=$1 options=$2
  shift 2
  run scripts/e2e-display.sh --no-window-manager --server-options "$options" --timeout $((pace_seconds + 60)) -- \
    "$watcher" --label "$label" --after 2 --seconds "$pace_seconds" -- "$@"
}
watch_x11 program_60hz "" "$program"
watch_x11 floor_60hz "" "$sdl_peer" floor
watch_x11 lines_60hz "" "$sdl_peer" lines
watch_x11 program_50hz "-fakescreenfps 50" "$program"

status=0
awk -F= -f scripts/bench-goals.awk "$figures" || status=1
for run in "${failed[@]}"; do
  echo "bench.sh: failed: $run" >&2
  status=1
done
exit "$status"

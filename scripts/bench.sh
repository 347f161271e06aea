#!/usr/bin/env bash
# Builds brevandil-bench for Linux and for Windows, runs every measurement and prints each figure as one
# `name=value` line, then the goals, each with its ratio and whether it holds.
#
#   1. A frame on the software device without presenting it, its parts, and the machine's fill and copy
#      of the same back buffer, at three sizes; then the long run of RenderFrame (headless, offscreen).
#   2. The main loop, presenting without waiting, on a virtual X server with a window manager.
#   3. The same loop built for Windows on the platform's Direct3D 9 under Wine, and the Linux loop again,
#      both on the one X server of a Wine session: the ratio of these two is the fair one.
#   4. The page in headless Chromium: its frame against the native one, and its pacing (scripts/web-bench.sh).
#
# BREVANDIL_BUILD_DIR and BREVANDIL_WINDOWS_BUILD_DIR choose the build folders (build/linux, build/windows);
# BREVANDIL_BENCH_FRAMES the length of the long run (1000000); BREVANDIL_BENCH_SECONDS each loop's (5).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BREVANDIL_BUILD_DIR:-build/linux}
windows_build=${BREVANDIL_WINDOWS_BUILD_DIR:-build/windows}
frames=${BREVANDIL_BENCH_FRAMES:-1000000}
seconds=${BREVANDIL_BENCH_SECONDS:-5}

cmake --preset linux -B "$build" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target brevandil-bench >/dev/null
cmake --preset windows -B "$windows_build" >/dev/null
cmake --build "$windows_build" --parallel "$(nproc)" --target brevandil-bench >/dev/null
bench=$(realpath "$build/bin/brevandil-bench")
bench_exe=$(realpath "$windows_build/bin/brevandil-bench.exe")

figures=$(mktemp "${TMPDIR:-/tmp}/brevandil-bench.XXXXXX")
trap 'rm -f "$figures"' EXIT
# Figures go to the screen as they come and into the file for the goals.
run() { "$@" | tee -a "$figures"; }

# The loops draw on the X server they are given, never on SDL's offscreen driver.
unset SDL_VIDEODRIVER
SDL_VIDEODRIVER=offscreen run "$bench" --parts --long-run "$frames"
run scripts/e2e-display.sh --timeout $((seconds + 60)) -- "$bench" --loop "$seconds"
run scripts/wine-session.sh bash -c '
  set -e
  "$1" --loop "$3" --label linux_beside_wine
  scripts/wine-run.sh "$2" --loop "$3" --label wine | tr -d "\r"
' wine-loops "$bench" "$bench_exe" "$seconds"
run scripts/web-bench.sh

awk -F= '
  { figure[$1] = $2 }
  function verdict(name, value, limit, above) {
    held = above ? value + 0 >= limit : value + 0 <= limit
    printf "%s=%s (%s %s %s)\n", name, value, above ? ">=" : "<=", limit, held ? "ok" : "MISSED"
    goals++; met += held
  }
  END {
    for (name in figure) {
      if (name ~ /^frame_us_/) {
        size = substr(name, 10)
        limit = figure["fill_us_" size] + figure["copy_us_" size]
        if (limit > 0) ratio[size] = sprintf("%.2f", figure[name] / limit)
      }
      if (name ~ /^loop_fps_linux_beside_wine_/) linux_fps = figure[name]
      if (name ~ /^loop_fps_wine_/) wine_fps = figure[name]
      if (name ~ /^rss_kib_after_/ && substr(name, 15) + 0 > longest) longest = substr(name, 15) + 0
    }
    # Sizes in the order they were measured: smallest first.
    n = split("784x562 1920x1080 3840x2160", sizes, " ")
    for (i = 1; i <= n; i++) if (sizes[i] in ratio) verdict("goal_frame_vs_limit_" sizes[i], ratio[sizes[i]], 1.5, 0)
    if (wine_fps > 0) verdict("goal_loop_linux_vs_wine", sprintf("%.2f", linux_fps / wine_fps), 3, 1)
    if (figure["frame_us_784x562"] > 0 && "web_frame_us_784x562" in figure) {
      verdict("goal_web_frame_vs_native_784x562", sprintf("%.2f", figure["web_frame_us_784x562"] / figure["frame_us_784x562"]), 2, 0)
    }
    if ("live_buffers_max" in figure) verdict("goal_live_buffers_max", figure["live_buffers_max"], 3, 0)
    if (longest > 1000) {
      verdict("goal_rss_growth_kib_1000_to_" longest, figure["rss_kib_after_" longest] - figure["rss_kib_after_1000"], 1024, 0)
    }
    if ("live_after_release_direct3d" in figure) {
      left = figure["live_after_release_direct3d"] + figure["live_after_release_device"] + \
             figure["live_after_release_vertex_buffer"] + figure["live_after_release_surface"]
      verdict("goal_objects_left_after_release", left, 0, 0)
    }
    printf "goals_met=%d/%d\n", met, goals
  }' "$figures"

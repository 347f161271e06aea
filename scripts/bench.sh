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
#      counting the wineserver with the X server: the ratios of these are the fair ones.
#   5. The page in headless Chromium: the device's frame in WebAssembly against the native one, timed alike,
#      and the program's page at the browser's pace, its frames and their pacing (scripts/web-bench.sh).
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
for size in --maximised ""; do
  run scripts/e2e-display.sh --screen 3840x2160 --timeout $((seconds + 60)) -- bash -c '
    BREVANDIL_BENCH_SERVER_PIDS=$BREVANDIL_X_SERVER_PID exec "$@"' paced "$bench" --paced "$seconds" $size
done
run scripts/wine-session.sh bash -c '
  set -e
  "$1" --loop "$3" --label linux_beside_wine
  scripts/wine-run.sh "$2" --loop "$3" --label wine | tr -d "\r"
  BREVANDIL_BENCH_SERVER_PIDS=$BREVANDIL_X_SERVER_PID "$1" --paced "$3" --label linux_beside_wine
  # The session'"'"'s wineserver works for the program as the X server does.
  servers=$BREVANDIL_X_SERVER_PID
  for process in /proc/[0-9]*; do
    case "$(cat "$process/comm" 2>/dev/null)" in wineserver*) ;; *) continue ;; esac
    if tr "\0" "\n" <"$process/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then
      servers="$servers ${process#/proc/}"
    fi
  done
  BREVANDIL_BENCH_SERVER_PIDS=$servers scripts/wine-run.sh "$2" --paced "$3" --label wine | tr -d "\r"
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
      if (name ~ /^loop_fps_linux_beside_wine_/) linux_fps = figure[name]
      if (name ~ /^loop_fps_wine_/) wine_fps = figure[name]
      if (name ~ /^rss_kib_after_/ && substr(name, 15) + 0 > longest) longest = substr(name, 15) + 0
    }
    # The headline: a frame against the fill of its back buffer; the lines of the frame at 784x562; and
    # whether the fill is a limit at all: a clear that must write every pixel cannot beat it by much.
    n = split("784x562 1920x1080 3840x2160", sizes, " ")
    for (i = 1; i <= n; i++) {
      size = sizes[i]
      if (!(("frame_us_" size) in figure) || figure["fill_us_" size] <= 0) continue
      verdict("goal_frame_vs_fill_" size, sprintf("%.2f", figure["frame_us_" size] / figure["fill_us_" size]), 1.5, 0)
      verdict("check_full_clear_vs_fill_" size, sprintf("%.2f", figure["clear_full_us_" size] / figure["fill_us_" size]), 0.8, 1)
    }
    if ("lines_us_784x562" in figure) verdict("goal_lines_us_784x562", figure["lines_us_784x562"], 10, 0)
    if (figure["frame_us_784x562"] > 0 && ("frame_us_3840x2160" in figure)) {
      verdict("stretch_frame_3840x2160_vs_784x562", sprintf("%.2f", figure["frame_us_3840x2160"] / figure["frame_us_784x562"]), 2, 0)
    }
    # A share of one core at the pace of the display, from the processor time per presented frame.
    if ("paced_core_percent_linux_maximised" in figure) verdict("goal_core_percent_maximised_3840x2160", figure["paced_core_percent_linux_maximised"], 10, 0)
    if ("paced_core_percent_linux_default" in figure) verdict("goal_core_percent_default_size", figure["paced_core_percent_linux_default"], 4, 0)
    if (figure["paced_core_percent_linux_beside_wine_default"] > 0 && ("paced_core_percent_wine_default" in figure)) {
      verdict("goal_paced_wine_vs_linux", sprintf("%.1f", figure["paced_core_percent_wine_default"] / figure["paced_core_percent_linux_beside_wine_default"]), 3, 1)
    }
    if (wine_fps > 0) verdict("goal_loop_linux_vs_wine", sprintf("%.2f", linux_fps / wine_fps), 3, 1)
    # The device in the browser against the same device natively, each timed the same way (warm, frames
    # one after another). The page's own frames come between the browser's work on each animation frame,
    # with what that leaves in the caches, and take the device's listing of what changed with them: their
    # ratio to a native frame after the caches were taken is shown beside it, not judged.
    if (figure["frame_us_784x562"] > 0 && "web_loop_frame_us_784x562" in figure) {
      verdict("goal_web_frame_vs_native_784x562", sprintf("%.2f", figure["web_loop_frame_us_784x562"] / figure["frame_us_784x562"]), 2, 0)
    }
    if (figure["frame_cold_us_784x562"] > 0 && "web_frame_us_784x562" in figure) {
      printf "web_page_frame_vs_native_cold_784x562=%.2f\n", figure["web_frame_us_784x562"] / figure["frame_cold_us_784x562"]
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

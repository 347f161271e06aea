# The goals of make bench, judged from its figures (name=value lines, the last of a name counting): each
# goal as name=value (<= or >= its limit, ok or MISSED), a few ratios shown but not judged, and
# goals_met=N/M. A goal whose figures are missing is left out. Usage: awk -F= -f bench-goals.awk FIGURES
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
    # one after another). The frames of the page come between the work of the browser on each animation
    # frame, with what that leaves in the caches, and take the listing of what changed with them: their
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
  }

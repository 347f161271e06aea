# The goals of make bench, judged from its figures (name=value lines, the last of a name counting): each
# goal as name=value (<= or >= its limit, ok or MISSED), a few figures and ratios shown but not judged,
# and goals_met=N/M. Every goal is counted in M whether or not its figures came: a goal whose figures
# are missing (or zero where they divide) is shown as name=missing and counts as missed, so that a run
# that lost a measurement cannot pass with fewer goals; the exit status is then 1. Usage:
# awk -F= -f bench-goals.awk FIGURES
  { figure[$1] = $2 }
  function verdict(name, value, limit, above) {
    held = above ? value + 0 >= limit : value + 0 <= limit
    printf "%s=%s (%s %s %s)\n", name, value, above ? ">=" : "<=", limit, held ? "ok" : "MISSED"
    goals++; met += held
  }
  function missing(name, needs, limit, above) {
    printf "%s=missing (%s %s MISSED: no %s)\n", name, above ? ">=" : "<=", limit, needs
    goals++; lost++
  }
  # A goal on one figure, or on the ratio of two (the second above zero).
  function judge(name, top, bottom, format, limit, above) {
    if (!(top in figure)) return missing(name, top, limit, above)
    if (bottom == "") return verdict(name, figure[top], limit, above)
    if (!(figure[bottom] > 0)) return missing(name, bottom, limit, above)
    verdict(name, sprintf(format, figure[top] / figure[bottom]), limit, above)
  }
  END {
    for (name in figure) {
      if (name ~ /^loop_fps_linux_beside_wine_/) linux_fps = name
      if (name ~ /^loop_fps_wine_/) wine_fps = name
      if (name ~ /^rss_kib_after_/ && substr(name, 15) + 0 > longest) longest = substr(name, 15) + 0
    }
    # A share of one core at the pace of the display, from the processor time per presented frame.
    judge("goal_core_percent_default_size", "paced_core_percent_linux_default", "", "", 4, 0)
    judge("goal_core_percent_maximised_3840x2160", "paced_core_percent_linux_maximised", "", "", 10, 0)
    # Under weston (pixman) nested in a virtual X server: a frame's processor time, program, weston and the X
    # server, against the program's on that X server and against SDL's software renderer under weston; and
    # one frame a repaint, as weston's own shared-memory client shows.
    split("x11 wayland", labels, " ")
    for (i = 1; i <= 2; i++) {
      program = "paced_program_ms_per_frame_" labels[i] "_default"
      server = "paced_server_ms_per_frame_" labels[i] "_default"
      if (program in figure && server in figure) figure["paced_frame_ms_" labels[i]] = figure[program] + figure[server]
    }
    judge("goal_wayland_frame_vs_x11", "paced_frame_ms_wayland", "paced_frame_ms_x11", "%.2f", 2, 0)
    judge("goal_wayland_frame_vs_sdl_renderer", "paced_frame_ms_wayland", "peer_sdl_renderer_ms_per_frame_wayland",
          "%.2f", 0.5, 0)
    beside = "paced_fps_wayland_beside_simple_shm_default"
    if (figure["weston_simple_shm_fps"] > 0 && beside in figure) {
      figure["wayland_fps_off_simple_shm_percent"] = sprintf("%.2f", \
        100 * sqrt((figure[beside] / figure["weston_simple_shm_fps"] - 1) ^ 2))
    }
    judge("goal_wayland_fps_vs_simple_shm_percent", "wayland_fps_off_simple_shm_percent", "", "", 2, 0)
    # A frame against the fill of its back buffer; and whether the fill is a limit at all: a clear that
    # must write every pixel cannot beat it by much (a check, shown but not a goal).
    n = split("784x562 1920x1080 3840x2160", sizes, " ")
    for (i = 1; i <= n; i++) {
      size = sizes[i]
      judge("goal_frame_vs_fill_" size, "frame_us_" size, "fill_us_" size, "%.2f", 1.5, 0)
      if (figure["fill_us_" size] > 0 && ("clear_full_us_" size) in figure) {
        ratio = figure["clear_full_us_" size] / figure["fill_us_" size]
        printf "check_full_clear_vs_fill_%s=%.2f (>= 0.8 %s)\n", size, ratio, (ratio >= 0.8 ? "ok" : "MISSED")
      }
    }
    # The device in the browser against the same device natively, each timed the same way (warm, frames
    # one after another). The frames of the page come between the work of the browser on each animation
    # frame, with what that leaves in the caches, and take the listing of what changed with them: their
    # ratio to a native frame after the caches were taken is shown beside it, not judged.
    judge("goal_web_frame_vs_native_784x562", "web_loop_frame_us_784x562", "frame_us_784x562", "%.2f", 2, 0)
    if (figure["frame_cold_us_784x562"] > 0 && "web_frame_us_784x562" in figure) {
      printf "web_page_frame_vs_native_cold_784x562=%.2f\n", figure["web_frame_us_784x562"] / figure["frame_cold_us_784x562"]
    }
    # Our loops against the platform's Direct3D 9 under Wine, on the one X server of a Wine session.
    if (wine_fps == "") wine_fps = "loop_fps_wine_WxH"
    if (linux_fps == "") linux_fps = "loop_fps_linux_beside_wine_WxH"
    judge("goal_loop_linux_vs_wine", linux_fps, wine_fps, "%.2f", 3, 1)
    judge("goal_paced_wine_vs_linux", "paced_core_percent_wine_default", "paced_core_percent_linux_beside_wine_default",
          "%.1f", 3, 1)
    # X11 from outside: the program against an SDL window that changes one pixel a frame, each at the
    # display's pace (program and X server); its frames against the server's own retraces; its first frame.
    judge("goal_x11_cpu_vs_sdl_floor", "pace_cpu_ms_per_frame_program_60hz", "pace_cpu_ms_per_frame_floor_60hz", "%.2f", 1, 0)
    split("60hz 50hz", rates, " ")
    for (i = 1; i <= 2; i++) {
      judge("goal_x11_retraces_without_a_new_frame_" rates[i], "pace_without_frame_program_" rates[i], "", "", 0, 0)
      judge("goal_x11_retraces_with_two_frames_" rates[i], "pace_with_two_frames_program_" rates[i], "", "", 0, 0)
    }
    judge("goal_x11_first_frame_vs_sdl_peer", "first_frame_ms_program_60hz", "first_frame_ms_floor_60hz", "%.2f", 1, 0)
    if (figure["pace_cpu_ms_per_frame_lines_60hz"] > 0 && "pace_cpu_ms_per_frame_program_60hz" in figure) {
      printf "x11_cpu_vs_sdl_software_lines=%.2f\n", figure["pace_cpu_ms_per_frame_program_60hz"] / figure["pace_cpu_ms_per_frame_lines_60hz"]
    }
    # Live buffers and resident memory over the long run, and nothing left alive after release.
    judge("goal_live_buffers_max", "live_buffers_max", "", "", 3, 0)
    if (!("rss_kib_after_1000" in figure)) {
      missing("goal_rss_growth_kib_1000_to_last", "rss_kib_after_1000", 1024, 0)
    } else if (longest <= 1000) {
      missing("goal_rss_growth_kib_1000_to_last", "rss_kib_after_N for N > 1000", 1024, 0)
    } else {
      verdict("goal_rss_growth_kib_1000_to_" longest, figure["rss_kib_after_" longest] - figure["rss_kib_after_1000"], 1024, 0)
    }
    split("direct3d device vertex_buffer surface", kinds, " ")
    left = 0; absent = ""
    for (i = 1; i <= 4; i++) {
      if (("live_after_release_" kinds[i]) in figure) left += figure["live_after_release_" kinds[i]]
      else if (absent == "") absent = "live_after_release_" kinds[i]
    }
    if (absent != "") missing("goal_objects_left_after_release", absent, 0, 0)
    else verdict("goal_objects_left_after_release", left, 0, 0)
    # Shown as figures, not judged: the lines of a frame, and the largest frame against the smallest.
    if ("lines_us_784x562" in figure) printf "lines_us_784x562=%s\n", figure["lines_us_784x562"]
    if (figure["frame_us_784x562"] > 0 && ("frame_us_3840x2160" in figure)) {
      printf "frame_3840x2160_vs_784x562=%.2f\n", figure["frame_us_3840x2160"] / figure["frame_us_784x562"]
    }
    printf "goals_met=%d/%d\n", met, goals
    exit (lost > 0 ? 1 : 0)
  }

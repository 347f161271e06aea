#!/usr/bin/env python3
"""The goals of make bench, judged by scripts/bench-goals.awk from sets of figures: a goal held and a goal
missed at each kind of limit, the figures and ratios that are shown but not judged, and goals whose figures
are missing or zero counted as missed, with the count of goals fixed and the exit status 1."""
import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from case_table import run_cases  # noqa: E402

# A full set, as a bench run prints it (only the figures the goals read).
FULL = {
    "frame_us_784x562": "40", "fill_us_784x562": "30", "clear_full_us_784x562": "29",
    "frame_us_1920x1080": "90", "fill_us_1920x1080": "50", "clear_full_us_1920x1080": "30",
    "frame_us_3840x2160": "200", "fill_us_3840x2160": "150", "clear_full_us_3840x2160": "160",
    "lines_us_784x562": "24.5", "frame_cold_us_784x562": "120",
    "paced_core_percent_linux_maximised": "12.5", "paced_core_percent_linux_default": "3.2",
    "paced_core_percent_linux_beside_wine_default": "3.5", "paced_core_percent_wine_default": "56",
    "loop_fps_linux_beside_wine_800x600": "3500", "loop_fps_wine_792x573": "500",
    "web_loop_frame_us_784x562": "54", "web_frame_us_784x562": "240",
    "live_buffers_max": "3", "rss_kib_after_1000": "9000", "rss_kib_after_1000000": "9100",
    "live_after_release_direct3d": "0", "live_after_release_device": "0",
    "live_after_release_vertex_buffer": "0", "live_after_release_surface": "1",
    "paced_program_ms_per_frame_x11_default": "0.116", "paced_server_ms_per_frame_x11_default": "0.033",
    "paced_program_ms_per_frame_wayland_default": "0.121", "paced_server_ms_per_frame_wayland_default": "0.669",
    "paced_fps_wayland_beside_simple_shm_default": "50.8", "weston_simple_shm_fps": "50.78",
    "peer_sdl_renderer_ms_per_frame_wayland": "4.899",
    "pace_cpu_ms_per_frame_program_60hz": "0.24", "pace_cpu_ms_per_frame_floor_60hz": "0.16",
    "pace_cpu_ms_per_frame_lines_60hz": "0.30",
    "pace_without_frame_program_60hz": "0", "pace_with_two_frames_program_60hz": "0",
    "pace_without_frame_program_50hz": "0", "pace_with_two_frames_program_50hz": "2",
    "first_frame_ms_program_60hz": "18", "first_frame_ms_floor_60hz": "20",
}


def without(*prefixes, **changed):
    figures = {key: value for key, value in FULL.items() if not key.startswith(prefixes)}
    figures.update(changed)
    return figures


# Each case: its figures, lines expected, prefixes of lines not expected, and the exit status.
CASES = [
    ("a full run", FULL, [
        "goal_core_percent_default_size=3.2 (<= 4 ok)",
        "goal_core_percent_maximised_3840x2160=12.5 (<= 10 MISSED)",
        "goal_frame_vs_fill_784x562=1.33 (<= 1.5 ok)",
        "check_full_clear_vs_fill_784x562=0.97 (>= 0.8 ok)",
        "goal_frame_vs_fill_1920x1080=1.80 (<= 1.5 MISSED)",
        "check_full_clear_vs_fill_1920x1080=0.60 (>= 0.8 MISSED)",
        "goal_frame_vs_fill_3840x2160=1.33 (<= 1.5 ok)",
        "goal_web_frame_vs_native_784x562=1.35 (<= 2 ok)",
        "web_page_frame_vs_native_cold_784x562=2.00",
        "goal_loop_linux_vs_wine=7.00 (>= 3 ok)",
        "goal_paced_wine_vs_linux=16.0 (>= 3 ok)",
        "goal_live_buffers_max=3 (<= 3 ok)",
        "goal_rss_growth_kib_1000_to_1000000=100 (<= 1024 ok)",
        "goal_objects_left_after_release=1 (<= 0 MISSED)",
        "goal_x11_cpu_vs_sdl_floor=1.50 (<= 1 MISSED)",
        "goal_x11_retraces_without_a_new_frame_60hz=0 (<= 0 ok)",
        "goal_x11_retraces_with_two_frames_60hz=0 (<= 0 ok)",
        "goal_x11_retraces_without_a_new_frame_50hz=0 (<= 0 ok)",
        "goal_x11_retraces_with_two_frames_50hz=2 (<= 0 MISSED)",
        "goal_x11_first_frame_vs_sdl_peer=0.90 (<= 1 ok)",
        "x11_cpu_vs_sdl_software_lines=0.80",
        "lines_us_784x562=24.5",
        "frame_3840x2160_vs_784x562=5.00",
        "goal_wayland_frame_vs_x11=5.30 (<= 2 MISSED)",
        "goal_wayland_frame_vs_sdl_renderer=0.16 (<= 0.5 ok)",
        "goal_wayland_fps_vs_simple_shm_percent=0.04 (<= 2 ok)",
        "goals_met=14/20",
    ], ["goal_lines", "stretch", "=missing"], 0),
    ("frames under weston off its repaints", dict(FULL, paced_fps_wayland_beside_simple_shm_default="60.0"), [
        "goal_wayland_fps_vs_simple_shm_percent=18.16 (<= 2 MISSED)",
        "goals_met=13/20",
    ], ["=missing"], 0),
    ("Wayland measured in part", without("paced_server_ms_per_frame_wayland", "weston_simple_shm"), [
        "goal_wayland_frame_vs_x11=missing (<= 2 MISSED: no paced_frame_ms_wayland)",
        "goal_wayland_fps_vs_simple_shm_percent=missing (<= 2 MISSED: no wayland_fps_off_simple_shm_percent)",
        "goals_met=12/20",
    ], [], 1),
    ("the page and Wine not measured", without("web_", "loop_fps_wine", "paced_core_percent_wine"), [
        "goal_web_frame_vs_native_784x562=missing (<= 2 MISSED: no web_loop_frame_us_784x562)",
        "goal_loop_linux_vs_wine=missing (>= 3 MISSED: no loop_fps_wine_WxH)",
        "goal_paced_wine_vs_linux=missing (>= 3 MISSED: no paced_core_percent_wine_default)",
        "goals_met=11/20",
    ], ["web_page_frame"], 1),
    ("the X11 watch not run", without("pace_", "first_frame_"), [
        "goal_x11_cpu_vs_sdl_floor=missing (<= 1 MISSED: no pace_cpu_ms_per_frame_program_60hz)",
        "goal_x11_retraces_with_two_frames_50hz=missing (<= 0 MISSED: no pace_with_two_frames_program_50hz)",
        "goal_x11_first_frame_vs_sdl_peer=missing (<= 1 MISSED: no first_frame_ms_program_60hz)",
        "goals_met=10/20",
    ], ["x11_cpu_vs_sdl_software_lines"], 1),
    ("a fill of zero and a part lost", without("frame_us_1920x1080", fill_us_3840x2160="0"), [
        "goal_frame_vs_fill_1920x1080=missing (<= 1.5 MISSED: no frame_us_1920x1080)",
        "goal_frame_vs_fill_3840x2160=missing (<= 1.5 MISSED: no fill_us_3840x2160)",
        "goals_met=13/20",
    ], ["check_full_clear_vs_fill_3840x2160"], 1),
    ("a long run no longer than its warm-up", without("rss_kib_after_1000000", "live_after_release_surface"), [
        "goal_rss_growth_kib_1000_to_last=missing (<= 1024 MISSED: no rss_kib_after_N for N > 1000)",
        "goal_objects_left_after_release=missing (<= 0 MISSED: no live_after_release_surface)",
        "goals_met=13/20",
    ], ["goal_rss_growth_kib_1000_to_1000"], 1),
    ("nothing at all", {}, [
        "goal_core_percent_default_size=missing (<= 4 MISSED: no paced_core_percent_linux_default)",
        "goal_loop_linux_vs_wine=missing (>= 3 MISSED: no loop_fps_linux_beside_wine_WxH)",
        "goal_rss_growth_kib_1000_to_last=missing (<= 1024 MISSED: no rss_kib_after_1000)",
        "goal_wayland_frame_vs_x11=missing (<= 2 MISSED: no paced_frame_ms_wayland)",
        "goals_met=0/20",
    ], ["check_", "lines_us", "frame_3840x2160_vs"], 1),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--goals", required=True)
    arguments = parser.parse_args()

    def judge(case):
        _, figures, expected, absent, status = case
        with tempfile.NamedTemporaryFile("w", suffix=".txt") as file:
            file.write("".join(f"{key}={value}\n" for key, value in figures.items()))
            file.flush()
            judged = subprocess.run(["awk", "-F=", "-f", arguments.goals, file.name], capture_output=True, text=True,
                                    check=False)
        lines = judged.stdout.splitlines()
        missing = [line for line in expected if line not in lines]
        present = [line for line in lines if any(prefix in line for prefix in absent)]
        if missing or present or judged.returncode != status:
            return False, (f"missing {missing}, not expected {present}, exit {judged.returncode} (not {status});"
                           " got:\n  " + "\n  ".join(lines))
        return True, ""

    return run_cases(CASES, judge)


if __name__ == "__main__":
    sys.exit(main())

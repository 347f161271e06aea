#!/usr/bin/env python3
"""The goals of make bench, judged by scripts/bench-goals.awk from sets of figures: a goal held and a goal
missed at each kind of limit, the ratios that are shown but not judged, goals whose figures are missing
or zero left out, and the count of goals met."""
import argparse
import subprocess
import sys
import tempfile

# A full set, as a bench run prints it (only the figures the goals read).
FULL = {
    "frame_us_784x562": "40", "fill_us_784x562": "30", "clear_full_us_784x562": "29",
    "frame_us_3840x2160": "200", "fill_us_3840x2160": "0",
    "lines_us_784x562": "24.5", "frame_cold_us_784x562": "120",
    "paced_core_percent_linux_maximised": "12.5", "paced_core_percent_linux_default": "3.2",
    "paced_core_percent_linux_beside_wine_default": "3.5", "paced_core_percent_wine_default": "56",
    "loop_fps_linux_beside_wine_800x600": "3500", "loop_fps_wine_792x573": "500",
    "web_loop_frame_us_784x562": "54", "web_frame_us_784x562": "240",
    "live_buffers_max": "3", "rss_kib_after_1000": "9000", "rss_kib_after_1000000": "9100",
    "live_after_release_direct3d": "0", "live_after_release_device": "0",
    "live_after_release_vertex_buffer": "0", "live_after_release_surface": "1",
}

CASES = [
    ("a full run", FULL, [
        "goal_frame_vs_fill_784x562=1.33 (<= 1.5 ok)",
        "check_full_clear_vs_fill_784x562=0.97 (>= 0.8 ok)",
        "goal_lines_us_784x562=24.5 (<= 10 MISSED)",
        "stretch_frame_3840x2160_vs_784x562=5.00 (<= 2 MISSED)",
        "goal_core_percent_maximised_3840x2160=12.5 (<= 10 MISSED)",
        "goal_core_percent_default_size=3.2 (<= 4 ok)",
        "goal_paced_wine_vs_linux=16.0 (>= 3 ok)",
        "goal_loop_linux_vs_wine=7.00 (>= 3 ok)",
        "goal_web_frame_vs_native_784x562=1.35 (<= 2 ok)",
        "web_page_frame_vs_native_cold_784x562=2.00",
        "goal_live_buffers_max=3 (<= 3 ok)",
        "goal_rss_growth_kib_1000_to_1000000=100 (<= 1024 ok)",
        "goal_objects_left_after_release=1 (<= 0 MISSED)",
        "goals_met=8/12",
    ], ["goal_frame_vs_fill_3840x2160"]),
    ("the page and Wine not measured",
     {key: value for key, value in FULL.items() if not key.startswith(("web_", "loop_fps_wine", "paced_core_percent_wine"))},
     ["goals_met=5/9"], ["goal_web_frame", "web_page_frame", "goal_loop_linux_vs_wine", "goal_paced_wine"]),
    ("nothing at all", {}, ["goals_met=0/0"], ["goal_"]),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--goals", required=True)
    arguments = parser.parse_args()
    failures = 0
    for name, figures, expected, absent in CASES:
        with tempfile.NamedTemporaryFile("w", suffix=".txt") as file:
            file.write("".join(f"{key}={value}\n" for key, value in figures.items()))
            file.flush()
            lines = subprocess.run(["awk", "-F=", "-f", arguments.goals, file.name], capture_output=True, text=True,
                                   check=True).stdout.splitlines()
        missing = [line for line in expected if line not in lines]
        present = [line for line in lines if any(line.startswith(prefix) for prefix in absent)]
        if missing or present:
            failures += 1
            print(f"FAILED {name}: missing {missing}, not expected {present}; got:\n  " + "\n  ".join(lines))
        else:
            print(f"ok {name}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

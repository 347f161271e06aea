"""Window storms, end to end on an X display with a window manager (scripts/e2e-display.sh): the program
under a burst of resizes (among them 1 x 1 and larger than the screen), a run of minimise and restore
cycles, and a close in the middle of a resize storm.

After a storm the screen shows a correct frame for the final client size (the view 20 units across), the
process has not grown beyond a small bound, and closing the window ends it with exit code 0 and nothing
on stderr, promptly: how long the close took is printed, and one slower than a user should wait fails
(program_checks.wait_for_close).
"""

import os
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import brevandil_test as program  # noqa: E402
import x11_session as x  # noqa: E402
from program_checks import check_growth, settled_resident_kb  # noqa: E402

# The screen of scripts/e2e-display.sh is 1280 x 1024.
STORM_SIZES = [(1, 1), (3000, 2400), (200, 700), (1000, 300), (640, 480), (1279, 1023), (2, 900), (900, 2),
               (1600, 1200), (320, 240), (801, 601), (50, 50)]
FINAL_SIZE = (700, 500)
# How much the process may grow over a storm, about 20 kB a resize: a resize that leaked the picture's
# texture (800 x 600 x 4 bytes) or a window's worth of SDL state would show many times over.
GROWTH_LIMIT_KB = 4 * 1024


def resize_storm(window, count):
    """count resizes through the window manager as fast as it takes them, cycling through STORM_SIZES."""
    for i in range(count):
        width, height = STORM_SIZES[i % len(STORM_SIZES)]
        x.resize_by_window_manager(window, width, height)


def settle_at(window, size):
    x.resize_by_window_manager(window, *size)
    x.wait_for(f"a {size[0]}x{size[1]} client area", lambda: tuple(x.client_geometry(window)[2:]) == size,
               timeout=15)


def close_within_limit(shown, window):
    asked = time.monotonic()
    x.close_by_window_manager(window)
    code = shown.wait_closed(asked)
    x.check(code == 0, f"exit code {code}")


def resizes(path):
    shown, window = program.start(path)
    try:
        program.wait_for_frame(window, program.first_projection)
        # A first, short storm brings the process to its working size (caches, the largest window surface).
        resize_storm(window, len(STORM_SIZES))
        settle_at(window, FINAL_SIZE)
        before = settled_resident_kb(shown.process.pid)

        resize_storm(window, 200)
        settle_at(window, FINAL_SIZE)
        program.wait_for_frame(window, program.client_projection)
        x.check(shown.running(), "the program ended during the storm")
        check_growth(before, settled_resident_kb(shown.process.pid), "200 resizes", GROWTH_LIMIT_KB, path)
        close_within_limit(shown, window)
    finally:
        errors = shown.stop()
        x.check(errors == "", f"stderr: {errors!r}")


def minimise_cycles(path):
    shown, window = program.start(path)
    try:
        program.wait_for_frame(window, program.first_projection)
        settle_at(window, FINAL_SIZE)
        program.wait_for_frame(window, program.client_projection)
        before = settled_resident_kb(shown.process.pid)

        for cycle in range(50):
            x.minimise(window)
            x.wait_for(f"the window to be iconic (cycle {cycle})", lambda: x.is_iconic(window))
            x.restore(window)
            x.wait_for(f"the window to be viewable (cycle {cycle})", lambda: x.map_state(window) == "IsViewable")
        x.check(tuple(x.client_geometry(window)[2:]) == FINAL_SIZE, "restoring changed the size")
        program.wait_for_frame(window, program.client_projection)
        x.check(shown.running(), "the program ended during the cycles")
        check_growth(before, settled_resident_kb(shown.process.pid), "50 minimise and restore cycles", GROWTH_LIMIT_KB,
                     path)
        close_within_limit(shown, window)
    finally:
        errors = shown.stop()
        x.check(errors == "", f"stderr: {errors!r}")


def close_during_resizes(path):
    shown, window = program.start(path)
    stop = threading.Event()
    sent = [0]

    def storm():
        while not stop.is_set():
            width, height = STORM_SIZES[sent[0] % len(STORM_SIZES)]
            try:
                x.resize_by_window_manager(window, width, height)
            except x.Failure:
                return  # the window is gone
            sent[0] += 1

    try:
        program.wait_for_frame(window, program.first_projection)
        resizing = threading.Thread(target=storm, daemon=True)
        resizing.start()
        x.wait_for("the storm to be under way", lambda: sent[0] >= 40, timeout=30)
        close_within_limit(shown, window)
        print(f"closed after {sent[0]} resizes, with more still coming")
    finally:
        stop.set()
        errors = shown.stop()
        x.check(errors == "", f"stderr: {errors!r}")


if __name__ == "__main__":
    sys.exit(x.run_cases({"resizes": resizes, "minimise-cycles": minimise_cycles,
                          "close-during-resizes": close_during_resizes}))

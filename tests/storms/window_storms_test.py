"""Window storms, end to end on an X display with a window manager (scripts/e2e-display.sh): the program
under a burst of resizes (among them 1 x 1 and larger than the screen), a run of minimise and restore
cycles, and a close in the middle of a resize storm.

After a storm the screen shows a correct frame for the final client size (the view 20 units across), the
heap is what it was after the storm before (the allocator's own count, which the test build of the program
reports on SIGUSR1: resident memory moves with the system's paging and an emulator's own), the allocator
holds little free beyond it (what a size no longer shown needed went back), and closing the window ends it
with exit code 0 and nothing on stderr, promptly: how long the close took is printed, and one slower than a
user should wait fails (program_checks.wait_for_close).
"""

import os
import signal
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import brevandil_test as program  # noqa: E402
import x11_session as x  # noqa: E402

# The screen of scripts/e2e-display.sh is 1280 x 1024. The sizes of storm_sizes.h, in the same order.
STORM_SIZES = [(1, 1), (3000, 2400), (200, 700), (1000, 300), (640, 480), (1279, 1023), (2, 900), (900, 2),
               (1600, 1200), (320, 240), (801, 601), (50, 50)]
FINAL_SIZE = (700, 500)
# How much more of the heap may be in use after a storm than after the one before: a few caches that follow
# the largest size yet (a column table, 4 bytes a column). A leak of the frame's copy (4 bytes a pixel, 1.8 MB)
# or of a window surface would show many times over.
IN_USE_GROWTH_LIMIT = 256 * 1024
# How much the allocator may hold free once the window has settled: the layer has glibc give back every
# block of 128 KiB or more when it is freed, and trim the top of its heap beyond 128 KiB, so small blocks
# between live ones are what stays. A buffer kept for a size the window no longer has, such as the copy of
# the frame that a window twice the frame's size needs, is more.
FREE_LIMIT = 1024 * 1024


def heap(shown, label):
    """The program's heap once it has settled, as its allocator counts it: (in use, held), in bytes."""
    time.sleep(1.0)
    after = len(shown.output())
    os.kill(shown.process.pid, signal.SIGUSR1)
    _, line = shown.wait_line(lambda text: text.startswith("heap "), timeout=15, after=after)
    figures = dict(field.split("=", 1) for field in line.split()[1:])
    in_use, held = int(figures["in_use"]), int(figures["held"])
    print(f"heap {label}: {in_use} bytes in use, {held} held")
    x.check(held - in_use <= FREE_LIMIT,
            f"{label}: the allocator holds {held - in_use} bytes free, more than {FREE_LIMIT}")
    return in_use


def check_heap_flat(before, after, what):
    x.check(after - before <= IN_USE_GROWTH_LIMIT,
            f"the heap in use grew from {before} to {after} bytes over {what}")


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
        program.wait_for_frame(window, program.client_projection)
        before = heap(shown, "after the first storm")

        # Two storms alike: what the first did not reach, the second may; a leak grows with each.
        for storm in ("second", "third"):
            resize_storm(window, 200)
            settle_at(window, FINAL_SIZE)
            program.wait_for_frame(window, program.client_projection)
            x.check(shown.running(), f"the program ended during the {storm} storm")
            after = heap(shown, f"after the {storm} storm")
            check_heap_flat(before, after, f"the {storm} storm, 200 resizes")
            before = after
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
        before = heap(shown, "before the cycles")

        for cycle in range(50):
            x.minimise(window)
            x.wait_for(f"the window to be iconic (cycle {cycle})", lambda: x.is_iconic(window))
            x.restore(window)
            x.wait_for(f"the window to be viewable (cycle {cycle})", lambda: x.map_state(window) == "IsViewable")
        x.check(tuple(x.client_geometry(window)[2:]) == FINAL_SIZE, "restoring changed the size")
        program.wait_for_frame(window, program.client_projection)
        x.check(shown.running(), "the program ended during the cycles")
        check_heap_flat(before, heap(shown, "after the cycles"), "50 minimise and restore cycles")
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
    os.environ["BREVANDIL_HEAP_REPORT"] = "1"
    sys.exit(x.run_cases({"resizes": resizes, "minimise-cycles": minimise_cycles,
                          "close-during-resizes": close_during_resizes}))

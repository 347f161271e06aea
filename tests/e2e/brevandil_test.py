"""End-to-end checks of the program itself on a real X display with a window manager: its window, the
picture it draws there, and how it follows the user's resizing, minimising and closing.

The view's height h is the one the projection takes from the last size it was given: 800 x 600 at the
start (h = 15), and after a size message for a W x H client area, h = 20 H / W.
"""

import sys
import time

import x11_session as x
from program_checks import View, frame_problems


def check_frame(picture, view):
    """Raises Failure unless the picture is a frame of the program for that view."""
    problems = frame_problems(picture, view)
    if problems:
        raise x.Failure(f"{'; '.join(problems[:4])} ({x.keep_picture(picture, 'brevandil')})")
    return True


def start(program, *arguments):
    shown = x.Program([program, *arguments])
    window = x.find_window("WindowClass1", "Brevandil", timeout=30)
    return shown, window


def wait_for_frame(window, view_height_of):
    """Polls the screen until it shows a correct frame; view_height_of maps the client size to h."""
    def correct():
        picture = x.client_picture(window)
        return check_frame(picture, View(picture.width, picture.height, view_height_of(picture.width, picture.height)))
    x.wait_for("a correct frame", correct, timeout=30, interval=0.2)


def first_projection(width, height):
    return 15.0  # set for 800 x 600, the outer size, before any size message reached the device


def client_projection(width, height):
    return 20.0 * height / width


def identity(program):
    shown, window = start(program)
    try:
        x.check(x.window_class(window)[1] == "WindowClass1", f"WM_CLASS is {x.window_class(window)}")
        x.check(x.window_title(window) == "Brevandil", f"title {x.window_title(window)!r}")
        x.wait_for("the outer rectangle 800x600 at (100, 100)", lambda: x.outer_geometry(window) == (100, 100, 800, 600),
                   timeout=5)
        x.check(shown.running(), "the program ended")
    finally:
        errors = shown.stop()
        x.check(errors == "", f"stderr: {errors!r}")


def picture(program):
    shown, window = start(program)
    try:
        wait_for_frame(window, first_projection)
    finally:
        shown.stop()


def arguments(program):
    """The command line has no effect."""
    shown, window = start(program, "--frame", "90", "--size", "10x10", "/nonexistent")
    try:
        x.wait_for("the outer rectangle 800x600 at (100, 100)", lambda: x.outer_geometry(window) == (100, 100, 800, 600),
                   timeout=5)
        wait_for_frame(window, first_projection)
    finally:
        shown.stop()


def resize(program):
    shown, window = start(program)
    try:
        wait_for_frame(window, first_projection)
        # Taller, then wider: the view stays 20 units across; only its height follows the window.
        for width, height in ((600, 700), (1000, 400)):
            x.resize_by_window_manager(window, width, height)
            x.wait_for(f"a {width}x{height} client area", lambda: x.client_geometry(window)[2:] == (width, height))
            wait_for_frame(window, client_projection)
    finally:
        shown.stop()


def minimise(program):
    shown, window = start(program)
    try:
        wait_for_frame(window, first_projection)
        x.minimise(window)
        x.wait_for("the window to be iconic", lambda: x.is_iconic(window))
        # The loop goes on while the window is minimised (and its size is 0 x 0).
        x.check(shown.running(), "the program ended when minimised")
        x.restore(window)
        x.wait_for("the window to be viewable", lambda: x.map_state(window) == "IsViewable")
        # The size message of the restore replaces the first projection with the client area's own.
        wait_for_frame(window, client_projection)
        x.check(shown.running(), "the program ended")
    finally:
        shown.stop()


def closed_by(close_it):
    def case(program):
        shown, window = start(program)
        try:
            wait_for_frame(window, first_projection)
            asked = time.monotonic()
            close_it(window)
            code = shown.wait_closed(asked)
            x.check(code == 0, f"exit code {code}")
        finally:
            errors = shown.stop()
            x.check(errors == "", f"stderr: {errors!r}")
    return case


def press_alt_f4(window):
    x.tool("xdotool", "windowactivate", "--sync", window)
    x.tool("xdotool", "key", "--clearmodifiers", "alt+F4")


if __name__ == "__main__":
    sys.exit(x.run_cases({"identity": identity, "picture": picture, "arguments": arguments, "resize": resize,
                          "minimise": minimise, "close": closed_by(x.close_by_window_manager),
                          "close-keyboard": closed_by(press_alt_f4)}))

"""End-to-end checks of our window layer on a real X display with a window manager, through a small probe
program (window_probe.cpp) that shows a known picture and writes down every message it hears."""

import sys
import time

import x11_session as x

TITLE = "Brevandil probe \u2713"
RED, GREEN, BLUE, WHITE = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)
BANDS = [RED, GREEN, BLUE, WHITE]


def start(program, *options):
    probe = x.Program([program, *options])
    probe.wait_line("shown")
    return probe, x.find_window("WindowClass1", TITLE)


def size_lines(probe):
    return [line for line in probe.output() if line.startswith("WM_SIZE ")]


def band_edges(picture, row):
    """The columns where the colour changes along a row, and the colours between them."""
    edges, colors = [], [picture.at(0, row)]
    for column in range(1, picture.width):
        color = picture.at(column, row)
        if color != colors[-1]:
            edges.append(column)
            colors.append(color)
    return edges, colors


def shows_test_picture(window_id):
    """Checks that the client area shows the 80 x 60 test picture stretched over all of it."""
    picture = x.client_picture(window_id)
    for row, order in ((picture.height // 4, BANDS), (picture.height * 3 // 4, BANDS[::-1])):
        edges, colors = band_edges(picture, row)
        if colors != order:
            raise x.Failure(f"row {row} shows {colors}, not {order} ({x.keep_picture(picture, 'probe')})")
        for k, edge in enumerate(edges, start=1):
            # Point sampling of 80 columns: the edge k lies at 20 k source columns, within one pixel.
            expected = k * picture.width / 4
            if abs(edge - expected) > 1.0:
                raise x.Failure(f"edge {k} of row {row} at column {edge}, not {expected:.1f}")
    top_edges = [row for row in range(1, picture.height) if picture.at(0, row) != picture.at(0, row - 1)]
    if len(top_edges) != 1 or abs(top_edges[0] - picture.height / 2) > 1.0:
        raise x.Failure(f"the halves meet at rows {top_edges}, not at {picture.height / 2:.1f}")
    return True


def identity(program):
    probe, window = start(program)
    try:
        x.check(x.window_class(window) == ("WindowClass1", "WindowClass1"),
                f"WM_CLASS is {x.window_class(window)}")
        x.check(x.window_title(window) == TITLE, f"title {x.window_title(window)!r}")
        # The outer rectangle is the one asked for; the window manager's frame comes out of the client area.
        x.wait_for("the outer rectangle 800x600 at (100, 100)", lambda: x.outer_geometry(window) == (100, 100, 800, 600),
                   timeout=5)
        left, right, top, bottom = x.frame_extents(window)
        x.check(top > 0, "openbox draws a title bar")
        _, _, width, height = x.client_geometry(window)
        x.check((width, height) == (800 - left - right, 600 - top - bottom), f"client {width}x{height}")
        # Creation tells an overlapped window no size; its first show tells the real client size.
        sizes = size_lines(probe)
        x.check(len(sizes) >= 1 and sizes[-1] == f"WM_SIZE 0 {width} {height}", f"size messages {sizes}")
    finally:
        probe.stop()


def picture(program):
    probe, window = start(program)
    try:
        x.wait_for("the test picture", lambda: shows_test_picture(window), timeout=10)
    finally:
        probe.stop()


def background(program):
    probe, window = start(program, "--no-frames")
    try:
        def menu_colored():
            colors = x.client_picture(window).colors()
            x.check(colors == {bytes((240, 240, 240))}, f"colours {sorted(colors)[:4]}")
            return True
        x.wait_for("the COLOR_MENU background over the whole client area", menu_colored, timeout=10)
    finally:
        probe.stop()


def resize(program):
    probe, window = start(program)
    try:
        for width, height in ((640, 480), (1000, 300)):
            x.resize_by_window_manager(window, width, height)
            probe.wait_line(f"WM_SIZE 0 {width} {height}")
            x.wait_for(f"a {width}x{height} client area", lambda: x.client_geometry(window)[2:] == (width, height))
            x.wait_for(f"the test picture over {width}x{height}", lambda: shows_test_picture(window))
    finally:
        probe.stop()


def minimise(program):
    probe, window = start(program)
    try:
        _, _, width, height = x.client_geometry(window)
        x.minimise(window)
        index, _ = probe.wait_line("WM_SIZE 1 0 0")
        x.wait_for("the window to be iconic", lambda: x.is_iconic(window))
        x.restore(window)
        probe.wait_line(f"WM_SIZE 0 {width} {height}", after=index)
        x.wait_for("the window to be viewable", lambda: x.map_state(window) == "IsViewable")
        x.wait_for("the test picture after restoring", lambda: shows_test_picture(window))
        x.check(probe.running(), "the program ended")
    finally:
        probe.stop()


def maximise(program):
    probe, window = start(program)
    try:
        x.tool("wmctrl", "-i", "-r", window, "-b", "add,maximized_vert,maximized_horz")
        _, _, width, height = x.wait_for("a larger client area", lambda: (lambda g: g if g[2] > 800 else None)(
            x.client_geometry(window)))
        index, _ = probe.wait_line(f"WM_SIZE 2 {width} {height}")
        x.wait_for("the test picture maximised", lambda: shows_test_picture(window))
        x.tool("wmctrl", "-i", "-r", window, "-b", "remove,maximized_vert,maximized_horz")
        probe.wait_line(lambda l: l.startswith("WM_SIZE 0 "), after=index)
    finally:
        probe.stop()


def close(program):
    probe, window = start(program)
    try:
        asked = time.monotonic()
        x.close_by_window_manager(window)
        code = probe.wait_closed(asked)
        x.check(code == 0, f"exit code {code}")
        lines = probe.output()
        tail = [line for line in lines if line in ("WM_CLOSE", "WM_DESTROY", "quit")]
        x.check(tail == ["WM_CLOSE", "WM_DESTROY", "quit"], f"closing heard {tail}")
    finally:
        errors = probe.stop()
        x.check(errors == "", f"stderr: {errors!r}")


if __name__ == "__main__":
    sys.exit(x.run_cases({"identity": identity, "picture": picture, "background": background, "resize": resize,
                          "minimise": minimise, "maximise": maximise, "close": close}))

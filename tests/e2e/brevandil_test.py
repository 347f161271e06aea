"""End-to-end checks of the program itself on a real X display with a window manager: its window, the
picture it draws there, and how it follows the user's resizing, minimising and closing.

Where the picture must be, worked out from the scene: the red axis line is y = 3 (x + 2) (through the rim
point (-2, 0) and the apex (0, 6)); the view spans x -10..10 across the client width and a height h that
the projection takes from the last size it was given (800 x 600 at the start: h = 15; after a size message
for a W x H client area: h = 20 H / W). The cone turns about the axis line and stays within
-5.6 <= x <= 2.4, -0.6 <= y <= 6.2; the background is black.
"""

import re
import sys

import x11_session as x

BLACK, RED, YELLOW = bytes((0, 0, 0)), bytes((255, 0, 0)), bytes((255, 255, 0))
# How far (pixels) a drawn pixel may lie from the exact line: rasterisation, the stretch of a back buffer
# kept at its first size, and pixel-centre conventions each account for up to a pixel.
SLACK = 2.5
NOT_ZERO = re.compile(rb"[^\x00]")


class View:
    """Maps world coordinates onto the client area's pixels for a view of 20 x height units."""

    def __init__(self, width, height, view_height):
        self.width, self.height = width, height
        self.per_x = width / 20.0
        self.per_y = height / view_height
        self.view_height = view_height

    def column(self, wx):
        return self.width / 2.0 + wx * self.per_x

    def row(self, wy):
        return self.height / 2.0 - wy * self.per_y

    def world_x(self, column):
        return (column - self.width / 2.0) / self.per_x

    def world_y(self, row):
        return (self.height / 2.0 - row) / self.per_y

    def axis_column(self, row):
        """Where the red line crosses a row: x = y / 3 - 2."""
        return self.column(self.world_y(row) / 3.0 - 2.0)


def lit_pixels(picture):
    """Every pixel that is not black, as (column, row, colour)."""
    stride = picture.width * 3
    for row in range(picture.height):
        line = picture.data[row * stride:(row + 1) * stride]
        seen = -1
        for match in NOT_ZERO.finditer(line):
            column = match.start() // 3
            if column != seen:
                seen = column
                yield column, row, line[column * 3:column * 3 + 3]


def check_frame(picture, view):
    """Raises Failure unless the picture is a frame of the program for that view."""
    def fail(message):
        raise x.Failure(f"{message} ({x.keep_picture(picture, 'brevandil')})")

    red_rows = {}
    yellow_count = 0
    for column, row, color in lit_pixels(picture):
        wx, wy = view.world_x(column), view.world_y(row)
        if color == RED:
            if abs(column - view.axis_column(row)) > SLACK + 1:
                fail(f"a red pixel at ({column}, {row}), world ({wx:.2f}, {wy:.2f}), off the axis line")
            red_rows.setdefault(row, []).append(column)
        elif color == YELLOW:
            margin_x, margin_y = SLACK / view.per_x, SLACK / view.per_y
            if not (-5.6 - margin_x <= wx <= 2.4 + margin_x and -0.6 - margin_y <= wy <= 6.2 + margin_y):
                fail(f"a yellow pixel at ({column}, {row}), world ({wx:.2f}, {wy:.2f}), outside the cone's reach")
            yellow_count += 1
        else:
            fail(f"a pixel of colour {tuple(color)} at ({column}, {row}): only black, red and yellow are drawn")

    # The red line runs through the rows below the cone, from the bottom of the view up to y = -1. Once the
    # window is narrower than the back buffer, point sampling drops whole columns of it, and with them a
    # few rows of a steep line: short gaps are right, a missing line is not.
    below = [row for row in range(picture.height) if view.world_y(row) < -1.0]
    missing = [row for row in below if row not in red_rows]
    if len(missing) > len(below) // 2:
        fail(f"red in only {len(below) - len(missing)} of the {len(below)} rows below the cone")
    gap = longest = 0
    for row in below:
        gap = gap + 1 if row in missing else 0
        longest = max(longest, gap)
    if longest > 6:
        fail(f"the axis line breaks off for {longest} rows")

    # The stretch of the axis from the rim point to the apex is the cone's generator, drawn in yellow over it.
    for step in range(1, 10):
        wy = 0.6 * step
        row = round(view.row(wy))
        if not 0 <= row < picture.height:
            continue  # above the top of a wide, low view
        expected = view.axis_column(row)
        around = [picture.at(c, row) for c in range(max(0, int(expected - SLACK)),
                                                       min(picture.width, int(expected + SLACK) + 1))]
        if tuple(YELLOW) not in around:
            fail(f"no yellow on the axis at world y {wy:.1f} (row {row}, column {expected:.1f})")

    # The apex stands still at (0, 6).
    apex_column, apex_row = view.column(0.0), view.row(6.0)
    in_view = 3 <= apex_row < picture.height - 3
    near_apex = [picture.at(c, r)
                 for r in range(max(0, int(apex_row - 3)), min(picture.height, int(apex_row + 4)))
                 for c in range(max(0, int(apex_column - 3)), min(picture.width, int(apex_column + 4)))]
    if in_view and tuple(YELLOW) not in near_apex:
        fail(f"no yellow at the apex, around ({apex_column:.1f}, {apex_row:.1f})")
    if yellow_count < 200:
        fail(f"only {yellow_count} yellow pixels: the cone is missing")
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
            close_it(window)
            code = shown.wait_exit(timeout=15)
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

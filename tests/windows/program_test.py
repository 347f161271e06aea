#!/usr/bin/env python3
"""Runs brevandil.exe under Wine on the session's virtual X server and checks it as a user would see it:
the window's class, title, place and size; the picture on the screen (the red axis line, the yellow cone
on it, black around them, and the cone turning); a resize that keeps the view 20 units across; a
minimise and restore; and closing the window, which ends the program with exit code 0.

The window is found and moved from a second Windows program (window_probe.exe) on the same desktop; the
screen is read from the X server. Screenshots of every stage are left in --artifacts.

Usage: program_test.py --wine-run scripts/wine-run.sh --program brevandil.exe --probe window_probe.exe
                       --artifacts DIR
"""
import argparse
import math
import os
import subprocess
import sys
import time

CLASS_NAME = "WindowClass1"
TITLE = "Brevandil"
BLACK = (0, 0, 0)
VIEW_WIDTH = 20.0  # world units across the client area, whatever its shape
# The cone turns about the axis line through the rim point (-2, 0) and the apex (0, 6); nothing of it
# lies further from that line than the far rim point, sqrt(16 - 16/10) = 3.79 units.
CONE_REACH = math.sqrt(16.0 - 1.6)


class Failure(Exception):
    pass


class Screenshot:
    def __init__(self, data):
        # P6 header: magic, width, height, maximum value, each separated by whitespace.
        fields = []
        at = 0
        while len(fields) < 4:
            while data[at:at + 1].isspace():
                at += 1
            start = at
            while not data[at:at + 1].isspace():
                at += 1
            fields.append(data[start:at])
        if fields[0] != b"P6" or fields[3] != b"255":
            raise Failure("the screenshot is not an 8-bit PPM")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[at + 1:]
        self.raw = data

    def at(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            return None
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])


class View:
    """Where world points land on the screen: the client area spans 20 units across, and the projection
    set for (projection_width, projection_height) fixes the vertical extent."""

    def __init__(self, state, projection_width, projection_height):
        self.x0, self.y0 = state["client_x"], state["client_y"]
        self.width, self.height = state["client_width"], state["client_height"]
        self.half_height = projection_height * VIEW_WIDTH / projection_width / 2.0

    def position(self, x, y):
        # Pixel centres sit on whole screen coordinates.
        column = self.x0 + (x + VIEW_WIDTH / 2.0) / VIEW_WIDTH * self.width
        row = self.y0 + (self.half_height - y) / (2.0 * self.half_height) * self.height
        return column, row

    def pixel(self, x, y):
        column, row = self.position(x, y)
        return round(column), round(row)

    def world(self, column, row):
        x = (column - self.x0) / self.width * VIEW_WIDTH - VIEW_WIDTH / 2.0
        y = self.half_height - (row - self.y0) / self.height * 2.0 * self.half_height
        return x, y


# A back buffer shown at another size than its own is stretched, and filtering mixes a line's colour
# with the black beside it: a pixel counts as red or yellow by its hue, down to a dim 32: shrinking
# a one-pixel line to two thirds of its width leaves little more than a third of its brightness.
def is_red(color):
    return color is not None and color[0] >= 32 and color[1] * 4 <= color[0] and color[2] <= 16


def is_yellow(color):
    return color is not None and color[0] >= 32 and color[1] * 4 >= color[0] * 3 and color[2] <= 16


def is_figure_blend(color):
    # Red, yellow, black and every mixture of them: no blue, and never more green than red.
    return color[2] <= 16 and color[1] <= color[0] + 16


def distance_from_axis(x, y):
    # The axis line 3x - y + 6 = 0.
    return abs(3.0 * x - y + 6.0) / math.sqrt(10.0)


def picture_problems(shot, view):
    """Everything wrong with the picture in the client area, as a list of messages (empty if right)."""
    problems = []

    def near(column, row, test, reach=3):
        return any(test(shot.at(column + dx, row)) for dx in range(-reach, reach + 1))

    def red_centre(column, row, reach=6):
        # Where the red line crosses the row, to a fraction of a pixel: the centroid of its brightness.
        weights = [(dx, shot.at(column + dx, row)) for dx in range(-reach, reach + 1)]
        weights = [(dx, color[0]) for dx, color in weights if is_red(color)]
        total = sum(weight for _, weight in weights)
        return None if total == 0 else column + sum(dx * weight for dx, weight in weights) / total

    # Along the axis: red where the cone can't reach (below the rim point, above the apex), yellow between,
    # where the cone's own generator through the rim point is drawn over it.
    step = 0.25
    y = -view.half_height + 0.3
    while y < view.half_height - 0.3:
        exact, _ = view.position(-2.0 + y / 3.0, y)
        column, row = view.pixel(-2.0 + y / 3.0, y)
        if y < -0.3 or y > 6.3:
            centre = red_centre(column, row)
            if centre is None:
                problems.append(f"no red axis pixel near ({column}, {row}) for y = {y:.2f}")
            elif abs(centre - exact) > 1.5:
                problems.append(f"the axis crosses row {row} at {centre:.1f}, not {exact:.1f} (y = {y:.2f})")
            elif near(column, row, is_yellow):
                problems.append(f"yellow beside the axis at ({column}, {row}) for y = {y:.2f}, beyond the cone")
        elif 0.3 < y < 5.7 and not near(column, row, is_yellow, reach=2):
            problems.append(f"no yellow on the axis near ({column}, {row}) for y = {y:.2f}")
        y += step

    # Black wherever the cone can't reach, and nothing anywhere that isn't the figures' colours.
    red = yellow = 0
    stray = []
    for row in range(view.y0, view.y0 + view.height):
        for column in range(view.x0, view.x0 + view.width):
            color = shot.at(column, row)
            red += is_red(color)
            yellow += is_yellow(color)
            x, y = view.world(column, row)
            if (color != BLACK and distance_from_axis(x, y) > CONE_REACH + 0.3) or not is_figure_blend(color):
                stray.append((column, row, color))
    if stray:
        problems.append(f"{len(stray)} pixels that are neither background nor figure, first {stray[:3]}")
    # The 50-segment rim and 32 cone lines light far more pixels than the axis stretch alone.
    if yellow < 400:
        problems.append(f"only {yellow} yellow pixels: the cone is missing")
    if red < 50:
        problems.append(f"only {red} red pixels: the axis line is missing")
    return problems


class Session:
    def __init__(self, arguments):
        self.wine_run = arguments.wine_run
        self.probe_exe = arguments.probe
        self.artifacts = arguments.artifacts
        os.makedirs(self.artifacts, exist_ok=True)
        # The program ignores its command line; it is given one that asks for another size, to no effect.
        self.program = subprocess.Popen([self.wine_run, arguments.program, "--size", "320x200"],
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

    def probe(self, *command):
        run = subprocess.run([self.wine_run, self.probe_exe, CLASS_NAME, TITLE, *command],
                             stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
        if run.returncode != 0:
            raise Failure(f"window_probe {' '.join(command)}: exit {run.returncode}: {run.stderr.strip()}")
        state = {}
        for field in run.stdout.split():
            key, _, value = field.partition("=")
            state[key] = int(value)
        return state

    def screenshot(self, label):
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True, check=True,
                              timeout=60).stdout
        shot = Screenshot(data)
        with open(os.path.join(self.artifacts, f"program_{label}.ppm"), "wb") as f:
            f.write(data)
        return shot

    def expect_picture(self, label, view, timeout=30.0):
        deadline = time.monotonic() + timeout
        while True:
            self.expect_running(label)
            shot = self.screenshot(label)
            problems = picture_problems(shot, view)
            if not problems:
                return shot
            if time.monotonic() > deadline:
                listed = "\n  ".join(problems[:12])
                raise Failure(f"{label}: the picture is wrong (see program_{label}.ppm):\n  {listed}")
            time.sleep(0.25)

    def expect_running(self, label):
        if self.program.poll() is not None:
            raise Failure(f"{label}: the program ended early, exit code {self.program.returncode}")

    def end(self):
        # wine-run.sh ends the program with its Windows parent on TERM; a KILL would end only the script.
        if self.program.poll() is None:
            self.program.terminate()
            self.program.wait()


def expect(condition, message):
    if not condition:
        raise Failure(message)


def scenario(session):
    state = session.probe("find", "30000")
    print("shown:", state)
    expect((state["left"], state["top"]) == (100, 100), f"the window is at ({state['left']}, {state['top']})")
    expect((state["right"] - state["left"], state["bottom"] - state["top"]) == (800, 600),
           f"the window is {state['right'] - state['left']} x {state['bottom'] - state['top']} outside")
    expect(state["visible"] == 1 and state["minimized"] == 0, "the window is not shown")
    expect(0 < state["client_width"] < 800 and 0 < state["client_height"] < 600,
           "the window has no frame around its client area")

    # The first projection is made for the outer size, 800 x 600; no size message follows the showing.
    first = session.expect_picture("shown", View(state, 800, 600))
    spinning = False
    for attempt in range(8):
        time.sleep(0.3)
        if session.screenshot(f"spinning_{attempt}").pixels != first.pixels:
            spinning = True
            break
    expect(spinning, "the picture does not change: the cone is not turning")

    # A wide and a tall shape: the view stays 20 units across and follows the client's aspect.
    for width, height in ((1000, 450), (520, 700)):
        state = session.probe("resize", str(width), str(height))
        print(f"resized to {width} x {height}:", state)
        expect((state["right"] - state["left"], state["bottom"] - state["top"]) == (width, height),
               "the window did not take the new size")
        session.expect_picture(f"resized_{width}x{height}", View(state, state["client_width"], state["client_height"]))

    minimized = session.probe("minimize")
    expect(minimized["minimized"] == 1, "the window did not minimise")
    time.sleep(1.0)
    session.expect_running("minimised")
    restored = session.probe("restore")
    expect(restored["minimized"] == 0 and restored["client_width"] == state["client_width"]
           and restored["client_height"] == state["client_height"], f"the window did not come back: {restored}")
    session.expect_picture("restored", View(restored, restored["client_width"], restored["client_height"]))

    session.probe("close")
    try:
        code = session.program.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end within 30 s of closing its window")
    expect(code == 0, f"the program ended with exit code {code}, expected 0")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--artifacts", required=True)
    session = Session(parser.parse_args())
    try:
        scenario(session)
    except (Failure, subprocess.SubprocessError, OSError) as error:
        print(f"FAILED: {error}", file=sys.stderr)
        return 1
    finally:
        session.end()
    print("the program behaved as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())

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
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from program_checks import (CLOSE_SLOW_WINE_S, Failure, View, check, filtered_kind, frame_problems,  # noqa: E402
                            screenshot, wait_for_close)

CLASS_NAME = "WindowClass1"
TITLE = "Brevandil"


def client_view(state, projection_width, projection_height):
    """The view of the client area that window_probe reported, for a projection set for that size."""
    return View.for_projection(state["client_width"], state["client_height"], projection_width, projection_height)


def client_area(shot, state):
    return shot.crop(state["client_x"], state["client_y"], state["client_width"], state["client_height"])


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
        shot = screenshot()
        shot.save(os.path.join(self.artifacts, f"program_{label}.ppm"))
        return shot

    def expect_picture(self, label, state, projection_width=None, projection_height=None, timeout=30.0):
        """Waits for a right frame in the client area of state, its projection set for the given size (by
        default the client area's own)."""
        view = client_view(state, projection_width or state["client_width"],
                           projection_height or state["client_height"])
        deadline = time.monotonic() + timeout
        while True:
            self.expect_running(label)
            shot = self.screenshot(label)
            problems = frame_problems(client_area(shot, state), view, filtered_kind)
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


def scenario(session):
    state = session.probe("find", "30000")
    print("shown:", state)
    check((state["left"], state["top"]) == (100, 100), f"the window is at ({state['left']}, {state['top']})")
    check((state["right"] - state["left"], state["bottom"] - state["top"]) == (800, 600),
           f"the window is {state['right'] - state['left']} x {state['bottom'] - state['top']} outside")
    check(state["visible"] == 1 and state["minimized"] == 0, "the window is not shown")
    check(0 < state["client_width"] < 800 and 0 < state["client_height"] < 600,
           "the window has no frame around its client area")

    # The first projection is made for the outer size, 800 x 600; no size message follows the showing.
    first = session.expect_picture("shown", state, 800, 600)
    spinning = False
    for attempt in range(8):
        time.sleep(0.3)
        if session.screenshot(f"spinning_{attempt}").data != first.data:
            spinning = True
            break
    check(spinning, "the picture does not change: the cone is not turning")

    # A wide and a tall shape: the view stays 20 units across and follows the client's aspect.
    for width, height in ((1000, 450), (520, 700)):
        state = session.probe("resize", str(width), str(height))
        print(f"resized to {width} x {height}:", state)
        check((state["right"] - state["left"], state["bottom"] - state["top"]) == (width, height),
               "the window did not take the new size")
        session.expect_picture(f"resized_{width}x{height}", state)

    minimized = session.probe("minimize")
    check(minimized["minimized"] == 1, "the window did not minimise")
    time.sleep(1.0)
    session.expect_running("minimised")
    restored = session.probe("restore")
    check(restored["minimized"] == 0 and restored["client_width"] == state["client_width"]
           and restored["client_height"] == state["client_height"], f"the window did not come back: {restored}")
    session.expect_picture("restored", restored)

    asked = time.monotonic()
    session.probe("close")
    code = wait_for_close(session.program, asked, CLOSE_SLOW_WINE_S, "closing its window")
    check(code == 0, f"the program ended with exit code {code}, expected 0")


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

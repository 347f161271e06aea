"""What an end-to-end test needs on an X display with a window manager: start a program, find its window,
read its place, size, title and class, look at the screen, and act as the user through the window manager.

Every wait polls with a deadline; nothing sleeps blindly. Run under scripts/e2e-display.sh, which provides
the display (Xvfb) and the window manager (openbox).
"""

import os
import queue
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from program_checks import CLOSE_SLOW_LINUX_S, Failure, check, screenshot, wait_for_close  # noqa: E402,F401


def tool(*args, timeout=30):
    """Runs an X tool and returns its standard output; a tool that fails is a failed check."""
    try:
        done = subprocess.run(args, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure(f"{args[0]} did not answer within {timeout} s")
    if done.returncode != 0:
        raise Failure(f"{' '.join(args)} failed: {done.stderr.strip()}")
    return done.stdout


def wait_for(what, probe, timeout=10.0, interval=0.05):
    """Calls probe until it returns something true (which is returned) or the time is up."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = probe()
            if value:
                return value
        except Failure as error:
            last_error = error
        if time.monotonic() > deadline:
            detail = f" (last: {last_error})" if last_error else ""
            raise Failure(f"timed out after {timeout} s waiting for {what}{detail}")
        time.sleep(interval)


class Program:
    """A program under test, its standard output read line by line as it comes."""

    def __init__(self, args):
        self.args = args
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                        stdin=subprocess.DEVNULL)
        self.lines = []
        self._queue = queue.Queue()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for line in self.process.stdout:
            self._queue.put(line.rstrip("\n"))

    def output(self):
        """Every line written so far: once the program has ended, every line it wrote, its reader having
        reached the end of the pipe (it may lag behind the exit on a busy machine)."""
        if self.process.poll() is not None:
            self._reader.join(timeout=10)
        while True:
            try:
                self.lines.append(self._queue.get_nowait())
            except queue.Empty:
                return list(self.lines)

    def wait_line(self, wanted, timeout=10.0, after=0):
        """Waits for a line equal to wanted (or accepted by it, when it is a function), past index `after`."""
        def seen():
            for index, line in enumerate(self.output()[after:], start=after):
                if (wanted(line) if callable(wanted) else line == wanted):
                    return (index, line)
            check(self.process.poll() is None, f"the program ended ({self.process.returncode}) first")
            return None
        return wait_for(f"the line {wanted!r}", seen, timeout)

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=10.0):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {timeout} s")

    def wait_closed(self, asked):
        """The exit code once the program, asked to close at `asked` (time.monotonic()), has ended: promptly,
        as a user expects, or it is a failure (program_checks.wait_for_close)."""
        return wait_for_close(self.process, asked, CLOSE_SLOW_LINUX_S)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=10)
        errors = self.process.stderr.read() if self.process.stderr else ""
        return errors


def find_window(window_class, title, timeout=10.0):
    """The id of the mapped client window with that WM_CLASS and title."""
    def found():
        try:
            ids = tool("xdotool", "search", "--onlyvisible", "--class", window_class).split()
        except Failure:
            return None
        for window_id in ids:
            if window_title(window_id) == title:
                return window_id
        return None
    return wait_for(f"a window of class {window_class} titled {title!r}", found, timeout)


def window_title(window_id):
    text = tool("xprop", "-id", window_id, "_NET_WM_NAME")
    if "=" not in text:
        return None
    value = text.split("=", 1)[1].strip()
    return value[1:-1] if value.startswith('"') and value.endswith('"') else value


def window_class(window_id):
    """WM_CLASS as (instance, class)."""
    text = tool("xprop", "-id", window_id, "WM_CLASS")
    check("=" in text, f"window {window_id} has no WM_CLASS")
    parts = [part.strip().strip('"') for part in text.split("=", 1)[1].split(",")]
    return tuple(parts)


def frame_extents(window_id):
    """(left, right, top, bottom) of the frame that the window manager draws."""
    text = tool("xprop", "-id", window_id, "_NET_FRAME_EXTENTS")
    if "=" not in text:
        return (0, 0, 0, 0)
    return tuple(int(v) for v in text.split("=", 1)[1].split(","))


def client_geometry(window_id):
    """(x, y, width, height) of the client area, on the screen."""
    text = tool("xwininfo", "-id", window_id)
    values = {}
    for line in text.splitlines():
        line = line.strip()
        for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height", "Map State"):
            if line.startswith(key + ":"):
                values[key] = line.split(":", 1)[1].strip()
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]), int(values["Width"]),
            int(values["Height"]))


def map_state(window_id):
    for line in tool("xwininfo", "-id", window_id).splitlines():
        if line.strip().startswith("Map State:"):
            return line.split(":", 1)[1].strip()
    return ""


def is_iconic(window_id):
    return "Iconic" in tool("xprop", "-id", window_id, "WM_STATE")


def outer_geometry(window_id):
    """(x, y, width, height) of the whole window, frame included."""
    x, y, width, height = client_geometry(window_id)
    left, right, top, bottom = frame_extents(window_id)
    return (x - left, y - top, width + left + right, height + top + bottom)


def client_picture(window_id):
    x, y, width, height = client_geometry(window_id)
    return screenshot().crop(x, y, width, height)


def keep_picture(picture, name):
    """Leaves a failing picture where the test's log says, for a person to look at."""
    folder = os.environ.get("BREVANDIL_E2E_PICTURES", "/tmp")
    path = os.path.join(folder, name + ".ppm")
    picture.save(path)
    return path


def resize_by_window_manager(window_id, width, height):
    """Asks the window manager (EWMH _NET_MOVERESIZE_WINDOW) for a new client size, as a user's drag would."""
    tool("wmctrl", "-i", "-r", window_id, "-e", f"0,-1,-1,{width},{height}")


def minimise(window_id):
    tool("xdotool", "windowminimize", window_id)


def restore(window_id):
    tool("wmctrl", "-i", "-a", window_id)


def close_by_window_manager(window_id):
    """Closes the window as its close box does: the window manager asks the program (WM_DELETE_WINDOW)."""
    tool("wmctrl", "-i", "-c", window_id)


def run_cases(cases, argv=None):
    """Runs the case named by --case NAME with the program given by --program PATH; exit 0 when it held."""
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--case", required=True, choices=sorted(cases))
    options = parser.parse_args(argv)
    try:
        cases[options.case](options.program)
    except Failure as failure:
        print(f"FAILED {options.case}: {failure}", file=sys.stderr)
        return 1
    print(f"passed {options.case}")
    return 0

"""The program where it cannot run, and where its presentations fail, as a process.

Where it cannot start (no display, SDL cannot start, the window or the device cannot be made) it writes one
line on stderr saying why and ends with exit code 1 at once, never hanging. The window and device cases get
their failure from outside through BREVANDIL_LAYER_FAULTS, which the test build of the program reads (the
shipped one reads nothing), on SDL's offscreen driver. Where every presentation fails, as on a lost device, the loop goes on, paced (it does not burn a
core), the window still closes normally, and once presentations succeed again the picture turns again.

The cases that need a window run under scripts/e2e-display.sh; the others set up their own environment.
"""

import os
import re
import resource
import subprocess
import sys
import time

import brevandil_test as program
import x11_session as x

START_LIMIT_S = 30.0

# name: (environment changes, the line on stderr, NAME standing for the program's file name); None removes a
# variable.
CANNOT_START = {
    "no-display": ({"DISPLAY": None, "WAYLAND_DISPLAY": None, "SDL_VIDEODRIVER": None},
                   r"NAME: cannot open a window: no display \(DISPLAY is not set\)"),
    "empty-display": ({"DISPLAY": "", "WAYLAND_DISPLAY": None, "SDL_VIDEODRIVER": None},
                      r"NAME: cannot open a window: no display \(DISPLAY is empty\)"),
    "empty-display-for-x11": ({"DISPLAY": "", "WAYLAND_DISPLAY": None, "SDL_VIDEODRIVER": "x11"},
                              r"NAME: cannot open a window: no display \(DISPLAY is empty\)"),
    "unreachable-display": ({"DISPLAY": ":4173", "WAYLAND_DISPLAY": None, "SDL_VIDEODRIVER": None},
                            r"NAME: cannot open a window: cannot reach the display :4173 \(.+\)"),
    "unknown-video-driver": ({"SDL_VIDEODRIVER": "nonexistent"},
                             r"NAME: cannot open a window: no display \(.+\)"),
    "window-refused": ({"SDL_VIDEODRIVER": "offscreen", "BREVANDIL_LAYER_FAULTS": "CreateWindowExW"},
                       r"NAME: cannot open a window: the display refused the window \(injected fault\)"),
    "no-direct3d": ({"SDL_VIDEODRIVER": "offscreen", "BREVANDIL_LAYER_FAULTS": "Direct3DCreate9"},
                    r"NAME: Direct3D 9 is not available \(injected fault\)"),
    "no-device": ({"SDL_VIDEODRIVER": "offscreen", "BREVANDIL_LAYER_FAULTS": "CreateDevice"},
                  r"NAME: the Direct3D device is not available \(injected fault\)"),
}


def cannot_start(name):
    changes, line = CANNOT_START[name]

    def case(path):
        environment = dict(os.environ)
        environment.pop("BREVANDIL_LAYER_FAULTS", None)
        for key, value in changes.items():
            if value is None:
                environment.pop(key, None)
            else:
                environment[key] = value
        started = time.monotonic()
        try:
            done = subprocess.run([path], env=environment, capture_output=True, text=True, timeout=START_LIMIT_S,
                                  stdin=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            raise x.Failure(f"the program was still running after {START_LIMIT_S} s")
        took = time.monotonic() - started
        lines = done.stderr.splitlines()
        wanted = line.replace("NAME", re.escape(os.path.basename(path)), 1)
        x.check(done.returncode == 1, f"exit code {done.returncode}, stderr {done.stderr!r}")
        x.check(len(lines) == 1 and re.fullmatch(wanted, lines[0]),
                f"stderr {done.stderr!r}, not one line like {wanted!r}")
        x.check(done.stdout == "", f"stdout {done.stdout!r}")
        print(f"{name}: exit code 1 after {took:.2f} s with {lines[0]!r}")
    return case


OUT_OF_DESCRIPTORS = r"NAME: cannot open a window: no file descriptor left for a connection to the display :\d+ " \
                     r"\(Too many open files\)"
# With room for standard input, output and error and one more, no connection to X can be made; with a few
# more, the program either runs or says the same, never that the display cannot be reached.
FEWEST_DESCRIPTORS = 4
MORE_DESCRIPTORS = range(5, 9)
RUNNING_S = 5.0


def run_with_descriptors(path, limit, seconds):
    """The program on the test's display with RLIMIT_NOFILE at limit: (exit code or None if it still ran
    after that many seconds, stderr)."""
    environment = dict(os.environ)
    for key in ("BREVANDIL_LAYER_FAULTS", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        environment.pop(key, None)
    process = subprocess.Popen([path], env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True,
                               preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit)))
    try:
        return process.wait(timeout=seconds), process.communicate()[1]
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        return None, ""


def out_of_file_descriptors(path):
    wanted = OUT_OF_DESCRIPTORS.replace("NAME", re.escape(os.path.basename(path)), 1)
    code, errors = run_with_descriptors(path, FEWEST_DESCRIPTORS, START_LIMIT_S)
    x.check(code == 1 and re.fullmatch(wanted, errors.rstrip("\n")) and errors.count("\n") == 1,
            f"with {FEWEST_DESCRIPTORS} file descriptors: exit code {code}, stderr {errors!r}, not one line like "
            f"{wanted!r}")
    print(f"with {FEWEST_DESCRIPTORS} file descriptors: {errors.strip()!r}")
    for limit in MORE_DESCRIPTORS:
        code, errors = run_with_descriptors(path, limit, RUNNING_S)
        x.check(code is None or (code == 1 and re.fullmatch(wanted, errors.rstrip("\n"))),
                f"with {limit} file descriptors: exit code {code}, stderr {errors!r}")
        print(f"with {limit} file descriptors: " + ("running" if code is None else repr(errors.strip())))


def cpu_seconds(process):
    """User and system time the process has used so far."""
    with open(f"/proc/{process.pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def still(window, seconds=1.0):
    """Whether the client area shows the same picture twice, `seconds` apart."""
    first = x.client_picture(window)
    time.sleep(seconds)
    second = x.client_picture(window)
    return first.data == second.data


def start_with_faults(path, plans):
    os.environ["BREVANDIL_LAYER_FAULTS"] = plans
    try:
        return program.start(path)
    finally:
        del os.environ["BREVANDIL_LAYER_FAULTS"]


def present_lost(path):
    """From the 31st frame on every presentation fails and keeps failing."""
    shown, window = start_with_faults(path, "Present:30:-1")
    try:
        x.wait_for("the picture to stand still", lambda: still(window), timeout=15)
        used = cpu_seconds(shown.process)
        time.sleep(3.0)
        share = (cpu_seconds(shown.process) - used) / 3.0
        print(f"while every presentation fails the program uses {100 * share:.0f} % of a processor")
        x.check(share < 0.5, f"the loop spins: {100 * share:.0f} % of a processor while presentations fail")
        x.check(shown.running(), "the loop stopped")
        asked = time.monotonic()
        x.close_by_window_manager(window)
        code = shown.wait_closed(asked)
        x.check(code == 0, f"exit code {code}")
    finally:
        errors = shown.stop()
        x.check(errors == "", f"stderr: {errors!r}")


def present_recovers(path):
    """Presentations 31 to 630 fail (about ten seconds of frames), then succeed again."""
    shown, window = start_with_faults(path, "Present:30:600")
    try:
        x.wait_for("the picture to stand still", lambda: still(window), timeout=8)
        x.wait_for("the picture to turn again", lambda: not still(window, 0.5), timeout=30, interval=0.1)
        program.wait_for_frame(window, program.first_projection)
        asked = time.monotonic()
        x.close_by_window_manager(window)
        code = shown.wait_closed(asked)
        x.check(code == 0, f"exit code {code}")
    finally:
        errors = shown.stop()
        x.check(errors == "", f"stderr: {errors!r}")


if __name__ == "__main__":
    cases = {name: cannot_start(name) for name in CANNOT_START}
    cases.update({"present-lost": present_lost, "present-recovers": present_recovers,
                  "out-of-file-descriptors": out_of_file_descriptors})
    sys.exit(x.run_cases(cases))

"""A Wayland compositor for a test: Debian's weston on its own socket in its own runtime folder, started and
always stopped by the test. Nested in the test's X display (weston's x11 backend, with an input seat), or
headless (no output one can look at, and no input seat at all).
"""

import os
import shutil
import subprocess
import tempfile

import x11_session as x

# A plain background and no panel, so that a window is easy to find on the screen; never locks or dims.
CONFIG = """[core]
idle-time=0
[shell]
background-color=0xff204080
panel-position=none
locking=false
"""
BACKGROUND = (32, 64, 128)
SOCKET = "brevandil-test"


class Weston:
    def __init__(self, backend, scale=1):
        self.runtime = tempfile.mkdtemp(prefix="brevandil-wayland-")  # mode 0700, as a runtime folder must be
        config = os.path.join(self.runtime, "weston.ini")
        with open(config, "w") as out:
            out.write(CONFIG)
        args = ["weston", f"--backend={backend}-backend.so", f"--socket={SOCKET}", f"--config={config}",
                "--width=1024", "--height=768"]
        if backend == "x11":
            args.append("--use-pixman")  # no GL needed to composite
            args.append(f"--scale={scale}")  # the output's scale: buffer pixels to a surface pixel
        environment = dict(os.environ, XDG_RUNTIME_DIR=self.runtime)
        environment.pop("WAYLAND_DISPLAY", None)
        self.log = open(os.path.join(self.runtime, "weston.log"), "w")
        try:
            self.process = subprocess.Popen(args, env=environment, stdin=subprocess.DEVNULL, stdout=self.log,
                                            stderr=subprocess.STDOUT)
        except FileNotFoundError:
            self.log.close()
            shutil.rmtree(self.runtime, ignore_errors=True)
            raise x.Failure("weston is missing (scripts/install-deps.sh test installs it)")
        socket = os.path.join(self.runtime, SOCKET)
        x.wait_for("weston's socket", lambda: self._alive() and os.path.exists(socket), timeout=60)

    def _alive(self):
        x.check(self.process.poll() is None, f"weston ended ({self.process.returncode}): {self.log_text()}")
        return True

    def log_text(self):
        with open(os.path.join(self.runtime, "weston.log")) as log:
            return log.read()[-2000:]

    def environment(self, **changes):
        """The environment of a client of this compositor through SDL's Wayland driver."""
        environment = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=SOCKET,
                           SDL_VIDEODRIVER="wayland")
        for key, value in changes.items():
            if value is None:
                environment.pop(key, None)
            else:
                environment[key] = value
        return environment

    def stop(self):
        """Ends weston (it may have been ended already) and removes its runtime folder."""
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(timeout=10)
        self.log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *unused):
        self.stop()


def output_window():
    """The X window in which the nested weston shows its output."""
    def found():
        try:
            ids = x.tool("xdotool", "search", "--onlyvisible", "--class", "Weston Compositor").split()
        except x.Failure:
            return None
        return ids[0] if ids else None
    return x.wait_for("weston's output window", found, timeout=60)

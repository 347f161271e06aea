"""The program under a window manager that does not carry out its map request (a manager that is busy,
frozen or gone): the program must not wait for the map for ever. While the map is withheld its loop runs
and answers the manager's pings; once the window is mapped the picture is there; closing it ends the
program with exit code 0 and nothing on stderr.

Run under scripts/e2e-display.sh --no-window-manager; the manager is withholding_window_manager.
"""

import argparse
import subprocess
import sys
import time

import brevandil_test as program
import x11_session as x


class Manager:
    def __init__(self, path):
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.expect("ready")

    def ask(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        return self.answer()

    def answer(self):
        line = self.process.stdout.readline().strip()
        x.check(line != "", f"the window manager ended ({self.process.poll()})")
        return line

    def expect(self, wanted):
        line = self.answer()
        x.check(line == wanted, f"the window manager said {line!r}, not {wanted!r}")

    def stop(self):
        self.process.kill()
        self.process.wait(timeout=10)


def withheld(path, manager_path):
    manager = Manager(manager_path)
    shown = x.Program([path])
    try:
        requested = manager.ask("wait-request")
        x.check(requested.startswith("requested "), f"no map request came: {requested!r}")
        window = requested.split()[1]
        # A loop stuck on the map answers no ping; the manager's patience is far longer than the bound
        # on the program's wait for the map.
        x.check(manager.ask("ping") == "answered", "the program does not answer while its map is withheld")
        x.check(shown.running(), "the program ended")
        x.check(manager.ask("map") == "mapped", "the window manager could not map the window")
        x.wait_for("the window to be viewable", lambda: x.map_state(window) == "IsViewable")
        program.wait_for_frame(window, program.first_projection)
        asked = time.monotonic()
        x.check(manager.ask("close") == "closing", "the window manager could not close the window")
        code = shown.wait_closed(asked)
        x.check(code == 0, f"exit code {code}")
    finally:
        errors = shown.stop()
        manager.stop()
    x.check(errors == "", f"stderr: {errors!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--window-manager", required=True)
    options = parser.parse_args()
    try:
        withheld(options.program, options.window_manager)
    except x.Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

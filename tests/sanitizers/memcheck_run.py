"""Runs the program under Valgrind's memcheck on an X display with a window manager (scripts/memcheck.sh
provides both) for a given number of frames, then closes it as a user would and reports what memcheck saw.

How the frames are counted from outside: the program (its test build) runs with
BREVANDIL_LAYER_FAULTS=Present:N:-1, so its first N presentations reach the screen and every later one fails
as on a lost device. The picture turns by one degree a frame until frame N and then stands still; once it has
been seen to turn and then to stand still, at least N frames have been drawn. The loop then goes on drawing
(and resting a frame after each failed presentation) until the window is closed.

Exit code 0 when memcheck found no error (invalid access, use of undefined values, bad frees) and nothing
definitely or indirectly lost, the program ended with 0, and it did within the time allowed.
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import x11_session as x  # noqa: E402


def pictures_equal(a, b):
    return a.width == b.width and a.height == b.height and a.data == b.data


def run(options):
    log = os.path.abspath(options.log)
    command = ["valgrind", "--tool=memcheck", f"--log-file={log}", "--error-exitcode=99",
               "--leak-check=full", "--show-leak-kinds=definite,indirect",
               "--errors-for-leak-kinds=definite,indirect", "--track-origins=yes", "--num-callers=30",
               f"--suppressions={options.suppressions}", options.program]
    os.environ["BREVANDIL_LAYER_FAULTS"] = f"Present:{options.frames}:-1"
    if options.preload:
        os.environ["LD_PRELOAD"] = options.preload
    started = time.monotonic()
    shown = x.Program(command)
    try:
        window = x.find_window("WindowClass1", "Brevandil", timeout=120)

        # Turning first, then standing still for two looks in a row.
        last = x.client_picture(window)
        turned = False
        still = 0
        deadline = time.monotonic() + options.timeout
        while still < 2:
            x.check(time.monotonic() < deadline,
                    f"the picture did not stand still within {options.timeout} s ({options.frames} frames)")
            x.check(shown.running(), f"the program ended ({shown.process.returncode}) while drawing")
            time.sleep(2.0)
            picture = x.client_picture(window)
            if pictures_equal(picture, last):
                still = still + 1 if turned else 0
            else:
                turned, still = True, 0
            last = picture
        drawn = time.monotonic()
        print(f"{options.frames} frames drawn in {drawn - started:.0f} s under memcheck")

        # The loop goes on with failed presentations; then the user closes the window.
        time.sleep(2.0)
        x.check(shown.running(), "the program ended after its presentations began to fail")
        x.close_by_window_manager(window)
        code = shown.wait_exit(timeout=120)
        print(f"closed; memcheck finished {time.monotonic() - drawn:.0f} s later with exit code {code}")
    finally:
        errors = shown.stop()
        if errors.strip():
            print(f"stderr: {errors.strip()}", file=sys.stderr)
    with open(log) as report:
        text = report.read()
    summary = [line for line in text.splitlines() if "ERROR SUMMARY" in line or "definitely lost:" in line
               or "indirectly lost:" in line]
    print("\n".join(summary))
    x.check(code == 0, f"exit code {code}; memcheck's report is in {log}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--frames", type=int, default=3000)
    parser.add_argument("--timeout", type=float, default=900, help="seconds allowed for the frames")
    parser.add_argument("--suppressions", required=True)
    parser.add_argument("--preload", default="")
    parser.add_argument("--log", default="memcheck.log")
    options = parser.parse_args()
    try:
        run(options)
    except x.Failure as failure:
        print(f"FAILED memcheck: {failure}", file=sys.stderr)
        return 1
    print("passed memcheck")
    return 0


if __name__ == "__main__":
    sys.exit(main())

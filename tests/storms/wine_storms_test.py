#!/usr/bin/env python3
"""Window storms on brevandil.exe under Wine, on the session's virtual X server (scripts/wine-session.sh):
a burst of resizes (among them 1 x 1 and larger than the screen), a run of minimise and restore cycles,
and a close in the middle of a resize storm, each made by storm_probe.exe from the same desktop.

After a storm the screen shows a correct frame for the final client size (20 units across), the program's
process has not grown beyond a small bound, and closing the window ends it with exit code 0 promptly.

Usage: wine_storms_test.py --wine-run scripts/wine-run.sh --program brevandil.exe --probe window_probe.exe
                           --storm-probe storm_probe.exe --artifacts DIR --case resizes|minimise-cycles|
                           close-during-resizes
"""
import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "windows"))
import program_test as windows  # noqa: E402
from program_checks import CLOSE_SLOW_WINE_S, Failure, check, check_growth, settled_resident_kb, wait_for_close  # noqa: E402,E501

FINAL_SIZE = (700, 500)
# About 20 kB a resize, as on Linux: a resize that leaked a frame's worth of memory would show many times over.
GROWTH_LIMIT_KB = 4 * 1024


def program_pid(session):
    """The process that runs brevandil.exe in this session. wine-run.sh starts it through a Windows parent,
    and Wine gives the program a process of its own: the one whose command line names the program and
    whose Wine prefix is the session's."""
    name = os.path.basename(session.program.args[1]).lower()
    prefix = f"WINEPREFIX={os.environ['WINEPREFIX']}".encode()
    for _ in range(100):
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                    first = cmdline.read().split(b"\0")[0].split(b" ")[0].decode(errors="replace").lower()
                with open(f"/proc/{entry}/environ", "rb") as environ:
                    in_session = prefix in environ.read().split(b"\0")
            except OSError:
                continue
            if in_session and first.replace("/", "\\").endswith("\\" + name):
                return int(entry)
        time.sleep(0.1)
    raise Failure(f"no process of {name}")


def storm(session, arguments, *command):
    run = subprocess.run([session.wine_run, arguments.storm_probe, windows.CLASS_NAME, windows.TITLE, *command],
                         stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        raise Failure(f"storm_probe {' '.join(command)}: exit {run.returncode}: {run.stderr.strip()}")
    return run.stdout.strip()


def expect_final_picture(session, label):
    state = session.probe("find", "30000")
    check((state["right"] - state["left"], state["bottom"] - state["top"]) == FINAL_SIZE,
                   f"{label}: the window is {state['right'] - state['left']} x {state['bottom'] - state['top']}")
    session.expect_picture(label, state)


def close_promptly(session):
    asked = time.monotonic()
    session.probe("close")
    code = wait_for_close(session.program, asked, CLOSE_SLOW_WINE_S, "closing its window")
    check(code == 0, f"the program ended with exit code {code}, expected 0")


def resizes(session, arguments):
    pid = program_pid(session)
    session.probe("find", "30000")
    storm(session, arguments, "resizes", "12", *map(str, FINAL_SIZE))  # to its working size first
    expect_final_picture(session, "warmed")
    before = settled_resident_kb(pid)
    print(storm(session, arguments, "resizes", "200", *map(str, FINAL_SIZE)))
    expect_final_picture(session, "after_resizes")
    check_growth(before, settled_resident_kb(pid), "200 resizes", GROWTH_LIMIT_KB)
    close_promptly(session)


def minimise_cycles(session, arguments):
    pid = program_pid(session)
    session.probe("find", "30000")
    session.probe("resize", *map(str, FINAL_SIZE))
    expect_final_picture(session, "sized")
    before = settled_resident_kb(pid)
    print(storm(session, arguments, "minimise-cycles", "50"))
    expect_final_picture(session, "after_cycles")
    check_growth(before, settled_resident_kb(pid), "50 minimise and restore cycles", GROWTH_LIMIT_KB)
    close_promptly(session)


def close_during_resizes(session, arguments):
    state = session.probe("find", "30000")
    session.expect_picture("shown", state, 800, 600)
    print(storm(session, arguments, "close-during-resizes", "50"))
    # The probe asks for the close after its 50th resize and resizes on until the window is gone: the rest
    # of the close, to the program's end, is timed from its return.
    code = wait_for_close(session.program, time.monotonic(), CLOSE_SLOW_WINE_S, "the close in the storm")
    check(code == 0, f"the program ended with exit code {code}, expected 0")


CASES = {"resizes": resizes, "minimise-cycles": minimise_cycles, "close-during-resizes": close_during_resizes}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--storm-probe", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--case", required=True, choices=sorted(CASES))
    arguments = parser.parse_args()
    session = windows.Session(arguments)
    try:
        CASES[arguments.case](session, arguments)
    except (Failure, subprocess.SubprocessError, OSError) as error:
        print(f"FAILED {arguments.case}: {error}", file=sys.stderr)
        return 1
    finally:
        session.end()
    print(f"passed {arguments.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

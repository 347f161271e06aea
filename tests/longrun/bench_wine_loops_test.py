#!/usr/bin/env python3
"""The loops of make bench in a Wine session (scripts/lib/bench-wine-loops.sh), run against stand-ins for
the two benches and for wine: a Windows run that fails fails the loops, even though its output goes through
a pipe, and a run where all succeed prints every figure, the carriage returns of the Windows ones gone."""
import argparse
import os
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from case_table import run_cases  # noqa: E402

LINUX_BENCH = """#!/bin/sh
case "$1" in
  --loop) echo loop_fps_linux_beside_wine_800x600=3500 ;;
  --paced) echo paced_core_percent_linux_beside_wine_default=3.5 ;;
esac
"""
# wine EXIT_REPORTER CODE_FILE PROGRAM ARGS...: the Windows bench, failing on the option in FAKE_WINE_FAILS.
FAKE_WINE = """#!/bin/sh
shift 3
case "$1" in
  --loop) printf 'loop_fps_wine_792x573=500\\r\\n' ;;
  --paced) printf 'paced_core_percent_wine_default=56\\r\\n' ;;
esac
[ "$1" = "${FAKE_WINE_FAILS:-}" ] && exit 3
exit 0
"""
FIGURES = ["loop_fps_linux_beside_wine_800x600=3500", "loop_fps_wine_792x573=500",
           "paced_core_percent_linux_beside_wine_default=3.5", "paced_core_percent_wine_default=56"]

# Each case: which Windows run fails, whether the loops must fail, and the figures printed.
CASES = [
    ("every run succeeds", "", False, FIGURES),
    ("the Windows main loop fails", "--loop", True, FIGURES[:2]),
    ("the Windows paced loop fails", "--paced", True, FIGURES),
]


def executable(path, text):
    with open(path, "w") as file:
        file.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    arguments = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        executable(os.path.join(folder, "wine"), FAKE_WINE)
        executable(os.path.join(folder, "bench"), LINUX_BENCH)
        reporter = os.path.join(folder, "exit_reporter.exe")
        open(reporter, "w").close()
        os.mkdir(os.path.join(folder, "prefix"))
        session = dict(os.environ, PATH=folder + os.pathsep + os.environ["PATH"], BREVANDIL_WINE_SESSION="1",
                       WINEPREFIX=os.path.join(folder, "prefix"), DISPLAY=":999", BREVANDIL_WINE_HOME=folder,
                       BREVANDIL_WINE_EXIT_REPORTER=reporter, BREVANDIL_WINE_SESSION_DIR=folder,
                       BREVANDIL_X_SERVER_PID=str(os.getpid()))

        def judge(case):
            _, fails, must_fail, figures = case
            run = subprocess.run([arguments.script, os.path.join(folder, "bench"), "bench.exe", "1"],
                                 env=dict(session, FAKE_WINE_FAILS=fails), capture_output=True, text=True,
                                 timeout=60, check=False)
            lines = run.stdout.splitlines()
            if (run.returncode != 0) != must_fail or lines != figures:
                return False, f"exit {run.returncode}, output {lines}, errors {run.stderr!r}"
            return True, ""

        return run_cases(CASES, judge)


if __name__ == "__main__":
    sys.exit(main())

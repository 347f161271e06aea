#!/usr/bin/env python3
"""The close check that the end-to-end, storm and Windows tests share (program_checks.wait_for_close), tried
on processes that end at once, end late and never end, with its bounds made short: a prompt close passes
with its exit code, a slow one fails and says how long it took, and a hang fails at the hang bound."""
import subprocess
import sys
import time

import program_checks as checks
from case_table import run_cases

SLOW_S = 2.0
HANG_S = 6.0
# Each case: the command, the exit code expected (None: a failure), and what the failure must say.
CASES = [
    ("prompt", ["sh", "-c", "exit 3"], 3, None),
    ("slow", ["sleep", "3"], None, "to end after the close, more than 2 s"),
    ("hung", ["sleep", "60"], None, "did not end within 6 s of the close"),
]


def judge(case):
    _, command, expected, says = case
    asked = time.monotonic()
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL)
    try:
        outcome = checks.wait_for_close(process, asked, SLOW_S, hang_s=HANG_S)
    except checks.Failure as failure:
        outcome = failure
    finally:
        process.kill()
        process.wait()
    held = (isinstance(outcome, checks.Failure) and says in str(outcome)) if says else outcome == expected
    return held, str(outcome) if held else f"got {outcome!r}"


def main():
    return run_cases(CASES, judge)


if __name__ == "__main__":
    sys.exit(main())

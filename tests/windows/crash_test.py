#!/usr/bin/env python3
"""A Windows program that crashes under Wine, in the session of scripts/wine-session.sh: it ends at once,
with no crash dialog left waiting on the session's display, and its exception code is in what wine-run.sh
says. Each kind of crash of crash_fixture.exe is run, bounded well below the test's own timeout.

Usage: crash_test.py --wine-run scripts/wine-run.sh --fixture crash_fixture.exe
"""
import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from case_table import run_cases  # noqa: E402

# A crash that waits on its dialog runs into this; one that ends at once takes a second or two.
CRASH_LIMIT_S = 60
# Each case: the fixture's argument and the exception code it ends with.
CASES = [("raise", "0xE0000042"), ("write", "0xC0000005")]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--fixture", required=True)
    arguments = parser.parse_args()

    def judge(case):
        kind, code = case
        started = time.monotonic()
        try:
            run = subprocess.run([arguments.wine_run, arguments.fixture, kind], stdin=subprocess.DEVNULL,
                                 capture_output=True, text=True, timeout=CRASH_LIMIT_S)
        except subprocess.TimeoutExpired:
            return False, f"still running after {CRASH_LIMIT_S} s (a crash dialog waiting?)"
        took = time.monotonic() - started
        said = run.stdout + run.stderr
        if run.returncode == 0 or code.lower() not in said.lower():
            return False, f"exit {run.returncode} after {took:.1f} s, without {code} in: {said!r}"
        return True, f"exit {run.returncode} after {took:.1f} s, {code} said"

    return run_cases(CASES, judge)


if __name__ == "__main__":
    sys.exit(main())

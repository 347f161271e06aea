#!/usr/bin/env python3
"""Asks a tool for its version as a user does and holds the answer to what the project says.

Usage: check_version.py --expect "NAME VERSION" -- COMMAND [ARGS...]
The command is run with --version appended, and then with --version followed by other arguments (which
it must ignore, as GNU tools do): each time exactly the expected line on stdout, nothing on stderr and
exit code 0.
"""
import argparse
import subprocess
import sys


def ask(command, expected):
    done = subprocess.run(command, capture_output=True, timeout=90, stdin=subprocess.DEVNULL)
    # Wine's console programs end their lines with CR LF.
    out = done.stdout.replace(b"\r\n", b"\n").decode("utf-8", "replace")
    problems = []
    if done.returncode != 0:
        problems.append(f"exit code {done.returncode}")
    if out != expected + "\n":
        problems.append(f"stdout {out!r}, expected {expected + chr(10)!r}")
    if done.stderr.strip():
        problems.append(f"stderr {done.stderr.decode('utf-8', 'replace')!r}")
    return [f"{' '.join(command[-3:])}: {problem}" for problem in problems]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--expect", required=True)
    parser.add_argument("command", nargs="+")
    arguments = parser.parse_args()
    problems = ask([*arguments.command, "--version"], arguments.expect)
    problems += ask([*arguments.command, "--version", "--frame", "-1"], arguments.expect)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

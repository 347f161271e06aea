#!/usr/bin/env python3
"""brevandil-numbers prints one text on every build: the builds for other machines print that of the first,
byte for byte (LF line ends, a zero without its sign, the same digits). Our layer's arithmetic is exact
to the bit on every machine only while the compiler fuses no multiply-add (-ffp-contract=off): without
it, aarch64's fused operations change the world matrices' last bits.

A build on the platform's own D3DX (the Windows build) prints the same text but for the world matrices:
its D3DXMatrixRotation* rounds the sine or cosine of a few angles one unit in the last place otherwise
(Wine's d3dx9_43: 210 and 315 degrees). Those lines keep their place and form, and each element stays
within check_numbers' tolerance; the frames that differ are printed.

Usage: numbers_text_test.py --args 'ARGS' --reference NAME 'COMMAND' [--same NAME 'COMMAND']...
                            [--platform-d3dx NAME 'COMMAND']...
  Each COMMAND is a command line (split as the shell would) that runs one build's brevandil-numbers.
"""
import argparse
import json
import os
import shlex
import subprocess
import sys

import check_numbers

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from case_table import run_cases  # noqa: E402


def printed(command, args):
    run = subprocess.run(shlex.split(command) + shlex.split(args), capture_output=True, timeout=600,
                         stdin=subprocess.DEVNULL)
    if run.returncode != 0 or run.stderr:
        raise RuntimeError(f"{command}: exit {run.returncode}, stderr {run.stderr!r}")
    return run.stdout


def first_difference(a, b):
    at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    line = a.count(b"\n", 0, at) + 1
    return f"first difference at byte {at} (line {line}), {len(b)} bytes against {len(a)}"


def same_but_world(reference, text):
    """None when the text differs from the reference only within world lines, each within tolerance;
    else what differs. Also the frames whose world lines differ."""
    ours, theirs = reference.split(b"\n"), text.split(b"\n")
    if len(ours) != len(theirs):
        return f"{len(theirs)} lines against {len(ours)}", []
    frames, frame = [], None
    for number, (a, b) in enumerate(zip(ours, theirs), 1):
        if a.startswith(b'  "frame": '):
            frame = int(a.split(b":")[1].strip(b" ,"))
        if a == b:
            continue
        if not (a.startswith(b'  "world": ') and b.startswith(b'  "world": ')):
            return f"line {number} differs: {b[:120]!r} against {a[:120]!r}", frames
        expected = json.loads(a.split(b":", 1)[1].rstrip(b","))
        got = json.loads(b.split(b":", 1)[1].rstrip(b","))
        problems = []
        check_numbers.compare_matrix(f"frame {frame} world", got, expected, False, problems)
        if problems:
            return "; ".join(problems), frames
        frames.append(frame)
    return None, frames


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--args", required=True)
    parser.add_argument("--reference", nargs=2, required=True, metavar=("NAME", "COMMAND"))
    parser.add_argument("--same", nargs=2, action="append", default=[], metavar=("NAME", "COMMAND"))
    parser.add_argument("--platform-d3dx", nargs=2, action="append", default=[], metavar=("NAME", "COMMAND"))
    options = parser.parse_args()

    name, command = options.reference
    reference = printed(command, options.args)
    problems = check_numbers.text_problems(reference)
    print(f"{'ok' if not problems else 'FAILED'} {name}: {len(reference)} bytes" +
          (f": {'; '.join(problems)}" if problems else ""))
    cases = [(other, command, True) for other, command in options.same] + \
            [(other, command, False) for other, command in options.platform_d3dx]

    def judge(case):
        other, command, exact = case
        text = printed(command, options.args)
        if text == reference:
            return True, f"the same text as {name}, byte for byte"
        if exact:
            return False, f"not the text of {name}: {first_difference(reference, text)}"
        problem, frames = same_but_world(reference, text)
        if problem:
            return False, problem
        return True, (f"the text of {name} but for the world matrices of frames {', '.join(map(str, frames))}, "
                      "within the tolerance: the platform's D3DX rounds their rotation otherwise")

    failed = run_cases(cases, judge)
    return 1 if failed or problems else 0


if __name__ == "__main__":
    sys.exit(main())

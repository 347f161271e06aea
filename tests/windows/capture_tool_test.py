#!/usr/bin/env python3
"""brevandil-capture.exe under Wine keeps the promises of the Linux build where Windows has the same
notions: exit 0 done, 1 drawing or writing failed, 2 bad arguments; one line on stderr named after the
tool for every failure; an existing file replaced whole or not at all; no temporary left. Names that are
no files on Windows (CON.png, NUL.png, a name with a character Windows forbids) are writing failures.

Usage: capture_tool_test.py --wine-run scripts/wine-run.sh --capture brevandil-capture.exe
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

OLD = b"an earlier picture"
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

# name, arguments ({dir} is a fresh folder holding keep.png with OLD), exit code, a piece of the line,
# whether keep.png is replaced by a PNG.
CASES = [
    ("replaces-whole", ["--frame", "5", "--size", "16x12", "--out", "{dir}/keep.png"], 0, None, True),
    # The folder as the Linux side names it, forward slashes and all.
    ("replaces-whole-forward-slashes", ["--frame", "5", "--size", "16x12", "--out", "{unix}/keep.png"], 0, None,
     True),
    ("device-name-con", ["--frame", "5", "--size", "16x12", "--out", "{dir}/CON.png"], 1, "CON.png", False),
    ("device-name-nul", ["--frame", "5", "--size", "16x12", "--out", "{dir}/NUL.png"], 1, "NUL.png", False),
    ("device-name-com1", ["--frame", "5", "--size", "16x12", "--out", "{dir}/com1.png"], 1, "com1.png", False),
    ("forbidden-character", ["--frame", "5", "--size", "16x12", "--out", "{dir}/a<b.png"], 1, "a<b.png", False),
    ("missing-folder", ["--frame", "5", "--size", "16x12", "--out", "{dir}/no/such/f.png"], 1, "f.png", False),
    ("repeated-option", ["--frame", "3", "--frame", "4", "--out", "{dir}/keep.png"], 2, "more than once", False),
    ("equals-form", ["--frame=3", "--size=8X6", "--out={dir}/keep.png"], 0, None, True),
    ("frame-too-large", ["--frame", "2147483648", "--out", "{dir}/keep.png"], 2, "2147483648", False),
    ("gif-needs-giflib", ["--frames", "0:4", "--out", "{dir}/keep.gif"], 2, "PNG only", False),
]


class Failure(Exception):
    pass


def windows_path(path):
    """The Linux path as Wine's Z: drive shows it."""
    return "Z:" + path.replace("/", "\\")


def check(wine_run, capture, case):
    name, arguments, code, piece, replaced = case
    folder = tempfile.mkdtemp(prefix="brevandil-capture-wine-")
    try:
        with open(os.path.join(folder, "keep.png"), "wb") as keep:
            keep.write(OLD)
        args = [argument.replace("{dir}", windows_path(folder)).replace("/", "\\") if "{dir}" in argument
                else argument.replace("{unix}", folder) for argument in arguments]
        run = subprocess.run([wine_run, capture, *args], stdin=subprocess.DEVNULL, capture_output=True,
                             timeout=120)
        errors = [line for line in run.stderr.decode("utf-8", "replace").splitlines()]
        if run.returncode != code:
            raise Failure(f"{name}: exit {run.returncode}, expected {code}; stderr {errors}")
        if code == 0 and errors:
            raise Failure(f"{name}: succeeded but wrote {errors}")
        if code != 0:
            if len(errors) != 1 or not errors[0].startswith("brevandil-capture: "):
                raise Failure(f"{name}: expected one line from brevandil-capture, got {errors}")
            if piece not in errors[0]:
                raise Failure(f"{name}: the line does not mention {piece!r}: {errors[0]}")
        names = sorted(os.listdir(folder))
        if names != ["keep.png"]:
            raise Failure(f"{name}: the folder holds {names}, expected keep.png alone")
        with open(os.path.join(folder, "keep.png"), "rb") as keep:
            content = keep.read()
        if replaced and not content.startswith(PNG_SIGNATURE):
            raise Failure(f"{name}: keep.png was not replaced by a PNG")
        if not replaced and content != OLD:
            raise Failure(f"{name}: keep.png was touched")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--capture", required=True)
    arguments = parser.parse_args()
    failures = []
    for case in CASES:
        try:
            check(arguments.wine_run, arguments.capture, case)
            print(f"ok {case[0]}")
        except (Failure, subprocess.SubprocessError, OSError) as error:
            failures.append(str(error))
            print(f"FAILED {error}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

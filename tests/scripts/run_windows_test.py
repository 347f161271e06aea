#!/usr/bin/env python3
"""scripts/run-windows.sh ZIP from another folder: a relative ZIP is found where the caller stands, an
absolute one where it says, and a missing one is refused in one line that names it as given. Wine is a
stand-in on PATH that prints the brevandil.exe it was started on (a zip of the test's own holds a marker
there) and exits with the code that marker asks for; the script's exit code is the program's."""
import argparse
import os
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from case_table import run_cases  # noqa: E402
from stand_in import write_stand_in  # noqa: E402

WINE = '''#!/bin/sh
[ "$1" = brevandil.exe ] || { echo "wine stand-in: unexpected $*" >&2; exit 99; }
cat brevandil.exe
exit "$(cut -d' ' -f2 brevandil.exe)"
'''


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="brevandil run-windows ") as folder:
        bin_folder = os.path.join(folder, "bin")
        prefix = os.path.join(folder, "prefix")
        for made in (bin_folder, prefix, os.path.join(folder, "downloads"), os.path.join(folder, "elsewhere")):
            os.mkdir(made)
        open(os.path.join(prefix, "system.reg"), "w").close()  # a prefix made already: no wineboot
        write_stand_in(bin_folder, "wine", WINE)
        with zipfile.ZipFile(os.path.join(folder, "downloads", "brevandil-windows-x64.zip"), "w") as archive:
            archive.writestr("brevandil-windows-x64/brevandil.exe", "downloaded 0\n")
        with zipfile.ZipFile(os.path.join(folder, "elsewhere", "exit-three.zip"), "w") as archive:
            archive.writestr("brevandil.exe", "elsewhere 3\n")
        environment = dict(os.environ, PATH=bin_folder + os.pathsep + os.environ["PATH"], WINEPREFIX=prefix,
                           DISPLAY=":0")

        # Each case: its name, the folder the script is started in, the ZIP as given, the exit code and
        # what the output must hold.
        cases = [
            ("relative, below the caller", folder, "downloads/brevandil-windows-x64.zip", 0, "downloaded"),
            ("relative, beside the caller", os.path.join(folder, "downloads"), "brevandil-windows-x64.zip", 0,
             "downloaded"),
            ("relative, up and across", os.path.join(folder, "downloads"), "../elsewhere/exit-three.zip", 3,
             "elsewhere"),
            ("absolute, from another folder", bin_folder,
             os.path.join(folder, "downloads", "brevandil-windows-x64.zip"), 0, "downloaded"),
            ("missing, named as given", folder, "downloads/none.zip", 1,
             "run-windows.sh: no zip at 'downloads/none.zip'"),
        ]

        def judge(case):
            _, where, given, code, says = case
            run = subprocess.run([os.path.abspath(options.script), given], cwd=where, env=environment,
                                 stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
            seen = f"exit {run.returncode}: {(run.stdout + run.stderr).strip()}"
            return run.returncode == code and says in run.stdout + run.stderr, seen

        return run_cases(cases, judge)


if __name__ == "__main__":
    sys.exit(main())

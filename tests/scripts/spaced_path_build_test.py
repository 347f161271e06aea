#!/usr/bin/env python3
"""make run's build step (scripts/build.sh) in a copy of the sources whose path holds spaces: the program,
its tools and their manual pages, which help2man writes by running each through the shell, are built."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

# What the build must have written, under build/linux.
BUILT = ["bin/brevandil", "bin/brevandil-capture", "bin/brevandil-numbers",
         "packaging/generated/man/brevandil.1.gz", "packaging/generated/man/brevandil-capture.1.gz",
         "packaging/generated/man/brevandil-numbers.1.gz"]


def source_files(source):
    """The sources as they stand: git's tracked and new files, or every file but the build trees."""
    listed = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            capture_output=True, timeout=60)
    if listed.returncode == 0:
        return [name for name in listed.stdout.decode().split("\0") if name]
    names = []
    for folder, subfolders, files in os.walk(source):
        subfolders[:] = [s for s in subfolders if os.path.relpath(os.path.join(folder, s), source) not in
                         ("build", ".git")]
        names += [os.path.relpath(os.path.join(folder, f), source) for f in files]
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="brevandil build ") as scratch:
        copy = os.path.join(scratch, "a clone with spaces")
        for name in source_files(options.source):
            if os.path.isfile(os.path.join(options.source, name)):
                os.makedirs(os.path.join(copy, os.path.dirname(name)), exist_ok=True)
                shutil.copy2(os.path.join(options.source, name), os.path.join(copy, name))
        run = subprocess.run([os.path.join(copy, "scripts", "build.sh"), "--target", "brevandil", "package-files",
                              "-j", "2"], cwd=scratch, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                             timeout=1500)
        if run.returncode != 0:
            print(f"FAILED the build in '{copy}' ended with {run.returncode}:\n{(run.stdout + run.stderr)[-3000:]}")
            return 1
        absent = [name for name in BUILT if not os.path.isfile(os.path.join(copy, "build", "linux", name))]
        if absent:
            print(f"FAILED the build in '{copy}' wrote no {', '.join(absent)}")
            return 1
        print(f"ok built in '{copy}': {', '.join(BUILT)}")
        return 0


if __name__ == "__main__":
    sys.exit(main())

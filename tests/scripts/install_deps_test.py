#!/usr/bin/env python3
"""scripts/install-deps.sh against a package database of the test's own, on a machine that also knows a
second architecture (i386 for Wine, or arm64): dpkg-query, dpkg and apt-get are stand-ins on PATH that
answer from that database and write down what apt-get was asked. A package installed for the machine's own
architecture (or for all) counts as installed whatever else dpkg knows of it; one that is absent, or
installed only for the other architecture, is installed, and nothing else is."""
import argparse
import json
import os
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from case_table import run_cases  # noqa: E402

TARGET = "run"
INSTALLED = "install ok installed"
NOT_INSTALLED = "unknown ok not-installed"

# dpkg-query -W [-f=FORMAT] [PACKAGE...] over the database: a line (its FORMAT) for each architecture the
# package is known in; for none, an error and exit 1, as dpkg-query does.
DPKG_QUERY = r'''#!/usr/bin/env python3
import json, os, re, sys
database = json.load(open(os.environ["TEST_PACKAGE_DATABASE"]))
args = sys.argv[1:]
form = "${Package}\t${Version}\n"
names = []
for arg in args:
    if arg.startswith("-f="):
        form = arg[3:]
    elif arg != "-W":
        names.append(arg)
def shown(entry):
    fields = {"Package": entry["package"], "Architecture": entry["architecture"], "Status": entry["status"],
              "Provides": entry.get("provides", ""), "Version": "1.0"}
    text = re.sub(r"\$\{(\w+)\}", lambda m: fields.get(m.group(1), ""), form)
    return text.replace("\\n", "\n")
status = 0
for name in names or [None]:
    found = [e for e in database if name is None or e["package"] == name or f'{e["package"]}:{e["architecture"]}' == name]
    if not found and name is not None:
        print(f"dpkg-query: no packages found matching {name}", file=sys.stderr)
        status = 1
    sys.stdout.write("".join(shown(e) for e in found))
sys.exit(status)
'''
DPKG = '''#!/bin/sh
case "$1" in
  --print-architecture) echo amd64 ;;
  --print-foreign-architectures) echo i386 ;;
  *) echo "dpkg stand-in: unexpected $*" >&2; exit 2 ;;
esac
'''
# apt-get writes down each call, one line of its arguments.
APT_GET = '''#!/bin/sh
echo "$*" >> "$TEST_APT_LOG"
'''
SUDO = '''#!/bin/sh
exec "$@"
'''


def stand_ins(folder):
    for name, text in (("dpkg-query", DPKG_QUERY), ("dpkg", DPKG), ("apt-get", APT_GET), ("sudo", SUDO)):
        path = os.path.join(folder, name)
        with open(path, "w") as out:
            out.write(text)
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


def install(script, folder, database):
    """Runs install-deps.sh TARGET over that database; returns (exit code, stderr, the packages apt-get was
    asked to install, or None when apt-get install was not called)."""
    with open(os.path.join(folder, "database.json"), "w") as out:
        json.dump(database, out)
    log = os.path.join(folder, "apt.log")
    if os.path.exists(log):
        os.remove(log)
    environment = dict(os.environ, PATH=os.path.join(folder, "bin") + os.pathsep + os.environ["PATH"],
                       TEST_PACKAGE_DATABASE=os.path.join(folder, "database.json"), TEST_APT_LOG=log)
    run = subprocess.run([script, TARGET], env=environment, capture_output=True, text=True, timeout=60)
    asked = None
    if os.path.exists(log):
        for line in open(log).read().splitlines():
            words = line.split()
            if "install" in words:
                asked = sorted(w for w in words[words.index("install") + 1:] if not w.startswith("-"))
    return run.returncode, run.stderr.strip(), asked


def both_architectures(package, amd64_status=INSTALLED, i386_status=NOT_INSTALLED):
    return [{"package": package, "architecture": "amd64", "status": amd64_status},
            {"package": package, "architecture": "i386", "status": i386_status}]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="brevandil-install-deps-") as folder:
        os.mkdir(os.path.join(folder, "bin"))
        stand_ins(os.path.join(folder, "bin"))
        # With nothing installed, the target's whole list is asked for: that list is what the cases install.
        code, errors, wanted = install(options.script, folder, [])
        if code != 0 or not wanted or len(wanted) < 3:
            print(f"FAILED nothing installed: exit {code}, apt-get asked for {wanted}: {errors}")
            return 1
        print(f"ok nothing installed: all {len(wanted)} packages of '{TARGET}' asked for")
        first, second, third = wanted[0], wanted[1], wanted[2]

        def database(changed):
            """Every wanted package installed for amd64 and known, not installed, for i386, but for those
            changed: a name and its entries (none for a package dpkg never heard of)."""
            entries = []
            for package in wanted:
                entries += changed.get(package, both_architectures(package))
            return entries

        # Each case: its name, the database, the packages apt-get must be asked for (None: not called).
        cases = [
            ("every package installed, a second architecture known", database({}), None),
            ("installed for both architectures", database({first: both_architectures(first, INSTALLED, INSTALLED)}),
             None),
            ("an architecture-independent package installed",
             database({first: [{"package": first, "architecture": "all", "status": INSTALLED}]}), None),
            ("one package missing outright", database({second: []}), [second]),
            ("one package installed only for the second architecture",
             database({third: both_architectures(third, NOT_INSTALLED, INSTALLED)}), [third]),
            ("one removed, its configuration left",
             database({first: both_architectures(first, "deinstall ok config-files")}), [first]),
        ]

        def judge(case):
            _, entries, expected = case
            code, errors, asked = install(options.script, folder, entries)
            seen = f"exit {code}, apt-get install {'not called' if asked is None else asked}"
            return code == 0 and asked == expected, seen + (f": {errors}" if errors and code else "")

        return run_cases(cases, judge)


if __name__ == "__main__":
    sys.exit(main())

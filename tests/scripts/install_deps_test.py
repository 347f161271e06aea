#!/usr/bin/env python3
"""scripts/install-deps.sh against a package database of the test's own, on a machine that also knows a
second architecture (i386 for Wine, or arm64): dpkg-query, dpkg and apt-get are stand-ins on PATH that
answer from that database and write down what apt-get was asked. A package installed for the machine's own
architecture (or for all), or for the one its NAME:ARCH names, counts as installed whatever else dpkg knows
of it; one that is absent, or installed only for another architecture, is installed, and nothing else is."""
import argparse
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from case_table import run_cases  # noqa: E402
from stand_in import write_stand_in  # noqa: E402

# A target of native packages alone, and one that names packages of another architecture (NAME:arm64).
TARGETS = ("run", "arm64")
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
  --print-foreign-architectures) printf 'i386\narm64\n' ;;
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
        write_stand_in(folder, name, text)


def install(script, target, folder, database):
    """Runs install-deps.sh `target` over that database; returns (exit code, stderr, the packages apt-get was
    asked to install, or None when apt-get install was not called)."""
    with open(os.path.join(folder, "database.json"), "w") as out:
        json.dump(database, out)
    log = os.path.join(folder, "apt.log")
    if os.path.exists(log):
        os.remove(log)
    environment = dict(os.environ, PATH=os.path.join(folder, "bin") + os.pathsep + os.environ["PATH"],
                       TEST_PACKAGE_DATABASE=os.path.join(folder, "database.json"), TEST_APT_LOG=log)
    run = subprocess.run([script, target], env=environment, capture_output=True, text=True, timeout=60)
    asked = None
    if os.path.exists(log):
        for line in open(log).read().splitlines():
            words = line.split()
            if "install" in words:
                asked = sorted(w for w in words[words.index("install") + 1:] if not w.startswith("-"))
    return run.returncode, run.stderr.strip(), asked


def installed_as_named(package, status=INSTALLED, other_status=NOT_INSTALLED):
    """The entries of a package installed (or not) for the architecture its name gives, amd64 without one,
    and known for one other architecture."""
    name, _, architecture = package.partition(":")
    architecture = architecture or "amd64"
    other = "i386" if architecture == "amd64" else "amd64"
    return [{"package": name, "architecture": architecture, "status": status},
            {"package": name, "architecture": other, "status": other_status}]


def cases_for(script, target, folder):
    """The target's cases, or a failure line when its whole list cannot be told."""
    # With nothing installed, the target's whole list is asked for: that list is what the cases install.
    code, errors, wanted = install(script, target, folder, [])
    if code != 0 or not wanted or len(wanted) < 3:
        return None, f"FAILED {target}, nothing installed: exit {code}, apt-get asked for {wanted}: {errors}"
    foreign = [p for p in wanted if ":" in p]
    first, second, third = (foreign if len(foreign) >= 3 else wanted)[:3]

    def database(changed):
        """Every wanted package installed for the architecture it names and known, not installed, for
        another, but for those changed: a name and its entries (none for a package dpkg never heard of)."""
        entries = []
        for package in wanted:
            entries += changed.get(package, installed_as_named(package))
        return entries

    # Each case: its name, the database, the packages apt-get must be asked for (None: not called).
    cases = [
        (f"{target}: every package installed, a second architecture known", database({}), None),
        (f"{target}: installed for both architectures", database({first: installed_as_named(first, INSTALLED, INSTALLED)}),
         None),
        (f"{target}: one package missing outright", database({second: []}), [second]),
        (f"{target}: one package installed only for another architecture",
         database({third: installed_as_named(third, NOT_INSTALLED, INSTALLED)}), [third]),
        (f"{target}: one removed, its configuration left",
         database({first: installed_as_named(first, "deinstall ok config-files")}), [first]),
    ]
    if target == "run":
        cases.append((f"{target}: an architecture-independent package installed",
                      database({first: [{"package": first, "architecture": "all", "status": INSTALLED}]}), None))
    return [(name, target, entries, expected) for name, entries, expected in cases], \
        f"ok {target}, nothing installed: all {len(wanted)} packages asked for ({len(foreign)} of another architecture)"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="brevandil-install-deps-") as folder:
        os.mkdir(os.path.join(folder, "bin"))
        stand_ins(os.path.join(folder, "bin"))
        cases = []
        for target in TARGETS:
            made, said = cases_for(options.script, target, folder)
            print(said)
            if made is None:
                return 1
            cases += made

        def judge(case):
            _, target, entries, expected = case
            code, errors, asked = install(options.script, target, folder, entries)
            seen = f"exit {code}, apt-get install {'not called' if asked is None else asked}"
            return code == 0 and asked == expected, seen + (f": {errors}" if errors and code else "")

        return run_cases(cases, judge)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""A tool's manual page says what its --help says: the same synopsis, the same options with the same
words, and the rules and ranges after them. The page is a build product; a page written by hand, or left
behind by a change to --help, fails here.

Usage: check_man_page.py --page PAGE.1 -- TOOL [ARGS...]
       check_man_page.py --page brevandil.1 --no-arguments brevandil --variables DISPLAY ...
         a program without arguments: its synopsis is its name alone, it has no options, and its page
         names each variable under ENVIRONMENT
"""
import argparse
import re
import subprocess
import sys


def plain(roff):
    """The words of roff text, without its font changes and escapes."""
    text = re.sub(r"\\f(\(..|\[[^]]*\]|.)", "", roff)
    text = text.replace("\\,", "").replace("\\/", "").replace("\\-", "-").replace("\\(co", "(C)").replace("\\&", "")
    return " ".join(text.split())


def sections(page):
    """The page's sections by name, each a list of its lines."""
    found, name = {}, None
    for line in page.splitlines():
        match = re.match(r'^\.SH\s+"?([^"]*)"?\s*$', line)
        if match:
            name = match.group(1)
            found[name] = []
        elif name is not None:
            found[name].append(line)
    return found


def page_options(lines):
    """(the option's line, its description) for each .TP entry, and the paragraphs after the last."""
    entries, rest, i = [], [], 0
    while i < len(lines):
        if lines[i] == ".TP" and i + 1 < len(lines):
            head, body, i = plain(lines[i + 1]), [], i + 2
            while i < len(lines) and not lines[i].startswith("."):
                body.append(lines[i])
                i += 1
            entries.append((head, plain(" ".join(body))))
        elif lines[i] in (".PP", ".IP"):
            i += 1
        else:
            rest.append(lines[i])
            i += 1
    return entries, plain(" ".join(rest))


def help_options(text):
    """The same from --help: its usage lines, its options (two spaces, a dash) and the text after them."""
    lines = text.splitlines()
    usage = [re.sub(r"^(Usage:|\s+or:)\s+", "", l) for l in lines if re.match(r"^(Usage:|\s+or:)\s", l)]
    start = lines.index("Options:") + 1
    entries, end = [], start
    while end < len(lines) and (lines[end].startswith("  ") or not lines[end].strip()):
        line = lines[end]
        if re.match(r"^  -", line):
            head, _, body = line.strip().partition("  ")
            entries.append([head, body.strip()])
        elif line.strip() and entries:
            entries[-1][1] += " " + line.strip()
        end += 1
        if not lines[end - 1].strip():
            break
    rest = " ".join(lines[end:])
    return usage, [(" ".join(h.split()), " ".join(b.split())) for h, b in entries], " ".join(rest.split())


def check_no_arguments(args):
    with open(args.page, encoding="utf-8") as page_file:
        page = sections(page_file.read())
    failures = []
    synopsis = plain(" ".join(page.get("SYNOPSIS", [])).replace(".B ", ""))
    if synopsis != args.no_arguments:
        failures.append(f"SYNOPSIS is '{synopsis}', not the program's name alone")
    if "OPTIONS" in page:
        failures.append("the page lists options, and the program takes none")
    environment = [plain(l.replace(".B ", "")) for l in page.get("ENVIRONMENT", []) if l.startswith(".B ")]
    for variable in args.variables:
        if variable not in environment:
            failures.append(f"ENVIRONMENT does not name {variable} (it names {environment})")
    for failure in failures:
        print(f"check_man_page.py: {args.page}: {failure}", file=sys.stderr)
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--no-arguments", metavar="PROGRAM")
    parser.add_argument("--variables", nargs="*", default=[])
    parser.add_argument("tool", nargs="*")
    args = parser.parse_args()
    if args.no_arguments:
        return check_no_arguments(args)
    help_text = subprocess.run(args.tool + ["--help"], check=True, capture_output=True, text=True).stdout
    with open(args.page, encoding="utf-8") as page_file:
        page = sections(page_file.read())
    usage, options, rules = help_options(help_text)
    failures = []

    synopsis = [plain(l) for l in " ".join(page.get("SYNOPSIS", [])).split(".br")]
    synopsis = [" ".join(s.replace(".B ", "", 1).split()) for s in synopsis]
    if synopsis != usage:
        failures.append(f"SYNOPSIS {synopsis} is not the usage of --help {usage}")
    page_entries, page_rest = page_options(page.get("OPTIONS", []))
    if [h for h, _ in page_entries] != [h for h, _ in options]:
        failures.append(f"OPTIONS {[h for h, _ in page_entries]} are not --help's {[h for h, _ in options]}")
    for (head, body), (_, page_body) in zip(options, page_entries):
        if body != page_body:
            failures.append(f"{head}: the page says '{page_body}', --help says '{body}'")
    if rules and rules not in page_rest:
        failures.append(f"the rules after the options are not in the page: '{rules}' against '{page_rest}'")
    for failure in failures:
        print(f"check_man_page.py: {args.page}: {failure}", file=sys.stderr)
    if not failures:
        print(f"check_man_page.py: {args.page}: {len(options)} options, the synopsis and the rules as --help has them")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

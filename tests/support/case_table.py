"""The loop of a Python test over its table of cases: each case judged, one line said for it, and the exit
status of the whole."""


def run_cases(cases, judge):
    """judge(case) returns whether the case held and what was seen (may be empty); case[0] is its name.
    Prints "ok NAME: seen" or "FAILED NAME: seen" for each, and returns 1 when any failed, else 0."""
    failures = 0
    for case in cases:
        held, seen = judge(case)
        failures += not held
        print(f"{'ok' if held else 'FAILED'} {case[0]}" + (f": {seen}" if seen else ""))
    return 1 if failures else 0

#!/usr/bin/env python3
"""program_checks.emulation, on ELF headers made up for the kernel's own machine and for others: a program
built for another machine than the kernel's is told to run under an emulator, naming both; one built for
the kernel's, and a file that is no ELF program, are not. A resident-size bound left out natively would
let a leak through; one kept under an emulator would measure the emulator.

Usage: emulation_test.py --scratch DIR
"""
import argparse
import os
import struct
import sys

import program_checks as checks
from case_table import run_cases

MACHINE_OF = {name: number for number, name in checks.ELF_MACHINES.items()}


def elf_header(machine, big_endian=False):
    """The first 20 bytes of a 64-bit executable's ELF header for that e_machine."""
    order = ">" if big_endian else "<"
    ident = b"\x7fELF" + bytes([2, 2 if big_endian else 1, 1]) + bytes(9)
    return ident + struct.pack(order + "HH", 2, machine)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scratch", required=True)
    scratch = parser.parse_args().scratch
    os.makedirs(scratch, exist_ok=True)
    kernel = checks.kernel_machine()
    other = "aarch64" if kernel != "aarch64" else "x86_64"
    # Each case: its name, the file's bytes, and the words the reason holds (None: runs natively).
    cases = [
        ("the kernel's own machine", elf_header(MACHINE_OF[kernel]), None),
        ("another machine", elf_header(MACHINE_OF[other]), [f"built for {other}", f"on an {kernel} kernel"]),
        ("a machine it has no name for", elf_header(0x7777), None),
        ("a big-endian header of another machine", elf_header(MACHINE_OF[other], big_endian=True),
         [f"built for {other}"]),
        ("a shell script", b"#!/bin/sh\nexit 0\n", None),
        ("a file shorter than a header", b"\x7fELF", None),
    ]

    def judge(case):
        name, content, words = case
        path = os.path.join(scratch, name.replace(" ", "-").replace("'", ""))
        with open(path, "wb") as file:
            file.write(content)
        reason = checks.emulation(path)
        if words is None:
            return reason is None, reason or "native"
        return reason is not None and all(word in reason for word in words), reason

    return run_cases(cases, judge)


if __name__ == "__main__":
    sys.exit(main())

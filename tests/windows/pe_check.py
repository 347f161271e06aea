#!/usr/bin/env python3
"""Reads Windows executables (PE32+) as the loader would and checks what the build promises about them.

  pe_check.py manifest EXE
      EXE carries exactly one application manifest (resource type 24, id 1) asking for the invoking
      user's rights and no UI access.
  pe_check.py version EXE X.Y.Z
      EXE carries a version record whose file and product versions are X.Y.Z.0.
  pe_check.py icon EXE [PNG...]
      EXE carries exactly one icon (a group icon, type 14, and the images it lists, type 3), with images
      of 16, 24, 32, 48 and 256 pixels, each a PNG of the size the group says; given PNG files, the
      images are exactly those, byte for byte.
  pe_check.py executables DIR --gui NAME[,NAME...] --expect NAME[,NAME...]
      Every .exe in DIR imports only the system's DLLs and d3dx9_43.dll (the C and C++ runtimes are
      linked in), the named GUI programs use the GUI subsystem and all others the console one.
"""
import argparse
import os
import struct
import sys
import xml.etree.ElementTree as ElementTree

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24
SUBSYSTEM_GUI = 2
SUBSYSTEM_CONSOLE = 3

# DLLs that every supported Windows ships; d3dx9_43.dll comes with the DirectX End-User Runtime.
ALLOWED_IMPORTS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll", "ole32.dll",
    "msvcrt.dll", "ws2_32.dll", "d3d9.dll", "d3dx9_43.dll",
}


class PeError(Exception):
    pass


class PeImage:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        self.path = path
        if self.data[:2] != b"MZ":
            raise PeError("no MZ header")
        pe = self.u32(0x3C)
        if self.data[pe:pe + 4] != b"PE\0\0":
            raise PeError("no PE signature")
        machine, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", self.data, pe + 4)
        if machine != 0x8664:
            raise PeError(f"machine {machine:#x} is not x86-64")
        optional = pe + 24
        if self.u16(optional) != 0x20B:
            raise PeError("not a PE32+ image")
        self.subsystem = self.u16(optional + 68)
        directory_count = self.u32(optional + 108)
        self.directories = [struct.unpack_from("<II", self.data, optional + 112 + 8 * i)
                            for i in range(min(directory_count, 16))]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            virtual_size, virtual_address, raw_size, raw_offset = struct.unpack_from(
                "<IIII", self.data, table + 40 * i + 8)
            self.sections.append((virtual_address, max(virtual_size, raw_size), raw_offset, raw_size))

    def u16(self, offset):
        return struct.unpack_from("<H", self.data, offset)[0]

    def u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def offset(self, rva):
        for virtual_address, size, raw_offset, raw_size in self.sections:
            if virtual_address <= rva < virtual_address + size:
                if rva - virtual_address >= raw_size:
                    raise PeError(f"RVA {rva:#x} lies in uninitialised data")
                return raw_offset + rva - virtual_address
        raise PeError(f"RVA {rva:#x} is in no section")

    def c_string(self, rva):
        start = self.offset(rva)
        end = self.data.index(b"\0", start)
        return self.data[start:end].decode("ascii")

    def imports(self):
        rva, size = self.directories[1] if len(self.directories) > 1 else (0, 0)
        names = []
        if rva == 0:
            return names
        at = self.offset(rva)
        while True:
            descriptor = struct.unpack_from("<IIIII", self.data, at)
            if descriptor == (0, 0, 0, 0, 0):
                return names
            names.append(self.c_string(descriptor[3]))
            at += 20

    def resources(self):
        """Every resource as (type, name, language, bytes); ids are ints, names are strings."""
        rva, _ = self.directories[2] if len(self.directories) > 2 else (0, 0)
        if rva == 0:
            return []
        base = self.offset(rva)

        def entries(directory):
            named, numbered = struct.unpack_from("<HH", self.data, base + directory + 12)
            for i in range(named + numbered):
                key, target = struct.unpack_from("<II", self.data, base + directory + 16 + 8 * i)
                if key & 0x80000000:
                    at = base + (key & 0x7FFFFFFF)
                    length = self.u16(at)
                    key = self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
                yield key, target

        found = []
        for kind, names in entries(0):
            if not names & 0x80000000:
                raise PeError("resource type entry is not a directory")
            for name, languages in entries(names & 0x7FFFFFFF):
                if not languages & 0x80000000:
                    raise PeError("resource name entry is not a directory")
                for language, leaf in entries(languages & 0x7FFFFFFF):
                    if leaf & 0x80000000:
                        raise PeError("resource language entry is a directory")
                    data_rva, size, _, _ = struct.unpack_from("<IIII", self.data, base + leaf)
                    start = self.offset(data_rva)
                    found.append((kind, name, language, self.data[start:start + size]))
        return found


def check_manifest(image):
    manifests = [r for r in image.resources() if r[0] == RT_MANIFEST]
    if len(manifests) != 1:
        raise PeError(f"{len(manifests)} manifest resources, expected exactly one")
    _, name, _, text = manifests[0]
    if name != 1:
        raise PeError(f"manifest has id {name!r}; the loader reads id 1 (CREATEPROCESS_MANIFEST_RESOURCE_ID)")
    root = ElementTree.fromstring(text)
    if root.tag != "{urn:schemas-microsoft-com:asm.v1}assembly" or root.get("manifestVersion") != "1.0":
        raise PeError(f"root element {root.tag} is not an asm.v1 assembly of manifest version 1.0")
    levels = [element for element in root.iter() if element.tag.endswith("}requestedExecutionLevel")]
    if len(levels) != 1:
        raise PeError(f"{len(levels)} requestedExecutionLevel elements, expected one")
    level = levels[0]
    path = [e.tag for e in root.iter() if any(child is level for child in e.iter())]
    wanted = ["trustInfo", "security", "requestedPrivileges", "requestedExecutionLevel"]
    if [tag.split("}")[1] for tag in path[1:]] != wanted or not level.tag.startswith("{urn:schemas-microsoft-com:asm.v"):
        raise PeError(f"requestedExecutionLevel is at {path}, not under trustInfo/security/requestedPrivileges")
    if level.get("level") != "asInvoker":
        raise PeError(f"level is {level.get('level')!r}, expected 'asInvoker'")
    if level.get("uiAccess") != "false":
        raise PeError(f"uiAccess is {level.get('uiAccess')!r}, expected 'false'")
    return f"manifest id 1: level={level.get('level')} uiAccess={level.get('uiAccess')}"


def check_version(image, expected):
    records = [r for r in image.resources() if r[0] == RT_VERSION]
    if len(records) != 1:
        raise PeError(f"{len(records)} version records, expected one")
    data = records[0][3]
    at = data.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        raise PeError("version record has no fixed file information")
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", data, at + 8)

    def dotted(ms, ls):
        return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"

    wanted = expected + ".0"
    for what, ms, ls in (("file", file_ms, file_ls), ("product", product_ms, product_ls)):
        if dotted(ms, ls) != wanted:
            raise PeError(f"{what} version {dotted(ms, ls)}, expected {wanted}")
    product = version_string(data, "ProductName")
    if product != "Brevandil":
        raise PeError(f"product name {product!r}, expected 'Brevandil'")
    return f"version {wanted}"


def version_string(data, key):
    """The value of one String of the record's StringFileInfo: its key, then padding to 32 bits, then text."""
    encoded = (key + "\0").encode("utf-16-le")
    at = data.find(encoded)
    if at < 0:
        return None
    at += len(encoded)
    at += -at % 4
    end = at
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[at:end].decode("utf-16-le")


ICON_SIZES = (16, 24, 32, 48, 256)
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def check_icon(image, pngs):
    resources = image.resources()
    groups = [r for r in resources if r[0] == RT_GROUP_ICON]
    if len(groups) != 1:
        raise PeError(f"{len(groups)} group icons, expected exactly one")
    images = {name: data for kind, name, _, data in resources if kind == RT_ICON}
    group = groups[0][3]
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    if reserved != 0 or kind != 1 or len(group) != 6 + 14 * count:
        raise PeError(f"the group icon's header is reserved {reserved}, type {kind}, {count} entries in {len(group)} bytes")
    found = {}
    for i in range(count):
        width, height, _, _, _, _, size, name = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        width, height = width or 256, height or 256  # 0 stands for 256
        if width != height or width in found:
            raise PeError(f"the group icon lists a {width}x{height} image after {sorted(found)}: not one square of each size")
        data = images.get(name)
        if data is None:
            raise PeError(f"the group icon's {width}x{height} image, id {name}, is not in the file")
        if len(data) != size:
            raise PeError(f"the {width}x{height} image has {len(data)} bytes, the group says {size}")
        if data[:8] != PNG_SIGNATURE or data[12:16] != b"IHDR":
            raise PeError(f"the {width}x{height} image is not a PNG")
        if struct.unpack_from(">II", data, 16) != (width, height):
            raise PeError(f"the {width}x{height} image is a PNG of {struct.unpack_from('>II', data, 16)}")
        found[width] = data
    if sorted(found) != list(ICON_SIZES):
        raise PeError(f"the icon's sizes are {sorted(found)}, expected {list(ICON_SIZES)}")
    if len(images) != count:
        raise PeError(f"{len(images)} icon images in the file, the group lists {count}")
    for path in pngs:
        with open(path, "rb") as f:
            wanted = f.read()
        width = struct.unpack_from(">I", wanted, 16)[0]
        if found.get(width) != wanted:
            raise PeError(f"the {width}x{width} image is not {path}")
    return f"icon of {', '.join(f'{size}x{size}' for size in ICON_SIZES)}" + (f", {len(pngs)} images as given" if pngs else "")


def check_executables(directory, gui, expect):
    programs = sorted(name for name in os.listdir(directory) if name.lower().endswith(".exe"))
    missing = [name for name in expect if name not in programs]
    if missing:
        raise PeError(f"missing from {directory}: {', '.join(missing)}")
    problems = []
    for name in programs:
        image = PeImage(os.path.join(directory, name))
        foreign = [dll for dll in image.imports() if dll.lower() not in ALLOWED_IMPORTS]
        if foreign:
            problems.append(f"{name} imports {', '.join(foreign)}")
        wanted = SUBSYSTEM_GUI if name in gui else SUBSYSTEM_CONSOLE
        if image.subsystem != wanted:
            problems.append(f"{name} has subsystem {image.subsystem}, expected {wanted}")
        print(f"{name}: subsystem {image.subsystem}, imports {', '.join(image.imports())}")
    if problems:
        raise PeError("; ".join(problems))
    return f"{len(programs)} executables checked"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    manifest = commands.add_parser("manifest")
    manifest.add_argument("exe")
    version = commands.add_parser("version")
    version.add_argument("exe")
    version.add_argument("expected")
    icon = commands.add_parser("icon")
    icon.add_argument("exe")
    icon.add_argument("pngs", nargs="*")
    executables = commands.add_parser("executables")
    executables.add_argument("directory")
    executables.add_argument("--gui", default="")
    executables.add_argument("--expect", default="")
    arguments = parser.parse_args()

    def names(text):
        return [name for name in text.split(",") if name]

    try:
        if arguments.command == "manifest":
            result = check_manifest(PeImage(arguments.exe))
        elif arguments.command == "version":
            result = check_version(PeImage(arguments.exe), arguments.expected)
        elif arguments.command == "icon":
            result = check_icon(PeImage(arguments.exe), arguments.pngs)
        else:
            result = check_executables(arguments.directory, names(arguments.gui), names(arguments.expect))
    except (PeError, ElementTree.ParseError, struct.error, ValueError, OSError) as error:
        print(f"pe_check.py {arguments.command}: {error}", file=sys.stderr)
        return 1
    print(result)
    return 0


if __name__ == "__main__":
    sys.exit(main())

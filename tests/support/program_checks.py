"""What the tests that watch the running program judge it by, on Linux and under Wine alike: the screen and
the tools' PNG files read as pictures, where the scene's world points land in a client area, whether a picture is a frame of the
program, and how much memory the program's process holds.

The scene, as a frame shows it: the red axis line y = 3 (x + 2), through the rim point (-2, 0) and the apex
(0, 6), runs across the whole view. The cone turns about it; no point of the cone lies further from it than
the far rim point, sqrt(16 - 16/10) units, and the cone stays within -5.6 <= x <= 2.4, -0.6 <= y <= 6.2.
The stretch of the axis from the rim point to the apex is the cone's generator, drawn in yellow over the red.
The background is black. The view spans 20 world units across the client area, and a height that the
projection takes from the size it was last given.
"""

import math
import platform
import re
import struct
import subprocess
import time
import zlib

BLACK, RED, YELLOW = (0, 0, 0), (255, 0, 0), (255, 255, 0)
VIEW_WIDTH = 20.0
CONE_REACH = math.sqrt(16.0 - 1.6)
CONE_BOX = (-5.6, 2.4, -0.6, 6.2)  # x from, x to, y from, y to
# How far (pixels) a drawn pixel may lie from the exact line: rasterisation, the stretch of a back buffer
# kept at its first size, and pixel-centre conventions each account for up to a pixel.
SLACK = 2.5
# Of the pixels that lie further than this from the axis, enough must be yellow to be the cone itself and
# not only its generator over the axis (a few hundred rows at most).
CONE_BODY_PIXELS = 200
NOT_ZERO = re.compile(rb"[^\x00]")


class Failure(Exception):
    """A check that did not hold; the message says what was seen."""


def check(condition, message):
    if not condition:
        raise Failure(message)


# How long a program may take to end once asked to close. Past CLOSE_HANG_S it is taken for hung and waited
# for no longer; past its platform's bound it did end, but slower than a user should wait for a close.
CLOSE_HANG_S = 30.0
CLOSE_SLOW_LINUX_S = 5.0
CLOSE_SLOW_WINE_S = 10.0


def wait_for_close(process, asked, slow_s, what="the close", hang_s=CLOSE_HANG_S):
    """The exit code of a process (subprocess.Popen) asked to close at `asked` (time.monotonic()); prints how
    long it took, and fails when it took longer than slow_s or had not ended within hang_s."""
    try:
        code = process.wait(timeout=max(0.0, asked + hang_s - time.monotonic()))
    except subprocess.TimeoutExpired:
        raise Failure(f"the program did not end within {hang_s:g} s of {what}")
    took = time.monotonic() - asked
    print(f"the program ended {took:.2f} s after {what}")
    check(took <= slow_s, f"the program took {took:.1f} s to end after {what}, more than {slow_s:g} s")
    return code


class Picture:
    """A screen area as rows of 8-bit (r, g, b)."""

    def __init__(self, width, height, data):
        self.width = width
        self.height = height
        self.data = data

    def at(self, x, y):
        """The colour at (x, y), or None outside the picture."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            return None
        offset = (y * self.width + x) * 3
        return tuple(self.data[offset:offset + 3])

    def crop(self, x, y, width, height):
        rows = bytearray()
        for row in range(y, y + height):
            start = (row * self.width + x) * 3
            rows += self.data[start:start + width * 3]
        return Picture(width, height, bytes(rows))

    def colors(self):
        return {self.data[i:i + 3] for i in range(0, len(self.data), 3)}

    def lit(self):
        """Every pixel that is not black, as (column, row, colour)."""
        stride = self.width * 3
        for row in range(self.height):
            line = self.data[row * stride:(row + 1) * stride]
            seen = -1
            for match in NOT_ZERO.finditer(line):
                column = match.start() // 3
                if column != seen:
                    seen = column
                    yield column, row, tuple(line[column * 3:column * 3 + 3])

    def save(self, path):
        with open(path, "wb") as out:
            out.write(f"P6\n{self.width} {self.height}\n255\n".encode() + self.data)


def read_ppm(data):
    """A binary 8-bit PPM (P6) as a Picture."""
    # The header: magic, width, height, maximum, each followed by white space.
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        start = position
        while position < len(data) and not data[position:position + 1].isspace():
            position += 1
        check(position < len(data), "the PPM ends inside its header")
        fields.append(data[start:position])
    position += 1
    check(fields[0] == b"P6" and fields[3] == b"255", "not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[position:position + width * height * 3]
    check(len(pixels) == width * height * 3, f"the PPM holds {len(pixels)} bytes of pixels, not {width * height * 3}")
    return Picture(width, height, pixels)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(kind, line, previous, bpp):
    """One scanline, its filter undone against the previous (already undone) one."""
    if kind == 0:
        return line
    out = bytearray(line)
    n = len(out)
    if kind == 1:
        for i in range(bpp, n):
            out[i] = (out[i] + out[i - bpp]) & 0xFF
    elif kind == 2:
        out = bytearray((x + y) & 0xFF for x, y in zip(line, previous))
    elif kind == 3:
        for i in range(n):
            left = out[i - bpp] if i >= bpp else 0
            out[i] = (out[i] + ((left + previous[i]) >> 1)) & 0xFF
    elif kind == 4:
        for i in range(n):
            if i >= bpp:
                out[i] = (out[i] + _paeth(out[i - bpp], previous[i], previous[i - bpp])) & 0xFF
            else:
                out[i] = (out[i] + previous[i]) & 0xFF
    else:
        raise Failure(f"unknown PNG filter type {kind}")
    return bytes(out)


def read_png(data):
    """An 8-bit RGB or RGBA PNG, not interlaced (what brevandil-capture writes), as a Picture."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure("not a PNG file")
    at = 8
    header = None
    compressed = []
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        crc = data[at + 8 + length:at + 12 + length]
        if len(body) != length or len(crc) != 4:
            raise Failure(f"PNG chunk {kind!r} is cut short")
        if struct.unpack(">I", crc)[0] != zlib.crc32(kind + body):
            raise Failure(f"PNG chunk {kind!r} fails its CRC")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed.append(body)
        elif kind == b"IEND":
            break
        at += 12 + length
    if header is None:
        raise Failure("the PNG has no IHDR chunk")
    width, height, depth, color_type, _, _, interlace = header
    if depth != 8 or color_type not in (2, 6) or interlace != 0:
        raise Failure(f"PNG of depth {depth}, colour type {color_type}, interlace {interlace}: "
                      "expected 8-bit RGB or RGBA, not interlaced")
    bpp = 3 if color_type == 2 else 4
    stride = width * bpp
    try:
        raw = zlib.decompress(b"".join(compressed))
    except zlib.error as error:
        raise Failure(f"the PNG's image data does not inflate: {error}")
    if len(raw) != height * (stride + 1):
        raise Failure(f"the PNG's image data holds {len(raw)} bytes, not {height * (stride + 1)}")
    rows = []
    previous = bytes(stride)
    for y in range(height):
        start = y * (stride + 1)
        line = raw[start + 1:start + 1 + stride]
        # A row that is all zeros on an all-zero row stays all zeros under every filter.
        if previous.count(0) == stride and line.count(0) == stride:
            row = line
        else:
            row = _unfilter(raw[start], line, previous, bpp)
        previous = row
        if bpp == 4:
            row = b"".join(row[i:i + 3] for i in range(0, stride, 4))
        rows.append(row)
    return Picture(width, height, b"".join(rows))


def screenshot(timeout=60):
    """The whole X screen, read with ImageMagick's import."""
    try:
        raw = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True,
                             timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure(f"import did not answer within {timeout} s")
    check(raw.returncode == 0, f"import failed: {raw.stderr.decode(errors='replace').strip()}")
    return read_ppm(raw.stdout)


class View:
    """Maps world coordinates onto a client area's pixels, for a view of 20 x view_height units. Pixel
    centres sit on whole pixel coordinates."""

    def __init__(self, width, height, view_height):
        self.width, self.height = width, height
        self.per_x = width / VIEW_WIDTH
        self.per_y = height / view_height
        self.view_height = view_height

    @classmethod
    def for_projection(cls, width, height, projection_width, projection_height):
        """The view of a width x height client area whose projection was set for another size."""
        return cls(width, height, VIEW_WIDTH * projection_height / projection_width)

    def column(self, wx):
        return self.width / 2.0 + wx * self.per_x

    def row(self, wy):
        return self.height / 2.0 - wy * self.per_y

    def world_x(self, column):
        return (column - self.width / 2.0) / self.per_x

    def world_y(self, row):
        return (self.height / 2.0 - row) / self.per_y

    def axis_column(self, row):
        """Where the red line crosses a row: x = y / 3 - 2."""
        return self.column(self.world_y(row) / 3.0 - 2.0)


def exact_kind(color):
    """Our layer stretches with point sampling: every pixel is one of the three colours."""
    return {BLACK: "black", RED: "red", YELLOW: "yellow"}.get(color)


def filtered_kind(color):
    """The platform's stretch filters, mixing a line's colour with the black beside it: a pixel counts as red
    or yellow by its hue, down to a dim 32 (shrinking a one-pixel line to two thirds of its width leaves
    little more than a third of its brightness). Mixtures of red, yellow and black are the figure's too:
    no blue, and never more green than red."""
    if color == BLACK:
        return "black"
    r, g, b = color
    if b > 16 or g > r + 16:
        return None
    if r >= 32 and g * 4 <= r:
        return "red"
    if r >= 32 and g * 4 >= r * 3:
        return "yellow"
    return "blend"


def frame_problems(picture, view, kind_of=exact_kind):
    """Everything wrong with a client-area picture as a frame of the program for that view (empty if right)."""
    problems = []
    margin_x, margin_y = SLACK / view.per_x, SLACK / view.per_y
    reach = CONE_REACH + max(margin_x, margin_y)
    x_from, x_to, y_from, y_to = CONE_BOX
    red_rows = set()
    body = 0
    for column, row, color in picture.lit():
        kind = kind_of(color)
        wx, wy = view.world_x(column), view.world_y(row)
        where = f"({column}, {row}), world ({wx:.2f}, {wy:.2f})"
        off_axis = abs(column - view.axis_column(row))
        if kind is None:
            problems.append(f"a pixel of colour {color} at {where}: neither background nor figure")
        elif abs(3.0 * wx - wy + 6.0) / math.sqrt(10.0) > reach:
            problems.append(f"a {kind} pixel at {where}, further from the axis than the cone reaches")
        elif kind == "red":
            if off_axis > SLACK + 1:
                problems.append(f"a red pixel at {where}, off the axis line")
            red_rows.add(row)
        elif kind == "yellow":
            if not (x_from - margin_x <= wx <= x_to + margin_x and y_from - margin_y <= wy <= y_to + margin_y):
                problems.append(f"a yellow pixel at {where}, outside the cone's reach")
            body += off_axis > SLACK + 1
        if len(problems) >= 12:
            return problems

    # Beyond the cone's reach, above and below it, the red line runs through every row where it crosses the
    # view. Once the window is narrower than the back buffer, point sampling drops whole columns, and with
    # them a few rows of a steep line: short gaps are right, a missing line is not.
    crossed = [r for r in range(picture.height) if 1 <= view.axis_column(r) < picture.width - 1]
    for name, rows in (("below", [r for r in crossed if view.world_y(r) < y_from - margin_y]),
                       ("above", [r for r in crossed if view.world_y(r) > y_to + margin_y])):
        missing = [row for row in rows if row not in red_rows]
        if len(missing) > len(rows) // 2:
            problems.append(f"red in only {len(rows) - len(missing)} of the {len(rows)} rows {name} the cone")
        gap = longest = 0
        for row in rows:
            gap = gap + 1 if row in missing else 0
            longest = max(longest, gap)
        if longest > 6:
            problems.append(f"the axis line breaks off for {longest} rows {name} the cone")

    def yellow_near(column, row, columns, rows):
        return any(kind_of(picture.at(c, r) or BLACK) == "yellow"
                   for r in range(int(row - rows), int(row + rows) + 1)
                   for c in range(int(column - columns), int(column + columns) + 1))

    for step in range(1, 19):
        wy = 0.3 * step
        row = round(view.row(wy))
        if 0 <= row < picture.height and not yellow_near(view.axis_column(row), row, SLACK, 2):
            problems.append(f"no yellow on the axis at world y {wy:.1f} (row {row})")
    apex_column, apex_row = view.column(0.0), view.row(6.0)
    if 3 <= apex_row < picture.height - 3 and not yellow_near(apex_column, apex_row, 3, 3):
        problems.append(f"no yellow at the apex, around ({apex_column:.1f}, {apex_row:.1f})")
    if body < CONE_BODY_PIXELS:
        problems.append(f"only {body} yellow pixels away from the axis: the cone is missing")
    return problems


def resident_kb(pid):
    """The process's resident set size, in kB."""
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError as error:
        raise Failure(f"no status for process {pid}: {error}")
    raise Failure(f"no VmRSS for process {pid}")


def settled_resident_kb(pid, seconds=1.0):
    """The resident size once the program's loop has run on for a moment after the last change."""
    time.sleep(seconds)
    return resident_kb(pid)


# ELF's e_machine, for the machines the program is built for, as the kernel names them.
ELF_MACHINES = {3: "i386", 62: "x86_64", 183: "aarch64"}


def kernel_machine():
    """The kernel's own machine (Linux 6.1 and later pass it through an emulator as it is); else this
    Python's, which runs natively."""
    try:
        with open("/proc/sys/kernel/arch") as arch:
            return arch.read().strip()
    except OSError:
        return platform.machine()


def emulation(program):
    """Why `program` runs under an emulator (qemu-user through binfmt_misc), or None where it runs natively:
    it is an ELF file built for another machine than the kernel's."""
    try:
        with open(program, "rb") as elf:
            header = elf.read(20)
    except OSError:
        return None
    if len(header) < 20 or header[:4] != b"\x7fELF":
        return None
    built_for = ELF_MACHINES.get(struct.unpack("<H" if header[5] == 1 else ">H", header[18:20])[0])
    kernel = kernel_machine()
    if built_for is None or built_for == kernel:
        return None
    return f"built for {built_for}, running under an emulator on an {kernel} kernel"


def check_growth(before, after, what, limit_kb, program=None):
    """The resident size grew by at most limit_kb over `what`. Under an emulator the process's memory is the
    emulator's too: the bound is left out, and the output says so."""
    print(f"resident size {before} kB before {what}, {after} kB after")
    reason = emulation(program) if program else None
    if reason:
        print(f"the resident size is not bounded: {reason}")
        return
    check(after - before <= limit_kb, f"the resident size grew from {before} kB to {after} kB over {what}")

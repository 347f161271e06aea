#!/usr/bin/env python3
"""Draws the same frames with our software Direct3D 9 device (the Linux brevandil-capture) and with the
platform's Direct3D 9 (brevandil-capture.exe under Wine) and checks that the pictures agree: every lit
pixel of either has a pixel of the same colour in the other at most one pixel away, and at least 99 % of
the lit pixels coincide exactly (same position, same colour).

For every frame and overall it reports how many pixels are lit in either picture, the share of them that
coincide exactly, the lit pixels of each picture without an exact counterpart in the other, and the
largest distance from a lit pixel of one picture to the nearest pixel of the same colour in the other, in
both directions (Euclidean, between pixel centres). Both pictures of a frame, and a map of their
differences where there are any, are left in --artifacts.

Why exact agreement is not asked for: the two devices round vertex positions differently (ours snaps them
to 1/256 pixel), so a line passing within a few thousandths of a pixel of a diamond's edge may light the
neighbouring pixel on one of them. And under Wine the platform leaves out the last pixel of a line even
with D3DRS_LASTPIXEL at its default TRUE, which our device draws; where no other line covers that pixel,
it is lit in our picture only.

Usage: parity_test.py --wine-run scripts/wine-run.sh --windows-capture brevandil-capture.exe
                      --linux-capture brevandil-capture --artifacts DIR [--jobs N]
                      [--frames A:B | --frames K,K,...] [--sizes WxH,WxH,...]
"""
import argparse
import concurrent.futures
import math
import os
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from program_checks import Failure, read_png  # noqa: E402

SIZES = [(784, 562), (641, 479)]
# The upright cone and its first step, the quarter turns, the last frame before the picture repeats, and
# a few angles of no special kind.
FRAMES = [0, 1, 7, 45, 90, 123, 180, 233, 270, 359]
RED = (255, 0, 0)
YELLOW = (255, 255, 0)
BLACK = (0, 0, 0)
NEAR = 1.0           # every lit pixel has its colour within this distance in the other picture
EXACT_SHARE = 0.99   # the least share of lit pixels that coincide exactly
SEARCH_REACH = 12    # farther than this, a pixel counts as having no counterpart at all
SKIPPED = 77         # ctest's SKIP_RETURN_CODE for this test


# ---------------------------------------------------------------------------------------------------
# PNG out: the picture of a failed comparison.

def encode_png(width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------------------------------------------
# Comparison.

def nearest(pixels, x, y, color):
    """The distance from (x, y) to the nearest pixel of `colour` in `pixels`, or None past SEARCH_REACH."""
    if pixels.get((x, y)) == color:
        return 0.0
    best = None
    for reach in range(1, SEARCH_REACH + 1):
        if best is not None and best <= reach:
            break
        for dy in range(-reach, reach + 1):
            step = 1 if abs(dy) == reach else 2 * reach
            for dx in range(-reach, reach + 1, step):
                if pixels.get((x + dx, y + dy)) == color:
                    distance = math.hypot(dx, dy)
                    if best is None or distance < best:
                        best = distance
    return best


class Comparison:
    def __init__(self, ours, theirs):
        self.ours = ours
        self.theirs = theirs
        positions = set(ours) | set(theirs)
        self.union = len(positions)
        self.exact = sum(1 for p, color in ours.items() if theirs.get(p) == color)
        self.only_ours = sorted((p for p in ours if theirs.get(p) != ours[p]), key=lambda p: (p[1], p[0]))
        self.only_theirs = sorted((p for p in theirs if ours.get(p) != theirs[p]), key=lambda p: (p[1], p[0]))
        # Only the pixels without an exact counterpart can be farther than 0.
        self.far_ours = self.farthest(self.only_ours, ours, theirs)
        self.far_theirs = self.farthest(self.only_theirs, theirs, ours)

    @staticmethod
    def farthest(candidates, source, other):
        worst = 0.0
        for x, y in candidates:
            distance = nearest(other, x, y, source[(x, y)])
            if distance is None:
                return math.inf
            worst = max(worst, distance)
        return worst

    def share(self):
        return self.exact / self.union if self.union else 1.0


def distance_text(distance):
    return f"> {SEARCH_REACH}" if math.isinf(distance) else f"{distance:.2f}"


def color_name(color):
    return {RED: "red", YELLOW: "yellow", BLACK: "black"}.get(color, "#%02x%02x%02x" % color)


def difference_map(width, height, comparison):
    """Grey where our picture agrees with the platform's, green where only ours has a pixel lit in its colour,
    magenta where only the platform's has, white where both are lit in different colours."""
    rows = [bytearray(3 * width) for _ in range(height)]
    for (x, y) in comparison.ours:
        rows[y][3 * x:3 * x + 3] = b"\x60\x60\x60"
    for (x, y) in comparison.only_ours:
        rows[y][3 * x:3 * x + 3] = b"\x00\xff\x00"
    for (x, y) in comparison.only_theirs:
        rows[y][3 * x:3 * x + 3] = b"\xff\x00\xff" if (x, y) not in comparison.only_ours else b"\xff\xff\xff"
    return encode_png(width, height, [bytes(row) for row in rows])


# ---------------------------------------------------------------------------------------------------
# Drawing.

def capture(command, path):
    run = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        raise Failure(f"{' '.join(command)} ended with {run.returncode}: {run.stderr.strip()}")
    with open(path, "rb") as f:
        return f.read()


def picture(data, size, who, label):
    picture = read_png(data)
    width, height = picture.width, picture.height
    if (width, height) != size:
        raise Failure(f"{label}: {who} picture is {width}x{height}, not {size[0]}x{size[1]}")
    lit = {(x, y): color for x, y, color in picture.lit()}
    colors = set(lit.values())
    # A picture without both figures would agree with anything as empty: the comparison must have content.
    if RED not in colors or YELLOW not in colors:
        raise Failure(f"{label}: {who} picture lacks the red axis or the yellow cone "
                      f"(colours: {', '.join(sorted(color_name(c) for c in colors)) or 'none'})")
    return lit


def pixel_list(pixels, colors, limit=12):
    shown = [f"({x},{y}) {color_name(colors[(x, y)])}" for x, y in pixels[:limit]]
    more = f" and {len(pixels) - limit} more" if len(pixels) > limit else ""
    return ", ".join(shown) + more


def frame_list(text):
    if ":" in text:
        first, end = (int(part) for part in text.split(":"))
        return list(range(first, end))
    return [int(part) for part in text.split(",")]


def size_list(text):
    return [tuple(int(side) for side in size.lower().split("x")) for size in text.split(",")]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--windows-capture", required=True)
    parser.add_argument("--linux-capture", default="")
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--frames", type=frame_list, default=FRAMES, help="A:B for frames A to B-1, or a list")
    parser.add_argument("--sizes", type=size_list, default=SIZES, help="WxH,WxH,...")
    arguments = parser.parse_args()
    if not arguments.linux_capture:
        print("parity: no Linux brevandil-capture was given (configure the Windows build with "
              "-DBREVANDIL_LINUX_CAPTURE=<linux build>/bin/brevandil-capture, as scripts/windows-test.sh does)")
        return SKIPPED
    if not os.access(arguments.linux_capture, os.X_OK):
        print(f"parity: {arguments.linux_capture} is not an executable program")
        return 1
    os.makedirs(arguments.artifacts, exist_ok=True)

    cases = [(size, frame) for size in arguments.sizes for frame in arguments.frames]

    def draw(case):
        (width, height), frame = case
        stem = os.path.join(arguments.artifacts, f"frame{frame:03d}-{width}x{height}")
        common = ["--frame", str(frame), "--size", f"{width}x{height}", "--out"]
        ours = capture([arguments.linux_capture, *common, stem + "-ours.png"], stem + "-ours.png")
        theirs = capture([arguments.wine_run, arguments.windows_capture, *common, stem + "-platform.png"],
                         stem + "-platform.png")
        return stem, ours, theirs

    problems = []
    total_union = total_exact = total_only_ours = total_only_theirs = 0
    far_ours = far_theirs = 0.0
    print(f"{'frame':>5} {'size':>8} {'lit':>6} {'exact':>8} {'ours only':>9} {'platform only':>13} "
          f"{'far ours':>8} {'far platform':>12}")
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, arguments.jobs)) as pool:
            for ((width, height), frame), (stem, ours_png, theirs_png) in zip(cases, pool.map(draw, cases)):
                label = f"frame {frame} at {width}x{height}"
                ours = picture(ours_png, (width, height), "our device's", label)
                theirs = picture(theirs_png, (width, height), "the platform's", label)
                comparison = Comparison(ours, theirs)
                print(f"{frame:>5} {f'{width}x{height}':>8} {comparison.union:>6} {100 * comparison.share():>7.2f}% "
                      f"{len(comparison.only_ours):>9} {len(comparison.only_theirs):>13} "
                      f"{distance_text(comparison.far_ours):>8} {distance_text(comparison.far_theirs):>12}")
                if comparison.only_ours or comparison.only_theirs:
                    with open(stem + "-differences.png", "wb") as f:
                        f.write(difference_map(width, height, comparison))
                    if comparison.only_ours:
                        print(f"        ours only: {pixel_list(comparison.only_ours, ours)}")
                    if comparison.only_theirs:
                        print(f"        platform only: {pixel_list(comparison.only_theirs, theirs)}")
                if comparison.far_ours > NEAR or comparison.far_theirs > NEAR:
                    problems.append(f"{label}: a lit pixel lies {distance_text(max(comparison.far_ours, comparison.far_theirs))}"
                                    f" pixels from its colour in the other picture (at most {NEAR:g} allowed)")
                if comparison.share() < EXACT_SHARE:
                    problems.append(f"{label}: only {100 * comparison.share():.2f} % of the lit pixels coincide "
                                    f"(at least {100 * EXACT_SHARE:g} % expected)")
                total_union += comparison.union
                total_exact += comparison.exact
                total_only_ours += len(comparison.only_ours)
                total_only_theirs += len(comparison.only_theirs)
                far_ours = max(far_ours, comparison.far_ours)
                far_theirs = max(far_theirs, comparison.far_theirs)
    except (Failure, subprocess.SubprocessError, OSError, zlib.error) as error:
        print(f"parity: {error}")
        return 1

    share = total_exact / total_union
    print(f"{'all':>5} {'':>8} {total_union:>6} {100 * share:>7.2f}% {total_only_ours:>9} {total_only_theirs:>13} "
          f"{distance_text(far_ours):>8} {distance_text(far_theirs):>12}")
    if share < EXACT_SHARE:
        problems.append(f"overall only {100 * share:.2f} % of the lit pixels coincide")
    for problem in problems:
        print(f"parity: {problem}")
    print(f"pictures left in {arguments.artifacts}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

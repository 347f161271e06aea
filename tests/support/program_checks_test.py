#!/usr/bin/env python3
"""The picture checks that the end-to-end, storm and Windows tests rely on, tried on frames that
brevandil-capture draws: each right frame passes, and each way a frame can be wrong is caught. A check that
passed every picture would let those tests pass a blank or a misplaced window.

Usage: program_checks_test.py --capture brevandil-capture --scratch DIR
"""
import argparse
import os
import subprocess
import sys

import program_checks as checks

# A wide, a tall and the program's own client area; frames of no special angle among the quarter turns.
SIZES = [(784, 562), (1000, 300), (300, 900)]
FRAMES = [0, 45, 90, 200]


def captured(capture, scratch, frame, width, height):
    path = os.path.join(scratch, f"frame_{frame}_{width}x{height}.png")
    subprocess.run([capture, "--frame", str(frame), "--size", f"{width}x{height}", "--out", path], check=True,
                   stdin=subprocess.DEVNULL, timeout=120)
    with open(path, "rb") as png:
        return checks.read_png(png.read())


def without(picture, color):
    """The picture with every pixel of that colour made black."""
    data = bytearray(picture.data)
    for column, row, lit in picture.lit():
        if lit == color:
            at = (row * picture.width + column) * 3
            data[at:at + 3] = bytes(checks.BLACK)
    return checks.Picture(picture.width, picture.height, bytes(data))


def with_pixel(picture, column, row, color):
    data = bytearray(picture.data)
    at = (row * picture.width + column) * 3
    data[at:at + 3] = bytes(color)
    return checks.Picture(picture.width, picture.height, bytes(data))


def halved(picture):
    """Each 2 x 2 block averaged into one pixel: what a filtering stretch to half the size shows."""
    width, height = picture.width // 2, picture.height // 2
    data = bytearray()
    for row in range(height):
        for column in range(width):
            block = [picture.at(2 * column + dx, 2 * row + dy) for dy in (0, 1) for dx in (0, 1)]
            data += bytes(sum(color[channel] for color in block) // 4 for channel in range(3))
    return checks.Picture(width, height, bytes(data))


def wrong_versions(picture, view):
    """Ways a frame can be wrong, each with what the check must say about it."""
    width, height = picture.width, picture.height
    stray_at = (2, 2) if view.axis_column(2) > 20 else (width - 3, 2)
    return [
        ("a black window", checks.Picture(width, height, bytes(len(picture.data))), "the cone is missing"),
        ("the picture 4 pixels to the right", checks.Picture(width, height, bytes(12) + picture.data[:-12]), ""),
        ("no cone", without(picture, checks.YELLOW), "the cone is missing"),
        ("no axis line", without(picture, checks.RED), "rows"),
        ("a blue pixel", with_pixel(picture, *stray_at, (0, 0, 255)), "neither background nor figure"),
        ("a yellow pixel far off", with_pixel(picture, *stray_at, checks.YELLOW), "further from the axis"),
    ]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--capture", required=True)
    parser.add_argument("--scratch", required=True)
    options = parser.parse_args()
    os.makedirs(options.scratch, exist_ok=True)
    faults = []

    def expect(condition, message):
        if not condition:
            faults.append(message)

    for width, height in SIZES:
        view = checks.View.for_projection(width, height, width, height)
        for frame in FRAMES:
            label = f"frame {frame} at {width}x{height}"
            picture = captured(options.capture, options.scratch, frame, width, height)
            problems = checks.frame_problems(picture, view)
            expect(problems == [], f"{label}: a right frame is refused: {problems[:2]}")
            # Another projection: the view 15 % taller than the one the frame was drawn for.
            taller = checks.View(width, height, view.view_height * 1.15)
            expect(checks.frame_problems(picture, taller) != [], f"{label}: passes for a view 15 % taller")
            for what, wrong, said in wrong_versions(picture, view):
                problems = checks.frame_problems(wrong, view)
                expect(any(said in problem for problem in problems),
                       f"{label}: {what} is not caught as {said!r}: {problems[:2]}")
        # Under a filtering stretch, the blends are the figure's too: only the filtered reading passes them.
        picture = captured(options.capture, options.scratch, 45, width, height)
        small = halved(picture)
        small_view = checks.View(small.width, small.height, view.view_height)
        problems = checks.frame_problems(small, small_view, checks.filtered_kind)
        expect(problems == [], f"frame 45 at {width}x{height} halved: refused as filtered: {problems[:2]}")
        expect(checks.frame_problems(small, small_view) != [],
               f"frame 45 at {width}x{height} halved: its blends pass as exact colours")

    # A screenshot's PPM reads back as it was written, and one cut short is refused.
    picture = captured(options.capture, options.scratch, 0, 784, 562)
    path = os.path.join(options.scratch, "frame.ppm")
    picture.save(path)
    with open(path, "rb") as ppm:
        data = ppm.read()
    again = checks.read_ppm(data)
    expect((again.width, again.height, again.data) == (picture.width, picture.height, picture.data),
           "a saved PPM does not read back as the same picture")
    try:
        checks.read_ppm(data[:-5])
        faults.append("a PPM cut short is read")
    except checks.Failure:
        pass
    expect(checks.resident_kb(os.getpid()) > 0, "no resident size for this process")

    for fault in faults:
        print(f"FAILED: {fault}", file=sys.stderr)
    if faults:
        return 1
    print("the picture checks pass right frames and catch wrong ones")
    return 0


if __name__ == "__main__":
    sys.exit(main())

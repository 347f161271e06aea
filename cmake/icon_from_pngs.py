#!/usr/bin/env python3
"""Packs square PNG pictures of up to 256 pixels into one Windows icon file (.ico), each image stored as the
PNG it is, in the order given. Usage: icon_from_pngs.py OUT.ico PNG...
"""
import struct
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def size_of(path, data):
    if data[:8] != PNG_SIGNATURE or data[12:16] != b"IHDR":
        sys.exit(f"icon_from_pngs.py: {path} is not a PNG")
    width, height, depth, colour = struct.unpack_from(">IIBB", data, 16)
    if width != height or not 1 <= width <= 256:
        sys.exit(f"icon_from_pngs.py: {path} is {width}x{height}; an icon's images are square, 256 pixels at most")
    # The directory's bit count: samples a pixel (grey, -, RGB, palette, grey and alpha, -, RGBA) times depth.
    samples = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour, 1)
    return width, samples * depth


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: icon_from_pngs.py OUT.ico PNG...")
    images = []
    for path in sys.argv[2:]:
        with open(path, "rb") as f:
            data = f.read()
        images.append((*size_of(path, data), data))
    # ICONDIR (reserved, type 1: icon, count), one ICONDIRENTRY of 16 bytes for each image, then the images.
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, bits, data in images:
        side = 0 if size == 256 else size  # a byte: 0 stands for 256
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    for _, _, data in images:
        out += data
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()

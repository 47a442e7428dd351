#!/usr/bin/env python3
"""Writes the program's icon (a zipped folder on the desktop's teal) as a Windows
.ico file of PNG images: the same drawing as the Linux view paints, on a 64-unit
canvas, at each size Windows asks for."""
import struct
import sys
import zlib

TEAL = (0x00, 0x80, 0x80)
YELLOW = (0xF2, 0xC1, 0x4E)
DARK = (0x40, 0x40, 0x40)
WHITE = (0xFF, 0xFF, 0xFF)

# (colour, left, top, width, height, corner radius), painted in this order.
SHAPES = [(TEAL, 2, 2, 60, 60, 10), (YELLOW, 10, 16, 20, 10, 3), (YELLOW, 10, 20, 44, 32, 4)]
SHAPES += [(DARK, 29 if step % 2 == 0 else 33, 22 + step * 4, 4, 3, 0) for step in range(6)]
SHAPES += [(WHITE, 28, 46, 8, 6, 2)]


def inside(x, y, left, top, width, height, radius):
    if not (left <= x < left + width and top <= y < top + height):
        return False
    cx = min(max(x, left + radius), left + width - radius)
    cy = min(max(y, top + radius), top + height - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def pixel(size, px, py, samples=4):
    """The pixel's colour and cover, from samples x samples points within it."""
    totals = [0.0, 0.0, 0.0, 0.0]
    for sy in range(samples):
        for sx in range(samples):
            x = (px + (sx + 0.5) / samples) * 64 / size
            y = (py + (sy + 0.5) / samples) * 64 / size
            colour = None
            for shape in SHAPES:
                if inside(x, y, *shape[1:]):
                    colour = shape[0]
            if colour is not None:
                for i in range(3):
                    totals[i] += colour[i]
                totals[3] += 1
    cover = totals[3]
    if cover == 0:
        return (0, 0, 0, 0)
    return tuple(round(totals[i] / cover) for i in range(3)) + (round(255 * cover / samples**2),)


def png(size):
    rows = b"".join(b"\0" + bytes(c for x in range(size) for c in pixel(size, x, y))
                    for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


def main(out):
    sizes = [16, 24, 32, 48, 64]
    images = [png(size) for size in sizes]
    directory = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size, image in zip(sizes, images):
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(out, "wb") as file:
        file.write(directory + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1])

#!/usr/bin/env python3
"""Draws the launcher's icon (32x32 and 16x16, 32-bit) into an .ico file.

    make_launcher_icon.py OUTPUT.ico
"""
import struct
import sys


def image(size):
    # A rounded blue square with a white "N".
    pixels = []
    r = size // 5
    for y in range(size - 1, -1, -1):  # bottom-up rows
        for x in range(size):
            inside = True
            for cx, cy in ((r, r), (size - 1 - r, r), (r, size - 1 - r), (size - 1 - r, size - 1 - r)):
                if (x < r or x > size - 1 - r) and (y < r or y > size - 1 - r):
                    if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
                        inside = False
            if not inside:
                pixels.append((0, 0, 0, 0))
                continue
            m = size // 4
            w = max(2, size // 8)
            span = size - 2 * m
            on = False
            if m <= y < size - m:
                if m <= x < m + w or size - m - w <= x < size - m:
                    on = True
                t = (y - m) / max(1, span - 1)
                d = m + t * (span - w)
                if d <= x < d + w:
                    on = True
            pixels.append((255, 255, 255, 255) if on else (200, 90, 20, 255))  # BGRA
    xor = b"".join(struct.pack("BBBB", *p) for p in pixels)
    and_row = ((size + 31) // 32) * 4
    mask = bytes(and_row * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + mask


def main():
    images = [(32, image(32)), (16, image(16))]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    data = b""
    for size, img in images:
        entries += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(img), offset + len(data))
        data += img
    with open(sys.argv[1], "wb") as f:
        f.write(out + entries + data)


if __name__ == "__main__":
    main()

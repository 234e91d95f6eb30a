#!/usr/bin/env python3
"""Draws the application bar's drag images as 24-bit bitmaps: a horizontal
bar, a vertical bar and the floating window, each as an outline with a
shaded body on white (white is the mask colour: it does not show).

    make_drag_bitmaps.py OUTPUT_FOLDER
"""
import os
import struct
import sys

WHITE = (255, 255, 255)
FRAME = (40, 60, 120)
BODY = (150, 175, 225)
BUTTON = (70, 110, 190)


def write_bmp(path, width, height, pixel):
    row_pad = (4 - (width * 3) % 4) % 4
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(row_pad)
        rows.append(bytes(row))
    data = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    with open(path, "wb") as f:
        f.write(head + info + data)


def bar(width, height, horizontal):
    along = width if horizontal else height
    thick = height if horizontal else width

    def pixel(x, y):
        a, t = (x, y) if horizontal else (y, x)
        if a in (0, along - 1) or t in (0, thick - 1):
            return FRAME
        if a in (1, along - 2) or t in (1, thick - 2):
            return WHITE
        # A few button marks near the head of the bar.
        for start in (6, 22, 38):
            if start <= a < start + 10 and thick // 4 <= t < thick - thick // 4:
                return BUTTON
        return BODY
    return pixel


def floating(width, height):
    caption = 12

    def pixel(x, y):
        if x in (0, width - 1) or y in (0, height - 1):
            return FRAME
        if y < caption:
            return BUTTON
        if y == caption:
            return FRAME
        if (y - caption) % 14 in (6, 7) and 6 <= x < width - 6:
            return FRAME
        return BODY
    return pixel


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, "DragHorzBar.bmp"), 160, 24, bar(160, 24, True))
    write_bmp(os.path.join(out, "DragVertBar.bmp"), 24, 160, bar(24, 160, False))
    write_bmp(os.path.join(out, "DragFloating.bmp"), 96, 72, floating(96, 72))


if __name__ == "__main__":
    main()

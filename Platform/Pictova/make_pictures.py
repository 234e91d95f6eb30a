#!/usr/bin/env python3
"""Draws every picture of the image library from pictures.tsv.

Writes one BMP (24 bits, bottom-up) or PNG (RGBA) per table line, a resource
script that names them by id, and a header with one constant per picture.
Only the standard library is used, so the build needs nothing but Python 3.

    make_pictures.py TABLE OUTDIR
"""
import os
import struct
import sys
import zlib

MAGENTA = (255, 0, 255)


def hexcolor(text):
    v = int(text, 16)
    return ((v >> 16) & 255, (v >> 8) & 255, v & 255)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


class Canvas:
    """A width x height grid of RGBA pixels, top row first."""

    def __init__(self, w, h, fill=(0, 0, 0, 255)):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, rgb, a=255):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = (rgb[0], rgb[1], rgb[2], a)

    def get(self, x, y):
        return self.px[y][x]

    def rect(self, x0, y0, x1, y1, rgb):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.set(x, y, rgb)

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        span = max(1, y1 - y0 - 1)
        for y in range(y0, y1):
            c = mix(top, bottom, (y - y0) / span)
            for x in range(x0, x1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, rgb):
        for x in range(x0, x1):
            self.set(x, y0, rgb)
            self.set(x, y1 - 1, rgb)
        for y in range(y0, y1):
            self.set(x0, y, rgb)
            self.set(x1 - 1, y, rgb)

    def cut_corners(self, radius, corners="tl tr bl br"):
        """Paints magenta outside a quarter circle at the named corners."""
        r = radius
        for cy in range(r):
            for cx in range(r):
                dx, dy = r - cx - 0.5, r - cy - 0.5
                if dx * dx + dy * dy <= r * r:
                    continue
                spots = {"tl": (cx, cy), "tr": (self.w - 1 - cx, cy),
                         "bl": (cx, self.h - 1 - cy),
                         "br": (self.w - 1 - cx, self.h - 1 - cy)}
                for name in corners.split():
                    x, y = spots[name]
                    self.set(x, y, MAGENTA)


# -- painters: each takes (canvas, *arguments) ------------------------------

STATE_FILL = {
    # top, bottom, border, glyph
    "normal": ("fdfdfd", "dfe3e9", "8f98a6", "4a5361"),
    "over": ("fff6ec", "ffd9ad", "e27807", "b85f00"),
    "down": ("f2b878", "e8953b", "a85600", "ffffff"),
    "disabled": ("f1f1f1", "e6e6e6", "c8c8c8", "b4b4b4"),
}


def paint_panel(c, light, mid, edge):
    c.vgradient(0, 0, c.w, c.h, hexcolor(light), hexcolor(mid))
    c.frame(0, 0, c.w, c.h, hexcolor(edge))


def paint_menu_cap(c, which):
    border = hexcolor("c9ced6")
    accent = hexcolor("e27807")
    c.rect(0, 0, c.w, c.h, hexcolor("ffffff"))
    if which == "top":
        c.rect(0, 0, c.w, 2, accent)
        for y in range(c.h):
            c.set(0, y, border)
            c.set(c.w - 1, y, border)
    else:
        for y in range(c.h):
            c.set(0, y, border)
            c.set(c.w - 1, y, border)
        c.rect(0, c.h - 1, c.w, c.h, border)


def paint_menu_row(c, fill):
    c.rect(0, 0, c.w, c.h, hexcolor(fill))
    border = hexcolor("c9ced6")
    for y in range(c.h):
        c.set(0, y, border)
        c.set(c.w - 1, y, border)


def paint_button(c, state):
    top, bottom, border, _ = (hexcolor(v) for v in STATE_FILL[state])
    c.vgradient(1, 1, c.w - 1, c.h - 1, top, bottom)
    c.frame(0, 0, c.w, c.h, border)
    c.cut_corners(3)


def glyph_play(c, ink):
    cx, cy = c.w // 2, c.h // 2
    for y in range(-5, 6):
        for x in range(0, 10 - 2 * abs(y) // 1):
            if x <= 9 - abs(y) * 9 // 5:
                c.set(cx - 4 + x, cy + y, ink)


def glyph_gear(c, ink):
    cx, cy = (c.w - 1) / 2, (c.h - 1) / 2
    for y in range(c.h):
        for x in range(c.w):
            dx, dy = x - cx, y - cy
            d2 = dx * dx + dy * dy
            tooth = abs(dx) < 1.6 or abs(dy) < 1.6 or abs(abs(dx) - abs(dy)) < 1.6
            if (d2 <= 30 and d2 >= 6) or (tooth and 30 < d2 <= 56):
                c.set(x, y, ink)


def glyph_more(c, ink):
    cy = c.h // 2
    for i in range(3):
        x0 = c.w // 2 - 7 + i * 6
        c.rect(x0, cy - 1, x0 + 3, cy + 2, ink)


def glyph_check(c, ink):
    pts = [(2, 6), (3, 7), (4, 8), (5, 7), (6, 6), (7, 5), (8, 4), (9, 3)]
    for x, y in pts:
        c.rect(x, y, x + 2, y + 2, ink)


GLYPHS = {"play": glyph_play, "gear": glyph_gear, "more": glyph_more,
          "check": glyph_check}


def paint_icon(c, glyph, state):
    """A round skin button with a glyph, cut out of a magenta square."""
    top, bottom, border, ink = (hexcolor(v) for v in STATE_FILL[state])
    c.rect(0, 0, c.w, c.h, MAGENTA)
    if glyph == "check":
        GLYPHS[glyph](c, hexcolor("e27807"))
        return
    r = min(c.w, c.h) / 2
    cx, cy = (c.w - 1) / 2, (c.h - 1) / 2
    for y in range(c.h):
        for x in range(c.w):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if d <= r - 0.5:
                c.set(x, y, border if d > r - 1.5 else mix(top, bottom, y / c.h))
    GLYPHS[glyph](c, ink)


def paint_badge(c, fill):
    """A soft disc with per-pixel alpha, for the GDI+ drawing."""
    rgb = hexcolor(fill)
    r = min(c.w, c.h) / 2
    cx, cy = (c.w - 1) / 2, (c.h - 1) / 2
    for y in range(c.h):
        for x in range(c.w):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            a = max(0.0, min(1.0, r - d))
            c.set(x, y, rgb, int(a * 255))


PAINTERS = {"panel": paint_panel, "menu_cap": paint_menu_cap,
            "menu_row": paint_menu_row, "button": paint_button,
            "icon": paint_icon, "badge": paint_badge}


# -- writers ---------------------------------------------------------------

def bmp_bytes(c):
    stride = (c.w * 3 + 3) & ~3
    rows = []
    for y in range(c.h - 1, -1, -1):
        row = bytearray()
        for x in range(c.w):
            r, g, b, _ = c.get(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        rows.append(bytes(row))
    bits = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, c.w, c.h, 1, 24, 0, len(bits),
                         2835, 2835, 0, 0)
    filehdr = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(bits), 0, 0,
                          14 + len(header))
    return filehdr + header + bits


def png_bytes(c):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(
            ">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = bytearray()
    for y in range(c.h):
        raw.append(0)
        for x in range(c.w):
            raw += bytes(c.get(x, y))
    ihdr = struct.pack(">IIBBBBB", c.w, c.h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def read_table(path):
    rows, seen = [], set()
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = line.split()
            if len(parts) < 6:
                sys.exit("%s:%d: needs id kind name width height painter" % (path, n))
            rid, kind, name, w, h, painter = parts[:6]
            key = (int(rid), kind)
            if key in seen:
                sys.exit("%s:%d: id %s of kind %s twice" % (path, n, rid, kind))
            if kind not in ("bmp", "png") or painter not in PAINTERS:
                sys.exit("%s:%d: unknown kind or painter" % (path, n))
            seen.add(key)
            rows.append((int(rid), kind, name, int(w), int(h), painter, parts[6:]))
    return rows


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    table, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    rc = ["// Generated by make_pictures.py from pictures.tsv; do not edit.\n"]
    hdr = ["// Generated by make_pictures.py from pictures.tsv; do not edit.\n",
           "#pragma once\n"]
    for rid, kind, name, w, h, painter, args in read_table(table):
        c = Canvas(w, h)
        PAINTERS[painter](c, *args)
        file_name = "%d_%s.%s" % (rid, name, kind)
        data = bmp_bytes(c) if kind == "bmp" else png_bytes(c)
        write_if_changed(os.path.join(out, file_name), data)
        path = os.path.abspath(os.path.join(out, file_name)).replace("\\", "/")
        rc.append('%d %s "%s"\n' % (rid, "BITMAP" if kind == "bmp" else "PNG", path))
        prefix = "IDB_" if kind == "bmp" else "IDP_"
        hdr.append("#define %s%s %d  // %d x %d\n" % (prefix, name.upper(), rid, w, h))
    write_if_changed(os.path.join(out, "Pictures.rc"), "".join(rc).encode("utf-8"))
    write_if_changed(os.path.join(out, "PictovaIds.h"), "".join(hdr).encode("utf-8"))


if __name__ == "__main__":
    main()

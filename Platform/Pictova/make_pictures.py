#!/usr/bin/env python3
"""Draws every picture of the image library from pictures.tsv.

Writes one BMP (24 bits) or PNG (RGBA) per table line, a resource script that
names them by id, a header with one constant per picture and, when asked, a
contact sheet of every picture with its id for review. Drawn with PIL
(Debian's python3-pil) and the NanumGothic font (fonts-nanum), so pictures
carry their Korean labels and captions.

    make_pictures.py TABLE OUTDIR [CONTACT_SHEET.png]

Table lines:  id  kind  name  width  height  painter  [arguments]
Arguments are split like a shell line, so a text with spaces is quoted. Any
painter also takes the optional trailing arguments text="...", ink=rrggbb
and size=N (pixels): the text is drawn centred over the picture.
"""
import io
import os
import shlex
import sys

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:
    # A Python of its own (a virtual environment, pyenv) may lack the
    # system's PIL; the system's Python has it once python3-pil is installed.
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.exit("make_pictures.py: PIL is missing (install python3-pil, scripts/setup does)")

MAGENTA = (255, 0, 255)
SUPER = 4  # shapes are drawn this much larger, then scaled down smoothly

FONT_DIRS = ["/usr/share/fonts/truetype/nanum", "/usr/share/fonts/nanum",
             "/usr/share/fonts/truetype"]


def find_font(file_name):
    for d in FONT_DIRS:
        path = os.path.join(d, file_name)
        if os.path.exists(path):
            return path
    return None


_FONTS = {}


def font(size, bold=False):
    key = (size, bold)
    if key not in _FONTS:
        path = find_font("NanumGothicBold.ttf" if bold else "NanumGothic.ttf")
        if path is None:
            sys.exit("make_pictures.py: NanumGothic not found (install fonts-nanum)")
        _FONTS[key] = ImageFont.truetype(path, size)
    return _FONTS[key]


def hexcolor(text):
    v = int(text, 16)
    return ((v >> 16) & 255, (v >> 8) & 255, v & 255)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


class Picture:
    """One picture: an RGBA image, and whether its cut-away is magenta."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w, h), (0, 0, 0, 255))
        self.draw = ImageDraw.Draw(self.img)
        self.keyed = False   # True: pixels of alpha < 128 become magenta in a BMP

    # -- shapes -------------------------------------------------------------

    def vgradient(self, box, top, bottom):
        x0, y0, x1, y1 = box
        span = max(1, y1 - y0 - 1)
        for y in range(y0, y1):
            self.draw.line([(x0, y), (x1 - 1, y)], fill=mix(top, bottom, (y - y0) / span) + (255,))

    def rounded(self, box, radius, fill=None, outline=None, width=1):
        """A smooth rounded rectangle over what is there (drawn large, scaled down)."""
        x0, y0, x1, y1 = box
        w, h = x1 - x0, y1 - y0
        layer = Image.new("RGBA", (w * SUPER, h * SUPER), (0, 0, 0, 0))
        d = ImageDraw.Draw(layer)
        d.rounded_rectangle([0, 0, w * SUPER - 1, h * SUPER - 1], radius * SUPER,
                            fill=fill + (255,) if fill else None,
                            outline=outline + (255,) if outline else None,
                            width=width * SUPER)
        layer = layer.resize((w, h), Image.LANCZOS)
        self.img.alpha_composite(layer, (x0, y0))

    def shape_mask(self, radius):
        """Cuts the picture to a rounded rectangle: outside becomes transparent."""
        mask = Image.new("L", (self.w * SUPER, self.h * SUPER), 0)
        d = ImageDraw.Draw(mask)
        d.rounded_rectangle([0, 0, self.w * SUPER - 1, self.h * SUPER - 1], radius * SUPER, fill=255)
        mask = mask.resize((self.w, self.h), Image.LANCZOS)
        alpha = self.img.getchannel("A")
        self.img.putalpha(Image.composite(alpha, Image.new("L", alpha.size, 0), mask))
        self.keyed = True

    def disc(self, box, fill, outline=None):
        x0, y0, x1, y1 = box
        w, h = x1 - x0, y1 - y0
        layer = Image.new("RGBA", (w * SUPER, h * SUPER), (0, 0, 0, 0))
        d = ImageDraw.Draw(layer)
        d.ellipse([0, 0, w * SUPER - 1, h * SUPER - 1], fill=fill + (255,),
                  outline=outline + (255,) if outline else None, width=SUPER)
        self.img.alpha_composite(layer.resize((w, h), Image.LANCZOS), (x0, y0))

    def polygon(self, points, fill):
        layer = Image.new("RGBA", (self.w * SUPER, self.h * SUPER), (0, 0, 0, 0))
        d = ImageDraw.Draw(layer)
        d.polygon([(x * SUPER, y * SUPER) for x, y in points], fill=fill + (255,))
        self.img.alpha_composite(layer.resize((self.w, self.h), Image.LANCZOS))

    def frame(self, box, rgb):
        x0, y0, x1, y1 = box
        self.draw.rectangle([x0, y0, x1 - 1, y1 - 1], outline=rgb + (255,))

    def rect(self, box, rgb):
        x0, y0, x1, y1 = box
        self.draw.rectangle([x0, y0, x1 - 1, y1 - 1], fill=rgb + (255,))

    # -- text ---------------------------------------------------------------

    def text(self, xy, text, size=12, ink=(0, 0, 0), bold=False, anchor="la"):
        self.draw.text(xy, text, font=font(size, bold), fill=ink + (255,), anchor=anchor)

    def text_centred(self, text, size, ink, bold=True, box=None, dy=0):
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        f = font(size, bold)
        while size > 7 and f.getlength(text) > (x1 - x0) - 2:
            size -= 1
            f = font(size, bold)
        self.draw.text(((x0 + x1) / 2, (y0 + y1) / 2 + dy), text, font=f, fill=ink + (255,), anchor="mm")

    # -- output -------------------------------------------------------------

    def flattened(self, matte=(255, 255, 255)):
        """RGB for a BMP: see-through pixels become magenta when the picture
        is keyed; half-covered edges are laid over the matte."""
        base = Image.new("RGBA", self.img.size, matte + (255,))
        rgb = Image.alpha_composite(base, self.img).convert("RGB")
        if self.keyed:
            cut = self.img.getchannel("A").point(lambda a: 255 if a < 128 else 0)
            rgb.paste(MAGENTA, (0, 0), cut)
        return rgb


# -- painters: each takes (picture, *arguments) -------------------------------

STATE_FILL = {
    # top, bottom, border, ink
    "normal": ("fdfdfd", "dfe3e9", "8f98a6", "3a4350"),
    "over": ("fff6ec", "ffd9ad", "e27807", "8a4700"),
    "down": ("f2b878", "e8953b", "a85600", "ffffff"),
    "disabled": ("f1f1f1", "e6e6e6", "c8c8c8", "b4b4b4"),
}


def state_colours(state):
    return tuple(hexcolor(v) for v in STATE_FILL.get(state, STATE_FILL["normal"]))


def paint_panel(p, light="e9ecf1", mid="c9ced6", edge="8f98a6"):
    p.vgradient((0, 0, p.w, p.h), hexcolor(light), hexcolor(mid))
    p.frame((0, 0, p.w, p.h), hexcolor(edge))


def paint_menu_cap(p, which="top"):
    border = hexcolor("c9ced6")
    p.rect((0, 0, p.w, p.h), hexcolor("ffffff"))
    p.draw.line([(0, 0), (0, p.h - 1)], fill=border)
    p.draw.line([(p.w - 1, 0), (p.w - 1, p.h - 1)], fill=border)
    if which == "top":
        p.rect((0, 0, p.w, 2), hexcolor("e27807"))
    else:
        p.draw.line([(0, p.h - 1), (p.w - 1, p.h - 1)], fill=border)


def paint_menu_row(p, fill="ffffff"):
    border = hexcolor("c9ced6")
    p.rect((0, 0, p.w, p.h), hexcolor(fill))
    p.draw.line([(0, 0), (0, p.h - 1)], fill=border)
    p.draw.line([(p.w - 1, 0), (p.w - 1, p.h - 1)], fill=border)


def paint_button(p, state="normal", caption=None):
    """A pressable button: raised when normal, lit when the pointer is over
    it, sunk (darker, caption one pixel down) when pressed."""
    top, bottom, border, ink = state_colours(state)
    p.img.paste((0, 0, 0, 0), (0, 0, p.w, p.h))
    radius = min(4, p.h // 3)
    p.rounded((0, 0, p.w, p.h), radius, fill=border)
    inner = Picture(p.w - 2, p.h - 2)
    inner.vgradient((0, 0, inner.w, inner.h), top if state != "down" else bottom,
                    bottom if state != "down" else top)
    if state in ("normal", "over"):
        inner.draw.line([(1, 0), (inner.w - 2, 0)], fill=(255, 255, 255, 255))  # the raised edge
    inner.shape_mask(max(1, radius - 1))
    p.img.alpha_composite(inner.img, (1, 1))
    p.shape_mask(radius)
    if caption:
        size = max(8, min(12, p.h - 4))
        p.text_centred(caption, size, ink, dy=1 if state == "down" else 0)


def glyph_play(p, ink, box):
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    p.polygon([(x0 + w * 0.36, y0 + h * 0.27), (x0 + w * 0.36, y0 + h * 0.73),
               (x0 + w * 0.74, y0 + h * 0.5)], ink)


def glyph_gear(p, ink, box):
    x0, y0, x1, y1 = box
    cx, cy, r = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) * 0.3
    d = ImageDraw.Draw(p.img)
    for i in range(8):
        import math
        a = i * math.pi / 4
        d.line([(cx + math.cos(a) * r * 0.6, cy + math.sin(a) * r * 0.6),
                (cx + math.cos(a) * r * 1.25, cy + math.sin(a) * r * 1.25)], fill=ink + (255,),
               width=max(2, int(r * 0.45)))
    p.disc((int(cx - r), int(cy - r), int(cx + r) + 1, int(cy + r) + 1), ink)
    rr = r * 0.45
    p.disc((int(cx - rr), int(cy - rr), int(cx + rr) + 1, int(cy + rr) + 1), (255, 255, 255))


def glyph_more(p, ink, box):
    x0, y0, x1, y1 = box
    cy = (y0 + y1) // 2
    step = max(3, (x1 - x0) // 5)
    cx = (x0 + x1) // 2
    dot = max(2, step // 2)
    for i in (-1, 0, 1):
        x = cx + i * step
        p.rect((x - dot // 2, cy - dot // 2, x - dot // 2 + dot, cy - dot // 2 + dot), ink)


def glyph_check(p, ink, box):
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    d = ImageDraw.Draw(p.img)
    d.line([(x0 + w * 0.2, y0 + h * 0.52), (x0 + w * 0.42, y0 + h * 0.74), (x0 + w * 0.8, y0 + h * 0.28)],
           fill=ink + (255,), width=max(2, w // 7), joint="curve")


def glyph_close(p, ink, box):
    x0, y0, x1, y1 = box
    w = x1 - x0
    m = w * 0.3
    d = ImageDraw.Draw(p.img)
    width = max(1, w // 8)
    d.line([(x0 + m, y0 + m), (x1 - m - 1, y1 - m - 1)], fill=ink + (255,), width=width)
    d.line([(x1 - m - 1, y0 + m), (x0 + m, y1 - m - 1)], fill=ink + (255,), width=width)


def glyph_mark(text):
    def draw(p, ink, box):
        x0, y0, x1, y1 = box
        p.text_centred(text, int((y1 - y0) * 0.62), ink, box=box)
    return draw


GLYPHS = {"play": glyph_play, "gear": glyph_gear, "more": glyph_more, "check": glyph_check,
          "close": glyph_close, "question": glyph_mark("?"), "info": glyph_mark("i"),
          "warning": glyph_mark("!")}


def paint_icon(p, glyph="more", state="normal"):
    """A round skin button with a glyph, cut out of a magenta square."""
    top, bottom, border, ink = state_colours(state)
    p.img.paste((0, 0, 0, 0), (0, 0, p.w, p.h))
    p.keyed = True
    if glyph == "check":
        GLYPHS[glyph](p, hexcolor("e27807"), (0, 0, p.w, p.h))
        return
    p.disc((0, 0, p.w, p.h), border)
    inner = Picture(p.w - 2, p.h - 2)
    inner.img.paste((0, 0, 0, 0), (0, 0, inner.w, inner.h))
    lit = Picture(inner.w, inner.h)
    lit.vgradient((0, 0, lit.w, lit.h), top, bottom)
    mask = Image.new("L", (inner.w * SUPER, inner.h * SUPER), 0)
    ImageDraw.Draw(mask).ellipse([0, 0, inner.w * SUPER - 1, inner.h * SUPER - 1], fill=255)
    lit.img.putalpha(mask.resize((inner.w, inner.h), Image.LANCZOS))
    p.img.alpha_composite(lit.img, (1, 1))
    GLYPHS.get(glyph, glyph_more)(p, ink, (0, 0, p.w, p.h))


def paint_badge(p, fill="e27807"):
    """A soft disc with per-pixel alpha, for the GDI+ drawing."""
    p.img.paste((0, 0, 0, 0), (0, 0, p.w, p.h))
    p.disc((0, 0, p.w, p.h), hexcolor(fill))


def paint_dialog(p, accent="e27807", band="fdf1e4", body="ffffff"):
    """A skinned dialog: rounded corners cut in magenta, a light title band
    (the window draws its title there in black), a white body and a frame."""
    edge = hexcolor("8f98a6")
    p.rect((0, 0, p.w, p.h), hexcolor(body))
    p.vgradient((0, 0, p.w, 28), hexcolor(band), mix(hexcolor(band), hexcolor(body), 0.6))
    p.rect((0, 28, p.w, 30), hexcolor(accent))
    p.vgradient((1, p.h - 30, p.w - 1, p.h - 1), hexcolor(body), hexcolor("eef1f5"))
    p.rounded((0, 0, p.w, p.h), 6, outline=edge)
    p.shape_mask(6)


def field(p, box):
    """The sunken white box an edit control sits in."""
    x0, y0, x1, y1 = box
    p.rect(box, (255, 255, 255))
    p.frame(box, hexcolor("a9b1bd"))
    p.draw.line([(x0 + 1, y0 + 1), (x1 - 2, y0 + 1)], fill=hexcolor("e3e7ec") + (255,))


def paint_login(p, accent="e27807"):
    """The login dialog: the dialog face with the two field labels, the boxes
    the edits sit in and the texts of the two check boxes, all part of the
    picture (the template's labels stay hidden)."""
    paint_dialog(p, accent)
    ink = hexcolor("333a44")
    # Edits at (141, 42)-(269, 54) and (141, 62)-(269, 74).
    field(p, (138, 39, 272, 57))
    field(p, (138, 59, 272, 77))
    p.text((134, 48), "아  이  디 :", 12, ink, bold=True, anchor="rm")
    p.text((134, 68), "패스 워드 :", 12, ink, bold=True, anchor="rm")
    # Check boxes at (88, 84)-(101, 97) and (88, 101)-(101, 114).
    p.text((105, 90.5), "ID/Pasword 저장여부", 11, ink, anchor="lm")
    p.text((105, 107.5), "자동 로그인", 11, ink, anchor="lm")
    p.draw.line([(10, 121), (p.w - 11, 121)], fill=hexcolor("dfe3e9") + (255,))


def paint_logo(p, accent="e27807"):
    """The service's mark: signal bars over the name, on a soft tile."""
    p.img.paste((0, 0, 0, 0), (0, 0, p.w, p.h))
    p.rounded((0, 0, p.w, p.h), 8, fill=hexcolor(accent))
    inner = (3, 3, p.w - 3, p.h - 3)
    p.rounded(inner, 6, fill=hexcolor("fff6ec"))
    bars = 4
    bw = max(3, p.w // 14)
    base = int(p.h * 0.58)
    x = p.w // 2 - (bars * bw * 2 - bw) // 2
    for i in range(bars):
        hgt = int((i + 1) * p.h * 0.09)
        p.rect((x, base - hgt, x + bw, base), hexcolor(accent) if i < 3 else hexcolor("c9ced6"))
        x += bw * 2
    p.text_centred("NAVREL", max(8, p.h // 5), hexcolor("8a4700"), box=(0, base + 1, p.w, p.h - 4))
    p.shape_mask(8)


def paint_message_icon(p, kind="info"):
    """The icon of a message type: a question, an information or a warning."""
    p.img.paste((0, 0, 0, 0), (0, 0, p.w, p.h))
    p.keyed = True
    colours = {"question": "3b7dd8", "info": "2f9e5b", "warning": "e27807"}
    fill = hexcolor(colours.get(kind, "3b7dd8"))
    m = p.w // 8
    box = (m, m, p.w - m, p.h - m)
    if kind == "warning":
        x0, y0, x1, y1 = box
        p.polygon([((x0 + x1) / 2, y0), (x1, y1 - 2), (x0, y1 - 2)], fill)
        p.text_centred("!", int((y1 - y0) * 0.55), (255, 255, 255), box=(x0, y0 + (y1 - y0) // 4, x1, y1))
    else:
        p.disc(box, fill)
        p.text_centred("?" if kind == "question" else "i", int((box[3] - box[1]) * 0.62), (255, 255, 255),
                       box=box)


def paint_placeholder(p, *args):
    """A row whose painter this script does not know: a labelled panel, so
    the picture still shows what it is for."""
    paint_panel(p)


PAINTERS = {"panel": paint_panel, "menu_cap": paint_menu_cap,
            "menu_row": paint_menu_row, "button": paint_button,
            "icon": paint_icon, "badge": paint_badge, "dialog": paint_dialog,
            "login": paint_login, "logo": paint_logo, "message_icon": paint_message_icon}


# -- the table -----------------------------------------------------------------

def split_options(args):
    """Plain arguments for the painter, and the trailing key=value options."""
    plain, options = [], {}
    for a in args:
        key, sep, value = a.partition("=")
        if sep and key in ("text", "ink", "size"):
            options[key] = value
        else:
            plain.append(a)
    return plain, options


def read_table(path):
    rows, seen = [], set()
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            try:
                parts = shlex.split(line)
            except ValueError as e:
                sys.exit("%s:%d: %s" % (path, n, e))
            if len(parts) < 6:
                sys.exit("%s:%d: needs id kind name width height painter" % (path, n))
            rid, kind, name, w, h, painter = parts[:6]
            key = (int(rid), kind)
            if key in seen:
                sys.exit("%s:%d: id %s of kind %s twice" % (path, n, rid, kind))
            if kind not in ("bmp", "png"):
                sys.exit("%s:%d: unknown kind %s" % (path, n, kind))
            if painter not in PAINTERS:
                sys.stderr.write("%s:%d: unknown painter %s, drawn as a labelled panel\n" % (path, n, painter))
            seen.add(key)
            rows.append((int(rid), kind, name, int(w), int(h), painter, parts[6:]))
    return rows


def paint(rid, name, w, h, painter, args):
    p = Picture(w, h)
    plain, options = split_options(args)
    known = painter in PAINTERS
    try:
        PAINTERS.get(painter, paint_placeholder)(p, *plain)
    except TypeError as e:
        sys.exit("picture %d (%s): arguments of %s: %s" % (rid, name, painter, e))
    text = options.get("text")
    if text is None and not known:
        text = name
    if text:
        ink = hexcolor(options["ink"]) if "ink" in options else (0x33, 0x3a, 0x44)
        size = int(options.get("size", max(8, min(14, h - 6))))
        p.text_centred(text, size, ink)
    return p


def encoded(p, kind):
    buf = io.BytesIO()
    if kind == "bmp":
        p.flattened().save(buf, format="BMP")
    else:
        p.img.save(buf, format="PNG", optimize=True)
    return buf.getvalue()


def contact_sheet(pictures, path):
    """Every picture at a readable size with its id and name under it."""
    cell_w, pad, label_h = 150, 8, 26
    cols = 6
    cells = []
    for rid, name, p in pictures:
        scale = 1
        while p.w * (scale + 1) <= cell_w - 2 * pad and p.h * (scale + 1) <= 120 and scale < 4:
            scale += 1
        shown = p.img.resize((p.w * scale, p.h * scale), Image.NEAREST) if scale > 1 else p.img
        if p.w * scale > cell_w - 2 * pad:
            f = (cell_w - 2 * pad) / (p.w * scale)
            shown = shown.resize((max(1, int(p.w * scale * f)), max(1, int(p.h * scale * f))), Image.LANCZOS)
        cells.append((rid, name, shown))
    rows = [cells[i:i + cols] for i in range(0, len(cells), cols)]
    heights = [max(c[2].height for c in r) + label_h + 2 * pad for r in rows]
    sheet = Image.new("RGB", (cols * cell_w, sum(heights) or 1), (236, 238, 242))
    d = ImageDraw.Draw(sheet)
    y = 0
    for r, hgt in zip(rows, heights):
        for i, (rid, name, shown) in enumerate(r):
            x = i * cell_w
            d.rectangle([x + 2, y + 2, x + cell_w - 3, y + hgt - 3], fill=(255, 255, 255), outline=(200, 204, 210))
            # A checkerboard under the picture shows what is see-through.
            board = Image.new("RGB", shown.size, (255, 255, 255))
            bd = ImageDraw.Draw(board)
            for by in range(0, shown.height, 6):
                for bx in range(0, shown.width, 6):
                    if (bx // 6 + by // 6) % 2:
                        bd.rectangle([bx, by, bx + 5, by + 5], fill=(214, 218, 224))
            board.paste(shown, (0, 0), shown)
            sheet.paste(board, (x + (cell_w - shown.width) // 2, y + pad))
            d.text((x + cell_w / 2, y + hgt - label_h + 2), str(rid), font=font(11, True), fill=(40, 40, 40),
                   anchor="ma")
            d.text((x + cell_w / 2, y + hgt - label_h + 14), name[:24], font=font(9), fill=(90, 90, 90),
                   anchor="ma")
        y += hgt
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    buf = io.BytesIO()
    sheet.save(buf, format="PNG")
    write_if_changed(path, buf.getvalue())


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    table, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    rc = ["// Generated by make_pictures.py from pictures.tsv; do not edit.\n"]
    hdr = ["// Generated by make_pictures.py from pictures.tsv; do not edit.\n",
           "#pragma once\n"]
    drawn = []
    for rid, kind, name, w, h, painter, args in read_table(table):
        p = paint(rid, name, w, h, painter, args)
        drawn.append((rid, name, p))
        file_name = "%d_%s.%s" % (rid, name, kind)
        write_if_changed(os.path.join(out, file_name), encoded(p, kind))
        path = os.path.abspath(os.path.join(out, file_name)).replace("\\", "/")
        rc.append('%d %s "%s"\n' % (rid, "BITMAP" if kind == "bmp" else "PNG", path))
        prefix = "IDB_" if kind == "bmp" else "IDP_"
        hdr.append("#define %s%s %d  // %d x %d\n" % (prefix, name.upper(), rid, w, h))
    write_if_changed(os.path.join(out, "Pictures.rc"), "".join(rc).encode("utf-8"))
    write_if_changed(os.path.join(out, "PictovaIds.h"), "".join(hdr).encode("utf-8"))
    if len(sys.argv) == 4:
        contact_sheet(drawn, sys.argv[3])


if __name__ == "__main__":
    main()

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


# -- the launcher bar and its service panel --------------------------------------
#
# Drawn at SUPER times the size on a layer of their own and scaled down, so
# marks and bars keep smooth edges at 16 to 42 pixels.

ACCENT = "e27807"
BAR_INK = "2b3340"


class Layer:
    """A see-through drawing surface SUPER times the picture's size whose
    coordinates are given in picture pixels."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SUPER, h * SUPER), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    def box(self, b):
        x0, y0, x1, y1 = b
        return [x0 * SUPER, y0 * SUPER, x1 * SUPER - 1, y1 * SUPER - 1]

    def rrect(self, b, r, fill=None, outline=None, width=1):
        self.d.rounded_rectangle(self.box(b), r * SUPER, fill=_rgba(fill), outline=_rgba(outline),
                                 width=int(width * SUPER))

    def ellipse(self, b, fill=None, outline=None, width=1):
        self.d.ellipse(self.box(b), fill=_rgba(fill), outline=_rgba(outline), width=int(width * SUPER))

    def poly(self, points, fill):
        self.d.polygon([(x * SUPER, y * SUPER) for x, y in points], fill=_rgba(fill))

    def line(self, points, ink, width=1):
        self.d.line([(x * SUPER, y * SUPER) for x, y in points], fill=_rgba(ink), width=int(width * SUPER),
                    joint="curve")

    def vgradient(self, b, r, top, bottom):
        """A rounded box filled with a top-to-bottom gradient."""
        x0, y0, x1, y1 = (int(round(v)) for v in self.box(b))
        grad = Image.new("RGBA", (x1 - x0 + 1, y1 - y0 + 1))
        gd = ImageDraw.Draw(grad)
        span = max(1, y1 - y0)
        for y in range(y1 - y0 + 1):
            gd.line([(0, y), (x1 - x0, y)], fill=mix(top, bottom, y / span) + (255,))
        mask = Image.new("L", grad.size, 0)
        ImageDraw.Draw(mask).rounded_rectangle([0, 0, grad.width - 1, grad.height - 1], r * SUPER, fill=255)
        self.img.paste(grad, (x0, y0), mask)

    def text(self, xy, text, size, ink, bold=True, anchor="mm"):
        self.d.text((xy[0] * SUPER, xy[1] * SUPER), text, font=font(int(size * SUPER), bold),
                    fill=_rgba(ink), anchor=anchor)

    def fitted_text(self, box, text, size, ink, bold=True, dy=0):
        x0, y0, x1, y1 = box
        while size > 6 and font(int(size * SUPER), bold).getlength(text) > (x1 - x0) * SUPER:
            size -= 0.5
        self.text(((x0 + x1) / 2, (y0 + y1) / 2 + dy), text, size, ink, bold)

    def onto(self, p):
        p.img.alpha_composite(self.img.resize((p.w, p.h), Image.LANCZOS))


def _rgba(c):
    if c is None:
        return None
    if isinstance(c, str):
        c = hexcolor(c)
    return tuple(c) + (255,) if len(c) == 3 else tuple(c)


def _clear(p):
    p.img.paste((0, 0, 0, 0), (0, 0, p.w, p.h))
    p.keyed = True


def lighter(c, t):
    return mix(c, (255, 255, 255), t)


def darker(c, t):
    return mix(c, (0, 0, 0), t)


def paint_bar_back(p, across="v", light="f4f6f9", mid="dde2e9", edge="9aa3b1"):
    """The bar's face. It is stretched along the bar, so it changes only
    across it: light on the outer side, a shade on the inner side and a
    dark line where the bar meets the desktop."""
    lo, hi, ed = hexcolor(light), hexcolor(mid), hexcolor(edge)
    # "v": across is downward (a bar at the top), "h": rightward (at the
    # left); a trailing "-" turns it round (bottom, right).
    flip = across.endswith("-")
    across = across[0]
    n = p.h if across == "v" else p.w
    for j in range(n):
        i = n - 1 - j if flip else j
        t = i / max(1, n - 1)
        c = mix(lo, hi, t)
        if i == 0:
            c = (255, 255, 255)
        if i == n - 1:
            c = ed
        if across == "v":
            p.draw.line([(0, j), (p.w - 1, j)], fill=c + (255,))
        else:
            p.draw.line([(j, 0), (j, p.h - 1)], fill=c + (255,))


def paint_well(p, light="e4e8ee", deep="d5dbe3"):
    """A panel's face: a shallow well sunk into the bar, shadowed along its
    top and left, lit along its bottom and right. It is stretched a little
    over the panel, so its edges stay one pixel wide."""
    p.vgradient((0, 0, p.w, p.h), hexcolor(deep), hexcolor(light))
    shade, lit = hexcolor("a4adba") + (255,), (255, 255, 255, 255)
    p.draw.line([(0, 0), (p.w - 1, 0)], fill=shade)
    p.draw.line([(0, 0), (0, p.h - 1)], fill=shade)
    p.draw.line([(1, p.h - 1), (p.w - 1, p.h - 1)], fill=lit)
    p.draw.line([(p.w - 1, 1), (p.w - 1, p.h - 1)], fill=lit)


def paint_groove(p):
    """A separator: a dark line with a light one beside it, stopping short
    of both ends (the ends are cut away, the bar's face shows there)."""
    _clear(p)
    along_x = p.w >= p.h
    n = p.w if along_x else p.h
    dark, light = hexcolor("a4adba"), hexcolor("ffffff")
    inset = max(3, n // 8)
    for i in range(inset, n - inset):
        if along_x:
            p.img.putpixel((i, 0), dark + (255,))
            if p.h > 1:
                p.img.putpixel((i, 1), light + (255,))
        else:
            p.img.putpixel((0, i), dark + (255,))
            if p.w > 1:
                p.img.putpixel((1, i), light + (255,))


def paint_grip(p, end="head"):
    """The head of the bar is its grip (the bar is dragged by it): an orange
    stripe with two rows of raised dots. The tail closes the bar with the
    stripe alone."""
    _clear(p)
    across_x = p.w < p.h          # a horizontal bar: the stripe is upright
    L = Layer(p.w, p.h)
    acc = hexcolor(ACCENT)
    if across_x:
        L.vgradient((1, 3, p.w - 1, p.h - 3), 3, lighter(acc, 0.25), darker(acc, 0.1))
    else:
        L.vgradient((3, 1, p.w - 3, p.h - 1), 3, lighter(acc, 0.25), darker(acc, 0.1))
    if end == "head":
        n = (p.h if across_x else p.w) - 14
        for k in range(0, n // 4):
            along = 8 + k * 4
            for c in (0.36, 0.64):
                across = (p.w if across_x else p.h) * c
                x, y = (across, along) if across_x else (along, across)
                L.ellipse((x - 0.9, y - 0.9, x + 1.1, y + 1.1), fill=(255, 255, 255))
    L.onto(p)


def _tile(L, w, h, state, base, radius=None):
    """A square skin button: a coloured tile, lit when the pointer is over it,
    darker and one pixel lower when pressed. Returns the glyph's offset."""
    r = radius if radius is not None else max(2, min(w, h) // 5)
    c = hexcolor(base) if isinstance(base, str) else base
    if state == "over":
        L.rrect((0, 0, w, h), r, fill=hexcolor(ACCENT))
        L.vgradient((1.5, 1.5, w - 1.5, h - 1.5), r - 1, lighter(c, 0.45), lighter(c, 0.1))
    elif state == "down":
        L.rrect((0, 0, w, h), r, fill=darker(c, 0.45))
        L.vgradient((1, 1, w - 1, h - 1), r - 1, darker(c, 0.3), darker(c, 0.05))
    else:
        L.rrect((0, 0, w, h), r, fill=darker(c, 0.3))
        L.vgradient((1, 1, w - 1, h - 1), r - 1, lighter(c, 0.3), darker(c, 0.05))
        L.line([(r, 1.6), (w - r, 1.6)], lighter(c, 0.6), 0.8)
    return 1 if state == "down" else 0


def _glyph_globe(L, cx, cy, r, ink):
    L.ellipse((cx - r, cy - r, cx + r, cy + r), outline=ink, width=r * 0.14)
    L.ellipse((cx - r * 0.45, cy - r, cx + r * 0.45, cy + r), outline=ink, width=r * 0.12)
    L.line([(cx, cy - r), (cx, cy + r)], ink, r * 0.12)
    L.line([(cx - r, cy), (cx + r, cy)], ink, r * 0.12)
    for dy in (-0.52, 0.52):
        half = r * (1 - dy * dy) ** 0.5 * 0.98
        L.line([(cx - half, cy + dy * r), (cx + half, cy + dy * r)], ink, r * 0.1)


def _glyph_board(L, cx, cy, r, ink, paper):
    """A notice board: a framed sheet on a stand with lines of writing and a pin."""
    x0, y0, x1, y1 = cx - r, cy - r * 0.8, cx + r, cy + r * 0.55
    L.line([(cx - r * 0.55, y1), (cx - r * 0.8, cy + r)], ink, r * 0.14)
    L.line([(cx + r * 0.55, y1), (cx + r * 0.8, cy + r)], ink, r * 0.14)
    L.rrect((x0, y0, x1, y1), r * 0.12, fill=paper, outline=ink, width=r * 0.13)
    for k, frac in enumerate((0.3, 0.55, 0.8)):
        yy = y0 + (y1 - y0) * frac
        L.line([(x0 + r * 0.3, yy), (x1 - r * (0.3 if k < 2 else 0.8), yy)], ink, r * 0.1)
    L.ellipse((cx - r * 0.16, y0 - r * 0.2, cx + r * 0.16, y0 + r * 0.12), fill=hexcolor("d83b3b"))


def _glyph_remote(L, cx, cy, r, ink, screen):
    """Remote control: a monitor with a pointer on it."""
    x0, y0, x1, y1 = cx - r, cy - r * 0.8, cx + r, cy + r * 0.5
    L.rrect((x0, y0, x1, y1), r * 0.12, fill=ink)
    L.rrect((x0 + r * 0.14, y0 + r * 0.14, x1 - r * 0.14, y1 - r * 0.14), r * 0.05, fill=screen)
    L.poly([(cx - r * 0.18, y1), (cx + r * 0.18, y1), (cx + r * 0.3, cy + r * 0.85), (cx - r * 0.3, cy + r * 0.85)], ink)
    L.line([(cx - r * 0.55, cy + r * 0.88), (cx + r * 0.55, cy + r * 0.88)], ink, r * 0.14)
    # The pointer, as on the remote screen.
    px, py, s = cx - r * 0.15, y0 + r * 0.3, r * 0.75
    L.poly([(px, py), (px, py + s), (px + s * 0.28, py + s * 0.74), (px + s * 0.48, py + s * 1.08),
            (px + s * 0.62, py + s * 1.0), (px + s * 0.42, py + s * 0.68), (px + s * 0.74, py + s * 0.64)], ink)


def _glyph_video(L, cx, cy, r, ink, hole):
    """UCC video: a video camera with a play mark on its body."""
    x0, y0, x1, y1 = cx - r, cy - r * 0.5, cx + r * 0.45, cy + r * 0.6
    L.rrect((x0, y0, x1, y1), r * 0.16, fill=ink)
    L.poly([(x1 - r * 0.05, cy + r * 0.05), (cx + r, cy - r * 0.42), (cx + r, cy + r * 0.52)], ink)
    L.ellipse((x0 + r * 0.05, y0 - r * 0.55, x0 + r * 0.6, y0 + r * 0.02), fill=ink)
    L.ellipse((x0 + r * 0.62, y0 - r * 0.55, x0 + r * 1.17, y0 + r * 0.02), fill=ink)
    m = (x0 + x1) / 2
    L.poly([(m - r * 0.22, cy - r * 0.25), (m - r * 0.22, cy + r * 0.35), (m + r * 0.3, cy + r * 0.05)], hole)


def _glyph_home(L, cx, cy, r, ink, door):
    """Personal web page: a house."""
    L.poly([(cx, cy - r), (cx + r, cy - r * 0.05), (cx + r * 0.72, cy - r * 0.05), (cx + r * 0.72, cy + r * 0.85),
            (cx - r * 0.72, cy + r * 0.85), (cx - r * 0.72, cy - r * 0.05), (cx - r, cy - r * 0.05)], ink)
    L.rrect((cx + r * 0.38, cy - r * 0.85, cx + r * 0.62, cy - r * 0.3), 0.2, fill=ink)
    L.rrect((cx - r * 0.2, cy + r * 0.25, cx + r * 0.2, cy + r * 0.85), 0.3, fill=door)
    L.rrect((cx - r * 0.55, cy + r * 0.05, cx - r * 0.3, cy + r * 0.3), 0.1, fill=door)


SERVICES = {
    # colour of the tile, glyph
    "board": ("3e9b4f", _glyph_board),
    "remote": ("2f6fc4", _glyph_remote),
    "video": ("d2473a", _glyph_video),
    "home": ("e5890f", _glyph_home),
}


def paint_service(p, kind="board", state="normal", label=None):
    """A service button of the service panel: the service's own mark on a
    tile of its colour, its name in small letters under the mark."""
    _clear(p)
    colour, glyph = SERVICES.get(kind, SERVICES["board"])
    L = Layer(p.w, p.h)
    dy = _tile(L, p.w, p.h, state, colour)
    white = (255, 255, 255)
    tile = hexcolor(colour)
    hole = lighter(tile, 0.15) if state != "down" else darker(tile, 0.15)
    if label:
        cx, cy, r = p.w / 2, p.h * 0.4 + dy, p.h * 0.26
    else:
        cx, cy, r = p.w / 2, p.h / 2 + dy, p.h * 0.32
    if kind == "board":
        glyph(L, cx, cy, r, white, lighter(tile, 0.9))
    else:
        glyph(L, cx, cy, r, white, hole)
    if label:
        L.fitted_text((2, p.h * 0.72, p.w - 2, p.h - 2), label, p.h * 0.2, white, dy=dy)
    L.onto(p)


def paint_bar_button(p, glyph="xcm", state="normal"):
    """A round-cornered button of the bar itself: the connection manager's
    name or the browser's globe."""
    _clear(p)
    L = Layer(p.w, p.h)
    if glyph == "globe":
        dy = _tile(L, p.w, p.h, state, "3a86d8")
        _glyph_globe(L, p.w / 2, p.h / 2 + dy, p.h * 0.3, (255, 255, 255))
    else:
        dy = _tile(L, p.w, p.h, state, "24467e")
        L.fitted_text((3, 0, p.w - 3, p.h), "XCM", p.h * 0.36, (255, 255, 255), dy=dy - p.h * 0.02)
        L.line([(p.w * 0.28, p.h * 0.72 + dy), (p.w * 0.72, p.h * 0.72 + dy)], hexcolor(ACCENT), p.h * 0.06)
    L.onto(p)


def paint_signal(p, level="0"):
    """The signal level as five rising bars, as many lit as the level (0 no
    signal ... 5 full); -1 (idle) shows them empty with a pause mark, -2
    (no connection manager, or its answer failed) with a red cross."""
    _clear(p)
    n = int(level)
    L = Layer(p.w, p.h)
    L.rrect((0, 0, p.w, p.h), 5, fill=hexcolor("a9b1bd"))
    L.vgradient((1, 1, p.w - 1, p.h - 1), 4, (255, 255, 255), hexcolor("e6eaf0"))
    lit = hexcolor("2f9e5b") if n >= 3 else hexcolor(ACCENT) if n >= 1 else None
    off = hexcolor("cfd5de")
    m = p.w * 0.16
    gap = p.w * 0.045
    bw = (p.w - 2 * m - 4 * gap) / 5
    base = p.h * 0.8
    top = p.h * 0.2
    for i in range(5):
        x = m + i * (bw + gap)
        hgt = (base - top) * (i + 1) / 5
        fill = lit if lit and i < n else off
        L.rrect((x, base - hgt, x + bw, base), min(1, bw / 3), fill=fill)
    if n == -2:
        c, s = (p.w * 0.28, p.h * 0.3), p.w * 0.14
        L.line([(c[0] - s, c[1] - s), (c[0] + s, c[1] + s)], hexcolor("d83b3b"), p.w * 0.07)
        L.line([(c[0] + s, c[1] - s), (c[0] - s, c[1] + s)], hexcolor("d83b3b"), p.w * 0.07)
    elif n == -1:
        c, s = (p.w * 0.28, p.h * 0.3), p.w * 0.1
        for dx in (-0.45, 0.45):
            L.line([(c[0] + dx * s, c[1] - s), (c[0] + dx * s, c[1] + s)], hexcolor("7a8596"), p.w * 0.06)
    L.onto(p)


def paint_portal(p):
    """The portal button: the portal's name on its orange tile, with the
    mark of the login dialog's logo (rising bars) beside or above it."""
    _clear(p)
    L = Layer(p.w, p.h)
    acc = hexcolor(ACCENT)
    L.rrect((0, 0, p.w, p.h), 5, fill=darker(acc, 0.25))
    L.vgradient((1, 1, p.w - 1, p.h - 1), 4, lighter(acc, 0.3), acc)
    white = (255, 255, 255)
    wide = p.w > p.h * 1.6
    if wide:
        bx, base, bw, hgt = p.h * 0.38, p.h * 0.76, p.h * 0.13, p.h * 0.52
        for i in range(3):
            h = hgt * (i + 1) / 3
            L.rrect((bx + i * bw * 1.7, base - h, bx + i * bw * 1.7 + bw, base), 0.3, fill=white)
        left = bx + 3 * bw * 1.7 + 2
        L.fitted_text((left, 0, p.w - 4, p.h), "NAVREL", p.h * 0.62, white, dy=0.5)
    else:
        bw, base = p.w * 0.09, p.h * 0.48
        x = p.w / 2 - (bw * 1.7 * 2 + bw) / 2
        for i in range(3):
            h = p.h * 0.3 * (i + 1) / 3
            L.rrect((x + i * bw * 1.7, base - h, x + i * bw * 1.7 + bw, base), 0.3, fill=white)
        L.fitted_text((2, p.h * 0.55, p.w - 2, p.h * 0.9), "NAVREL", p.h * 0.27, white)
    L.onto(p)


def paint_menu_button(p, state="normal"):
    """The menu button: the word "메뉴" with a menu mark (three lines) where
    the button is wide enough, and the drop-down arrow."""
    paint_button(p, state)
    _, _, _, ink = state_colours(state)
    L = Layer(p.w, p.h)
    dy = 1 if state == "down" else 0
    cy = p.h / 2 + dy
    if p.w >= 50:
        x0 = p.w * 0.16
        for k in (-1, 0, 1):
            L.line([(x0, cy + k * 3.2), (x0 + 9, cy + k * 3.2)], ink, 1.5)
        L.fitted_text((x0 + 11, 0, p.w - 14, p.h), "메뉴", p.h * 0.62, ink, dy=dy)
        ax = p.w - 11
        L.poly([(ax, cy - 1.5), (ax + 6, cy - 1.5), (ax + 3, cy + 2)], ink)
    else:
        L.fitted_text((1, 0, p.w - 1, p.h), "메뉴", p.h * 0.6, ink, dy=dy)
    L.onto(p)


def paint_hide_button(p, edge="top", state="normal"):
    """The hide button: an arrow pointing to the edge the bar slides into,
    against a line that stands for that edge."""
    _clear(p)
    L = Layer(p.w, p.h)
    top, bottom, border, ink = state_colours(state)
    L.rrect((0, 0, p.w, p.h), 3, fill=border)
    L.vgradient((1, 1, p.w - 1, p.h - 1), 2, top if state != "down" else bottom,
                bottom if state != "down" else top)
    d = 0.5 if state == "down" else 0
    w, h = p.w, p.h
    s = w * 0.24
    cx, cy = w / 2 + d, h / 2 + d
    arrows = {
        "top": ([(cx, cy - s), (cx + s * 1.2, cy + s * 0.6), (cx - s * 1.2, cy + s * 0.6)],
                [(w * 0.22, h * 0.22), (w * 0.78, h * 0.22)]),
        "bottom": ([(cx, cy + s), (cx + s * 1.2, cy - s * 0.6), (cx - s * 1.2, cy - s * 0.6)],
                   [(w * 0.22, h * 0.78), (w * 0.78, h * 0.78)]),
        "left": ([(cx - s, cy), (cx + s * 0.6, cy - s * 1.2), (cx + s * 0.6, cy + s * 1.2)],
                 [(w * 0.22, h * 0.22), (w * 0.22, h * 0.78)]),
        "right": ([(cx + s, cy), (cx - s * 0.6, cy - s * 1.2), (cx - s * 0.6, cy + s * 1.2)],
                  [(w * 0.78, h * 0.22), (w * 0.78, h * 0.78)]),
    }
    tri, edge_line = arrows.get(edge, arrows["top"])
    L.poly(tri, ink)
    L.line([(x + d, y + d) for x, y in edge_line], ink, 1.4)
    L.onto(p)


def paint_more_button(p, state="normal"):
    """The more button at the end of the service panel: a double arrow
    along the bar (right on a horizontal bar, down on a vertical one)."""
    _clear(p)
    L = Layer(p.w, p.h)
    top, bottom, border, ink = state_colours(state)
    L.rrect((0, 0, p.w, p.h), 3, fill=border)
    L.vgradient((1, 1, p.w - 1, p.h - 1), 2, top if state != "down" else bottom,
                bottom if state != "down" else top)
    d = 0.5 if state == "down" else 0
    down = p.w > p.h
    thin = min(p.w, p.h)
    s = thin * 0.26
    for k in (-1, 1):
        if down:
            cx, cy = p.w / 2 + d, p.h / 2 + k * s * 0.8 + d
            L.line([(cx - s * 1.3, cy - s * 0.6), (cx, cy + s * 0.6), (cx + s * 1.3, cy - s * 0.6)], ink, thin * 0.13)
        else:
            cx, cy = p.w / 2 + k * s * 0.8 + d, p.h / 2 + d
            L.line([(cx - s * 0.6, cy - s * 1.3), (cx + s * 0.6, cy), (cx - s * 0.6, cy + s * 1.3)], ink, thin * 0.13)
    L.onto(p)


def paint_placeholder(p, *args):
    """A row whose painter this script does not know: a labelled panel, so
    the picture still shows what it is for."""
    paint_panel(p)


PAINTERS = {"panel": paint_panel, "menu_cap": paint_menu_cap,
            "menu_row": paint_menu_row, "button": paint_button,
            "icon": paint_icon, "badge": paint_badge, "dialog": paint_dialog,
            "login": paint_login, "logo": paint_logo, "message_icon": paint_message_icon,
            "bar_back": paint_bar_back, "well": paint_well, "groove": paint_groove, "grip": paint_grip,
            "bar_button": paint_bar_button, "signal": paint_signal, "portal": paint_portal,
            "menu_button": paint_menu_button, "hide_button": paint_hide_button,
            "more_button": paint_more_button, "service": paint_service}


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

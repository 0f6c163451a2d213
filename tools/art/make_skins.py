#!/usr/bin/python3
"""Draws every skin picture and icon of verev into src/res.

Run with Debian's python3 and python3-pil:  /usr/bin/python3 tools/art/make_skins.py
The build does not run this script; its output is committed.  The output is
byte-for-byte reproducible on one machine (no timestamps, fixed PNG options,
seeded randomness), which tools/art/test_make_skins.py checks.

Why the pictures look the way they do:
 * The loader turns every pixel of exactly RGB(255, 0, 255) into "absent"
   (image-list masks, TransparentBlt, window regions).  Masks are binary, so a
   shape's soft edge is blended here onto the colour it will sit on (the title
   band row, the dialog body, the tab) and only what lies clearly outside the
   shape becomes the key colour.  The key colour is never a visible pixel.
 * Title buttons, hall buttons, the lock and the tabs sit at fixed rows of the
   30-pixel title band, so they are blended onto exactly those rows.
 * The frames 131/134 are stretched as a nine-grid with 4-pixel borders and a
   30-pixel title band, so their transparent corners fit inside 4 x 4 pixels
   and everything between the corners is uniform along the stretch direction.
 * The login background 129 is the only picture with real alpha: it is shown
   by a layered window, so it is shaped and shadowed by its alpha channel, and
   it carries an opaque dark panel where the login page window lies on it.
"""

import argparse
import io
import math
import os
import random
import struct
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

KEY = (255, 0, 255)
SS = 4  # supersampling factor for anti-aliased shapes

# --- palette ----------------------------------------------------------------
OUTLINE = (22, 58, 112)
TITLE_HILITE = (120, 176, 238)
TITLE_TOP = (78, 146, 226)
TITLE_BOTTOM = (32, 92, 176)
BODY_LIGHT = (246, 248, 252)
FRAME_LIGHT = (206, 220, 240)
BODY_DARK = (0, 0, 0)
FRAME_DARK = (26, 54, 98)
WHITE = (255, 255, 255)
GLYPH_DISABLED = (128, 156, 196)
CLOSE_RED = (226, 64, 64)
CLOSE_RED_DARK = (170, 34, 38)

TITLE_HEIGHT = 30
LOGIN_SIZE = (818, 600)
LOGIN_PANEL = (106, 238, 609, 301)  # x, y, width, height of the page window

FONT_DIRS = ["/usr/share/fonts/truetype", "/usr/share/fonts/opentype"]
FONTS = {
    "serif_bold": ("dejavu/DejaVuSerif-Bold.ttf", "fonts-dejavu-core"),
    "sans_bold": ("dejavu/DejaVuSans-Bold.ttf", "fonts-dejavu-core"),
    "sans": ("dejavu/DejaVuSans.ttf", "fonts-dejavu-core"),
    "cjk": ("wqy/wqy-microhei.ttc", "fonts-wqy-microhei"),
}


class MissingFont(Exception):
    pass


def font(name, size):
    rel, package = FONTS[name]
    for d in FONT_DIRS:
        path = os.path.join(d, rel)
        if os.path.isfile(path):
            return ImageFont.truetype(path, size)
    raise MissingFont(
        "font file %s not found under %s; install it with: apt-get install %s"
        % (rel, " or ".join(FONT_DIRS), package))


# --- small colour helpers -----------------------------------------------------
def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def lighten(c, t):
    return mix(c, WHITE, t)


def darken(c, t):
    return mix(c, (0, 0, 0), t)


def title_colour(y):
    """Colour of row y of the title band (outline, highlight, gradient)."""
    if y <= 0:
        return OUTLINE
    if y == 1:
        return TITLE_HILITE
    if y == TITLE_HEIGHT - 1:
        return mix(TITLE_BOTTOM, OUTLINE, 0.6)  # a crisp lower edge of the band
    return mix(TITLE_TOP, TITLE_BOTTOM, (y - 2) / (TITLE_HEIGHT - 3))


def vgradient(w, h, top, bottom):
    img = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        d.line([(0, y), (w - 1, y)], fill=mix(top, bottom, y / max(1, h - 1)))
    return img


def title_backdrop(w, h, y0=0):
    """The title band as it lies under a control placed at row y0."""
    img = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        d.line([(0, y), (w - 1, y)], fill=title_colour(y0 + y))
    return img


# --- anti-aliased coverage masks ---------------------------------------------
class Canvas:
    """Draws in cell pixel coordinates onto a supersampled coverage mask."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new("L", (w * SS, h * SS), 0)
        self.d = ImageDraw.Draw(self.img)

    @staticmethod
    def _s(v):
        return int(round(v * SS))

    def _pts(self, pts):
        return [(self._s(x), self._s(y)) for x, y in pts]

    def rrect(self, x0, y0, x1, y1, r, fill=255):
        box = [self._s(x0), self._s(y0), self._s(x1) - 1, self._s(y1) - 1]
        self.d.rounded_rectangle(box, radius=self._s(r), fill=fill)

    def ellipse(self, x0, y0, x1, y1, fill=255):
        self.d.ellipse([self._s(x0), self._s(y0), self._s(x1) - 1, self._s(y1) - 1], fill=fill)

    def polygon(self, pts, fill=255):
        self.d.polygon(self._pts(pts), fill=fill)

    def line(self, pts, width, fill=255):
        self.d.line(self._pts(pts), fill=fill, width=self._s(width), joint="curve")

    def stroke_seg(self, a, b, width, fill=255):
        """A line segment with round caps (PIL lines have square ends)."""
        self.line([a, b], width, fill)
        r = width / 2
        for x, y in (a, b):
            self.ellipse(x - r, y - r, x + r, y + r, fill)

    def arc(self, box, start, end, width, fill=255):
        self.d.arc([self._s(v) for v in box], start, end, fill=fill, width=self._s(width))

    def text(self, xy, s, font_name, size, fill=255, anchor="mm"):
        fnt = font(font_name, size * SS)
        self.d.text(self._pts([xy])[0], s, font=fnt, fill=fill, anchor=anchor)

    def mask(self):
        return self.img.resize((self.w, self.h), Image.BOX)


def scale_mask(m, alpha):
    return m.point(lambda v: int(round(v * alpha)))


class Cell:
    """One keyed picture: layers blended onto a backdrop; outside = key colour."""

    def __init__(self, backdrop):
        self.img = backdrop.copy()
        self.cover = Image.new("L", backdrop.size, 0)

    def add(self, fill, mask, opacity=1.0, counts=True):
        m = mask if opacity >= 1.0 else scale_mask(mask, opacity)
        if isinstance(fill, Image.Image):
            self.img.paste(fill, (0, 0), m)
        else:
            self.img.paste(fill, (0, 0, self.img.width, self.img.height), m)
        if counts:
            self.cover = ImageChops.lighter(self.cover, mask)

    def done(self, threshold=40):
        """Pixels the shapes barely touch become the key colour."""
        out = avoid_key(self.img.copy())
        hole = self.cover.point(lambda v: 255 if v < threshold else 0)
        out.paste(KEY, (0, 0, out.width, out.height), hole)
        return out


def avoid_key(img):
    """A drawn pixel that happens to be exactly magenta must not vanish: nudge it."""
    px = img.load()
    for y in range(img.height):
        for x in range(img.width):
            if px[x, y][:3] == KEY:
                px[x, y] = (254, 0, 254) + px[x, y][3:]
    return img


def strip(cells):
    w = sum(c.width for c in cells)
    h = cells[0].height
    out = Image.new("RGB", (w, h))
    x = 0
    for c in cells:
        out.paste(c, (x, 0))
        x += c.width
    return out


# --- frames 131 and 134 ---------------------------------------------------------
def frame_skin(body, side):
    """30 x 51 nine-grid: 30-pixel title band, 4-pixel borders, rounded top."""
    w, h, b = 30, 51, 4
    img = Image.new("RGB", (w, h))
    px = img.load()
    for y in range(h):
        for x in range(w):
            if y < TITLE_HEIGHT:
                c = title_colour(y)
            elif x < b or x >= w - b or y >= h - b:
                c = side
            else:
                c = body  # uniform: the centre is stretched both ways
            if x == 0 or x == w - 1 or y == h - 1:
                c = OUTLINE
            px[x, y] = c
    # Top corners rounded with radius 4 inside the 4 x 4 corner pieces.
    for y in range(b):
        for x in range(b):
            d = math.hypot(b - (x + 0.5), b - (y + 0.5))
            for cx in (x, w - 1 - x):
                if d > b:
                    px[cx, y] = KEY
                elif d > b - 1:
                    px[cx, y] = OUTLINE
    return img


# --- glyphs for title and hall buttons --------------------------------------------
def glyph_close(cv, cx, cy, s=4.5, wd=1.7):
    cv.stroke_seg((cx - s, cy - s), (cx + s, cy + s), wd)
    cv.stroke_seg((cx - s, cy + s), (cx + s, cy - s), wd)


def glyph_minimise(cv, cx, cy):
    cv.rrect(cx - 5, cy + 3, cx + 5, cy + 5, 0.6)


def glyph_maximise(cv, cx, cy):
    cv.rrect(cx - 5, cy - 4.5, cx + 5, cy + 4.5, 1)
    cv.rrect(cx - 3.6, cy - 2.2, cx + 3.6, cy + 3.3, 0, fill=0)


def glyph_restore(cv, cx, cy):
    # Back window, then the front window punched out of it and drawn again.
    cv.rrect(cx - 2.5, cy - 5.5, cx + 5.5, cy + 1.5, 1)
    cv.rrect(cx - 1.3, cy - 3.5, cx + 4.3, cy + 0.3, 0, fill=0)
    cv.rrect(cx - 6, cy - 2, cx + 3, cy + 5.5, 1, fill=0)
    cv.rrect(cx - 5.5, cy - 1.5, cx + 2.5, cy + 5.5, 1)
    cv.rrect(cx - 4.3, cy + 0.5, cx + 1.3, cy + 4.3, 0, fill=0)


def glyph_hide(cv, cx, cy):
    """Arrow down onto a bar: send everything away."""
    cv.stroke_seg((cx, cy - 6), (cx, cy + 1.5), 1.8)
    cv.stroke_seg((cx - 4, cy - 2), (cx, cy + 2), 1.8)
    cv.stroke_seg((cx + 4, cy - 2), (cx, cy + 2), 1.8)
    cv.rrect(cx - 6, cy + 4.5, cx + 6, cy + 6.5, 0.8)


def glyph_speaker(cv, cx, cy):
    x = cx - 6.5
    cv.rrect(x, cy - 2.5, x + 3.5, cy + 2.5, 0.5)
    cv.polygon([(x + 2.5, cy - 2.5), (x + 7, cy - 6), (x + 7, cy + 6), (x + 2.5, cy + 2.5)])


def glyph_sound_on(cv, cx, cy):
    glyph_speaker(cv, cx - 2, cy)
    for r in (3.2, 6.4):
        cv.arc((cx + 0.5 - r, cy - r, cx + 0.5 + r, cy + r), -52, 52, 1.5)


def glyph_sound_off(cv, cx, cy):
    glyph_speaker(cv, cx - 1, cy)
    glyph_close(cv, cx + 5.2, cy, s=2.6, wd=1.6)


def button_cells(w, h, glyph, hover_fill, pressed_fill, pad=(2, 2, 2, 3), radius=3, y0=0):
    """Four states of a glyph button lying on the title band at row y0."""
    cells = []
    x0, t0, x1, b1 = pad[0], pad[1], w - pad[2], h - pad[3]
    for state in range(4):
        cell = Cell(title_backdrop(w, h, y0))
        shift = 1 if state == 2 else 0
        if state in (1, 2):
            bg = Canvas(w, h)
            bg.rrect(x0, t0, x1, b1, radius)
            fill, opacity = hover_fill if state == 1 else pressed_fill
            cell.add(fill, bg.mask(), opacity)  # a faint plate still belongs to the button
            edge = Canvas(w, h)
            edge.rrect(x0, t0, x1, b1, radius)
            edge.rrect(x0 + 1, t0 + 1, x1 - 1, b1 - 1, max(0, radius - 1), fill=0)
            cell.add(WHITE if state == 1 else (0, 0, 0), edge.mask(), 0.25, counts=False)
        g = Canvas(w, h)
        glyph(g, w / 2 + shift, (t0 + b1) / 2 + shift)
        colour = GLYPH_DISABLED if state == 3 else WHITE
        if state != 3:
            shadow = ImageChops.offset(g.mask(), 0, 1)
            cell.add((10, 40, 90), shadow, 0.35, counts=False)
        cell.add(colour, g.mask())
        cells.append(cell.done())
    return strip(cells)


PLATE_HOVER = (WHITE, 0.24)
PLATE_PRESSED = ((6, 30, 70), 0.38)


def title_button(w, glyph):
    return button_cells(w, 28, glyph, PLATE_HOVER, PLATE_PRESSED, pad=(2, 1, 2, 3))


def close_button():
    return button_cells(33, 28, glyph_close, (CLOSE_RED, 1.0), (CLOSE_RED_DARK, 1.0), pad=(2, 1, 2, 3))


def hall_button(glyph):
    return button_cells(27, 27, glyph, PLATE_HOVER, PLATE_PRESSED, pad=(2, 1, 2, 2))


def menu_button():
    """An empty pill; the hall draws "系统" on it in white."""
    w, h = 44, 28
    fills = [darken(TITLE_BOTTOM, 0.25), lighten(TITLE_TOP, 0.18),
             darken(TITLE_BOTTOM, 0.5), (112, 128, 150)]
    cells = []
    for state, base in enumerate(fills):
        cell = Cell(title_backdrop(w, h))
        pill = Canvas(w, h)
        pill.rrect(1, 4, w - 1, h - 4, 9.5)
        grad = vgradient(w, h, lighten(base, 0.12), darken(base, 0.08))
        cell.add(grad, pill.mask())
        ring = Canvas(w, h)
        ring.rrect(1, 4, w - 1, h - 4, 9.5)
        ring.rrect(2, 5, w - 2, h - 5, 8.5, fill=0)
        ring_colour = (200, 220, 245) if state != 3 else (150, 160, 175)
        cell.add(ring_colour, ring.mask(), 0.55 if state != 2 else 0.3, counts=False)
        cells.append(cell.done())
    return strip(cells)


# --- tabs -------------------------------------------------------------------------
TAB_STATES = [
    ((214, 228, 246), (178, 202, 234)),  # normal
    ((236, 244, 253), (204, 223, 248)),  # hovered
    ((255, 255, 255), (232, 240, 251)),  # selected
]
TAB_Y = 3  # the tabs lie at row 3 of the title band


def tab_cell(top, bottom, selected):
    w, h = 189, 22
    cell = Cell(title_backdrop(w, h, TAB_Y))
    shape = Canvas(w, h)
    shape.rrect(1, 0, w - 1, h + 6, 5)  # rounded top, square bottom (runs off the cell)
    cell.add((30, 66, 122), shape.mask())
    inner = Canvas(w, h)
    inner.rrect(2, 1, w - 2, h + 6, 4)
    cell.add(vgradient(w, h, top, bottom), inner.mask(), counts=False)
    if selected:
        accent = Canvas(w, h)
        accent.rrect(4, 1, w - 4, 3, 1)
        cell.add((246, 178, 52), accent.mask(), counts=False)
    return cell.done()


def tab_strip():
    return strip([tab_cell(t, b, i == 2) for i, (t, b) in enumerate(TAB_STATES)])


def tab_close_strip(tabs):
    """13 x 13 close box at the tab's top-right corner (drawn over a hovered tab)."""
    w = h = 13
    backdrop = tabs.crop((189 + 176, 0, 189 + 189, 13))
    cells = []
    for state in range(3):
        cell = Cell(backdrop)
        g = Canvas(w, h)
        glyph_close(g, 6.5, 6.5, s=2.9, wd=1.6)
        if state == 0:
            cell.add((64, 78, 100), g.mask())
        else:
            disc = Canvas(w, h)
            disc.ellipse(1, 1, 12, 12)
            cell.add(CLOSE_RED if state == 1 else CLOSE_RED_DARK, disc.mask())
            cell.add(WHITE, g.mask())
        cells.append(cell.done())
    return strip(cells)


# --- lock ------------------------------------------------------------------------
def lock_icon():
    w, h = 14, 16
    cell = Cell(title_backdrop(w, h, 7))  # the label lies at y 7, image at its top
    shackle = Canvas(w, h)
    shackle.arc((3, 0.5, 11, 10), 180, 360, 1.9)
    shackle.line([(3.95, 5.2), (3.95, 8)], 1.9)
    shackle.line([(10.05, 5.2), (10.05, 8)], 1.9)
    cell.add((222, 228, 238), shackle.mask())
    body = Canvas(w, h)
    body.rrect(1.5, 7, 12.5, 15.5, 1.8)
    cell.add((120, 78, 12), body.mask())
    inner = Canvas(w, h)
    inner.rrect(2.5, 8, 11.5, 14.5, 1.2)
    cell.add(vgradient(w, h, (255, 226, 120), (214, 150, 36)), inner.mask(), counts=False)
    hole = Canvas(w, h)
    hole.ellipse(5.8, 9.3, 8.2, 11.7)
    hole.rrect(6.4, 10.5, 7.6, 13.3, 0.4)
    cell.add((96, 60, 8), hole.mask(), counts=False)
    return cell.done()


# --- text button and small dialog pieces -------------------------------------------
TEXT_BUTTON_STATES = [
    ((255, 255, 255), (222, 232, 245), (120, 148, 188)),  # normal
    ((244, 250, 255), (200, 224, 250), (66, 128, 208)),   # hover
    ((196, 216, 240), (222, 234, 249), (44, 96, 168)),    # pressed
    ((238, 239, 241), (226, 228, 231), (186, 190, 196)),  # disabled
]


def text_button():
    """57 x 23 rounded button on the light dialog body; the caption is drawn on it."""
    w, h = 57, 23
    cells = []
    for top, bottom, border in TEXT_BUTTON_STATES:
        cell = Cell(Image.new("RGB", (w, h), BODY_LIGHT))
        outer = Canvas(w, h)
        outer.rrect(0.5, 0.5, w - 0.5, h - 0.5, 4)
        cell.add(border, outer.mask())
        inner = Canvas(w, h)
        inner.rrect(1.5, 1.5, w - 1.5, h - 1.5, 3)
        cell.add(vgradient(w, h, top, bottom), inner.mask(), counts=False)
        cells.append(cell.done())
    return strip(cells)


def notice_close_small():
    """36 x 14 close button on the blue header of the notice popups (at y 3)."""
    w, h = 36, 14
    cells = []
    for state in range(4):
        cell = Cell(notice_header(w, NOTICE_HEADER).crop((0, 3, w, h + 3)))
        if state in (1, 2):
            plate = Canvas(w, h)
            plate.rrect(6, 0, w - 6, h, 3)
            fill = CLOSE_RED if state == 1 else CLOSE_RED_DARK
            cell.add(fill, plate.mask())
        g = Canvas(w, h)
        glyph_close(g, w / 2 + (0.5 if state == 2 else 0), 7 + (0.5 if state == 2 else 0), s=3.2, wd=1.6)
        cell.add(GLYPH_DISABLED if state == 3 else WHITE, g.mask())
        cells.append(cell.done())
    return strip(cells)


def notice_close_text():
    """54 x 22 button with the text "关闭" on the picture notice's header (at y 1)."""
    w, h = 54, 22
    fills = [((18, 54, 110), 0.55), (WHITE, 0.28), ((6, 24, 56), 0.7), ((90, 100, 115), 0.5)]
    cells = []
    for state, (fill, opacity) in enumerate(fills):
        cell = Cell(notice_header(w, PICTURE_HEADER).crop((0, 1, w, h + 1)))
        plate = Canvas(w, h)
        plate.rrect(2, 2, w - 2, h - 2, 4)
        cell.add(fill, plate.mask(), opacity)
        t = Canvas(w, h)
        d = 0.5 if state == 2 else 0
        t.text((w / 2 + d, h / 2 + d), "关闭", "cjk", 12)
        cell.add((176, 184, 196) if state == 3 else WHITE, t.mask())
        cells.append(cell.done())
    return strip(cells)


# --- progress bar --------------------------------------------------------------
def progress_track():
    w, h = 390, 21
    cell = Cell(Image.new("RGB", (w, h), BODY_LIGHT))
    outer = Canvas(w, h)
    outer.rrect(0.5, 1.5, w - 0.5, h - 1.5, 9)
    cell.add((150, 168, 192), outer.mask())
    inner = Canvas(w, h)
    inner.rrect(1.5, 2.5, w - 1.5, h - 2.5, 8)
    cell.add(vgradient(w, h, (204, 214, 228), (236, 241, 248)), inner.mask(), counts=False)
    return cell.done()


def progress_fill(track):
    """Drawn over the track; the control keeps both end caps at any length."""
    w, h = 390, 21
    cell = Cell(track.convert("RGB"))
    bar = Canvas(w, h)
    bar.rrect(3, 4, w - 3, h - 4, 6.5)
    cell.add(vgradient(w, h, (110, 186, 250), (28, 104, 200)), bar.mask())
    shine = Canvas(w, h)
    shine.rrect(6, 5, w - 6, 10, 2.5)
    cell.add(WHITE, shine.mask(), 0.35, counts=False)
    # Only the bar itself is opaque: the track shows through around it.
    return cell.done(threshold=128)


# --- dialog and notice backgrounds ---------------------------------------------------
NOTICE_HEADER = 36   # header band of the notice backgrounds 143 and 147
# Where the picture-and-text notice's picture is seen, inclusive: its label sits at
# (15, 67), 75 x 80, and a label draws its image 3 pixels in from its left edge, so
# the picture starts at x 18 and the label's right edge cuts it after x 89. The
# frame goes around that, with one white pixel between.
NOTICE_PICTURE_SEEN = (18, 67, 89, 146)
PICTURE_FRAME = (176, 192, 214)
PICTURE_HEADER = 23  # header band of the picture notice 146


def notice_header(w, h):
    return vgradient(w, h, (84, 152, 230), (38, 100, 184))


def outline_frame(img, radius, corners="top"):
    """1-pixel outline; rounded corners cut to the key colour."""
    w, h = img.size
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, w - 1, h - 1], outline=OUTLINE)
    px = img.load()
    rows = [(y, y) for y in range(radius)]
    if corners == "all":
        rows += [(y, h - 1 - y) for y in range(radius)]
    for ry, y in rows:
        for x in range(radius):
            dist = math.hypot(radius - (x + 0.5), radius - (ry + 0.5))
            for cx in (x, w - 1 - x):
                if dist > radius:
                    px[cx, y] = KEY
                elif dist > radius - 1.1:
                    px[cx, y] = OUTLINE
    return img


def brand(img, xy, size, colour=WHITE):
    d = ImageDraw.Draw(img)
    d.text(xy, "Vintro", font=font("sans_bold", size), fill=colour, anchor="lm")


def notice_background(w, h, with_picture):
    img = Image.new("RGB", (w, h), BODY_LIGHT)
    header = NOTICE_HEADER
    img.paste(notice_header(w, header), (0, 0))
    d = ImageDraw.Draw(img)
    d.line([(0, header), (w, header)], fill=(24, 72, 146))
    d.line([(0, header + 1), (w, header + 1)], fill=(214, 228, 246))
    brand(img, (12, header // 2), 14)
    img.paste(vgradient(w, h - header - 2, BODY_LIGHT, (226, 234, 245)), (0, header + 2))
    if with_picture:
        x0, y0, x1, y1 = NOTICE_PICTURE_SEEN
        d.rectangle([x0 - 2, y0 - 2, x1 + 2, y1 + 2], outline=PICTURE_FRAME, fill=WHITE)
    link_y = h - 26
    for x in range(12, w - 12, 3):
        d.point((x, link_y), fill=(196, 208, 226))
    return outline_frame(img, 4)


def picture_notice_background():
    """160 x 212; shown with the key colour cut out, so all four corners are round."""
    w, h = 160, 212
    img = Image.new("RGB", (w, h), (236, 242, 250))
    img.paste(notice_header(w, PICTURE_HEADER), (0, 0))
    brand(img, (8, 12), 12)
    d = ImageDraw.Draw(img)
    d.line([(0, PICTURE_HEADER), (w, PICTURE_HEADER)], fill=(24, 72, 146))
    return outline_frame(img, 5, corners="all")


def add_account_background():
    w, h = 284, 150
    img = Image.new("RGB", (w, h), BODY_LIGHT)
    img.paste(title_backdrop(w, TITLE_HEIGHT), (0, 0))
    d = ImageDraw.Draw(img)
    d.line([(0, TITLE_HEIGHT), (w, TITLE_HEIGHT)], fill=darken(BODY_LIGHT, 0.08))
    footer = 106
    d.rectangle([0, footer, w, h], fill=(234, 240, 248))
    d.line([(0, footer), (w, footer)], fill=(214, 224, 238))
    # Side and bottom borders of 3 pixels, as the dialog is framed like the others.
    d.rectangle([1, TITLE_HEIGHT + 1, 2, h - 2], fill=FRAME_LIGHT)
    d.rectangle([w - 3, TITLE_HEIGHT + 1, w - 2, h - 2], fill=FRAME_LIGHT)
    d.rectangle([1, h - 3, w - 2, h - 2], fill=FRAME_LIGHT)
    return outline_frame(img, 4)


# --- login background 129 -------------------------------------------------------------
GOLD_LIGHT = (255, 232, 160)
GOLD = (222, 168, 72)
GOLD_DARK = (150, 102, 34)

CARD = (46, 88, 772, 578)        # the shaped picture's main body
PLAQUE = (300, 34, 518, 110)     # the raised plate carrying the platform's name
PLAQUE_TIP = 18                  # height of the pointed crest above the plate


def plaque_shape(w, h, inset):
    x0, y0, x1, y1 = PLAQUE
    cx = (x0 + x1) / 2
    cv = Canvas(w, h)
    cv.rrect(x0 + inset, y0 + inset, x1 - inset, y1 - inset, 16 - inset)
    tip = PLAQUE_TIP - inset * 0.6
    cv.polygon([(cx - 30 + inset, y0 + 6), (cx, y0 - tip), (cx + 30 - inset, y0 + 6)])
    return cv.mask()


def login_silhouette(w, h):
    cv = Canvas(w, h)
    cv.rrect(*CARD, 20)
    return ImageChops.lighter(cv.mask(), plaque_shape(w, h, 0))


def mountains(w, h, rng, base, amp, colour, img):
    phases = [rng.uniform(0, 2 * math.pi) for _ in range(4)]
    freqs = [rng.uniform(0.8, 1.3) * f for f in (0.006, 0.013, 0.029, 0.061)]
    amps = [amp, amp * 0.5, amp * 0.22, amp * 0.1]
    pts = [(0, h)]
    for x in range(0, w + 1, 2):
        y = base - sum(a * (0.5 + 0.5 * math.sin(f * x + p)) for a, f, p in zip(amps, freqs, phases))
        pts.append((x, y))
    pts.append((w, h))
    cv = Canvas(w, h)
    cv.polygon(pts)
    img.paste(colour, (0, 0, w, h), cv.mask())


def stars(img, rng, box, count):
    d = ImageDraw.Draw(img)
    x0, y0, x1, y1 = box
    for _ in range(count):
        x, y = rng.randrange(x0, x1), rng.randrange(y0, y1)
        t = rng.random()
        c = mix((60, 80, 130), (230, 236, 255), t * t)
        d.point((x, y), fill=c)
        if t > 0.93:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                d.point((x + dx, y + dy), fill=mix(c, (30, 50, 100), 0.55))


def glow(img, box, colour, opacity, blur):
    w, h = img.size
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).ellipse(box, fill=255)
    m = m.filter(ImageFilter.GaussianBlur(blur))
    img.paste(colour, (0, 0, w, h), scale_mask(m, opacity))


def gold_gradient(w, h, top, bottom):
    """Metallic gold: light upper half, a bright seam, darker lower half."""
    grad = Image.new("RGB", (w, h))
    gd = ImageDraw.Draw(grad)
    for y in range(top, bottom + 1):
        t = (y - top) / max(1, bottom - top)
        if t < 0.46:
            c = mix(GOLD_LIGHT, (255, 248, 220), t / 0.46)
        else:
            c = mix(GOLD, GOLD_DARK, (t - 0.46) / 0.54)
        gd.line([(0, y), (w - 1, y)], fill=c)
    return grad


def gold_text(img, centre, text, fnt, stroke, glow_colour):
    w, h = img.size
    fill = Image.new("L", (w, h), 0)
    ImageDraw.Draw(fill).text(centre, text, font=fnt, fill=255, anchor="mm")
    outer = Image.new("L", (w, h), 0)
    ImageDraw.Draw(outer).text(centre, text, font=fnt, fill=255, anchor="mm",
                               stroke_width=stroke, stroke_fill=255)
    halo = outer.filter(ImageFilter.GaussianBlur(9))
    img.paste(glow_colour, (0, 0, w, h), scale_mask(halo, 0.75))
    img.paste((40, 20, 4), (0, 0, w, h), ImageChops.offset(outer, 0, 2))
    img.paste((40, 20, 4), (0, 0, w, h), outer)
    box = fill.getbbox()
    img.paste(gold_gradient(w, h, box[1], box[3]), (0, 0), fill)


def ornament_line(img, y, x_from, x_to, centre_x):
    d = ImageDraw.Draw(img)
    for x0, x1, towards in ((x_from, centre_x - 14, 1), (centre_x + 14, x_to, -1)):
        for x in range(x0, x1):
            t = (x - x0) / max(1, x1 - x0 - 1)
            t = t if towards == 1 else 1 - t
            d.point((x, y), fill=mix((40, 50, 80), GOLD, t))
    diamond(d, centre_x, y, 7, GOLD, GOLD_DARK)
    diamond(d, centre_x, y, 2, GOLD_LIGHT, None)
    for dx in (-20, 20):
        diamond(d, centre_x + dx, y, 3, GOLD, None)


def diamond(d, x, y, r, fill, outline):
    d.polygon([(x - r, y), (x, y - r), (x + r, y), (x, y + r)], fill=fill, outline=outline)


def panel_frame(img):
    px, py, pw, ph = LOGIN_PANEL
    d = ImageDraw.Draw(img)
    # A bronze bevel a few pixels outside the panel, then the opaque panel itself.
    d.rectangle([px - 6, py - 6, px + pw + 5, py + ph + 5], fill=(10, 14, 26))
    d.rectangle([px - 5, py - 5, px + pw + 4, py + ph + 4], outline=GOLD_DARK)
    d.rectangle([px - 4, py - 4, px + pw + 3, py + ph + 3], outline=GOLD)
    d.rectangle([px - 3, py - 3, px + pw + 2, py + ph + 2], outline=(80, 58, 24))
    d.rectangle([px - 2, py - 2, px + pw + 1, py + ph + 1], fill=(6, 8, 14))
    img.paste(vgradient(pw, ph, (22, 30, 46), (12, 17, 28)), (px, py))
    for x, y in ((px - 4, py - 4), (px + pw + 3, py - 4), (px - 4, py + ph + 3), (px + pw + 3, py + ph + 3)):
        diamond(d, x, y, 7, GOLD, GOLD_DARK)
        diamond(d, x, y, 3, GOLD_LIGHT, None)


def plaque(img):
    """Drawn over the card's rim so that its own gold border runs all the way round."""
    w, h = img.size
    x0, y0, x1, y1 = PLAQUE
    cx = (x0 + x1) / 2
    img.paste((60, 40, 14), (0, 0, w, h), plaque_shape(w, h, 0))
    img.paste(gold_gradient(w, h, y0 - PLAQUE_TIP, y1), (0, 0), plaque_shape(w, h, 1))
    img.paste((70, 46, 12), (0, 0, w, h), plaque_shape(w, h, 4))
    img.paste(vgradient(w, h, (74, 146, 230), (14, 40, 98)).crop((0, y0 - 30, w, h + y0 - 30)),
              (0, 0), plaque_shape(w, h, 5))
    d = ImageDraw.Draw(img)
    diamond(d, cx, y0 - 2, 6, GOLD_LIGHT, GOLD_DARK)
    d.line([(x0 + 14, y0 + 8), (x1 - 14, y0 + 8)], fill=(120, 176, 240))
    name = font("sans_bold", 32)
    d.text((cx + 1, (y0 + y1) / 2 + 6), "Vintro", font=name, fill=(6, 20, 52), anchor="mm")
    d.text((cx, (y0 + y1) / 2 + 4), "Vintro", font=name, fill=WHITE, anchor="mm")


def login_background():
    w, h = LOGIN_SIZE
    rng = random.Random(20130501)
    art = vgradient(w, h, (28, 48, 94), (8, 12, 28))
    glow(art, (190, 70, 630, 300), (255, 150, 60), 0.45, 60)
    glow(art, (40, 70, 360, 260), (60, 120, 230), 0.35, 50)
    stars(art, rng, (CARD[0] + 10, CARD[1] + 10, CARD[2] - 10, 220), 190)
    mountains(w, h, rng, 222, 60, (40, 58, 100), art)
    mountains(w, h, rng, 238, 70, (22, 34, 66), art)
    mountains(w, h, rng, 252, 46, (12, 19, 40), art)
    gold_text(art, (409, 164), "Caldrevan", font("serif_bold", 68), 3, (255, 140, 40))
    ornament_line(art, 212, 230, 588, 409)
    panel_frame(art)
    ornament_line(art, CARD[3] - 18, CARD[0] + 60, CARD[2] - 60, 409)

    card = Canvas(w, h)
    card.rrect(*CARD, 20)
    card = card.mask()
    rim = ImageChops.subtract(card, card.filter(ImageFilter.MinFilter(5)))
    art.paste(vgradient(w, h, GOLD_LIGHT, GOLD_DARK), (0, 0), rim)
    inner_rim = ImageChops.subtract(card.filter(ImageFilter.MinFilter(5)), card.filter(ImageFilter.MinFilter(7)))
    art.paste((60, 40, 14), (0, 0, w, h), inner_rim)
    plaque(art)

    sil = login_silhouette(w, h)
    shadow_alpha = scale_mask(ImageChops.offset(sil, 0, 6).filter(ImageFilter.GaussianBlur(8)), 0.6)
    # The faint tail of the blur is dropped: where layered windows are not blended
    # (Wine without a compositor) every partly transparent pixel shows as solid
    # shadow colour, so a long tail would become a thick dark band.
    shadow_alpha = shadow_alpha.point(lambda v: 0 if v < 20 else v)
    shadow = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    shadow.putalpha(shadow_alpha)
    picture = art.convert("RGBA")
    picture.putalpha(sil)
    out = Image.alpha_composite(shadow, picture)
    # Fully transparent pixels carry no colour.
    clear = out.getchannel("A").point(lambda v: 255 if v == 0 else 0)
    out.paste((0, 0, 0, 0), (0, 0, w, h), clear)
    return out


# --- icons ---------------------------------------------------------------------------
class IconCanvas:
    """RGBA picture built from coverage-mask layers, drawn in 0..1 units."""

    def __init__(self, size):
        self.size = size
        self.img = Image.new("RGBA", (size, size), (0, 0, 0, 0))

    def cv(self):
        return Canvas(self.size, self.size)

    def add(self, fill, mask):
        layer = Image.new("RGBA", (self.size, self.size), (0, 0, 0, 0))
        if isinstance(fill, Image.Image):
            layer.paste(fill.convert("RGBA"), (0, 0))
        else:
            layer.paste(fill + (255,), (0, 0, self.size, self.size))
        layer.putalpha(mask)
        self.img = Image.alpha_composite(self.img, layer)


def app_icon(size):
    s = size
    u = s / 32.0  # design grid of 32 units
    ic = IconCanvas(s)
    border = ic.cv()
    border.rrect(1 * u, 1 * u, 31 * u, 31 * u, 7 * u)
    ic.add(GOLD_DARK, border.mask())
    face = ic.cv()
    face.rrect(2 * u, 2 * u, 30 * u, 30 * u, 6 * u)
    ic.add(vgradient(s, s, (82, 156, 238), (18, 52, 128)), face.mask())
    if s >= 32:
        for i, y in enumerate((11.5, 16, 20.5)):
            streak = ic.cv()
            streak.stroke_seg((4.5 * u + i * u, y * u), (9 * u + i * u, y * u), 1.3 * u)
            ic.add((168, 208, 250), streak.mask())
    vee = ic.cv()
    vee.polygon([(8 * u, 7 * u), (13.5 * u, 7 * u), (17 * u, 19 * u), (20.5 * u, 7 * u), (26 * u, 7 * u),
                 (19.5 * u, 25.5 * u), (14.5 * u, 25.5 * u)])
    shape = vee.mask()
    shadow = ImageChops.offset(shape, 0, max(1, int(u)))
    ic.add((6, 20, 52), shadow)
    if s >= 48:
        ic.add((110, 70, 16), shape.filter(ImageFilter.MaxFilter(3)))
    ic.add(gold_gradient(s, s, int(7 * u), int(25.5 * u)), shape)
    return ic.img


def star_points(cx, cy, r_out, r_in):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def favourite_icon(size):
    s = size
    u = s / 16.0
    ic = IconCanvas(s)
    edge = ic.cv()
    edge.polygon(star_points(8 * u, 8.6 * u, 7.8 * u, 3.3 * u))
    ic.add((156, 96, 10), edge.mask())
    body = ic.cv()
    body.polygon(star_points(8 * u, 8.6 * u, 6.5 * u, 2.7 * u))
    ic.add(vgradient(s, s, (255, 240, 150), (240, 166, 30)), body.mask())
    return ic.img


def dib_entry(img):
    """32-bit icon image: BITMAPINFOHEADER, bottom-up BGRA, then the AND mask."""
    w, h = img.size
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    px = img.load()
    rows = []
    mask_rows = []
    stride = ((w + 31) // 32) * 4
    for y in range(h - 1, -1, -1):
        row = bytearray()
        bits = bytearray(stride)
        for x in range(w):
            r, g, b, a = px[x, y]
            row += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(row))
        mask_rows.append(bytes(bits))
    return header + b"".join(rows) + b"".join(mask_rows)


def png_bytes(img):
    buf = io.BytesIO()
    img.save(buf, format="PNG", compress_level=9)
    return buf.getvalue()


def ico_bytes(images):
    """Small sizes as classic 32-bit bitmaps, 256 as PNG (what Windows expects)."""
    blobs = [png_bytes(im) if im.width >= 256 else dib_entry(im) for im in images]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for im, blob in zip(images, blobs):
        out += struct.pack("<BBBBHHII", im.width % 256, im.height % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    return out + b"".join(blobs)


# --- the whole set --------------------------------------------------------------------
def skins():
    """Every skin by resource id, in id order."""
    tabs = tab_strip()
    track = progress_track()
    pics = {
        129: login_background(),
        131: frame_skin(BODY_LIGHT, FRAME_LIGHT),
        132: close_button(),
        133: text_button(),
        134: frame_skin(BODY_DARK, FRAME_DARK),
        135: title_button(27, glyph_maximise),
        136: title_button(27, glyph_minimise),
        137: title_button(27, glyph_restore),
        138: hall_button(glyph_hide),
        139: menu_button(),
        140: tabs,
        141: tab_close_strip(tabs),
        142: lock_icon(),
        143: notice_background(250, 191, True),
        144: notice_close_small(),
        145: notice_close_text(),
        146: picture_notice_background(),
        147: notice_background(250, 167, False),
        148: hall_button(glyph_sound_off),
        149: hall_button(glyph_sound_on),
        152: track,
        153: progress_fill(track),
        162: add_account_background(),
    }
    return dict(sorted(pics.items()))


ICONS = [
    (128, "verev.ico", app_icon, (16, 32, 48, 256)),
    (155, "favourite.ico", favourite_icon, (16, 32)),
]

GENERATED = "// Generated by tools/art/make_skins.py: change the script and run it again.\n"


def skins_rc(ids):
    lines = [GENERATED, "LANGUAGE LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED\n"]
    lines += ['%d PNG "skins/%d.png"\n' % (i, i) for i in ids]
    return "".join(lines)


def icons_rc():
    lines = [GENERATED, "LANGUAGE LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED\n"]
    lines += ['%d ICON "icons/%s"\n' % (i, name) for i, name, _, _ in ICONS]
    return "".join(lines)


def write(path, data):
    """Text is written as UTF-8 with LF line ends whatever the platform."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(path, "wb") as f:
        f.write(data)


def generate(out_dir):
    pics = skins()
    for i, img in pics.items():
        write(os.path.join(out_dir, "skins", "%d.png" % i), png_bytes(img))
    for _, name, draw, sizes in ICONS:
        write(os.path.join(out_dir, "icons", name), ico_bytes([draw(s) for s in sizes]))
    write(os.path.join(out_dir, "skins.rc"), skins_rc(pics.keys()))
    write(os.path.join(out_dir, "icons.rc"), icons_rc())


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "src", "res"))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=default_out, help="resource folder (default: %(default)s)")
    args = ap.parse_args(argv)
    try:
        generate(args.out)
    except MissingFont as e:
        print("make_skins: " + str(e), file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

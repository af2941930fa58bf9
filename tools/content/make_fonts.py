#!/usr/bin/python3
"""Makes the game's fonts.

    make_fonts.py TEXT_FONT TITLE_FONT OUTPUT

OUTPUT/Font.otf: TEXT_FONT (Quicksand, SIL Open Font License) renamed, as the licence asks
of a changed font, with three gamepad buttons drawn at code points the texts use for them:
U+2DE0 the A button, U+2DE1 the B button, U+2DEB the Start button.
OUTPUT/TitleFont.otf: TITLE_FONT (Comfortaa, SIL Open Font License) as it is; the archive
packer scrambles it into "Fonts/TitleFont.1.vnf".
Both must hold every letter of the English and Czech texts and their punctuation; a font
that lacks one is refused.
"""

import shutil
import sys

from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.reverseContourPen import ReverseContourPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

A_BUTTON, B_BUTTON, START_BUTTON = 0x2DE0, 0x2DE1, 0x2DEB
# Letters of Czech and the punctuation the texts use beyond ASCII.
NEEDED = ("ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽáčďéěíňóřšťúůýž" "·…’–“”„")
FAMILY = "Glimmerfall Text"
# A fixed date, so that the same sources give the same bytes: 26 May 2023 in seconds
# since 1904, the epoch of the font format.
FIXED_TIME = 3767990400

KAPPA = 0.5522847498  # control point distance of a quarter circle drawn with one cubic


def circle(pen, cx, cy, r):
    """A closed circle, clockwise (an outer contour of TrueType), of four cubic arcs."""
    k = r * KAPPA
    pen.moveTo((cx, cy + r))
    pen.curveTo((cx + k, cy + r), (cx + r, cy + k), (cx + r, cy))
    pen.curveTo((cx + r, cy - k), (cx + k, cy - r), (cx, cy - r))
    pen.curveTo((cx - k, cy - r), (cx - r, cy - k), (cx - r, cy))
    pen.curveTo((cx - r, cy + k), (cx - k, cy + r), (cx, cy + r))
    pen.closePath()


def rounded_rect(pen, left, bottom, right, top, r, clockwise=True):
    k = r * (1 - KAPPA)
    if clockwise:
        pen.moveTo((left + r, top))
        pen.lineTo((right - r, top))
        pen.curveTo((right - k, top), (right, top - k), (right, top - r))
        pen.lineTo((right, bottom + r))
        pen.curveTo((right, bottom + k), (right - k, bottom), (right - r, bottom))
        pen.lineTo((left + r, bottom))
        pen.curveTo((left + k, bottom), (left, bottom + k), (left, bottom + r))
        pen.lineTo((left, top - r))
        pen.curveTo((left, top - k), (left + k, top), (left + r, top))
    else:
        pen.moveTo((left + r, top))
        pen.curveTo((left + k, top), (left, top - k), (left, top - r))
        pen.lineTo((left, bottom + r))
        pen.curveTo((left, bottom + k), (left + k, bottom), (left + r, bottom))
        pen.lineTo((right - r, bottom))
        pen.curveTo((right - k, bottom), (right, bottom + k), (right, bottom + r))
        pen.lineTo((right, top - r))
        pen.curveTo((right, top - k), (right - k, top), (right - r, top))
        pen.lineTo((left + r, top))
    pen.closePath()


def letter_button(font, letter, cap):
    """A filled disc with the font's own letter cut out of it (the letter's contours run
    the other way, so they punch holes under the non-zero rule)."""
    glyphs = font.getGlyphSet()
    name = font.getBestCmap()[ord(letter)]
    diameter = cap * 1.18
    r = diameter / 2.0
    side = cap * 0.08
    cx, cy = side + r, cap / 2.0
    glyph_pen = TTGlyphPen(glyphs)
    pen = Cu2QuPen(glyph_pen, max_err=1.0)
    circle(pen, cx, cy, r)
    # The letter, scaled to 62 % of the disc and centred in it.
    source = glyphs[name]
    scale = 0.62 * diameter / cap
    width = source.width * scale
    letter_pen = ReverseContourPen(TransformPen(pen, (scale, 0, 0, scale,
                                                      cx - width / 2.0, cy - cap * scale / 2.0)))
    source.draw(letter_pen)
    return glyph_pen.glyph(), round(diameter + 2 * side)


def start_button(font, cap):
    """A rounded pill with three lines cut out of it: the Start (menu) button."""
    glyphs = font.getGlyphSet()
    side = cap * 0.08
    width, height = cap * 1.5, cap * 1.0
    left, bottom = side, (cap - height) / 2.0
    glyph_pen = TTGlyphPen(glyphs)
    pen = Cu2QuPen(glyph_pen, max_err=1.0)
    rounded_rect(pen, left, bottom, left + width, bottom + height, height * 0.5)
    bar = height * 0.11
    for i in (-1, 0, 1):
        y = bottom + height / 2.0 + i * height * 0.22
        rounded_rect(pen, left + width * 0.3, y - bar / 2, left + width * 0.7, y + bar / 2,
                     bar / 2.0, clockwise=False)
    return glyph_pen.glyph(), round(width + 2 * side)


def add_glyph(font, code, name, glyph, advance):
    font["glyf"][name] = glyph
    font["hmtx"][name] = (advance, 0)
    if name not in font.getGlyphOrder():
        font.setGlyphOrder(font.getGlyphOrder() + [name])
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap[code] = name
    glyph.recalcBounds(font["glyf"])


def rename(font, family):
    for record in font["name"].names:
        if record.nameID in (1, 16):
            record.string = family
        elif record.nameID == 4:
            record.string = family
        elif record.nameID == 6:
            record.string = family.replace(" ", "")
        elif record.nameID == 3:
            record.string = family + " 1.0"


def check(font, path):
    cmap = font.getBestCmap()
    missing = [c for c in NEEDED if ord(c) not in cmap]
    if missing:
        sys.exit(f"make_fonts.py: {path} lacks {''.join(missing)}")


def main(argv):
    if len(argv) != 4:
        sys.exit("usage: make_fonts.py TEXT_FONT TITLE_FONT OUTPUT")
    text_path, title_path, out = argv[1:]
    font = TTFont(text_path, recalcTimestamp=False)
    check(font, text_path)
    cap = font["OS/2"].sCapHeight
    for code, name, (glyph, advance) in (
            (A_BUTTON, "buttonA", letter_button(font, "A", cap)),
            (B_BUTTON, "buttonB", letter_button(font, "B", cap)),
            (START_BUTTON, "buttonStart", start_button(font, cap))):
        add_glyph(font, code, name, glyph, advance)
    font["maxp"].recalc(font)
    rename(font, FAMILY)
    font["head"].modified = FIXED_TIME
    font.save(f"{out}/Font.otf")

    title = TTFont(title_path)
    check(title, title_path)
    shutil.copyfile(title_path, f"{out}/TitleFont.otf")


if __name__ == "__main__":
    main(sys.argv)

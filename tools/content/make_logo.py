#!/usr/bin/python3
"""Makes the title logo: the word Glimmerfall set in the title font, softly glowing, with a
glint on the dot of its i.

    make_logo.py TITLE_FONT OUTPUT

writes OUTPUT/Logo.png (RGBA, for "@Textures/Logo.ktx") and the logo's point sets
OUTPUT/Points/Logo and OUTPUT/Points/Outline/Logo.
"""

import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

import points
from raster import Canvas, fill, star

WORD = "Glimmerfall"
SIZE = 200        # the font size in pixels
MARGIN = 90       # room for the glow around the word
GLOW = (0.62, 0.74, 1.0)
TOP = (1.0, 1.0, 1.0)
BOTTOM = (0.84, 0.88, 1.0)


def main(argv):
    if len(argv) != 3:
        sys.exit("usage: make_logo.py TITLE_FONT OUTPUT")
    font_path, out = argv[1:]
    font = ImageFont.truetype(font_path, SIZE * 2)  # drawn twice as large, then reduced
    left, top, right, bottom = font.getbbox(WORD)
    width = (right - left) // 2 + 2 * MARGIN
    height = (bottom - top) // 2 + 2 * MARGIN
    big = Image.new("L", (width * 2, height * 2), 0)
    ImageDraw.Draw(big).text((MARGIN * 2 - left, MARGIN * 2 - top), WORD, font=font, fill=255)
    mask = big.resize((width, height), Image.LANCZOS)
    coverage = np.asarray(mask, dtype=np.float64) / 255.0

    c = Canvas(width, height)
    wide = np.asarray(mask.filter(ImageFilter.GaussianBlur(22)), dtype=np.float64) / 255.0
    near = np.asarray(mask.filter(ImageFilter.GaussianBlur(6)), dtype=np.float64) / 255.0
    c.over(np.clip(wide * 1.1 + near * 0.5, 0, 1) * 0.6, GLOW)
    t = (c.y - MARGIN) / max(height - 2 * MARGIN, 1)
    t = np.clip(t, 0, 1)[..., None]
    c.over(coverage, np.asarray(TOP) * (1 - t) + np.asarray(BOTTOM) * t)

    # A glint on the dot of the i.
    prefix = font.getbbox("Gl")[2] - left
    i_box = font.getbbox("i")
    gx = (MARGIN * 2 + prefix + (i_box[0] + i_box[2]) / 2.0) / 2.0
    gy = (MARGIN * 2 - top + i_box[1]) / 2.0 + 8.0
    glint = star(c.x, c.y, gx, gy, 30.0, 3.2, points=4, angle=-90.0)
    halo = np.exp(-((c.x - gx) ** 2 + (c.y - gy) ** 2) / (2 * 9.0 ** 2))
    c.over(np.clip(fill(glint, 1.5) + halo * 0.8, 0, 1), (1.0, 1.0, 1.0))

    os.makedirs(os.path.join(out, "Points"), exist_ok=True)
    c.save(os.path.join(out, "Logo.png"))
    # The points keep to the letters' solid middle, off their antialiased rims.
    solid = np.where(np.asarray(mask) >= 200, 255, 0).astype(np.uint8)
    points.write_sets(os.path.join(out, "Points"), "Logo", solid, np.random.default_rng(1),
                      filled=3000, outline=1200)


if __name__ == "__main__":
    main(sys.argv)

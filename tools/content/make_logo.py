#!/usr/bin/python3
"""Makes the title logo: the word Glimmerfall set in the title font, softly glowing, with a
glint on the dot of its i.

    make_logo.py TITLE_FONT MENU_POINTS OUTPUT

writes OUTPUT/Logo.png (RGBA, for "@Textures/Logo.ktx") and the logo's point sets
OUTPUT/Points/Logo and OUTPUT/Points/Outline/Logo.

The intro draws the logo with one light point for each point of the set, and later sends
the same points to the menu's picture (MENU_POINTS, the set "Menu") and a thousand more
places, counting them with 16-bit indices: a logo set with fewer points than the menu's
plus 1000, or more than 65535, is refused.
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
POINTS = 7000     # light points over the letters: enough to draw them densely
BEYOND_MENU = 1000
MOST_POINTS = 65535
GLOW = (0.62, 0.74, 1.0)
TOP = (1.0, 1.0, 1.0)
BOTTOM = (0.84, 0.88, 1.0)


def main(argv):
    if len(argv) != 4:
        sys.exit("usage: make_logo.py TITLE_FONT MENU_POINTS OUTPUT")
    font_path, menu_points, out = argv[1:]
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
                      filled=POINTS, outline=1200)
    check_counts(os.path.join(out, "Points", "Logo"), menu_points)


def count(path):
    """The number of points of a point set file; refuses a file that is not one."""
    size = os.path.getsize(path)
    if size < 8 or size % 8 != 0:
        raise ValueError(f"{path} is not a point set ({size} bytes)")
    return (size - 8) // 8


def check_counts(logo_points, menu_points):
    try:
        logo, menu = count(logo_points), count(menu_points)
    except (OSError, ValueError) as error:
        sys.exit(f"make_logo.py: {error}")
    if logo < menu + BEYOND_MENU or logo > MOST_POINTS:
        os.remove(logo_points)  # no build goes on with a set the intro cannot use
        sys.exit(f"make_logo.py: the logo's point set holds {logo} points; the intro needs "
                 f"at least {menu + BEYOND_MENU} (the {menu} points of {menu_points} plus "
                 f"{BEYOND_MENU}) and at most {MOST_POINTS}")


if __name__ == "__main__":
    main(sys.argv)

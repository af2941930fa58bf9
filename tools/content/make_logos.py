#!/usr/bin/python3
"""Makes the splash logos of the first scene: the studio's mark, and the marks of the
engine and of the game's own sound layer, which stand side by side.

    make_logos.py TITLE_FONT TEXT_FONT OUTPUT

writes OUTPUT/TeamLogo.png, OUTPUT/EngineLogo.png and OUTPUT/FMOD.png (the scene asks for
the sound layer's mark by that name), the frames of the sheet "@Textures/Logos". They are
drawn for a screen 1920 pixels wide, white with a pale blue glow like the title logo, on
transparent ground: the scene shows them on black.
"""

import os
import shutil
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

import emblems
from raster import Canvas, fill, segment

SUPERSAMPLE = 3
GLOW = (0.62, 0.74, 1.0)   # the title logo's glow and lettering
TOP = (1.0, 1.0, 1.0)
BOTTOM = (0.84, 0.88, 1.0)
STUDIO = ("Quillmoor", "STUDIO")
ENGINE = ("Varneth", "ENGINE")
SOUND = ("Glimmerfall", "SOUND")


class Sketch:
    """Coverage of a width x height logo, gathered on a grid SUPERSAMPLE times finer."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        k = SUPERSAMPLE
        ys, xs = np.mgrid[0:height * k, 0:width * k].astype(np.float32)
        self.x = (xs + 0.5) / k
        self.y = (ys + 0.5) / k
        self.step = 1.0 / k
        self.coverage = np.zeros((height * k, width * k), dtype=np.float32)

    def add(self, coverage):
        self.coverage = np.maximum(self.coverage, coverage)

    def text(self, font_path, size, text, x, baseline, tracking=0.0):
        """Sets text with its baseline starting at (x, baseline); tracking adds that many
        pixels after every letter. Returns the x where it ends."""
        k = SUPERSAMPLE
        font = ImageFont.truetype(font_path, size * k)
        layer = Image.new("L", (self.width * k, self.height * k), 0)
        draw = ImageDraw.Draw(layer)
        pen = x * k
        letters = [text] if tracking == 0.0 else list(text)
        for letter in letters:
            draw.text((pen, baseline * k), letter, font=font, fill=255, anchor="ls")
            pen += font.getlength(letter) + tracking * k
        if tracking:
            pen -= tracking * k
        self.add(np.asarray(layer, dtype=np.float32) / 255.0)
        return pen / k

    def reduced(self):
        """The coverage averaged down to the logo's own pixels."""
        k = SUPERSAMPLE
        grid = self.coverage.reshape(self.height, k, self.width, k)
        return grid.mean(axis=(1, 3))


def text_width(font_path, size, text, tracking=0.0):
    font = ImageFont.truetype(font_path, size * SUPERSAMPLE)
    if tracking == 0.0:
        return font.getlength(text) / SUPERSAMPLE
    return sum(font.getlength(c) for c in text) / SUPERSAMPLE + tracking * (len(text) - 1)


def finish(sketch, wide, near):
    """The logo in colour: a pale blue glow of radii `wide` and `near` around the marks,
    then the marks, white at the top shading to pale blue at the bottom."""
    coverage = sketch.reduced()
    if not np.isfinite(coverage).all():
        sys.exit("make_logos.py: a drawing gave coverage that is not a number")
    mask = Image.fromarray(np.round(coverage * 255).astype(np.uint8), "L")
    far = np.asarray(mask.filter(ImageFilter.GaussianBlur(wide)), dtype=np.float64) / 255.0
    close = np.asarray(mask.filter(ImageFilter.GaussianBlur(near)), dtype=np.float64) / 255.0
    c = Canvas(sketch.width, sketch.height)
    c.over(np.clip(far * 0.8 + close * 0.45, 0, 1) * 0.42, GLOW)
    rows = np.nonzero(coverage.max(axis=1) > 0.0)[0]
    t = np.clip((c.y - rows[0]) / max(rows[-1] - rows[0], 1), 0, 1)[..., None]
    c.over(coverage, np.asarray(TOP) * (1 - t) + np.asarray(BOTTOM) * t)
    c.dither_seed = sketch.width * sketch.height  # the glow's tail fades without steps
    return c


def check_margins(c, name):
    """A logo whose glow reaches its frame's edge would show a cut line on screen."""
    alpha = c.rgba[..., 3]
    edges = max(alpha[0].max(), alpha[-1].max(), alpha[:, 0].max(), alpha[:, -1].max())
    if edges >= 0.5 / 255.0:
        sys.exit(f"make_logos.py: {name} reaches the edge of its frame")


def team_logo(title_font, text_font):
    """The studio's mark: a quill standing on the horizon of a moor, its nib touching the
    land with a spark, over the studio's name."""
    width, height = 720, 500
    s = Sketch(width, height)
    cx = width / 2.0
    hills, ground = emblems.moor(s.x, s.y, s.step, cx - 255.0, cx + 255.0, 256.0, 1.0)
    # The nib rests on the near line of hills, a little left of the middle.
    nib_x = cx - 62.0
    nib = (nib_x, float(ground[0, int(round(nib_x * SUPERSAMPLE))]) - 1.5)
    length, angle = 218.0, np.radians(-53.0)
    # The hills stop short of the quill, leaving a thin gap around it.
    gap = emblems.quill(s.x, s.y, s.step, nib, length, angle, grow=5.0)
    s.add(hills * (1.0 - gap))
    s.add(emblems.quill(s.x, s.y, s.step, nib, length, angle))
    s.add(emblems.glint(s.x, s.y, s.step, nib[0], nib[1] + 1.0, 24.0))
    name, kind = STUDIO
    size = 104
    s.text(title_font, size, name, cx - text_width(title_font, size, name) / 2.0, 374.0)
    small, tracking = 30, 15.0
    start = cx - text_width(text_font, small, kind, tracking) / 2.0
    end = s.text(text_font, small, kind, start, 434.0, tracking)
    # Two short rules either side of the second line, at the height of its middle.
    for a, b in ((start - 92.0, start - 26.0), (end + 26.0, end + 92.0)):
        s.add(fill(segment(s.x, s.y, a, 423.0, b, 423.0, 1.1), s.step))
    c = finish(s, 20, 5)
    check_margins(c, "TeamLogo.png")
    return c


def paired_logo(title_font, text_font, words, mark):
    """A mark beside a two-line wordmark: the name large, its kind small and spaced out
    below. The engine's and the sound layer's logos share every measure."""
    margin, radius, gap = 44.0, 66.0, 30.0
    size, small, tracking = 66, 24, 11.0
    name, kind = words
    height = 220
    width = int(np.ceil(margin + 2 * radius + gap +
                        max(text_width(title_font, size, name),
                            text_width(text_font, small, kind, tracking)) + margin))
    s = Sketch(width, height)
    cy = height / 2.0
    s.add(mark(s.x, s.y, s.step, margin + radius, cy, radius))
    left = margin + 2 * radius + gap
    s.text(title_font, size, name, left, cy + 12.0)
    s.text(text_font, small, kind, left + 3.0, cy + 52.0, tracking)
    c = finish(s, 14, 4)
    check_margins(c, kind)
    return c


def main(argv):
    if len(argv) != 4:
        sys.exit("usage: make_logos.py TITLE_FONT TEXT_FONT OUTPUT")
    title_font, text_font, out = argv[1:]
    # Emptied first: the sheet is packed from every PNG of the folder.
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    team_logo(title_font, text_font).save(os.path.join(out, "TeamLogo.png"))
    paired_logo(title_font, text_font, ENGINE, emblems.hexagon_mark).save(
        os.path.join(out, "EngineLogo.png"))
    paired_logo(title_font, text_font, SOUND, emblems.wave_mark).save(
        os.path.join(out, "FMOD.png"))


if __name__ == "__main__":
    main(sys.argv)

"""Blocks, their kind icons, and what lies on or around them on the board."""

import numpy as np

from raster import (Canvas, arc, circle, fill, glow, polygon, round_rect, segment,
                    smoothstep, star, stroke, union)
from frames.style import (ARTIFACT, BLOCK, BLOCK_RADIUS, ICON, INK, STAR_GOLD, STAR_HEART,
                          STAR_RIM, WHITE)


def _block_shape(c):
    half = BLOCK / 2.0
    return round_rect(c.x, c.y, half, half, half - 0.5, half - 0.5, BLOCK_RADIUS)


def block():
    """A plain block: a soft white tile, lit from above. The game tints it with the level
    colour when it is charged, so it holds only greys."""
    c = Canvas(BLOCK, BLOCK)
    d = _block_shape(c)
    t = c.y / BLOCK
    shade = 0.98 - 0.16 * t ** 1.4                      # light from above
    shade = shade - 0.10 * np.exp(-np.maximum(-d, 0) / 5.0)  # soft falloff at the rim
    shade = shade + 0.05 * np.exp(-((c.x - BLOCK / 2) ** 2 + (c.y - BLOCK * 0.42) ** 2)
                                  / (2 * 26.0 ** 2))  # a gentle glow inside
    body = np.repeat(np.clip(shade, 0, 1)[..., None], 3, axis=2)
    c.over(fill(d), body)
    # A thin highlight just inside the upper rim.
    top = np.clip(1.0 - t * 2.2, 0.0, 1.0)
    c.over(stroke(d + 2.5, 1.6) * 0.55 * top, WHITE)
    return c


def ghost():
    """A ghost block: a glassy outline with a faint heart, clearly hollow next to the solid
    blocks."""
    c = Canvas(BLOCK, BLOCK)
    d = _block_shape(c)
    inside = fill(d)
    c.over(inside * (0.14 + 0.22 * np.exp(-np.maximum(-d, 0) / 7.0)), (0.86, 0.90, 1.0))
    c.over(stroke(d + 3.0, 4.0) * 0.92, (0.93, 0.95, 1.0))
    return c


def _icon_canvas():
    return Canvas(ICON, ICON)


def _ink(c, distance):
    c.over(fill(distance, 1.2) * 0.95, INK)
    return c


def directional():
    """An arrow pointing up, the direction at 0 degrees."""
    c = _icon_canvas()
    m = ICON / 2.0
    head = polygon(c.x, c.y, [(m, 9.0), (m + 19.0, 31.0), (m - 19.0, 31.0)]) - 2.5
    shaft = segment(c.x, c.y, m, 26.0, m, 53.0, 6.0)
    return _ink(c, union(head, shaft))


def explosive():
    """A burst: a round core with rays, the bomb that discharges around it."""
    c = _icon_canvas()
    m = ICON / 2.0
    shapes = [circle(c.x, c.y, m, m, 11.0)]
    for i in range(8):
        a = np.radians(i * 45.0 - 90.0)
        inner, outer = 17.0, (28.0 if i % 2 == 0 else 24.0)
        shapes.append(segment(c.x, c.y, m + inner * np.cos(a), m + inner * np.sin(a),
                              m + outer * np.cos(a), m + outer * np.sin(a), 3.2))
    return _ink(c, union(*shapes))


def special():
    """Two arrows turning clockwise: the block that passes charges round. The game mirrors
    it for blocks that turn the other way."""
    c = _icon_canvas()
    m = ICON / 2.0
    r = 18.5
    shapes = []
    for start in (-70.0, 110.0):
        end = start + 125.0
        shapes.append(arc(c.x, c.y, m, m, r, start, end, 6.5))
        a = np.radians(end + 8.0)
        tip = (m + r * np.cos(a), m + r * np.sin(a))
        normal = (np.cos(np.radians(end)), np.sin(np.radians(end)))
        back = np.radians(end - 16.0)
        base = (m + r * np.cos(back), m + r * np.sin(back))
        corners = [(tip[0] + 3 * normal[0] * 0 + 0.0, tip[1]),
                   (base[0] + 9.5 * normal[0], base[1] + 9.5 * normal[1]),
                   (base[0] - 9.5 * normal[0], base[1] - 9.5 * normal[1])]
        shapes.append(polygon(c.x, c.y, corners) - 1.0)
    shapes.append(circle(c.x, c.y, m, m, 4.5))
    return _ink(c, union(*shapes))


def square():
    """A square heart with eight dots around it: the block that reaches all eight
    neighbours."""
    c = _icon_canvas()
    m = ICON / 2.0
    shapes = [round_rect(c.x, c.y, m, m, 8.5, 8.5, 2.5)]
    for dx in (-1, 0, 1):
        for dy in (-1, 0, 1):
            if dx or dy:
                shapes.append(circle(c.x, c.y, m + 20.0 * dx, m + 20.0 * dy, 4.6))
    return _ink(c, union(*shapes))


def selection():
    """The glowing frame around the selected block (drawn adding light)."""
    size = 136
    c = Canvas(size, size)
    m = size / 2.0
    d = round_rect(c.x, c.y, m, m, BLOCK / 2.0 + 5.0, BLOCK / 2.0 + 5.0, BLOCK_RADIUS + 5.0)
    light = 0.9 * stroke(d, 2.6) + 0.55 * np.exp(-(d / 6.0) ** 2) + 0.25 * np.exp(-(d / 12.0) ** 2)
    c.over(np.clip(light, 0, 1), WHITE)
    return c


def block_light():
    """A block's light in the light mask: a soft square glow."""
    size = 128
    c = Canvas(size, size)
    m = size / 2.0
    d = round_rect(c.x, c.y, m, m, 22.0, 22.0, 16.0)
    c.over(glow(d, 15.0) * 0.9, WHITE)
    return c


def star_frame():
    """The fallen star: warm gold with a glowing halo, readable on a white block."""
    size = 80
    c = Canvas(size, size)
    m = size / 2.0
    d = star(c.x, c.y, m, m + 1.5, 27.0, 11.5, rounding=2.5)
    c.over(glow(d, 6.0) * 0.45, STAR_GOLD)
    c.over(fill(d), STAR_RIM)
    inner = star(c.x, c.y, m, m + 1.5, 27.0, 11.5, rounding=0.0) + 2.2
    heat = np.exp(-((c.x - m) ** 2 + (c.y - m) ** 2) / (2 * 9.0 ** 2))
    colour = np.asarray(STAR_GOLD) * (1 - heat[..., None]) + np.asarray(STAR_HEART) * heat[..., None]
    c.over(fill(inner), colour)
    return c


def collectable():
    """The artifact: a diamond ring with a small diamond heart and four sparks, glowing
    softly. On the board it lies behind its block, so its ring shows around the block."""
    size = 192
    c = Canvas(size, size)
    m = size / 2.0

    def diamond(r):
        return (np.abs(c.x - m) + np.abs(c.y - m) - r) / np.sqrt(2.0)

    ring = np.abs(diamond(70.0)) - 2.2
    heart = diamond(17.0)
    sparks = union(*[circle(c.x, c.y, m + 50.0 * dx, m + 50.0 * dy, 3.2)
                     for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))])
    shape = union(ring, heart, sparks)
    # The glow fades out well inside the frame, so its edges never show.
    halo = glow(shape, 6.0) * 0.45 * (1.0 - smoothstep(82.0, 94.0, np.maximum(
        np.abs(c.x - m), np.abs(c.y - m))))
    c.over(np.clip(halo + fill(shape), 0, 1), ARTIFACT)
    c.over(fill(heart + 5.0), WHITE)
    return c


def hint_corner(flip_x, flip_y):
    """One bracket of the hint marker, its corner towards the block's corner."""
    size = 40
    c = Canvas(size, size)
    x = size - c.x if flip_x else c.x
    y = size - c.y if flip_y else c.y
    corner, length, half = 9.0, 30.0, 3.0
    d = union(segment(x, y, corner, corner, length, corner, half),
              segment(x, y, corner, corner, corner, length, half))
    c.over(np.clip(fill(d) + glow(d, 3.5) * 0.45, 0, 1), WHITE)
    return c

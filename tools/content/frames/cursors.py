"""The pointer at three sizes, drawn for its exact pixel size (the sheet samples them
point for point). The hot spot is the top-left corner."""

import numpy as np

from raster import Canvas, fill, glow, polygon
from frames.style import WHITE

_OUTLINE = (0.10, 0.11, 0.16)

# The arrow's corners at scale 1, in pixels from the hot spot.
_ARROW = [(1.5, 1.5), (1.5, 22.0), (6.6, 17.6), (10.2, 26.0), (13.6, 24.6), (10.0, 16.4),
          (16.6, 16.4)]


def cursor(scale):
    width, height = int(round(20 * scale)), int(round(30 * scale))
    c = Canvas(width, height)
    d = polygon(c.x, c.y, [(x * scale, y * scale) for x, y in _ARROW])
    c.over(np.clip(glow(d, 1.4 * scale) * 0.35, 0, 1), _OUTLINE)
    c.over(fill(d - 1.1 * scale), _OUTLINE)
    c.over(fill(d + 0.4 * scale), WHITE)
    return c

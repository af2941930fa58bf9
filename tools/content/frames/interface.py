"""Menu rows, the panel edge, the progress bar, the HUD icons and the tooltip pieces."""

import numpy as np

from raster import (Canvas, arc, circle, fill, glow, polygon, round_rect, segment, star,
                    union)
from frames.style import BLACK, TOOLTIP_ALPHA, TOOLTIP_EDGE, WHITE


def _soft(c, d, halo=0.35, radius=2.5):
    c.over(np.clip(fill(d) + glow(d, radius) * halo, 0, 1), WHITE)
    return c


def arrow(pointing_right):
    """The chevron beside a row with several options."""
    c = Canvas(28, 36)
    x = 28 - c.x if pointing_right else c.x
    d = union(segment(x, c.y, 9.0, 18.0, 19.0, 8.0, 2.6),
              segment(x, c.y, 9.0, 18.0, 19.0, 28.0, 2.6))
    return _soft(c, d)


def box():
    """The small diamond beside a row with one option."""
    c = Canvas(20, 20)
    d = (np.abs(c.x - 10.0) + np.abs(c.y - 10.0) - 5.5) / np.sqrt(2.0)
    return _soft(c, d, halo=0.5, radius=2.0)


def stage_tab():
    """A stage tab of the sticker album: a round dot; the album draws the current stage's
    larger and dims the others."""
    c = Canvas(28, 28)
    d = np.hypot(c.x - 14.0, c.y - 14.0) - 8.5
    return _soft(c, d, halo=0.45)


def button_star():
    """The star beside a level solved with its star."""
    c = Canvas(32, 32)
    d = star(c.x, c.y, 16.0, 17.0, 12.0, 5.2, rounding=1.0)
    return _soft(c, d, halo=0.45)


def submenu_corner():
    """A panel edge: a thin line of light where the panel ends, 24 pixels from the frame's
    left side, fading both ways. One pixel tall; the game stretches it."""
    c = Canvas(48, 1)
    d = np.abs(c.x - 24.0)
    light = 0.42 * np.exp(-(d / 1.3) ** 2) + 0.14 * np.exp(-(d / 7.0) ** 2)
    c.over(light, WHITE)
    return c


def bar():
    """The progress bar's profile, one pixel wide: the track is drawn over the fill, so it
    only veils it."""
    c = Canvas(1, 12)
    d = np.abs(c.y - 6.0) - 3.0
    c.over(np.clip(fill(d, 1.5) * 0.5 + glow(d, 1.5) * 0.1, 0, 1), WHITE)
    return c


def pause():
    """Two slim bars. Narrow on purpose: the pause icon's pointer area is four and a half
    icon widths, and it must end right of the undo icon 36 units to its left."""
    c = Canvas(13, 36)
    d = union(round_rect(c.x, c.y, 3.0, 18.0, 1.6, 12.0, 1.2),
              round_rect(c.x, c.y, 10.0, 18.0, 1.6, 12.0, 1.2))
    return _soft(c, d, halo=0.25)


def undo():
    """An arrow turning back: an arc over the top whose left end points down."""
    c = Canvas(30, 36)
    cx, cy, r = 16.0, 20.0, 8.5
    ring = arc(c.x, c.y, cx, cy, r, 185.0, 385.0, 3.8)
    ex, ey = cx - r, cy + 1.0
    head = polygon(c.x, c.y, [(ex - 6.0, ey - 1.0), (ex + 6.0, ey - 1.0), (ex, ey + 7.0)])
    return _soft(c, union(ring, head - 0.8), halo=0.25)


# The tooltip's outline. The bubble is a black rectangle at TOOLTIP_ALPHA; these black
# pieces continue it outwards by TOOLTIP_EDGE pixels with rounded corners. Each piece's
# side that touches the bubble is noted; the other side is the outer edge.

def _edge_profile(distance_from_bubble):
    """Opacity across the outline: full, softening over the last pixel and a half."""
    return TOOLTIP_ALPHA * fill(distance_from_bubble - (TOOLTIP_EDGE - 0.75), 1.5)


def tooltip_top():
    """The upper left corner (bottom right touches the bubble's corner at x = 19): the
    left 19 pixels round the corner, the 14 after them are straight edge."""
    t = TOOLTIP_EDGE
    c = Canvas(33, t)
    corner_x, corner_y = 19.0, float(t)
    dx = np.maximum(corner_x - c.x, 0.0)
    dy = corner_y - c.y
    c.over(_edge_profile(np.hypot(dx, dy)), BLACK)
    return c


def tooltip_left():
    """The left edge next to the upper corner, 14 tall (right side touches the bubble)."""
    t = TOOLTIP_EDGE
    c = Canvas(t, 14)
    c.over(_edge_profile(t - c.x), BLACK)
    return c


def tooltip_strip():
    """A straight top edge, one pixel wide (bottom row touches the bubble)."""
    t = TOOLTIP_EDGE
    c = Canvas(1, t)
    c.over(_edge_profile(t - c.y), BLACK)
    return c


def tooltip_rotated():
    """A straight right edge, one pixel tall (left column touches the bubble)."""
    t = TOOLTIP_EDGE
    c = Canvas(t, 1)
    c.over(_edge_profile(c.x), BLACK)
    return c


def tooltip_next():
    """The left edge of the "next" tab, as tall as the tab (right column touches the tab).
    Its upper part lies where the bubble's lower edge already is, so it is left empty."""
    t = TOOLTIP_EDGE
    c = Canvas(t, 56)
    below = (c.y >= t).astype(float)
    c.over(_edge_profile(t - c.x) * below, BLACK)
    return c


def tooltip_arrow():
    """The arrow on the bubble's edge, pointing up: its lower TOOLTIP_EDGE rows fill the
    gap the edge leaves for it (62 pixels), a rounded point rises above them."""
    t = TOOLTIP_EDGE
    width, height = 62, t + 18
    c = Canvas(width, height)
    m = width / 2.0
    band = (c.y >= height - t).astype(float)
    point = polygon(c.x, c.y, [(m, 2.5), (m + 17.0, height - t + 1.0), (m - 17.0, height - t + 1.0)]) - 1.5
    c.over(np.maximum(band, fill(point)) * TOOLTIP_ALPHA, BLACK)
    return c

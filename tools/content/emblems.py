"""The emblems of the splash logos, as coverage over a supersampled grid.

Each function takes the grid's pixel-centre coordinates x, y (in pixels of the finished
logo, so a grid k times finer steps by 1/k) and returns coverage 0..1 with edges as sharp
as the grid; the caller averages the grid down, which antialiases every edge.
"""

import numpy as np

from raster import circle, fill, polygon, round_rect, segment, smoothstep, star, stroke, union


def _hard(distance, step):
    """Coverage of a signed distance on a grid of cell size `step`."""
    return fill(distance, step)


def _local(x, y, ox, oy, angle):
    """Coordinates along (u) and across (v) an axis from (ox, oy) at `angle` radians
    (clockwise on screen from the x axis)."""
    c, s = np.cos(angle), np.sin(angle)
    dx, dy = x - ox, y - oy
    return dx * c + dy * s, -dx * s + dy * c


def quill(x, y, step, nib, length, angle, grow=0.0):
    """A quill pen: a bare, pointed shaft from the nib, then an asymmetric vane whose tip
    curls back. The shaft shows as a hairline down the vane's middle, the narrow half of
    the vane is a shade dimmer, and notches in its edges show the split barbs. With
    `grow` > 0, only the quill's outline grown by that many pixels (to cut a gap around
    it)."""
    u, v = _local(x, y, nib[0], nib[1], angle)
    # The axis bends towards the narrow side as it nears the tip.
    v = v + 0.13 * length * (np.maximum(u, 0.0) / length) ** 2.4
    # The shaft: pointed at the nib, 3.6 pixels wide behind it.
    shaft_half = 1.8 * np.clip(u / (0.08 * length), 0.0, 1.0)
    shaft = np.where((u >= -grow) & (u <= 0.4 * length), np.abs(v) - shaft_half - grow,
                     np.inf)
    nib_cut = _hard(-u - grow, step)  # nothing before the nib
    start = 0.27 * length

    def halves(t):
        profile = np.maximum(np.sin(np.pi * np.clip(t, 0.0, 1.0) ** 0.62), 0.0) ** 0.75
        return 0.165 * length * profile, 0.10 * length * profile * (1.0 - 0.3 * t)

    t = np.clip((u - start) / (length - start), 0.0, 1.0)
    wide, narrow = halves(t)
    inside_u = (u > start - grow) & (u < length + grow)
    if grow > 0.0:
        vane = np.where(inside_u, np.maximum(v - wide, -narrow - v) - grow, np.inf)
        return np.maximum(_hard(shaft, step) * nib_cut, _hard(vane, step))
    upper = _hard(np.where(inside_u, np.maximum(v - wide, -v), np.inf), step)
    lower = _hard(np.where(inside_u, np.maximum(-narrow - v, v), np.inf), step)
    coverage = np.maximum(np.maximum(upper, 0.8 * lower), _hard(shaft, step) * nib_cut)
    # The hairline of the shaft down the vane, stopping short of the tip.
    along = smoothstep(start, start + 0.06 * length, u) * \
        (1.0 - smoothstep(0.9 * length, 0.96 * length, u))
    coverage *= 1.0 - _hard(np.abs(v) - 0.8, step) * along
    # Notches where the barbs have split: wedges open at the edge, slanting back towards
    # the nib.
    for at, side, depth in ((0.42, 1.0, 0.55), (0.66, 1.0, 0.45), (0.58, -1.0, 0.5)):
        tu = start + at * (length - start)
        w_wide, w_narrow = halves(np.array(at))
        half = float(w_wide if side > 0 else w_narrow)
        mouth = side * (half + 3.0)
        wedge = polygon(u, v, [(tu + 2.6, mouth), (tu - 0.07 * length, side * half * (1 - depth)),
                               (tu - 1.8, mouth)])
        coverage *= 1.0 - _hard(wedge, step)
    return coverage


def moor(x, y, step, left, right, base, scale):
    """Two lines of a moor's horizon between left and right: a near line of long, low
    hills and a fainter far ridge behind it, both thinning out towards their ends."""
    span = right - left
    s = (x - left) / span

    def hills(heights, centres, widths):
        h = np.zeros_like(x)
        dh = np.zeros_like(x)
        for a, c, w in zip(heights, centres, widths):
            g = a * np.exp(-((s - c) / w) ** 2)
            h += g
            dh += g * (-2.0 * (s - c) / (w * w)) / span
        return h * scale, dh * scale

    fade = smoothstep(0.0, 0.22, s) * (1.0 - smoothstep(0.78, 1.0, s))
    near_h, near_dh = hills((19.0, 13.0, 8.0), (0.30, 0.68, 0.92), (0.20, 0.17, 0.12))
    near = np.abs(y - (base - near_h)) / np.sqrt(1.0 + near_dh ** 2)
    far_h, far_dh = hills((30.0, 24.0, 18.0), (0.16, 0.52, 0.80), (0.14, 0.16, 0.12))
    far = np.abs(y - (base - 15.0 * scale - far_h)) / np.sqrt(1.0 + far_dh ** 2)
    near_line = _hard(near - 2.1 * fade - 0.01, step) * fade
    far_fade = smoothstep(0.08, 0.3, s) * (1.0 - smoothstep(0.7, 0.9, s))
    far_line = _hard(far - 1.1 * far_fade - 0.01, step) * far_fade * 0.55
    return np.maximum(near_line, far_line), base - near_h


def glint(x, y, step, cx, cy, size):
    """A four-pointed spark in a small halo, like the one on the title logo's i."""
    spark = _hard(star(x, y, cx, cy, size, size * 0.11, points=4, angle=-90.0), step)
    halo = np.exp(-((x - cx) ** 2 + (y - cy) ** 2) / (2.0 * (size * 0.16) ** 2))
    return np.maximum(spark, 0.85 * halo)


def _meet(p, d, q, e):
    """Where the line through p along d meets the line through q along e."""
    det = d[0] * (-e[1]) - d[1] * (-e[0])
    t = ((q[0] - p[0]) * (-e[1]) - (q[1] - p[1]) * (-e[0])) / det
    return p[0] + t * d[0], p[1] + t * d[1]


def hexagon_mark(x, y, step, cx, cy, radius):
    """The engine's mark: a rounded hexagon, point up, holding a calligraphic V (a broad
    stroke down, a fine one up, meeting in a point) with a spark in its opening."""
    corners = [(cx + (radius - 6.0) * np.cos(np.radians(-90 + 60 * i)),
                cy + (radius - 6.0) * np.sin(np.radians(-90 + 60 * i))) for i in range(6)]
    ring = stroke(polygon(x, y, corners) - 6.0, 6.5, step)
    r = radius
    top = cy - 0.36 * r
    bottom = (cx, cy + 0.46 * r)
    outer_left, inner_left = (cx - 0.50 * r, top), (cx - 0.27 * r, top)
    outer_right, inner_right = (cx + 0.50 * r, top), (cx + 0.42 * r, top)
    down = (bottom[0] - outer_left[0], bottom[1] - outer_left[1])
    up = (bottom[0] - outer_right[0], bottom[1] - outer_right[1])
    notch = _meet(inner_left, down, inner_right, up)
    v = polygon(x, y, [outer_left, inner_left, notch, inner_right, outer_right, bottom]) - 0.8
    spark = glint(x, y, step, cx + 0.03 * r, cy - 0.30 * r, 0.15 * r)
    return np.maximum(np.maximum(ring, _hard(v, step)), spark)


def wave_mark(x, y, step, cx, cy, radius):
    """The sound layer's mark: a ring holding a row of rounded bars whose heights swell
    towards the middle, as a sound does."""
    ring = stroke(circle(x, y, cx, cy, radius - 3.25), 6.5, step)
    heights = (0.20, 0.38, 0.62, 0.86, 0.62, 0.38, 0.20)
    spacing = 0.205 * radius
    half_width = 0.052 * radius
    bars = np.full(x.shape, np.inf)
    for i, h in enumerate(heights):
        bx = cx + (i - 3) * spacing
        half_height = max(h * 0.62 * radius, half_width)
        bars = np.minimum(bars, round_rect(x, y, bx, cy, half_width, half_height, half_width))
    return np.maximum(ring, _hard(bars, step))

"""Antialiased drawing with signed distances, for the game's procedural art.

Shapes are signed distance fields over pixel centres (negative inside), turned into
coverage with a one-pixel ramp, so every edge is antialiased; glows are smooth falloffs of
the same distances. A Canvas composites in premultiplied floats and saves a PNG with
straight alpha (the packer premultiplies again when it builds a sheet).
"""

import numpy as np
from PIL import Image


class Canvas:
    """A width x height RGBA picture in premultiplied floats, rows top first."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.rgba = np.zeros((height, width, 4), dtype=np.float64)
        ys, xs = np.mgrid[0:height, 0:width].astype(np.float64)
        self.x = xs + 0.5  # pixel centres
        self.y = ys + 0.5
        # When set, a seed: alpha is then rounded up or down at random in proportion to
        # its fraction, the same way for the same seed, so that faint, wide glows fade out
        # without visible steps.
        self.dither_seed = None

    def over(self, alpha, color):
        """Paints color (r, g, b in 0..1, or an array of shape (h, w, 3)) with coverage alpha
        over what is there."""
        alpha = np.clip(alpha, 0.0, 1.0)[..., None]
        color = np.asarray(color, dtype=np.float64)
        self.rgba[..., :3] = color * alpha + self.rgba[..., :3] * (1.0 - alpha)
        self.rgba[..., 3:] = alpha + self.rgba[..., 3:] * (1.0 - alpha)

    def under(self, alpha, color):
        """Paints behind what is there."""
        alpha = np.clip(alpha, 0.0, 1.0)[..., None]
        color = np.asarray(color, dtype=np.float64)
        rest = 1.0 - self.rgba[..., 3:]
        self.rgba[..., :3] += color * alpha * rest
        self.rgba[..., 3:] += alpha * rest

    def image(self):
        """The picture as a PIL RGBA image with straight alpha."""
        alpha = self.rgba[..., 3]
        safe = np.where(alpha > 0.0, alpha, 1.0)[..., None]
        straight = np.round(np.clip(self.rgba[..., :3] / safe, 0.0, 1.0) * 255.0)
        if self.dither_seed is None:
            alpha8 = np.round(alpha * 255.0)
        else:
            rng = np.random.default_rng(self.dither_seed)
            alpha8 = np.floor(alpha * 255.0 + rng.random(alpha.shape))
        alpha8 = np.clip(alpha8, 0.0, 255.0)
        out = np.concatenate([straight, alpha8[..., None]], axis=2)
        out[alpha8 == 0] = 0.0
        return Image.fromarray(out.astype(np.uint8), "RGBA")

    def save(self, path):
        self.image().save(path, optimize=False)


# Coverage and glow ---------------------------------------------------------------------

def fill(distance, softness=1.0):
    """Coverage of a shape: 1 inside, 0 outside, a ramp `softness` pixels wide at the edge."""
    return np.clip(0.5 - distance / softness, 0.0, 1.0)


def stroke(distance, width, softness=1.0):
    """Coverage of a line `width` pixels wide along the shape's edge."""
    return fill(np.abs(distance) - width / 2.0, softness)


def glow(distance, radius):
    """A soft falloff outside a shape: 1 on and inside it, exp(-d^2 / 2r^2) beyond."""
    outside = np.maximum(distance, 0.0)
    return np.exp(-(outside * outside) / (2.0 * radius * radius))


def smoothstep(edge0, edge1, x):
    t = np.clip((x - edge0) / (edge1 - edge0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


# Signed distances -----------------------------------------------------------------------

def circle(x, y, cx, cy, r):
    return np.hypot(x - cx, y - cy) - r


def round_rect(x, y, cx, cy, half_w, half_h, radius):
    qx = np.abs(x - cx) - (half_w - radius)
    qy = np.abs(y - cy) - (half_h - radius)
    outside = np.hypot(np.maximum(qx, 0.0), np.maximum(qy, 0.0))
    inside = np.minimum(np.maximum(qx, qy), 0.0)
    return outside + inside - radius


def segment(x, y, ax, ay, bx, by, r):
    """A capsule: the segment a-b thickened to radius r."""
    px, py = x - ax, y - ay
    dx, dy = bx - ax, by - ay
    h = np.clip((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0)
    return np.hypot(px - dx * h, py - dy * h) - r


def polygon(x, y, points):
    """A closed polygon given as (x, y) corners in order."""
    points = [tuple(map(float, p)) for p in points]
    distance = np.full(x.shape, np.inf)
    sign = np.ones(x.shape)
    n = len(points)
    for i in range(n):
        ax, ay = points[i]
        bx, by = points[i - 1]
        ex, ey = bx - ax, by - ay
        wx, wy = x - ax, y - ay
        h = np.clip((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0, 1.0)
        distance = np.minimum(distance, np.hypot(wx - ex * h, wy - ey * h))
        c1 = y >= ay
        c2 = y < by
        c3 = ex * wy > ey * wx
        flip = (c1 & c2 & c3) | (~c1 & ~c2 & ~c3)
        sign = np.where(flip, -sign, sign)
    return sign * distance


def star(x, y, cx, cy, outer, inner, points=5, rounding=0.0, angle=-90.0):
    corners = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = np.radians(angle + i * 180.0 / points)
        corners.append((cx + r * np.cos(a), cy + r * np.sin(a)))
    return polygon(x, y, corners) - rounding


def arc(x, y, cx, cy, radius, start, end, width):
    """A ring of `width` between the angles start and end (degrees, clockwise on screen
    from the x axis, start < end), with round ends."""
    angle = np.degrees(np.arctan2(y - cy, x - cx))
    mid = (start + end) / 2.0
    half = (end - start) / 2.0
    rel = (angle - mid + 180.0) % 360.0 - 180.0
    ring = np.abs(np.hypot(x - cx, y - cy) - radius) - width / 2.0
    caps = np.minimum(
        circle(x, y, cx + radius * np.cos(np.radians(start)),
               cy + radius * np.sin(np.radians(start)), width / 2.0),
        circle(x, y, cx + radius * np.cos(np.radians(end)),
               cy + radius * np.sin(np.radians(end)), width / 2.0))
    return np.where(np.abs(rel) <= half, ring, caps)


def union(*distances):
    out = distances[0]
    for d in distances[1:]:
        out = np.minimum(out, d)
    return out


def subtract(a, b):
    return np.maximum(a, -b)


# Noise ------------------------------------------------------------------------------------

def periodic_noise(width, height, cells_x, cells_y, rng):
    """Smooth value noise that tiles in both directions: cells_x by cells_y random values,
    interpolated with smoothstep."""
    grid = rng.random((cells_y, cells_x))
    gx = (np.arange(width) + 0.5) / width * cells_x
    gy = (np.arange(height) + 0.5) / height * cells_y
    x0 = np.floor(gx).astype(int)
    y0 = np.floor(gy).astype(int)
    tx = smoothstep(0.0, 1.0, gx - x0)[None, :]
    ty = smoothstep(0.0, 1.0, gy - y0)[:, None]
    x1 = (x0 + 1) % cells_x
    y1 = (y0 + 1) % cells_y
    x0 %= cells_x
    y0 %= cells_y
    a = grid[np.ix_(y0, x0)]
    b = grid[np.ix_(y0, x1)]
    c = grid[np.ix_(y1, x0)]
    d = grid[np.ix_(y1, x1)]
    return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty


def fbm(width, height, base_x, base_y, octaves, rng, gain=0.5):
    """Fractal sum of periodic noise, normalised to 0..1."""
    total = np.zeros((height, width))
    amplitude = 1.0
    norm = 0.0
    for octave in range(octaves):
        scale = 2 ** octave
        total += amplitude * periodic_noise(width, height, base_x * scale, base_y * scale, rng)
        norm += amplitude
        amplitude *= gain
    total /= norm
    return (total - total.min()) / max(total.max() - total.min(), 1e-9)

"""Orbs, lights, clouds, the edge vignettes and the intro's glows and curtain edge."""

import numpy as np
from PIL import Image, ImageFilter

from raster import Canvas, circle, fbm, smoothstep
from frames.style import BLACK, WHITE


def _radial(size):
    c = Canvas(size, size)
    r = np.hypot(c.x - size / 2.0, c.y - size / 2.0)
    return c, r


def particle():
    """A power orb: a bright heart in a soft halo."""
    c, r = _radial(24)
    light = np.exp(-(r / 2.6) ** 2) + 0.55 * np.exp(-(r / 6.0) ** 2)
    light *= 1.0 - smoothstep(9.0, 12.0, r)
    c.over(np.clip(light, 0, 1), WHITE)
    return c


def menu_particle():
    """A menu orb, drawn smaller than a puzzle orb: a larger, softer halo."""
    c, r = _radial(48)
    light = np.exp(-(r / 4.5) ** 2) + 0.45 * np.exp(-(r / 10.0) ** 2)
    light *= 1.0 - smoothstep(19.0, 24.0, r)
    c.over(np.clip(light, 0, 1), WHITE)
    return c


def particle_light():
    """An orb's light: in the light mask, and as its glow over the blocks."""
    c, r = _radial(96)
    light = np.exp(-(r / 18.0) ** 2) * 0.85 + np.exp(-(r / 6.0) ** 2) * 0.15
    light *= 1.0 - smoothstep(40.0, 48.0, r)
    c.over(np.clip(light, 0, 1), WHITE)
    return c


def intro_particle():
    """A light point of the intro, thousands of which draw the logo and the menu's
    picture, added over each other: a bright heart in a faint halo that fades out well
    inside the frame. Most of its light lies in the heart, so that a crowd of them still
    shows its points rather than a flat white."""
    c, r = _radial(24)
    light = (np.exp(-(r / 1.9) ** 2) + 0.2 * np.exp(-(r / 4.4) ** 2)
             + 0.05 * np.exp(-(r / 7.5) ** 2))
    light *= 1.0 - smoothstep(8.5, 11.5, r)
    c.over(np.clip(light, 0, 1), WHITE)
    return c


def intro_glow():
    """The glow at the heart of the intro's swirl, tinted by the game: white, a soft core
    in a wide halo, gone well before the frame's edge. Its faint tail is dithered so that
    it fades without steps."""
    size = 1024
    c, r = _radial(size)
    rho = r / (size / 2.0)
    light = 0.55 * np.exp(-(rho / 0.2) ** 2) + 0.35 * np.exp(-(rho / 0.4) ** 2)
    light *= 1.0 - smoothstep(0.6, 1.0, rho)
    c.over(np.clip(light, 0, 1), WHITE)
    c.dither_seed = size
    return c


def gradient():
    """The soft edge of the intro's black curtain: white, its alpha rising smoothly from
    nothing at the left to full at the right. One pixel tall; the game stretches it over
    the screen's height and draws it black."""
    width = 512
    c = Canvas(width, 1)
    c.over(smoothstep(0.0, 1.0, c.x / width), WHITE)
    return c


def point():
    """One white pixel, stretched into panels, bars and backdrops."""
    c = Canvas(1, 1)
    c.over(np.ones((1, 1)), WHITE)
    return c


def corners():
    """The vignette along one screen edge: darkest at the edge and in its corners, gone by
    the frame's right side. The game draws it twice as large, once mirrored, at the
    screen's height: the frame is tall enough for the narrowest screen the game opens
    (16:10, 1200 pixels high at 1920 wide: 608 x 2.0125 > 1200), and its corners darken
    at the height of a 16:9 screen (544 x 2.0125 > 1080), staying dark beyond it."""
    width, height = 256, 608
    corner_height = 544
    c = Canvas(width, height)
    u = c.x / width
    v = np.minimum(np.abs(c.y - height / 2.0) / (corner_height / 2.0), 1.0)
    across = (1.0 - smoothstep(0.0, 1.0, u)) ** 1.6
    corner = 0.78 + 0.22 * v ** 3
    c.over(np.clip(across * corner * 0.92, 0, 1), BLACK)
    return c


def clouds():
    """Soft banks of cloud that tile side by side, thinning out towards the top and the
    bottom: wide, gentle shapes with finer wisps along their edges."""
    width, height = 512, 256
    rng = np.random.default_rng(20230526)
    broad = fbm(width, height, 3, 2, 3, rng, gain=0.5)
    fine = fbm(width, height, 12, 6, 3, rng, gain=0.55)
    noise = 0.78 * broad + 0.22 * fine
    # Softened with a blur that wraps around, so the tile still joins its neighbours.
    tiled = Image.fromarray(np.round(np.tile(noise, (1, 3)) * 255).astype(np.uint8), "L")
    tiled = tiled.filter(ImageFilter.GaussianBlur(4))
    noise = np.asarray(tiled, dtype=np.float64)[:, width:2 * width] / 255.0
    c = Canvas(width, height)
    v = c.y / height
    envelope = smoothstep(0.0, 0.4, v) * (1.0 - smoothstep(0.6, 1.0, v))
    density = smoothstep(0.42, 0.85, noise * (0.55 + 0.45 * envelope)) * envelope
    c.over(np.clip(density * 0.85, 0, 1), WHITE)
    return c


def background():
    """The grey ground of every background, tinted by the game: calm, large-scale
    variation around a middle grey, blurred smooth. Opaque, 1024 x 768."""
    width, height = 1024, 768
    rng = np.random.default_rng(7)
    noise = fbm(width, height, 4, 3, 4, rng, gain=0.45)
    smooth = Image.fromarray(np.round(noise * 255).astype(np.uint8), "L")
    smooth = smooth.filter(ImageFilter.GaussianBlur(28))
    noise = np.asarray(smooth, dtype=np.float64) / 255.0
    noise = (noise - noise.min()) / max(noise.max() - noise.min(), 1e-9)
    c = Canvas(width, height)
    cx, cy = c.x / width - 0.5, c.y / height - 0.5
    vignette = 1.0 - 0.3 * (cx * cx + cy * cy) * 2.0
    grey = np.clip((0.38 + 0.14 * noise) * vignette, 0, 1)
    c.over(np.ones((height, width)), np.repeat(grey[..., None], 3, axis=2))
    return c

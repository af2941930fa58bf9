#!/usr/bin/python3
"""Turns one drawing into a picture of the game.

    make_picture.py NAME SVG OUTPUT [CACHE]

renders SVG with librsvg's rsvg-convert and writes, for the picture NAME ("Menu" or a level
number):
    OUTPUT/Backgrounds/NAME.png          the silhouette: coverage, 1024 x 768, the drawing
                                         fitted into its middle
    OUTPUT/Backgrounds.Blurred/NAME.png  the silhouette at half size, blurred
    OUTPUT/Lights/NAME.png               the light mask: a glow shaped like the drawing,
                                         1 / 1.675 of the silhouette's size, as the game
                                         draws it that much larger
    OUTPUT/Points/NAME, OUTPUT/Points/Outline/NAME
                                         points over the silhouette and along its edge
Only alpha matters: the game draws pictures tinted black or coloured. A drawing that
renders empty is refused.

CACHE, when given, is a folder shared by builds: a picture made once from the same drawing
by the same tools is copied from there instead of being made again.
"""

import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np
import PIL
from PIL import Image, ImageFilter

import points

WIDTH, HEIGHT = 1024, 768
FIT = (880, 640)  # the drawing's box inside the picture
LIGHT_SCALE = 1.675


def render(svg, size, folder):
    """The drawing's alpha at `size` pixels on its longer side (rows top first, 0..1)."""
    png = os.path.join(folder, f"render{size}.png")
    # An argument list, no shell: the path is passed as it is.
    subprocess.run(["rsvg-convert", "--keep-aspect-ratio", "-w", str(size), "-h", str(size),
                    "-o", png, svg], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE)
    with Image.open(png) as image:
        return np.asarray(image.convert("RGBA"), dtype=np.float64)[..., 3] / 255.0


def bounds(alpha, threshold=0.05):
    rows = np.nonzero(alpha.max(axis=1) > threshold)[0]
    columns = np.nonzero(alpha.max(axis=0) > threshold)[0]
    if len(rows) == 0:
        return None
    return rows[0], rows[-1] + 1, columns[0], columns[-1] + 1


def silhouette(svg):
    """The drawing's coverage fitted into the picture (uint8, rows top first)."""
    with tempfile.TemporaryDirectory() as folder:
        preview = render(svg, 600, folder)
        box = bounds(preview)
        if box is None or preview.sum() < 50:
            raise ValueError(f"{svg} renders empty")
        top, bottom, left, right = box
        share = max((bottom - top) / preview.shape[0], (right - left) / preview.shape[1])
        size = int(np.clip(1.5 * max(FIT) / share, 600, 3000))
        alpha = render(svg, size, folder)
    # Soft shading and shadows count as the shape only where they are fairly opaque.
    alpha = np.clip((alpha - 0.2) / 0.45, 0.0, 1.0)
    box = bounds(alpha)
    if box is None:
        raise ValueError(f"{svg} renders empty")
    top, bottom, left, right = box
    shape = Image.fromarray(np.round(alpha[top:bottom, left:right] * 255).astype(np.uint8), "L")
    scale = min(FIT[0] / shape.width, FIT[1] / shape.height)
    shape = shape.resize((max(1, round(shape.width * scale)), max(1, round(shape.height * scale))),
                         Image.LANCZOS)
    picture = Image.new("L", (WIDTH, HEIGHT), 0)
    picture.paste(shape, ((WIDTH - shape.width) // 2, (HEIGHT - shape.height) // 2))
    coverage = np.asarray(picture)
    if (coverage >= points.INSIDE).sum() < 1000:
        raise ValueError(f"{svg} renders almost empty")
    return coverage


def blurred(coverage):
    half = Image.fromarray(coverage, "L").resize((WIDTH // 2, HEIGHT // 2), Image.LANCZOS)
    return half.filter(ImageFilter.GaussianBlur(7))


def light(coverage):
    size = (round(WIDTH / LIGHT_SCALE), round(HEIGHT / LIGHT_SCALE))
    small = Image.fromarray(coverage, "L").resize(size, Image.LANCZOS)
    wide = np.asarray(small.filter(ImageFilter.GaussianBlur(26)), dtype=np.float64)
    near = np.asarray(small.filter(ImageFilter.GaussianBlur(7)), dtype=np.float64)
    glow = 0.65 * wide / max(wide.max(), 1e-9) + 0.35 * near / max(near.max(), 1e-9)
    glow = np.clip(glow / max(glow.max(), 1e-9), 0.0, 1.0) ** 0.9
    return Image.fromarray(np.round(glow * 255).astype(np.uint8), "L")


OUTPUTS = ("Backgrounds/{}.png", "Backgrounds.Blurred/{}.png", "Lights/{}.png", "Points/{}",
           "Points/Outline/{}")


def make(name, svg, out):
    coverage = silhouette(svg)
    for folder in ("Backgrounds", "Backgrounds.Blurred", "Lights", "Points"):
        os.makedirs(os.path.join(out, folder), exist_ok=True)
    Image.fromarray(coverage, "L").save(os.path.join(out, "Backgrounds", name + ".png"))
    blurred(coverage).save(os.path.join(out, "Backgrounds.Blurred", name + ".png"))
    light(coverage).save(os.path.join(out, "Lights", name + ".png"))
    # The same points every time for the same picture.
    seed = int.from_bytes(hashlib.sha256(name.encode()).digest()[:8], "little")
    points.write_sets(os.path.join(out, "Points"), name, coverage, np.random.default_rng(seed))


def cache_key(name, svg):
    """What the picture depends on: its name, the drawing, the tools' sources and the
    versions of the libraries that draw it."""
    digest = hashlib.sha256(name.encode() + b"\0")
    version = subprocess.run(["rsvg-convert", "--version"], check=True, capture_output=True)
    digest.update(version.stdout + PIL.__version__.encode() + np.__version__.encode())
    here = os.path.dirname(os.path.abspath(__file__))
    for path in (svg, os.path.join(here, "make_picture.py"), os.path.join(here, "points.py")):
        with open(path, "rb") as source:
            digest.update(source.read())
    return digest.hexdigest()


def copy_outputs(name, source, target):
    for pattern in OUTPUTS:
        path = os.path.join(target, pattern.format(name))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        shutil.copyfile(os.path.join(source, pattern.format(name)), path)


def main(argv):
    if len(argv) not in (4, 5):
        sys.exit("usage: make_picture.py NAME SVG OUTPUT [CACHE]")
    name, svg, out = argv[1:4]
    try:
        cached = os.path.join(argv[4], cache_key(name, svg)) if len(argv) == 5 else None
        if cached and os.path.isdir(cached):
            copy_outputs(name, cached, out)
            return
        make(name, svg, out)
    except (ValueError, subprocess.CalledProcessError, OSError) as error:
        detail = getattr(error, "stderr", b"") or b""
        sys.exit(f"make_picture.py: picture {name}: {error} {detail.decode(errors='replace')}")
    if cached:
        # Filled beside its place and renamed, so that no build ever sees half of it.
        os.makedirs(argv[4], exist_ok=True)
        partial = tempfile.mkdtemp(dir=argv[4])
        copy_outputs(name, out, partial)
        try:
            os.rename(partial, cached)
        except OSError:
            shutil.rmtree(partial, ignore_errors=True)  # another build was quicker


if __name__ == "__main__":
    main(sys.argv)

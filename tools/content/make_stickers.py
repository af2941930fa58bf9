#!/usr/bin/python3
"""The album's sticker sheets "@Stickers/1" to "@Stickers/22".

    make_stickers.py levels SHEET
        prints the levels whose stickers sheet SHEET (1..22) holds, in slot order,
        separated by ";" ("20;11;76;55;4")
    make_stickers.py frames SHEET OUTPUT CACHE DRAWING...
        writes OUTPUT/Sticker<slot + 1>.png for every slot of the sheet, each drawn from the
        drawing of its sticker's level (the SVG files of the levels named by "levels", in that
        order: the drawings of their pictures); OUTPUT holds nothing else. CACHE is a folder
        shared by builds ("-" for none): a sticker made once from the same drawing by the
        same tools is copied from there.
    make_stickers.py check SHEET PACKED
        checks the packed sheet PACKED.json: it names exactly the sheet's frames, each of its
        frame size; a sheet that fails is deleted (PACKED.json and PACKED.ktx)

Sticker n is a memory of level n, cut from the same drawing as the level's picture: the
drawing in grey tones, on a white cut-out border that follows its outline, with a soft drop
shadow. The album draws it with the "Sticker" program, premultiplied alpha off, so the
frames keep straight alpha (pack them with pack-sheet --straight) and their red and green
channels carry two looks at once:
    unlocked (white vertex colour) the grey r: the drawing's tones, the white border, the
                                   black shadow;
    locked (black vertex colour)   black where r = g, else the grey 1 - g / r: a black
                                   silhouette inside a white border, the same shadow.
So a texel of unlocked grey u and locked grey l (l <= u) is r = u, g = u (1 - l): the
drawing's own texels have l = 0 and so r = g.

The middle sticker is drawn at 0.925 times the interface scale (1 at 1920 x 1080), between
the stage tabs at 7 % and the Back button at 93 % of the height, its neighbours at 0.7 of
that W / 2 away at the screen's edges: a frame of 800 x 616 spans 740 x 570 pixels there,
about half the height, well clear of the tabs, Back and the neighbours. Five frames and
their packing borders fit a row of 4096 texels, slot 0's wider frame included, so a sheet
of four or five frames is a texture of 4096 x 620 or 1024 x 2480 texels, 10.2 MB of RGBA8,
and sheet 4, the one of six, 1024 x 3720 (15.2 MB). Frames
are not trimmed: the drawing stands in the middle of each, except in slot 0's, which the
album anchors at (0.5354497, 0.5): that frame is wider on its left so that the anchor
falls on the drawing's middle.
"""

import hashlib
import io
import os
import subprocess
import sys
import tempfile

import numpy as np
import PIL
from PIL import Image

from packed_sheet import check_packed

# The album's tables, as game/menus/album/AlbumLogic.cpp holds them (declared in
# game/menus/album/AlbumLogic.h): the sticker each slot shows, and one past the last slot of
# each sheet.
SLOT_STICKERS = (
    20, 11, 76, 55, 4, 42, 25, 47, 65, 36, 91, 12, 85, 94, 13, 59, 32, 99, 71, 83,
    90, 51, 8, 80, 56, 58, 97, 3, 60, 18, 48, 49, 27, 92, 67, 37, 63, 30, 89, 24,
    23, 17, 22, 26, 96, 5, 86, 43, 16, 46, 98, 40, 31, 84, 79, 10, 68, 57, 28, 72,
    1, 75, 9, 54, 34, 77, 7, 38, 50, 2, 29, 69, 95, 93, 82, 44, 21, 33, 74, 14,
    70, 19, 100, 61, 81, 53, 6, 62, 35, 45, 88, 52, 87, 66, 39, 73, 15, 64, 78, 41)
PAGE_ENDS = (5, 9, 14, 20, 24, 29, 33, 38, 42, 46, 50, 54, 58, 63, 67, 71, 76, 81, 85, 90, 95,
             100)
SHEETS = len(PAGE_ENDS)

FRAME = (800, 616)
FIT = (744, 546)  # the drawing's box in the middle of a frame: room for border and shadow
BORDER = 7.0  # the white border's width around the drawing
SMOOTHING = 6.0  # the cut line bridges notches and gaps narrower than twice this
GAPS = 4.0  # a locked sticker's silhouette closes inner gaps narrower than twice this
SOLID = 0.12  # locked, a drawing's texels of at least this alpha are wholly black
SPECK = 600  # cut-out parts smaller than this many pixels are left out
DARKEST = 0.25  # the darkest and brightest grey of a drawing's tones: the white border
BRIGHTEST = 0.8  # stays the brightest part
MEAN_TONE = 0.45  # a darker drawing's tones are lifted to this mean
SHADOW_OFFSET = (4, 7)  # right and down
SHADOW_BLUR = 5.0
SHADOW_OPACITY = 0.55
FIRST_ANCHOR_X = 0.5354497  # the album's anchor of slot 0's sprite


def slots(sheet):
    """The slots of sheet SHEET (1..22, "@Stickers/SHEET")."""
    if not 1 <= sheet <= SHEETS:
        raise ValueError(f"there is no sheet {sheet}, only 1 to {SHEETS}")
    first = PAGE_ENDS[sheet - 2] if sheet > 1 else 0
    return list(range(first, PAGE_ENDS[sheet - 1]))


def frame_name(slot):
    return f"Sticker{slot + 1}.png"


def left_padding(slot):
    """Transparent columns added on the left of a slot's frame so that the album's anchor
    falls on the drawing's middle: none but for slot 0."""
    if slot != 0:
        return 0
    # (pad + w / 2) / (pad + w) = anchor
    return round(FRAME[0] * (FIRST_ANCHOR_X - 0.5) / (1.0 - FIRST_ANCHOR_X))


def frame_size(slot):
    return (FRAME[0] + left_padding(slot), FRAME[1])


def render(svg, size, folder):
    """The drawing as straight RGBA floats (rows top first), `size` pixels on its longer side."""
    png = os.path.join(folder, f"render{size}.png")
    # An argument list, no shell: the path is passed as it is.
    subprocess.run(["rsvg-convert", "--keep-aspect-ratio", "-w", str(size), "-h", str(size),
                    "-o", png, svg], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE)
    with Image.open(png) as image:
        return np.asarray(image.convert("RGBA"), dtype=np.float64) / 255.0


def bounds(alpha, threshold=0.05):
    rows = np.nonzero(alpha.max(axis=1) > threshold)[0]
    columns = np.nonzero(alpha.max(axis=0) > threshold)[0]
    if len(rows) == 0:
        return None
    return rows[0], rows[-1] + 1, columns[0], columns[-1] + 1


def drawing(svg):
    """The drawing fitted into FIT, in the middle of a frame: (grey, alpha), straight."""
    with tempfile.TemporaryDirectory() as folder:
        preview = render(svg, 600, folder)[..., 3]
        box = bounds(preview)
        if box is None or preview.sum() < 50:
            raise ValueError(f"{svg} renders empty")
        top, bottom, left, right = box
        share = max((bottom - top) / preview.shape[0], (right - left) / preview.shape[1])
        size = int(np.clip(1.5 * max(FIT) / share, 600, 3000))
        rgba = render(svg, size, folder)
    box = bounds(rgba[..., 3])
    if box is None:
        raise ValueError(f"{svg} renders empty")
    top, bottom, left, right = box
    rgba = rgba[top:bottom, left:right]
    # Resized premultiplied, so that clear texels lend no colour to the edges.
    premultiplied = np.concatenate([rgba[..., :3] * rgba[..., 3:], rgba[..., 3:]], axis=2)
    scale = min(FIT[0] / premultiplied.shape[1], FIT[1] / premultiplied.shape[0])
    size = (max(1, round(premultiplied.shape[1] * scale)),
            max(1, round(premultiplied.shape[0] * scale)))
    channels = [np.asarray(Image.fromarray(premultiplied[..., c].astype(np.float32), "F")
                           .resize(size, Image.LANCZOS), dtype=np.float64) for c in range(4)]
    small = np.clip(np.stack(channels, axis=2), 0.0, 1.0)
    alpha = np.zeros((FRAME[1], FRAME[0]))
    colour = np.zeros((FRAME[1], FRAME[0], 3))
    x0, y0 = (FRAME[0] - size[0]) // 2, (FRAME[1] - size[1]) // 2
    alpha[y0:y0 + size[1], x0:x0 + size[0]] = small[..., 3]
    colour[y0:y0 + size[1], x0:x0 + size[0]] = small[..., :3]
    safe = np.where(alpha > 1e-6, alpha, 1.0)[..., None]
    straight = np.clip(colour / safe, 0.0, 1.0)
    luminance = straight @ np.array([0.2126, 0.7152, 0.0722])
    return luminance, np.minimum(alpha, 1.0)


def dilate(coverage, radius):
    """Coverage grown by `radius` pixels with round corners, antialiased."""
    reach = int(np.ceil(radius + 0.5))
    padded = np.pad(coverage, reach)
    height, width = coverage.shape
    grown = coverage.copy()
    for dy in range(-reach, reach + 1):
        for dx in range(-reach, reach + 1):
            weight = np.clip(radius + 0.5 - np.hypot(dx, dy), 0.0, 1.0)
            if weight <= 0.0 or (dx == 0 and dy == 0):
                continue
            shifted = padded[reach + dy:reach + dy + height, reach + dx:reach + dx + width]
            np.maximum(grown, shifted * weight, out=grown)
    return grown


def erode(coverage, radius):
    return 1.0 - dilate(1.0 - coverage, radius)


def blur(values, sigma):
    """A Gaussian blur in floats (Pillow's works on bytes), zero beyond the edges."""
    reach = int(np.ceil(3 * sigma))
    offsets = np.arange(-reach, reach + 1)
    kernel = np.exp(-0.5 * (offsets / sigma) ** 2)
    kernel /= kernel.sum()
    rows = np.apply_along_axis(lambda row: np.convolve(row, kernel, mode="same"), 1, values)
    return np.apply_along_axis(lambda column: np.convolve(column, kernel, mode="same"), 0, rows)


def shifted(values, right, down):
    """values moved right and down, clear where they come from beyond the edges."""
    moved = np.zeros_like(values)
    height, width = values.shape
    moved[down:, right:] = values[:height - down, :width - right]
    return moved


def tones(luminance, alpha):
    """The drawing's greys: its own tones stretched to a calm, bright range (a dark drawing
    lifted), with a soft relief from its outline so that even a one-colour drawing keeps
    some inner shape."""
    inside = alpha > 0.5
    low, high = np.percentile(luminance[inside], [3, 97]) if inside.any() else (0.0, 1.0)
    if high - low < 0.08:  # one colour: a mid grey that the relief shades
        grey = np.full_like(luminance, 0.55)
    else:
        stretched = np.clip((luminance - low) / (high - low), 0.0, 1.0)
        mean = stretched[inside].mean()
        if mean < MEAN_TONE:
            stretched = stretched ** (np.log(MEAN_TONE) / np.log(max(mean, 0.02)))
        grey = DARKEST + (BRIGHTEST - DARKEST) * stretched
    # Light from the top left: the outline's slopes, from the blurred coverage.
    soft = blur(alpha, 4.0)
    slope_y, slope_x = np.gradient(soft)
    relief = np.clip((slope_x + slope_y) * 5.0, -1.0, 1.0)
    # A glow that falls off from the top of the drawing.
    rows = np.nonzero(inside.any(axis=1))[0]
    top, bottom = (rows[0], rows[-1] + 1) if len(rows) else (0, alpha.shape[0])
    height = np.clip((np.arange(alpha.shape[0]) - top) / max(1, bottom - top), 0.0, 1.0)
    glow = (1.0 - 0.15 * height)[:, None]
    return np.clip(grey * glow + 0.2 * relief, 0.0, BRIGHTEST)


def specks(shape):
    """Where the cut-out's parts smaller than SPECK pixels lie (stray dots of a drawing that
    would be stickers of their own), found at half size."""
    small = shape[::2, ::2] > 0.5
    height, width = small.shape
    seen = np.zeros_like(small)
    drop = np.zeros_like(small)
    for start in zip(*np.nonzero(small)):
        if seen[start]:
            continue
        seen[start] = True
        part, queue = [start], [start]
        while queue:
            y, x = queue.pop()
            for ny, nx in ((y - 1, x), (y + 1, x), (y, x - 1), (y, x + 1)):
                if 0 <= ny < height and 0 <= nx < width and small[ny, nx] and not seen[ny, nx]:
                    seen[ny, nx] = True
                    part.append((ny, nx))
                    queue.append((ny, nx))
        if len(part) * 4 < SPECK:
            ys, xs = zip(*part)
            drop[ys, xs] = True
    full = np.repeat(np.repeat(drop, 2, axis=0), 2, axis=1)[:shape.shape[0], :shape.shape[1]]
    # Their antialiased rims too.
    return dilate(full.astype(np.float64), 2.0) > 0.0


def sticker(svg):
    """A sticker's frame (slot padding aside) as straight RGBA bytes."""
    luminance, alpha = drawing(svg)
    coverage = np.clip((alpha - 0.2) / 0.45, 0.0, 1.0)
    # The cut line: the drawing grown by the border, its notches and gaps closed.
    shape = erode(dilate(coverage, BORDER + SMOOTHING), SMOOTHING)
    shape = np.maximum(shape, coverage)
    stray = specks(shape)
    if stray.all():
        raise ValueError(f"{svg} gives only specks")
    for values in (alpha, coverage, shape):
        values[stray] = 0.0
    shadow = shifted(blur(shape, SHADOW_BLUR), *SHADOW_OFFSET) * SHADOW_OPACITY
    grey = tones(luminance, alpha)
    drawn = np.minimum(alpha, shape)
    # Locked, the drawing is one black silhouette: its see-through parts count whole and
    # its thin inner gaps are closed.
    solid = np.clip(alpha / SOLID, 0.0, 1.0)
    silhouette = np.maximum(drawn, np.minimum(erode(dilate(solid, GAPS), GAPS), shape))
    # Premultiplied unlocked grey u, locked grey l and alpha, layer over layer: the shadow
    # (black either way), the white cut-out, the drawing (its grey; black when locked).
    u = np.zeros_like(alpha)
    l = np.zeros_like(alpha)
    a = shadow.copy()
    u = shape + (1.0 - shape) * u
    l = shape + (1.0 - shape) * l
    a = shape + (1.0 - shape) * a
    u = drawn * grey + (1.0 - drawn) * u
    l = (1.0 - silhouette) * l
    a = drawn + (1.0 - drawn) * a
    safe = np.where(a > 1e-6, a, 1.0)
    unlocked = np.clip(u / safe, 0.0, 1.0)
    locked = np.clip(l / safe, 0.0, unlocked)
    return encode(unlocked, locked, a)


def encode(unlocked, locked, alpha):
    """Straight RGBA bytes of the "Sticker" program's two looks (see the top)."""
    r = np.round(unlocked * 255.0)
    g = np.round(unlocked * (1.0 - locked) * 255.0)
    a = np.round(np.clip(alpha, 0.0, 1.0) * 255.0)
    rgba = np.stack([r, g, r, a], axis=2)
    rgba[a == 0] = 0.0
    return rgba.astype(np.uint8)


def padded(rgba, slot):
    pad = left_padding(slot)
    if pad == 0:
        return rgba
    return np.pad(rgba, ((0, 0), (pad, 0), (0, 0)))


def cache_key(svg):
    """What a sticker depends on: the drawing, this tool and the libraries that draw it."""
    digest = hashlib.sha256(b"sticker\0")
    version = subprocess.run(["rsvg-convert", "--version"], check=True, capture_output=True)
    digest.update(version.stdout + PIL.__version__.encode() + np.__version__.encode())
    with open(svg, "rb") as source:
        digest.update(source.read())
    with open(os.path.abspath(__file__), "rb") as source:
        digest.update(source.read())
    return digest.hexdigest()


def cached_sticker(svg, cache):
    """sticker(svg), from the cache when it holds it; made and stored otherwise."""
    path = os.path.join(cache, "stickers", cache_key(svg) + ".png") if cache else None
    if path and os.path.isfile(path):
        with Image.open(path) as image:
            stored = np.asarray(image.convert("RGBA"))
        if stored.shape == (FRAME[1], FRAME[0], 4):
            return stored
    rgba = sticker(svg)
    if path:
        # Written beside its place and renamed, so that no build ever sees half of it.
        os.makedirs(os.path.dirname(path), exist_ok=True)
        buffer = io.BytesIO()
        Image.fromarray(rgba, "RGBA").save(buffer, format="PNG")
        handle, partial = tempfile.mkstemp(dir=os.path.dirname(path), suffix=".part")
        with os.fdopen(handle, "wb") as out:
            out.write(buffer.getvalue())
        os.replace(partial, path)
    return rgba


def write_frames(sheet, out, cache, drawings):
    sheet_slots = slots(sheet)
    if len(drawings) != len(sheet_slots):
        raise ValueError(f"{len(drawings)} drawings for the {len(sheet_slots)} stickers of the "
                         "sheet")
    os.makedirs(out, exist_ok=True)
    # A frame left over from another sheet would be packed too.
    for name in os.listdir(out):
        if name.endswith(".png"):
            os.remove(os.path.join(out, name))
    for slot, svg in zip(sheet_slots, drawings):
        rgba = padded(cached_sticker(svg, cache), slot)
        if rgba[..., 3].max() == 0:
            raise ValueError(f"{svg} gives an empty sticker")
        Image.fromarray(rgba, "RGBA").save(os.path.join(out, frame_name(slot)))


def check(sheet, packed):
    check_packed(packed, {frame_name(slot): frame_size(slot) for slot in slots(sheet)}, "sheet")


def main(argv):
    usage = ("usage: make_stickers.py levels SHEET | frames SHEET OUTPUT CACHE DRAWING..."
             " | check SHEET PACKED")
    if len(argv) < 3 or not argv[2].isdigit():
        sys.exit(usage)
    command, sheet, rest = argv[1], int(argv[2]), argv[3:]
    try:
        if command == "levels" and not rest:
            print(";".join(str(SLOT_STICKERS[slot]) for slot in slots(sheet)))
        elif command == "frames" and len(rest) >= 3:
            write_frames(sheet, rest[0], None if rest[1] == "-" else rest[1], rest[2:])
        elif command == "check" and len(rest) == 1:
            check(sheet, rest[0])
        else:
            sys.exit(usage)
    except (ValueError, OSError, KeyError, TypeError, subprocess.CalledProcessError) as error:
        detail = getattr(error, "stderr", b"") or b""
        sys.exit(f"make_stickers.py: sheet {sheet}: {error} {detail.decode(errors='replace')}")


if __name__ == "__main__":
    main(sys.argv)

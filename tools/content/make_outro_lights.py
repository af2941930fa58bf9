#!/usr/bin/python3
"""The light frames of the chapter endings, one sprite sheet per chapter.

    make_outro_lights.py ids SHEET
        prints the pictures sheet SHEET (1..5) holds, separated by ";" ("Menu;1;20;...")
    make_outro_lights.py frames SHEET LIGHTS OUTPUT
        writes OUTPUT/Light<picture>.png for every picture of the sheet, from the pictures'
        lights LIGHTS/<picture>.png (made by make_picture.py); OUTPUT holds nothing else
    make_outro_lights.py check SHEET PACKED
        checks the packed sheet PACKED.json: it names exactly the sheet's frames, each of the
        frame size; a sheet that fails is deleted (PACKED.json and PACKED.ktx)

The ending of chapter c (sheet c + 1) shows the shapes of the chapter's twenty levels, and
the last one also levels 1, 20, 40, 60, 80 and the menu's picture; over each shape it draws
the picture's light twice, at 5.25 and 3.75 times the interface scale, into the lights
target of half the window's size. The shapes are the point sets scaled by 1.2154266 times
the interface scale, so at 3.75 a frame spans the picture when it is 1.2154266 / 2 / 3.75 of
the picture's size: 166 x 124 pixels. The lights are soft glows: drawn that much larger
they stay smooth, and their edges are faded to nothing so that no frame's rectangle shows.
Frames are white; their alpha is the light (premultiplied when packed, the colour of the
additive sprites).
"""

import os
import sys

import numpy as np
from PIL import Image

from packed_sheet import check_packed

PICTURE = (1024, 768)  # the pictures' size (make_picture.py)
SHAPE_SCALE = 1.2154266  # the ending's point sets, times the interface scale
INNER_LIGHT_SCALE = 3.75  # the smaller light of a pair, times the interface scale
FRAME = tuple(round(side * SHAPE_SCALE / 2 / INNER_LIGHT_SCALE) for side in PICTURE)
FADE = 0.1  # share of each side over which a frame's edge fades out
SHEETS = 5


def pictures(sheet):
    """The pictures of a sheet: "Menu" or a level number, as the ending shows them last first."""
    if not 1 <= sheet <= SHEETS:
        raise ValueError(f"there is no sheet {sheet}, only 1 to {SHEETS}")
    chapter = sheet - 1
    levels = [str(20 * chapter + n) for n in range(1, 21)]
    if sheet < SHEETS:
        return levels
    return ["Menu", "1", "20", "40", "60", "80"] + levels


def frame_name(picture):
    return f"Light{picture}.png"


def edge_fade(length):
    """1 inside, falling smoothly to 0 at both ends over FADE of the length."""
    ramp = max(2, round(length * FADE))
    position = np.arange(length, dtype=np.float64)
    distance = np.minimum(position, length - 1 - position) / ramp
    t = np.clip(distance, 0.0, 1.0)
    return t * t * (3 - 2 * t)


def frame(light):
    """A picture's light (one channel) as an ending's frame: white, its alpha the light."""
    small = light.convert("L").resize(FRAME, Image.LANCZOS)
    glow = np.asarray(small, dtype=np.float64) / 255.0
    glow *= np.outer(edge_fade(FRAME[1]), edge_fade(FRAME[0]))
    rgba = np.full((FRAME[1], FRAME[0], 4), 255, dtype=np.uint8)
    rgba[..., 3] = np.round(np.clip(glow, 0.0, 1.0) * 255).astype(np.uint8)
    return Image.fromarray(rgba, "RGBA")


def write_frames(sheet, lights, out):
    os.makedirs(out, exist_ok=True)
    # A frame left over from another list of pictures would be packed too.
    for name in os.listdir(out):
        if name.endswith(".png"):
            os.remove(os.path.join(out, name))
    for picture in pictures(sheet):
        path = os.path.join(lights, picture + ".png")
        with Image.open(path) as light:
            if light.size[0] < FRAME[0] or light.size[1] < FRAME[1]:
                raise ValueError(f"{path} is smaller than a frame")
            result = frame(light)
        if result.getextrema()[3][1] == 0:
            raise ValueError(f"{path} has no light")
        result.save(os.path.join(out, frame_name(picture)))


def check(sheet, packed):
    check_packed(packed, {frame_name(picture): FRAME for picture in pictures(sheet)}, "chapter")


def main(argv):
    usage = ("usage: make_outro_lights.py ids SHEET | frames SHEET LIGHTS OUTPUT"
             " | check SHEET PACKED")
    if len(argv) < 3 or not argv[2].isdigit():
        sys.exit(usage)
    command, sheet, rest = argv[1], int(argv[2]), argv[3:]
    try:
        if command == "ids" and not rest:
            print(";".join(pictures(sheet)))
        elif command == "frames" and len(rest) == 2:
            write_frames(sheet, *rest)
        elif command == "check" and len(rest) == 1:
            check(sheet, rest[0])
        else:
            sys.exit(usage)
    except (ValueError, OSError, KeyError, TypeError) as error:
        sys.exit(f"make_outro_lights.py: sheet {sheet}: {error}")


if __name__ == "__main__":
    main(sys.argv)

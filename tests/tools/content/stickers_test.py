#!/usr/bin/python3
"""Tests of make_stickers.py: the slots of each sheet, the two looks a sticker's texels carry
for the "Sticker" program, a sticker drawn from a small drawing, and the check of a packed
sheet.

    stickers_test.py TOOLS_CONTENT_FOLDER
"""

import json
import os
import sys
import tempfile
import unittest

import numpy as np
from PIL import Image

sys.path.insert(0, sys.argv.pop(1) if len(sys.argv) > 1 else "tools/content")
import make_stickers as tool  # noqa: E402

# A grey card with a white and a black square and a thin slit: tones and a narrow gap.
DRAWING = """<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="400" height="300" viewBox="0 0 400 300">
  <path d="M20,20 H380 V280 H20 Z M180,130 H183 V190 H180 Z" fill="#808080"
        fill-rule="evenodd"/>
  <rect x="60" y="60" width="80" height="80" fill="#ffffff"/>
  <rect x="240" y="100" width="100" height="100" fill="#000000"/>
</svg>
"""


def shown(rgba, locked):
    """What the "Sticker" program draws for a texel, as (grey, alpha): unlocked with a white
    vertex colour, locked with a black one (both at full opacity)."""
    texel = rgba.astype(np.float64) / 255.0
    r, g, a = texel[..., 0], texel[..., 1], texel[..., 3]
    if not locked:
        return r, a
    safe = np.where(r > 0, r, 1.0)
    return np.where(r == g, 0.0, 1.0 - g / safe), a


class Sheets(unittest.TestCase):
    def test_the_sheets_hold_every_slot_once_in_order(self):
        slots = [slot for sheet in range(1, tool.SHEETS + 1) for slot in tool.slots(sheet)]
        self.assertEqual(slots, list(range(100)))
        self.assertEqual(tool.slots(1), [0, 1, 2, 3, 4])
        self.assertEqual(tool.slots(22), [95, 96, 97, 98, 99])
        self.assertEqual(sorted(tool.SLOT_STICKERS), list(range(1, 101)))
        for sheet in (0, 23):
            with self.assertRaises(ValueError):
                tool.slots(sheet)

    def test_frames_are_named_by_slot_and_the_first_is_padded_for_its_anchor(self):
        self.assertEqual(tool.frame_name(0), "Sticker1.png")
        self.assertEqual(tool.frame_name(99), "Sticker100.png")
        self.assertEqual(tool.left_padding(1), 0)
        width = tool.frame_size(0)[0]
        middle = tool.left_padding(0) + tool.FRAME[0] / 2
        self.assertAlmostEqual(middle / width, tool.FIRST_ANCHOR_X, delta=0.5 / width)


class Encoding(unittest.TestCase):
    def test_each_texel_shows_its_unlocked_and_its_locked_grey(self):
        unlocked = np.array([[0.0, 0.3, 1.0, 0.7, 0.6, 1.0]])
        locked = np.array([[0.0, 0.0, 0.0, 0.5, 1.0, 1.0]])
        alpha = np.array([[0.4, 1.0, 1.0, 1.0, 0.8, 1.0]])
        rgba = tool.encode(unlocked, locked, alpha)
        grey, shown_alpha = shown(rgba, locked=False)
        np.testing.assert_allclose(grey, unlocked, atol=1 / 255)
        np.testing.assert_allclose(shown_alpha, alpha, atol=1 / 255)
        grey, _ = shown(rgba, locked=True)
        np.testing.assert_allclose(grey, locked, atol=2 / 255)
        # The drawing's texels (locked black) are grey: red = green.
        self.assertTrue((rgba[0, :3, 0] == rgba[0, :3, 1]).all())

    def test_clear_texels_are_zero(self):
        rgba = tool.encode(np.ones((1, 2)), np.ones((1, 2)), np.zeros((1, 2)))
        self.assertFalse(rgba.any())


class Sticker(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.svg = os.path.join(cls.folder.name, "drawing.svg")
        with open(cls.svg, "w", encoding="utf-8") as out:
            out.write(DRAWING)
        cls.rgba = tool.sticker(cls.svg)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_the_drawing_is_grey_on_a_white_border_with_a_shadow(self):
        rgba = self.rgba
        self.assertEqual(rgba.shape, (tool.FRAME[1], tool.FRAME[0], 4))
        cy, cx = tool.FRAME[1] // 2, tool.FRAME[0] // 2
        # The middle: opaque grey artwork, r = g, neither black nor white.
        middle = rgba[cy - 10:cy + 10, cx - 10:cx + 10]
        self.assertTrue((middle[..., 3] == 255).all())
        self.assertTrue((middle[..., 0] == middle[..., 1]).all())
        self.assertTrue(((middle[..., 0] > 30) & (middle[..., 0] < 240)).all())
        # Its tones differ: the white square is lighter than the black one.
        self.assertGreater(int(rgba[cy - 40, cx - 150, 0]), int(rgba[cy, cx + 110, 0]) + 60)
        # The drawing's box, then the border beyond its left edge: white, a mask (g = 0).
        rows = np.nonzero(rgba[..., 3].max(axis=1) > 0)[0]
        opaque = np.nonzero(rgba[cy, :, 3] == 255)[0]
        left = opaque[0]
        self.assertGreater(left, 0)
        border = rgba[cy, left + 1]
        self.assertEqual((border[0], border[1], border[3]), (255, 0, 255))
        # The shadow: below the border, black, partly clear.
        bottom = np.nonzero(rgba[:, cx, 3] == 255)[0][-1]
        shadow = rgba[bottom + 6, cx]
        self.assertEqual((shadow[0], shadow[1]), (0, 0))
        self.assertTrue(0 < shadow[3] < 255)
        # Nothing touches the frame's edges.
        self.assertGreater(rows[0], 0)
        self.assertLess(rows[-1], tool.FRAME[1] - 1)
        self.assertFalse(rgba[:, 0, 3].any() or rgba[:, -1, 3].any())

    def test_locked_it_is_a_black_silhouette_in_a_white_border(self):
        grey, alpha = shown(self.rgba, locked=True)
        inside = self.rgba[..., 0] == self.rgba[..., 1]
        opaque = alpha == 1.0
        cy, cx = tool.FRAME[1] // 2, tool.FRAME[0] // 2
        # The drawing's whole box is black, the thin gap in it included.
        self.assertTrue((grey[cy - 100:cy + 100, cx - 150:cx + 150] == 0.0).all())
        # The border is white but for its antialiased inner edge; what is grey artwork
        # unlocked is black.
        border = opaque & ~inside
        self.assertGreater(border.sum(), 1000)
        self.assertGreater((grey[border] > 0.97).mean(), 0.6)
        self.assertTrue((grey[inside] == 0.0).all())

    def test_frames_are_written_for_the_slots_of_a_sheet(self):
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "frames")
            os.makedirs(out)
            Image.new("RGBA", (4, 4)).save(os.path.join(out, "Stale.png"))
            cache = os.path.join(folder, "cache")
            tool.write_frames(1, out, cache, [self.svg] * 5)
            self.assertEqual(sorted(os.listdir(out)),
                             sorted(tool.frame_name(slot) for slot in range(5)))
            for slot in range(5):
                with Image.open(os.path.join(out, tool.frame_name(slot))) as frame:
                    self.assertEqual(frame.size, tool.frame_size(slot))
            with Image.open(os.path.join(out, "Sticker1.png")) as first, \
                    Image.open(os.path.join(out, "Sticker2.png")) as second:
                pad = tool.left_padding(0)
                shifted = np.asarray(first)[:, pad:]
                self.assertFalse(np.asarray(first)[:, :pad].any())
                np.testing.assert_array_equal(shifted, np.asarray(second))
            # Made once, then taken from the cache.
            self.assertEqual(len(os.listdir(os.path.join(cache, "stickers"))), 1)
            np.testing.assert_array_equal(tool.cached_sticker(self.svg, cache), self.rgba)
            with self.assertRaises(ValueError):
                tool.write_frames(1, out, None, [self.svg] * 4)


def describe(path, frames):
    with open(path + ".json", "w", encoding="utf-8") as out:
        json.dump({"frames": [{"filename": name, "frame": {"x": 0, "y": 0, "w": w, "h": h},
                               "rotated": False} for name, (w, h) in frames]}, out)
    with open(path + ".ktx", "wb") as out:
        out.write(b"texture")


class Check(unittest.TestCase):
    def test_a_sheet_with_its_frames_passes(self):
        with tempfile.TemporaryDirectory() as folder:
            packed = os.path.join(folder, "2")
            describe(packed, [(tool.frame_name(s), tool.frame_size(s)) for s in tool.slots(2)])
            tool.check(2, packed)
            self.assertTrue(os.path.exists(packed + ".ktx"))

    def test_a_wrong_sheet_is_refused_and_deleted(self):
        right = [(tool.frame_name(s), tool.frame_size(s)) for s in tool.slots(1)]
        cases = {
            "missing": right[1:],
            "foreign": right + [(tool.frame_name(9), tool.FRAME)],
            "resized": [(right[0][0], tool.FRAME)] + right[1:],
            "twice": right + [right[2]],
        }
        for case, frames in cases.items():
            with self.subTest(case), tempfile.TemporaryDirectory() as folder:
                packed = os.path.join(folder, "1")
                describe(packed, frames)
                with self.assertRaises(ValueError):
                    tool.check(1, packed)
                self.assertFalse(os.path.exists(packed + ".json"))
                self.assertFalse(os.path.exists(packed + ".ktx"))


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/python3
"""Tests of make_outro_lights.py: the pictures of each sheet, the frames it draws and the
check of a packed sheet.

    outro_lights_test.py TOOLS_CONTENT_FOLDER
"""

import json
import os
import sys
import tempfile
import unittest

import numpy as np
from PIL import Image

sys.path.insert(0, sys.argv.pop(1) if len(sys.argv) > 1 else "tools/content")
import make_outro_lights as tool  # noqa: E402


def light(size=(611, 459)):
    """A glow in the middle of a picture's light, bright up to the edges at the top."""
    y, x = np.mgrid[0:size[1], 0:size[0]]
    glow = np.exp(-(((x - size[0] / 2) / 120.0) ** 2 + ((y - size[1] / 2) / 90.0) ** 2))
    glow[0, :] = 0.1  # as a tall drawing's light touches the top
    return Image.fromarray(np.round(glow * 255).astype(np.uint8), "L")


def describe(path, names, size=tool.FRAME):
    frames = [{"filename": name, "frame": {"x": 0, "y": 0, "w": size[0], "h": size[1]},
               "rotated": False} for name in names]
    with open(path + ".json", "w", encoding="utf-8") as out:
        json.dump({"frames": frames}, out)
    with open(path + ".ktx", "wb") as out:
        out.write(b"texture")


class Pictures(unittest.TestCase):
    def test_each_chapter_shows_its_levels_and_the_last_also_the_milestones(self):
        for sheet in range(1, 5):
            self.assertEqual(tool.pictures(sheet),
                             [str(n) for n in range(20 * sheet - 19, 20 * sheet + 1)])
        last = tool.pictures(5)
        self.assertEqual(len(last), 26)
        self.assertEqual(set(last), {"Menu", "1", "20", "40", "60", "80"} |
                         {str(n) for n in range(81, 101)})

    def test_there_are_five_sheets(self):
        for sheet in (0, 6):
            with self.assertRaises(ValueError):
                tool.pictures(sheet)


class Frames(unittest.TestCase):
    def test_frames_are_white_with_the_light_as_alpha_and_clear_edges(self):
        with tempfile.TemporaryDirectory() as folder:
            lights = os.path.join(folder, "Lights")
            out = os.path.join(folder, "frames")
            os.makedirs(lights)
            os.makedirs(out)
            # A frame of another list of pictures, left from an earlier build.
            Image.new("RGBA", (4, 4)).save(os.path.join(out, "Light999.png"))
            for picture in tool.pictures(1):
                light().save(os.path.join(lights, picture + ".png"))
            tool.write_frames(1, lights, out)
            self.assertEqual(sorted(os.listdir(out)),
                             sorted(tool.frame_name(p) for p in tool.pictures(1)))
            with Image.open(os.path.join(out, "Light7.png")) as made:
                self.assertEqual(made.size, tool.FRAME)
                rgba = np.asarray(made.convert("RGBA"))
            self.assertTrue((rgba[..., :3] == 255).all())
            alpha = rgba[..., 3]
            self.assertGreater(alpha[tool.FRAME[1] // 2, tool.FRAME[0] // 2], 240)
            for edge in (alpha[0, :], alpha[-1, :], alpha[:, 0], alpha[:, -1]):
                self.assertEqual(edge.max(), 0)

    def test_a_missing_or_dark_light_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            with self.assertRaises(OSError):
                tool.write_frames(2, folder, os.path.join(folder, "frames"))
            for picture in tool.pictures(2):
                Image.new("L", (611, 459), 0).save(os.path.join(folder, picture + ".png"))
            with self.assertRaisesRegex(ValueError, "no light"):
                tool.write_frames(2, folder, os.path.join(folder, "frames"))


class Check(unittest.TestCase):
    def test_a_sheet_with_exactly_its_frames_passes(self):
        with tempfile.TemporaryDirectory() as folder:
            packed = os.path.join(folder, "5")
            describe(packed, [tool.frame_name(p) for p in tool.pictures(5)])
            tool.check(5, packed)
            self.assertTrue(os.path.exists(packed + ".ktx"))

    def test_a_wrong_sheet_is_refused_and_deleted(self):
        names = [tool.frame_name(p) for p in tool.pictures(3)]
        cases = {
            "missing Light41.png": (names[1:], tool.FRAME),
            "not of this chapter LightMenu.png": (names + ["LightMenu.png"], tool.FRAME),
            "named twice": (names + names[:1], tool.FRAME),
            "not 166 x 124": (names, (tool.FRAME[0] * 2, tool.FRAME[1] * 2)),
        }
        self.assertEqual(tool.FRAME, (166, 124))
        for problem, (frames, size) in cases.items():
            with self.subTest(problem), tempfile.TemporaryDirectory() as folder:
                packed = os.path.join(folder, "3")
                describe(packed, frames, size)
                with self.assertRaisesRegex(ValueError, problem):
                    tool.check(3, packed)
                self.assertFalse(os.path.exists(packed + ".json"))
                self.assertFalse(os.path.exists(packed + ".ktx"))


if __name__ == "__main__":
    unittest.main()

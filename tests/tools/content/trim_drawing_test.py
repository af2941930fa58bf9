#!/usr/bin/python3
"""Tests of trim_drawing.py: a drawing's copy without the named elements.

    trim_drawing_test.py TOOLS_CONTENT_FOLDER
"""

import os
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, sys.argv.pop(1) if len(sys.argv) > 1 else "tools/content")
import trim_drawing as tool  # noqa: E402

DRAWING = """<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape"
     width="100" height="100">
  <rect id="backdrop" width="100" height="100" fill="#fff" opacity="0.5"/>
  <g id="creature" inkscape:label="creature">
    <circle id="body" cx="50" cy="50" r="20"/>
    <path id="arm" d="M50,50 L90,90"/>
  </g>
</svg>
"""
SVG = "{http://www.w3.org/2000/svg}"


class Trim(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.svg = os.path.join(self.folder.name, "drawing.svg")
        self.out = os.path.join(self.folder.name, "trimmed.svg")
        with open(self.svg, "w", encoding="utf-8") as out:
            out.write(DRAWING)

    def tearDown(self):
        self.folder.cleanup()

    def test_leaves_out_the_named_elements_at_any_depth_and_keeps_the_rest(self):
        tool.trim(self.svg, self.out, ["backdrop", "arm"])
        root = ElementTree.parse(self.out).getroot()
        self.assertEqual(root.tag, SVG + "svg")
        ids = {element.get("id") for element in root.iter() if element.get("id")}
        self.assertEqual(ids, {"creature", "body"})
        with open(self.out, encoding="utf-8") as trimmed:
            text = trimmed.read()
        # The SVG namespace stays the default one, and the others keep their prefixes.
        self.assertIn('<svg xmlns="http://www.w3.org/2000/svg"', text)
        self.assertIn('inkscape:label="creature"', text)

    def test_an_id_the_drawing_lacks_is_an_error(self):
        with self.assertRaises(ValueError):
            tool.trim(self.svg, self.out, ["backdrop", "tentacle"])
        self.assertFalse(os.path.exists(self.out))


if __name__ == "__main__":
    unittest.main()

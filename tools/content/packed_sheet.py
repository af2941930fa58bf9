"""Checks a sprite sheet packed by pack-sheet against the frames it must hold."""

import json
import os


def check_packed(packed, wanted, what):
    """Checks PACKED.json: it names exactly the frames of wanted (frame name -> (width,
    height)), each once and of its size. A sheet that fails is deleted (PACKED.json and
    PACKED.ktx) and ValueError names every problem; what names the sheet's set of frames in
    the message ("not of this sheet")."""
    with open(packed + ".json", encoding="utf-8") as source:
        description = json.load(source)
    frames = {entry["filename"]: entry["frame"] for entry in description["frames"]}
    problems = []
    if len(frames) != len(description["frames"]):
        problems.append("a frame is named twice")
    missing = sorted(wanted.keys() - frames.keys())
    extra = sorted(frames.keys() - wanted.keys())
    if missing:
        problems.append("missing " + ", ".join(missing))
    if extra:
        problems.append(f"not of this {what} " + ", ".join(extra))
    for name, rect in sorted(frames.items()):
        size = wanted.get(name)
        if size and (rect["w"], rect["h"]) != tuple(size):
            problems.append(f"{name} is {rect['w']} x {rect['h']}, not {size[0]} x {size[1]}")
    if problems:
        for suffix in (".json", ".ktx"):
            if os.path.exists(packed + suffix):
                os.remove(packed + suffix)
        raise ValueError(f"{packed}: " + "; ".join(problems))

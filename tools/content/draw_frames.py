#!/usr/bin/python3
"""Draws every sprite-sheet frame of the game, the background texture and the intro's
curtain edge.

    draw_frames.py OUTPUT

writes OUTPUT/1/*.png, OUTPUT/2/*.png and OUTPUT/3/*.png (the frames of the sheets
"@Textures/Textures.1", ".2" and ".3"), the textures OUTPUT/Background.png and
OUTPUT/Gradient.png, and the stamp OUTPUT/frames.stamp that lists them. Folders are emptied
first, so a frame dropped here leaves no stale file.
"""

import os
import shutil
import sys

from frames import blocks, cursors, effects, interface

# Frame name -> (sheet, drawing function). Sheet 1 and 3 are sampled linearly, sheet 2
# point for point (frames drawn for their exact pixel size, and the one-pixel fill).
FRAMES = {
    "Block.png": (1, blocks.block),
    "Ghost.png": (1, blocks.ghost),
    "Directional.png": (1, blocks.directional),
    "Explosive.png": (1, blocks.explosive),
    "Special.png": (1, blocks.special),
    "Square.png": (1, blocks.square),
    "Selection.png": (1, blocks.selection),
    "BlockLight.png": (1, blocks.block_light),
    "Star.png": (1, blocks.star_frame),
    "HintTopLeft.png": (1, lambda: blocks.hint_corner(False, False)),
    "HintTopRight.png": (1, lambda: blocks.hint_corner(True, False)),
    "HintBottomRight.png": (1, lambda: blocks.hint_corner(True, True)),
    "HintBottomLeft.png": (1, lambda: blocks.hint_corner(False, True)),
    "Particle.png": (1, effects.particle),
    "MenuParticle.png": (1, effects.menu_particle),
    "ParticleLight.png": (1, effects.particle_light),
    "IntroParticle.png": (1, effects.intro_particle),
    "Bar.png": (1, interface.bar),
    "Pause.png": (1, interface.pause),
    "Undo.png": (1, interface.undo),
    "ArrowLeft.png": (1, lambda: interface.arrow(False)),
    "ArrowRight.png": (1, lambda: interface.arrow(True)),
    "Box.png": (1, interface.box),
    "ButtonStar.png": (1, interface.button_star),
    "SubmenuCorner.png": (1, interface.submenu_corner),
    "Stage.png": (1, interface.stage_tab),
    "Tooltip.png": (1, interface.tooltip_strip),
    "TooltipRotated.png": (1, interface.tooltip_rotated),
    "TooltipTop.png": (1, interface.tooltip_top),
    "TooltipLeft.png": (1, interface.tooltip_left),
    "TooltipNext.png": (1, interface.tooltip_next),
    "TooltipArrow.png": (1, interface.tooltip_arrow),
    "Point.png": (2, effects.point),
    "Cursor.png": (2, lambda: cursors.cursor(1.0)),
    "Cursor1-5x.png": (2, lambda: cursors.cursor(1.5)),
    "Cursor2x.png": (2, lambda: cursors.cursor(2.0)),
    "Collectable.png": (3, blocks.collectable),
    "Clouds.png": (3, effects.clouds),
    "Corners.png": (3, effects.corners),
    "IntroGlow.png": (3, effects.intro_glow),
}


def main(argv):
    if len(argv) != 2:
        sys.exit("usage: draw_frames.py OUTPUT")
    out = argv[1]
    written = []
    for sheet in (1, 2, 3):
        folder = os.path.join(out, str(sheet))
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    for name, (sheet, draw) in sorted(FRAMES.items()):
        path = os.path.join(out, str(sheet), name)
        draw().save(path)
        written.append(path)
    background = os.path.join(out, "Background.png")
    effects.background().image().convert("RGB").save(background)
    written.append(background)
    gradient = os.path.join(out, "Gradient.png")
    effects.gradient().save(gradient)
    written.append(gradient)
    with open(os.path.join(out, "frames.stamp"), "w", encoding="utf-8") as stamp:
        stamp.write("\n".join(os.path.relpath(p, out) for p in written) + "\n")


if __name__ == "__main__":
    main(sys.argv)

#pragma once

#include "engine/vn.h"

#include <array>
#include <functional>

// The camera tilt of the game scene: the board and the background lean towards a camera
// point (the pointer, the selection, or the right stick's aim), the parallax layers shift
// by different amounts, and the background picture leans slightly against the board.
//
//   d = point - centre (the point clamped to the screen, except during the chapter ending)
//   board and background root   3D rotation (rx, ry, 0), degrees:
//                               rx = -0.5525 d.y / (H/2) x zoom x 1.5
//                               ry =  0.4225 d.x / (W/2) x zoom x 1.5
//   layers 1 to 5               o x (0.006, 0.012, 0.024, 0.048, 0.072), o = d x weight;
//                               clouds o x -0.006
//   during the chapter ending   o x (-0.03, -0.015, 0.003, 0.015, 0.03), clouds o x -0.01;
//                               no shift while the ending holds the layers on the scene
//   background picture          rotation (-rx / 8, -ry / 8), at centre - o x 0.01
//
// A tall level's board is zoomed out (zoom below 1), and its tilt shrinks with it; the
// weight scales the shifts only.
struct TiltPose {
    vn::Vector3<float> boardRotation; // degrees, for the board and the background root
    bool shiftLayers = true;          // false: the layers and clouds keep their places
    std::array<vn::Vector2<float>, 5> layerShifts{}; // positions of layers 1 to 5
    vn::Vector2<float> cloudShift;
    vn::Vector2<float> pictureRotation; // x and y rotation of the background picture
    vn::Vector2<float> picturePosition;
};

// The pose for a camera point. ending: the chapter ending runs; layersOnScene: it holds
// the layers on the scene itself.
[[nodiscard]] TiltPose tiltFor(vn::Vector2<float> point, float weight,
                               vn::Vector2<float> resolution, float zoom, bool ending,
                               bool layersOnScene);

// Moves *point towards target in two stages, played on node under tag 128 (a running
// move is replaced): 40 % of the way over d, the rest over d x f with cubicOut, where d,
// f = 0.625 s, 4 (sineIn first) when slow and 0.125 s, 5 (linear first) otherwise; the
// target is clamped to the screen first. onMoved runs after every step of y (x is
// stepped first). A quick follow lasts 0.75 s, a slow recentring 3.125 s.
void playCameraMove(vn::Node* node, vn::Vector2<float>* point, vn::Vector2<float> target, bool slow,
                    vn::Vector2<float> resolution, std::function<void()> onMoved);

inline constexpr int cameraMoveTag = 128;

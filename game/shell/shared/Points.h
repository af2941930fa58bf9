#pragma once

#include "engine/core/Vector.h"

#include <vector>

namespace vn {
class Core;
class Node;
} // namespace vn

// Point sets: the shapes that the menu, the puzzle scene, the intro and the ending
// sequence turn into particles, one per level picture, read from the archive.
//
// File "Points/{set}" or "Points/Outline/{set}" (set: "Logo" for -1, "Menu" for 0, the
// level number otherwise), little-endian:
//
//   int32 width, int32 height           the picture's size in its own pixels
//   int32 x, int32 y   (repeated)       one point, y upwards; a trailing part of a
//                                       pair is ignored
//
// On screen the picture's anchor point (getPointsAnchor) lands on the centre of
// GameData::resolution, the y axis is mirrored and everything is scaled by scale:
//
//   screen = (W/2 + (x - cx) * scale, H/2 - (y - cy) * scale)
//   cx = width * anchor.x,  cy = height * (centreY ? 0.5 : 1 - anchor.y)

// Replaces points with the set's points in file order and, when size is given, sets the
// picture's size; returns the number of points, which is 0 for a file of the header
// alone (points then ends up empty). A set that is missing, or too short to hold its
// header, returns 0, touches neither points nor size and logs a warning. Either way
// points.size() is the number of usable points: callers check it before they pick from
// or divide by it. Any thread (it reads the archive and GameData::resolution only).
[[nodiscard]] int loadPoints(vn::Core* core, int set, float scale, bool outline,
                             std::vector<vn::Vector2<float>>* points, vn::Vector2<float>* size,
                             bool centreY);

// Appends to result, in the order of nodes and each at most once, the nodes lying
// strictly closer than 15 x GameData::scale to some point. A node's place is its
// position plus its transformational parent's position; every node passed must have a
// transformational parent. Main thread.
void findNodesNearPoints(vn::Core* core, const std::vector<vn::Vector2<float>>& points,
                         const std::vector<vn::Node*>& nodes, std::vector<vn::Node*>* result);

#pragma once

#include "engine/core/Vector.h"

#include <string>

namespace vn {
class Core;
}

// Facts about levels that several scenes share. Level numbers run from 1 to 100, 20 to
// a chapter; 0 stands for the menu and -1 for the splash logo where a set is meant.

// The game's version text: "1.1.0", followed on macOS by the machine's architecture
// (vn::getArchitecture): "1.1.0 (arm64)".
[[nodiscard]] std::string getVersion();

// version, followed by " (architecture)" when architecture is not empty.
[[nodiscard]] std::string formatVersion(const std::string& version,
                                        const std::string& architecture);

// Chapter and place of a level after one space, so that it can follow a word: level 25
// gives " 2 - 5".
[[nodiscard]] std::string getLevelLabel(int level);

// Where the level's light sprites sit relative to the centre of the light target, in
// layout units times GameData::scale (read through the core's user data). Defined for
// 0 (the menu) to 100; any other number gives (0, 0). Main thread.
[[nodiscard]] vn::Vector2<float> getLevelOffset(vn::Core* core, int level);

// The anchor of a level's background picture and of its point set: (0.58, 0.52) for
// level 20, (0.546, 0.49) for level 62, the centre for every other number.
[[nodiscard]] vn::Vector2<float> getPointsAnchor(int level);

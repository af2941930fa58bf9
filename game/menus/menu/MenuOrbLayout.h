#pragma once

#include "engine/core/Vector.h"
#include "game/shell/GameData.h"

#include <vector>

// Where the menu's power orbs start. The layout is drawn anew for every menu scene from
// fixed seeds of the engine's generator, so every menu opens with the same orbs:
//
//   orbs  0 ..  9   on the outline of the menu's point set "Menu" (layer 3)
//   orbs 10 .. 17   inside it (layer 3)
//   orbs 18 .. 20   anywhere in the upper half of a band right of the panel (layers n mod 3)
//   orbs 21 ..      in its lower half
//
//   band: x from 0.2875 W to 0.95 W, y in the 9.5 x W/16 high strip centred on the view
//
// Candidates closer than 25 layout units to an earlier orb, or than 125 units to one of
// the first 18 for a band orb, are drawn again. Records are in view pixels.

// The layout of count orbs, using vn::seed(71) first and vn::seed(65) before orb 18, so
// the engine generator is left in a fixed state too (callers go on drawing from it).
// outline and filled are the point set's two variants in view pixels (see loadPoints);
// when one is empty its orbs are placed like band orbs, and a candidate rejected 1000
// times in a row is taken anyway, so a poor point set can never hang the menu. layout
// is GameData::scale. Main thread (the generator has no lock).
[[nodiscard]] std::vector<MenuOrb> layoutMenuOrbs(int count,
                                                  const std::vector<vn::Vector2<float>>& outline,
                                                  const std::vector<vn::Vector2<float>>& filled,
                                                  vn::Vector2<float> resolution, float layout);

#pragma once

#include "engine/core/Vector.h"

#include <atomic>
#include <cstddef>
#include <vector>

// The arithmetic of the ending's shapes, apart from the archive and the worker: which
// point sets a chapter shows, how large each is drawn, and the pass that puts a set's
// well spread points first. Pure and window-free; PointSetStore applies it.

// The chapters that have an ending: 0 to 4, the last one showing the menu picture and
// the logo after its levels.
inline constexpr int outroChapterCount = 5;
inline constexpr int lastOutroChapter = outroChapterCount - 1;

// The most points a shape may have: one per particle of the ending (Outro::particleCount).
inline constexpr std::size_t outroShapePointLimit = 10000;

// Room reserved up front in every shape's point list.
inline constexpr std::size_t outroShapeReserve = 3750;

// The spread pass keeps its first points this far apart, times GameData::scale.
inline constexpr float outroShapeSpacing = 22.5f;

// The ids of a chapter's point sets in list order (shown from the last to the first):
// chapters 0 to 3 their twenty level numbers 20c + 1 .. 20c + 20; chapter 4 the logo
// (-1), the menu picture (0), levels 1, 20, 40, 60, 80 and then 81 .. 100. Empty for a
// chapter outside 0 to 4.
[[nodiscard]] std::vector<int> outroSetIds(int chapter);

// The scale entry k of a chapter's n sets is drawn at: interfaceScale x 1.2154266, and
// x 1.0375 more for the first set shown (k = n - 1); the logo of the last chapter
// (chapter 4, k = 0) is drawn at interfaceScale alone.
[[nodiscard]] float outroSetScale(int chapter, int k, int n, float interfaceScale);

// The spread pass. Walks the points in order and swaps every point that lies at least
// `distance` from each point kept so far with the first point after the kept ones; the
// kept points keep their order, the rejected ones trail. Nothing is added or removed,
// and point 0 is always kept. Afterwards the first `spread` points have no two closer
// than `distance`, and every later point is closer than that to one of them.
//
// cancel (may be null) is looked at every cancelCheckInterval points; once it is raised
// the pass stops where it is and reports abandoned (the order is then a mix of both).
inline constexpr std::size_t cancelCheckInterval = 256;
struct SpreadResult {
    std::size_t spread = 0; // how many points lead, well spread; 0 for no points
    bool abandoned = false;
};
SpreadResult spreadPoints(std::vector<vn::Vector2<float>>& points, float distance,
                          const std::atomic<bool>* cancel);

/*
 * Works out, without the archive or the worker, which point-set ids a chapter's ending uses, the
 * scale each set is drawn at, and the in-place pass that brings well-spaced points to the front of
 * a set. PointSetStore applies these to the sets it builds.
 */
#include "game/story/OutroShapes.h"

#include <utility>

std::vector<int> outroSetIds(int chapter) {
    std::vector<int> ids;
    if (chapter < 0 || chapter > lastOutroChapter) {
        return ids;
    }
    if (chapter == lastOutroChapter) {
        // The seven special ids come first; the loop below then appends 81 to 100, giving 27
        // entries. That count must match outroSetCount(4).
        ids = {-1, 0, 1, 20, 40, 60, 80};
    }
    for (int level = 20 * chapter + 1; level <= 20 * chapter + 20; ++level) {
        ids.push_back(level);
    }
    return ids;
}

float outroSetScale(int chapter, int k, int n, float interfaceScale) {
    float scale = interfaceScale;
    // Chapter 4 with k = 0 stays at interfaceScale. Chapter 2 with k = 19 of n = 20 gets
    // interfaceScale × 1.2154266 × 1.0375.
    if (chapter != lastOutroChapter || k != 0) {
        scale *= 1.2154266f;
    }
    if (k == n - 1) {
        scale *= 1.0375f;
    }
    return scale;
}

SpreadResult spreadPoints(std::vector<vn::Vector2<float>>& points, float distance,
                          const std::atomic<bool>* cancel) {
    const std::size_t count = points.size();
    if (count == 0) {
        return {};
    }
    // Squared distances are compared, so no square root is needed. Because the test is a strict <,
    // a point exactly `distance` away still counts as clear.
    const float limit = distance * distance;
    std::size_t kept = 1;
    for (std::size_t i = 1; i < count; ++i) {
        // A long set is given up between candidates, so that stopping never waits for it.
        if (cancel != nullptr && i % cancelCheckInterval == 0 &&
            cancel->load(std::memory_order_relaxed)) {
            return {kept, true};
        }
        const vn::Vector2<float> candidate = points[i];
        bool clear = true;
        for (std::size_t j = 0; j < kept; ++j) {
            const float dx = points[j].x - candidate.x;
            const float dy = points[j].y - candidate.y;
            if (dx * dx + dy * dy < limit) {
                clear = false;
                break;
            }
        }
        if (clear) {
            // The points between kept and i are all rejected ones, so this swap sends one of them
            // to slot i and leaves the kept ones in order. When kept == i, it swaps a point with
            // itself.
            std::swap(points[i], points[kept]);
            ++kept;
        }
    }
    return {kept, false};
}

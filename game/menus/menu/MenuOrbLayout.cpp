/*
 * Places the menu's power orbs by rejection sampling. Each orb draws candidates, either a random
 * point of a point set (orbs below 18) or a uniform point in a band, and draws again while a
 * candidate lies too close to an earlier orb. Positions and distance limits are worked in view
 * pixels divided by the layout scale, and every record is multiplied back by that scale at the
 * end. The engine generator is reseeded at the start and again before orb 18, so the result
 * depends only on count, the point sets, the resolution and the scale.
 */
#include "game/menus/menu/MenuOrbLayout.h"

#include "engine/vn.h"

#include <numbers>

namespace {

constexpr int outlineOrbs = 10;
constexpr int shapeOrbs = 18; // outline and filled
constexpr int upperBandOrbs = 21;
constexpr int maximumTries = 1000;

float uniform() {
    // One generator draw divided by 2^32, which gives a value in [0, 1) when the draw is a 32-bit
    // value.
    return static_cast<float>(static_cast<double>(vn::getGenerator()()) / 4294967296.0);
}

} // namespace

std::vector<MenuOrb> layoutMenuOrbs(int count, const std::vector<vn::Vector2<float>>& outline,
                                    const std::vector<vn::Vector2<float>>& filled,
                                    vn::Vector2<float> resolution, float layout) {
    const float w = resolution.x;
    const float h = resolution.y;
    // A layout scale of zero or below falls back to 1, so the divisions below never divide by zero
    // or flip sign.
    const float s = layout > 0.0f ? layout : 1.0f;
    // With a 1920 wide view, l is 120: point-set x values are shifted right by l, and the band is
    // 9.5 l = 1140 high.
    const float l = w / 16.0f;

    std::vector<MenuOrb> records;
    records.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    bool forced = false;
    vn::seed(71);
    for (int n = 0; n < count; ++n) {
        // Reseeding here makes the band orbs independent of how many draws the shape orbs' retries
        // used up.
        if (n == shapeOrbs) {
            vn::seed(65);
        }
        const std::vector<vn::Vector2<float>>& shape = n < outlineOrbs ? outline : filled;
        // An empty point set sends its orbs to the band branch, where they use the whole band
        // height.
        const bool fromShape = n < shapeOrbs && !shape.empty();
        for (int tries = 1;; ++tries) {
            float x = 0.0f;
            float y = 0.0f;
            if (fromShape) {
                // Picks a point of the set by taking the draw modulo the set's size; the same
                // point can be picked again.
                const vn::Vector2<float> p = shape[vn::getGenerator()() % shape.size()];
                x = (l + p.x) / s;
                y = p.y / s;
            } else {
                const float r1 = uniform();
                const float r2 = uniform();
                float q = 0.5f + 0.5f * r2;
                if (n < shapeOrbs) {
                    q = 0.025f + 0.975f * r2; // a missing point set: the whole band
                } else if (n < upperBandOrbs) {
                    q = 0.025f + 0.475f * r2;
                }
                // Worked example at 1920 x 1080 and scale 1: x runs from 552 to 1824, and y = q x
                // 1140 - 30, so q = 0.5 gives 540, the middle of the view.
                x = (0.2875f + 0.6625f * r1) * w / s;
                y = q * 9.5f * l / s + (h - 9.5f * l) / 2.0f / s;
            }
            bool rejected = false;
            for (std::size_t i = 0; i < records.size() && !rejected; ++i) {
                const float dx = records[i].x - x;
                const float dy = records[i].y - y;
                const float limit =
                    n >= shapeOrbs && static_cast<int>(i) < shapeOrbs ? 15625.0f : 625.0f;
                rejected = dx * dx + dy * dy < limit;
            }
            // On try 1000 the candidate is kept even when rejected, and forced records that an
            // overlap was accepted.
            if (rejected && tries < maximumTries) {
                continue;
            }
            forced = forced || rejected;
            // The heading is drawn only once the position is final, so each orb takes exactly one
            // heading draw.
            const float heading = uniform() * 2.0f * std::numbers::pi_v<float>;
            // Shape orbs are on layer 3, and band orbs cycle through n mod 3: orbs 18, 19 and 20
            // get layers 0, 1 and 2.
            records.push_back({heading, n < shapeOrbs ? 3 : n % 3, x, y});
            break;
        }
    }
    if (forced) {
        vn::log<vn::LogLevel::Warning>("Menu", "The power orbs of the menu overlap: their "
                                               "point set is too small for them.");
    }
    // Turns the layout units back into view pixels.
    for (MenuOrb& record : records) {
        record.x *= s;
        record.y *= s;
    }
    return records;
}

/*
 * Checks layoutMenuOrbs, which places 24 orbs for a view from two point sets and a scale. Ten orbs
 * go on the outline set and eight on the filled set, each shifted right by a sixteenth of the view
 * width, and six go in a band beside the panel. Each layout repeats exactly, whatever the global
 * generator held before, and leaves that generator in the same state afterwards. The helper ring
 * builds circular point sets around the view's centre. expectApart checks the minimum spacing
 * between every pair of orbs. Empty or one-point sets must still yield all 24 orbs.
 */
#include "game/menus/menu/MenuOrbLayout.h"

#include "engine/vn.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A ring of points around the view's centre, as a point set looks once loaded.
std::vector<vn::Vector2<float>> ring(vn::Vector2<float> view, float radius, int count) {
    // Points are spaced evenly on a circle around the view's centre; the first point lies at angle
    // 0, to the right of the centre.
    std::vector<vn::Vector2<float>> points;
    for (int i = 0; i < count; ++i) {
        // 6.2831853 is 2π, so count = 4 gives the angles 0, π/2, π and 3π/2.
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        points.push_back(
            {view.x / 2.0f + radius * std::cos(angle), view.y / 2.0f + radius * std::sin(angle)});
    }
    return points;
}

float distance(const MenuOrb& a, const MenuOrb& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The layout's rules for orbs n and i (i < n), in layout units.
void expectApart(const std::vector<MenuOrb>& orbs, float scale) {
    for (std::size_t n = 0; n < orbs.size(); ++n) {
        for (std::size_t i = 0; i < n; ++i) {
            // Band orbs (n ≥ 18) must stay 125 units from every shape orb (i < 18), and every
            // other pair 25 units. For example, n = 20 and i = 5 need 125; n = 20 and i = 19 need
            // 25; n = 5 and i = 2 need 25.
            const float limit = n >= 18 && i < 18 ? 125.0f : 25.0f;
            // Distances are divided by the scale, so the limits hold in layout units at any view
            // size.
            EXPECT_GE(distance(orbs[n], orbs[i]) / scale, limit) << "orbs " << i << " and " << n;
        }
    }
}

TEST(MenuOrbLayoutTest, RepeatsWhateverTheGeneratorDidBefore) {
    const vn::Vector2<float> view{1920.0f, 1080.0f};
    const auto outline = ring(view, 300.0f, 400);
    const auto filled = ring(view, 150.0f, 400);
    vn::seed(1234);
    const std::vector<MenuOrb> first = layoutMenuOrbs(24, outline, filled, view, 1.0f);
    // Advances the global generator by 777 draws; the second layout must not depend on that.
    for (int i = 0; i < 777; ++i) {
        static_cast<void>(vn::getGenerator()());
    }
    const std::vector<MenuOrb> second = layoutMenuOrbs(24, outline, filled, view, 1.0f);
    ASSERT_EQ(first.size(), 24U);
    ASSERT_EQ(second.size(), 24U);
    for (std::size_t n = 0; n < first.size(); ++n) {
        // Exact equality: each coordinate must repeat bit for bit, not just approximately.
        EXPECT_EQ(first[n].x, second[n].x) << n;
        EXPECT_EQ(first[n].y, second[n].y) << n;
        EXPECT_EQ(first[n].heading, second[n].heading) << n;
        EXPECT_EQ(first[n].layer, second[n].layer) << n;
    }
    // The generator goes on from a fixed state too.
    const auto after = vn::getGenerator()();
    static_cast<void>(layoutMenuOrbs(24, outline, filled, view, 1.0f));
    // The draw after each layout equals the draw taken after the previous layout, so every layout
    // leaves the generator in the same state.
    EXPECT_EQ(vn::getGenerator()(), after);
}

TEST(MenuOrbLayoutTest, PlacesShapeOrbsOnTheirSetsAndBandOrbsBesideThePanel) {
    for (const vn::Vector2<float> view :
         {vn::Vector2<float>{1920.0f, 1080.0f}, vn::Vector2<float>{1280.0f, 800.0f}}) {
        // Layout units are scaled to a 1920-wide view, so scale is 1 at 1920 and 2/3 at 1280.
        const float scale = view.x / 1920.0f;
        const auto outline = ring(view, 320.0f * scale, 500);
        const auto filled = ring(view, 120.0f * scale, 500);
        const std::vector<MenuOrb> orbs = layoutMenuOrbs(24, outline, filled, view, scale);
        ASSERT_EQ(orbs.size(), 24U);
        const float shift = view.x / 16.0f; // the shapes sit W/16 right of their set
        const vn::Vector2<float> centre{view.x / 2.0f + shift, view.y / 2.0f};
        const float l = view.x / 16.0f;
        for (std::size_t n = 0; n < orbs.size(); ++n) {
            const MenuOrb& orb = orbs[n];
            EXPECT_GE(orb.heading, 0.0f);
            EXPECT_LT(orb.heading, 6.2832f);
            const float radius = std::hypot(orb.x - centre.x, orb.y - centre.y);
            // Orbs 0–9 lie on the outline ring and 10–17 on the filled ring, both on layer 3. The
            // rest are band orbs.
            if (n < 10) {
                EXPECT_EQ(orb.layer, 3);
                EXPECT_NEAR(radius, 320.0f * scale, 0.5f) << n;
            } else if (n < 18) {
                EXPECT_EQ(orb.layer, 3);
                EXPECT_NEAR(radius, 120.0f * scale, 0.5f) << n;
            } else {
                // Band orbs cycle through layers 0, 1 and 2 by index: 18 → 0, 19 → 1, 20 → 2.
                EXPECT_EQ(orb.layer, static_cast<int>(n) % 3) << n;
                EXPECT_GE(orb.x, 0.2875f * view.x - 0.01f);
                EXPECT_LE(orb.x, 0.95f * view.x + 0.01f);
                // The band is 9.5·l tall and centred vertically. At 1920×1080, l = 120, so it runs
                // from y = -30 to y = 1110.
                const float top = (view.y - 9.5f * l) / 2.0f;
                // q is the orb's height as a fraction of the band. Orbs 18–20 sit in its upper
                // half and 21–23 in its lower half.
                const float q = (orb.y - top) / (9.5f * l);
                if (n < 21) {
                    EXPECT_GE(q, 0.025f - 1e-4f) << n;
                    EXPECT_LE(q, 0.5f + 1e-4f) << n;
                } else {
                    EXPECT_GE(q, 0.5f - 1e-4f) << n;
                    EXPECT_LE(q, 1.0f + 1e-4f) << n;
                }
            }
        }
        expectApart(orbs, scale);
    }
}

TEST(MenuOrbLayoutTest, FinishesWithoutPointSetsOrWithAPointSetTooSmallToHoldItsOrbs) {
    const vn::Vector2<float> view{1920.0f, 1080.0f};
    // Missing sets: the shape orbs are placed in the band instead, still apart.
    const std::vector<MenuOrb> band = layoutMenuOrbs(24, {}, {}, view, 1.0f);
    // Even with no point sets, all 24 orbs are produced.
    ASSERT_EQ(band.size(), 24U);
    for (std::size_t n = 0; n < 18; ++n) {
        EXPECT_GE(band[n].x, 0.2875f * view.x - 0.01f) << n;
    }
    // Only the shape orbs are checked here; with n < 18, every pair has the 25-unit limit.
    expectApart(std::vector<MenuOrb>(band.begin(), band.begin() + 18), 1.0f);

    // One point cannot hold ten orbs 25 units apart: the layout ends regardless.
    const std::vector<vn::Vector2<float>> single{{960.0f, 540.0f}};
    const std::vector<MenuOrb> crowded = layoutMenuOrbs(24, single, single, view, 1.0f);
    ASSERT_EQ(crowded.size(), 24U);
    // Orbs 0 and 1 end up on the same lone point, so the layout gave up on their spacing instead
    // of searching without end.
    EXPECT_EQ(crowded[0].x, crowded[1].x);
}

} // namespace

/*
 * Checks the pure helpers behind the intro's particles without a core. These cover how many
 * particles a point set gets, moving indices between lists, the fixed-rate emitter, capture into
 * orbit, spiralling inward, fading in on screen, flying to picture points, the picture's extra
 * band and ring points, and the first phase's spawn bands and ring burst. Each test feeds chosen
 * values and compares the results with numbers traced from the rules the helpers keep.
 */
#include "game/story/IntroMotion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float pi = std::numbers::pi_v<float>;
// The reference view for the margin and band tests.
const vn::Vector2<float> screen{1920.0f, 1080.0f};

float length(vn::Vector2<float> v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Counts pass through up to 65535 and are clamped there, so every particle index fits
// ParticleIndex; the last check confirms that maxIntroParticles - 1 survives the cast.
TEST(IntroMotionTest, APointSetGivesOneParticleAPointUpToWhatSixteenBitIndicesReach) {
    const struct {
        std::size_t points;
        unsigned particles;
    } cases[] = {{0, 0}, {1, 1}, {3997, 3997}, {65535, 65535}, {65536, 65535}, {1000000, 65535}};
    for (const auto& c : cases) {
        EXPECT_EQ(introParticleCount(c.points), c.particles) << c.points;
    }
    // The largest particle index still fits the lists.
    EXPECT_EQ(static_cast<ParticleIndex>(maxIntroParticles - 1), maxIntroParticles - 1);
}

// A swap removal: taking index 1 (value 7) from {4, 7, 9, 12} appends 7 to the other list and
// moves the last value, 12, into slot 1. The order of the source list changes, but no elements
// shift.
TEST(IntroMotionTest, AnIndexMovesToTheEndOfTheOtherListAndTheLastTakesItsPlace) {
    std::vector<ParticleIndex> from = {4, 7, 9, 12};
    std::vector<ParticleIndex> to = {1};
    moveParticleIndex(from, 1, to);
    EXPECT_EQ(from, (std::vector<ParticleIndex>{4, 12, 9}));
    EXPECT_EQ(to, (std::vector<ParticleIndex>{1, 7}));
    moveParticleIndex(from, 2, to); // the last one: nothing takes its place
    EXPECT_EQ(from, (std::vector<ParticleIndex>{4, 12}));
    EXPECT_EQ(to, (std::vector<ParticleIndex>{1, 7, 9}));
}

// Ten seconds are simulated at each step length. 750 a second is 30 particles per 0.04 s quantum,
// and after every call the timer must lie in [0, quantum). The lower bound allows two quanta of
// slack: the one under way, plus rounding in the summed steps.
TEST(IntroMotionTest, TheEmitterReleasesThirtyEveryFortyMillisecondsAtAnyFrameRate) {
    // Frame rates as step lengths; the release is 750 a second whatever the steps.
    for (const float step : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f, 0.05f, 0.1234f}) {
        float timer = 0.0f;
        int released = 0;
        float elapsed = 0.0f;
        while (elapsed < 10.0f - 1e-4f) {
            released += takeEmitQuanta(timer, step) * particlesPerQuantum;
            elapsed += step;
            EXPECT_LT(timer, emitQuantum);
            EXPECT_GE(timer, 0.0f);
        }
        // 750 x the time simulated, less the quantum under way (and a hair of rounding).
        EXPECT_LE(static_cast<float>(released), 750.0f * elapsed) << step;
        EXPECT_GT(static_cast<float>(released), 750.0f * elapsed - 2.0f * 30.0f) << step;
    }
    // One long step releases every quantum it covers.
    float timer = 0.0f;
    // 0.2 s covers exactly five 0.04 s quanta and leaves the timer near zero, so a further 0.039 s
    // does not complete another one.
    EXPECT_EQ(takeEmitQuanta(timer, 0.2f), 5);
    EXPECT_EQ(takeEmitQuanta(timer, 0.039f), 0);
}

// One second at 60 Hz attempts 750 placements, less at most a quantum under way, hence at least
// 720. Only the first 100 find a free index. Later attempts place nothing, and no index reaches
// the approaching list twice.
TEST(IntroMotionTest, TheEmitterStopsPlacingWhenTheFreeListRunsDry) {
    std::vector<ParticleIndex> freeParticles;
    std::vector<ParticleIndex> approaching;
    for (ParticleIndex i = 0; i < 100; ++i) {
        freeParticles.push_back(i);
    }
    approaching.reserve(100);
    float timer = 0.0f;
    int attempts = 0;
    for (int frame = 0; frame < 60; ++frame) { // one second at 60 Hz
        for (int q = takeEmitQuanta(timer, 1.0f / 60.0f); q > 0; --q) {
            for (int i = 0; i < particlesPerQuantum; ++i) {
                ++attempts;
                if (!freeParticles.empty()) {
                    moveParticleIndex(freeParticles, 0, approaching);
                }
            }
        }
    }
    EXPECT_GE(attempts, 720);
    EXPECT_TRUE(freeParticles.empty());
    EXPECT_EQ(approaching.size(), 100u);
    std::sort(approaching.begin(), approaching.end());
    EXPECT_EQ(std::adjacent_find(approaching.begin(), approaching.end()), approaching.end())
        << "each index in one list once";
}

// The capture radius is 50, and only points strictly inside it are taken: (18, 24) lies at 30,
// while (0, 50) lies on the circle. A captured particle takes its radius and angle from the point.
// In these cases a particle slower than 1 gets a random target between max(0.625, its speed) and
// 1, reached over 1.325 to 1.825 s, while one at 1.2 keeps its speed.
TEST(IntroMotionTest, TheCaptureCircleTakesWhatLiesInsideAndGivesSlowParticlesATargetSpeed) {
    const struct {
        vn::Vector2<float> p;
        float angularSpeed;
        bool captured;
        float lowest; // of the target speed, when one is given
    } cases[] = {
        {{18.0f, 24.0f}, 0.0f, true, 0.625f}, // at rest: eases to 0.625 .. 1
        {{-18.0f, 24.0f}, 0.8f, true, 0.8f},  // slower than 1: 0.8 .. 1
        {{0.0f, -49.9f}, 1.2f, true, -1.0f},  // already fast enough: keeps its speed
        {{0.0f, 50.0f}, 0.0f, false, -1.0f},  // on the circle is not inside it
        {{400.0f, 10.0f}, 0.0f, false, -1.0f},
    };
    // A fixed seed keeps the random targets the same on every run.
    std::mt19937 generator(7);
    for (const auto& c : cases) {
        IntroParticle particle;
        particle.angularSpeed = c.angularSpeed;
        const IntroParticle before = particle;
        EXPECT_EQ(captureParticle(particle, c.p, 50.0f, generator), c.captured) << c.p.x;
        if (!c.captured) {
            EXPECT_EQ(particle.radius, before.radius);
            EXPECT_FALSE(particle.hasTargetSpeed);
            continue;
        }
        EXPECT_FLOAT_EQ(particle.radius, length(c.p));
        EXPECT_FLOAT_EQ(particle.angle, std::atan2(c.p.y, c.p.x));
        EXPECT_EQ(particle.hasTargetSpeed, c.lowest >= 0.0f);
        if (c.lowest >= 0.0f) {
            EXPECT_GE(particle.targetAngularSpeed, c.lowest);
            EXPECT_LE(particle.targetAngularSpeed, 1.0f);
            EXPECT_GE(particle.accelerationTime, 1.325f);
            EXPECT_LE(particle.accelerationTime, 1.825f);
            EXPECT_EQ(particle.speedingUp, particle.targetAngularSpeed > c.angularSpeed);
        } else {
            EXPECT_FLOAT_EQ(particle.angularSpeed, c.angularSpeed);
        }
    }
}

TEST(IntroMotionTest, AnOrbitingParticleSpiralsInEasesItsSpeedAndDiesAtTheCentre) {
    IntroParticle particle;
    particle.angle = 0.0f;
    particle.radius = 10.0f;
    particle.angularSpeed = 0.5f;
    particle.targetAngularSpeed = 0.9f;
    particle.hasTargetSpeed = true;
    particle.speedingUp = true;
    particle.accelerationTime = 1.0f;

    // turn and inward are per step; the speed moves by (target - speed) x delta / time.
    OrbitStep step = orbitParticle(particle, 0.2f, 4.0f, 0.25f);
    EXPECT_FLOAT_EQ(particle.angle, 0.1f);
    EXPECT_FLOAT_EQ(particle.radius, 8.0f);
    EXPECT_FLOAT_EQ(particle.angularSpeed, 0.6f);
    EXPECT_NEAR(step.position.x, std::cos(0.1f) * 8.0f, 1e-5f);
    EXPECT_NEAR(step.position.y, std::sin(0.1f) * 8.0f, 1e-5f);
    EXPECT_FALSE(step.died);

    step = orbitParticle(particle, 0.2f, 4.0f, 0.25f); // radius 8 - 0.6 x 4
    EXPECT_FLOAT_EQ(particle.radius, 5.6f);
    EXPECT_FALSE(step.died);
    step = orbitParticle(particle, 0.2f, 4.0f, 0.25f); // 5.6 - 0.675 x 4
    EXPECT_NEAR(particle.radius, 2.9f, 1e-5f);
    EXPECT_FALSE(step.died);
    // 2.9 − 0.73125 × 4 gives −0.025; the radius passes zero, so the particle dies.
    step = orbitParticle(particle, 0.2f, 4.0f, 0.25f); // 2.9 - 0.73125 x 4
    EXPECT_LT(particle.radius, 0.0f);
    EXPECT_TRUE(step.died) << "crossing the centre ends it";

    // Once the target is reached the speed stays.
    IntroParticle reached;
    // It is already past its 0.9 target while marked as speeding up, so easing leaves 0.95 alone.
    // With inward 0 the radius stays put too.
    reached.angularSpeed = 0.95f;
    reached.targetAngularSpeed = 0.9f;
    reached.hasTargetSpeed = true;
    reached.speedingUp = true; // it came from below and is past the target now
    reached.accelerationTime = 1.0f;
    static_cast<void>(orbitParticle(reached, 0.1f, 0.0f, 0.5f));
    EXPECT_FLOAT_EQ(reached.angularSpeed, 0.95f);

    // An outward inward speed (the expanding ring) never kills it.
    IntroParticle ring;
    ring.radius = 1.0f;
    ring.angularSpeed = 1.0f;
    // A negative inward pushes the particle out: 1 − 1 × (−3) gives 4.
    step = orbitParticle(ring, 0.0f, -3.0f, 0.1f);
    EXPECT_FLOAT_EQ(ring.radius, 4.0f);
    EXPECT_FALSE(step.died);
}

// In these cases −1 picks by position: a particle inside starts at 0 and fades in, and one outside
// is opaque at once. The values 0 and 1 are used as given, with fading left alone, and −0.5 sets
// nothing.
TEST(IntroMotionTest, AParticleBornOnTheScreenFadesInOverTwoThirdsOfASecond) {
    const struct {
        float requested;
        bool inside;
        EmitOpacity expected;
    } cases[] = {
        {-1.0f, true, {true, 0.0f, true, true}},   // on screen: from 0, fading in
        {-1.0f, false, {true, 1.0f, true, false}}, // off screen: opaque at once
        {1.0f, true, {true, 1.0f, false, false}},  // given: used, fading left alone
        {0.0f, false, {true, 0.0f, false, false}},
        {-0.5f, true, {false, 0.0f, false, false}}, // between: nothing set
    };
    for (const auto& c : cases) {
        const EmitOpacity got = emitOpacity(c.requested, c.inside);
        EXPECT_EQ(got.setOpacity, c.expected.setOpacity) << c.requested << c.inside;
        EXPECT_EQ(got.opacity, c.expected.opacity) << c.requested << c.inside;
        EXPECT_EQ(got.setFading, c.expected.setFading) << c.requested << c.inside;
        EXPECT_EQ(got.fading, c.expected.fading) << c.requested << c.inside;
    }

    IntroParticle particle;
    particle.fading = true;
    float opacity = 0.0f;
    // After 0.65 s the opacity is 0.975, which is 1.5 per second, or full in two thirds of a
    // second. Two more frames pass 1, so the value is clamped and fading ends.
    for (int frame = 0; frame < 39; ++frame) { // 0.65 s at 60 Hz
        opacity = fadeInParticle(particle, opacity, 1.0f / 60.0f);
    }
    EXPECT_NEAR(opacity, 0.975f, 1e-4f);
    EXPECT_TRUE(particle.fading);
    opacity = fadeInParticle(particle, opacity, 1.0f / 60.0f);
    opacity = fadeInParticle(particle, opacity, 1.0f / 60.0f);
    EXPECT_EQ(opacity, 1.0f);
    EXPECT_FALSE(particle.fading);
    EXPECT_EQ(fadeInParticle(particle, 0.4f, 1.0f), 0.4f) << "not fading: unchanged";

    // The 16 pixel margin widens every side and its bounds are strict: −15.9 is inside and −16 is
    // not. 1096 is 1080 + 16, so it falls outside, while (1935.9, 1095.9) falls just inside.
    EXPECT_TRUE(insideMargin({-15.9f, 500.0f}, screen, 16.0f));
    EXPECT_FALSE(insideMargin({-16.0f, 500.0f}, screen, 16.0f));
    EXPECT_FALSE(insideMargin({900.0f, 1096.0f}, screen, 16.0f));
    EXPECT_TRUE(insideMargin({1935.9f, 1095.9f}, screen, 16.0f));
}

// Distances scale with t. Within 200t (100 px here) the speed is proportional to the distance, so
// 50 px gives half of 900. The scale stays at baseScale up to 325t (162.5 px) and grows linearly
// to 1.2 times at 650t (325 px), so 243.75 px, halfway between, gives 1.1.
TEST(IntroMotionTest, AGatheringParticleFliesAtFullSpeedUntilNearItsPointThenSlows) {
    constexpr float t = 0.5f; // a 960 pixel wide view
    IntroParticle particle;
    particle.speed = 900.0f;
    particle.baseScale = 0.4f;
    particle.target = {100.0f, -50.0f};
    const struct {
        float distance;   // from the target, along -x
        float speed;      // of the step
        float scaleRatio; // scale / baseScale
    } cases[] = {
        {0.0f, 0.0f, 1.0f},      // on its point: stays
        {50.0f, 450.0f, 1.0f},   // half of 200 t: half speed
        {100.0f, 900.0f, 1.0f},  // 200 t: full speed
        {162.5f, 900.0f, 1.0f},  // 325 t: not yet larger
        {243.75f, 900.0f, 1.1f}, // halfway to 650 t
        {1000.0f, 900.0f, 1.2f}, // far: 1.2 times
    };
    for (const auto& c : cases) {
        const vn::Vector2<float> position = particle.target - vn::Vector2<float>{c.distance, 0.0f};
        const GatherStep step = gatherParticle(particle, position, t);
        EXPECT_NEAR(length(step.velocity), c.speed, 1e-2f) << c.distance;
        if (c.distance > 0.0f) {
            EXPECT_GT(step.velocity.x, 0.0f) << "towards the point";
            EXPECT_NEAR(step.velocity.y, 0.0f, 1e-4f);
        }
        EXPECT_NEAR(step.scale / particle.baseScale, c.scaleRatio, 1e-5f) << c.distance;
        // Sitting on the point leaves no direction to head in, and the velocity must still be a
        // number.
        EXPECT_FALSE(std::isnan(step.velocity.x));
    }
}

TEST(IntroMotionTest, ThePictureAddsABandAndARingOfPointsAndShufflesAllButTheRing) {
    for (const vn::Vector2<float> size :
         {vn::Vector2<float>{1920.0f, 1080.0f}, vn::Vector2<float>{1280.0f, 800.0f},
          vn::Vector2<float>{3840.0f, 2400.0f}}) {
        // A fixed seed keeps the picture points and the shuffle the same on every run.
        std::mt19937 generator(1458979880u);
        // Three existing points come first to check that the new ones are appended after them and
        // shuffled along with them.
        std::vector<vn::Vector2<float>> points(3, vn::Vector2<float>{-1.0f, -1.0f});
        appendPicturePoints(points, size, generator);
        ASSERT_EQ(points.size(), 3u + 876u + 124u);
        const float w = size.x;
        const float h = size.y;
        // The band is a w × 0.625w rectangle centred vertically. At 1920 × 1080 it is 1200 tall,
        // so top is −60 and the band may reach past the screen.
        const float top = (h - 0.625f * w) / 2.0f;
        for (std::size_t i = 3; i < 3 + 876; ++i) {
            EXPECT_TRUE(points[i].x >= 0.0f && points[i].x < w) << i;
            EXPECT_TRUE(points[i].y >= top && points[i].y < top + 0.625f * w) << i;
        }
        // reach is half the diagonal of that same rectangle, since w/1.6 equals 0.625w. Ring
        // points lie between 0.4 and 1 times it from the centre, yet strictly on the screen.
        const float reach = 0.5f * std::sqrt(w * w + (w / 1.6f) * (w / 1.6f));
        for (std::size_t i = 3 + 876; i < points.size(); ++i) {
            EXPECT_TRUE(points[i].x > 0.0f && points[i].x < w && points[i].y > 0.0f &&
                        points[i].y < h)
                << "ring point " << i << " inside the screen";
            const float r = length(points[i] - size * 0.5f);
            EXPECT_GE(r, 0.4f * reach - 1e-2f);
            EXPECT_LE(r, reach + 1e-2f);
        }

        std::vector<vn::Vector2<float>> shuffled = points;
        shufflePicturePoints(shuffled, generator);
        // The shuffle must leave the last 124 ring points where they are and only reorder the
        // others. Sorting both copies below shows that no point was lost or made.
        EXPECT_TRUE(std::equal(points.end() - 124, points.end(), shuffled.end() - 124))
            << "the ring stays last";
        EXPECT_FALSE(std::equal(points.begin(), points.end() - 124, shuffled.begin()));
        const auto byPlace = [](vn::Vector2<float> a, vn::Vector2<float> b) {
            return a.x != b.x ? a.x < b.x : a.y < b.y;
        };
        std::sort(points.begin(), points.end() - 124, byPlace);
        std::sort(shuffled.begin(), shuffled.end() - 124, byPlace);
        EXPECT_EQ(points, shuffled) << "the same points";
    }
    std::mt19937 generator(1);
    std::vector<vn::Vector2<float>> none;
    // With a zero-sized view nothing is appended, neither band nor ring.
    appendPicturePoints(none, {0.0f, 0.0f}, generator);
    EXPECT_TRUE(none.empty()) << "no view, no endless search for ring points";
}

// The band depth b is 0.675 × (1920 − 1080), which is 567. For random pairs at both extremes and
// in the middle, every point must fall off the screen but no further than b beyond an edge.
TEST(IntroMotionTest, PhaseZeroPutsItsParticlesInFourBandsJustOutsideTheScreen) {
    const vn::Vector2<float> c = screen * 0.5f;
    const float b = 0.675f * (screen.x - screen.y);
    int above = 0;
    int below = 0;
    int left = 0;
    int right = 0;
    for (int i = 0; i < bandSpawnCount; ++i) {
        for (const auto& [r, r2] :
             {std::pair{0.0f, 0.0f}, std::pair{0.999f, 0.999f}, std::pair{0.5f, 0.25f}}) {
            // bandSpawnPoint gives an offset from the centre, hence the added c.
            const vn::Vector2<float> p = bandSpawnPoint(i, screen, r, r2) + c;
            EXPECT_FALSE(p.x >= 0.0f && p.x < screen.x && p.y >= 0.0f && p.y < screen.y) << i;
            EXPECT_TRUE(p.x >= -b && p.x < screen.x + b && p.y >= -b && p.y < screen.y + b) << i;
        }
        // With both random values at 0.5, the points split 250 above, 250 below, 125 left and 125
        // right.
        const vn::Vector2<float> p = bandSpawnPoint(i, screen, 0.5f, 0.5f) + c;
        above += p.y < 0.0f ? 1 : 0;
        below += p.y >= screen.y ? 1 : 0;
        left += p.x < 0.0f ? 1 : 0;
        right += p.x >= screen.x ? 1 : 0;
    }
    EXPECT_EQ(above, 250);
    EXPECT_EQ(below, 250);
    EXPECT_EQ(left, 125);
    EXPECT_EQ(right, 125);

    // Steps of 0.3125 degrees make 360 / 0.3125, that is 1152 bursts, and angle i is i steps
    // round, so index 1152 closes the circle at 2π.
    EXPECT_EQ(ringBurstCount,
              static_cast<int>(2.0 * std::numbers::pi / (std::numbers::pi * 0.3125 / 180.0)));
    EXPECT_FLOAT_EQ(ringBurstAngle(0), 0.0f);
    EXPECT_NEAR(ringBurstAngle(ringBurstCount), 2.0f * pi, 1e-4f) << "a closed ring";
}

} // namespace

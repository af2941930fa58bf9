// The power orb on its own, in a scene standing in for the game scene or the menu.
#include "game/shell/orbs/Particle.h"

#include "tests/game/puzzle/effects/StageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using stagetest::StageScene;

constexpr float frame = 1.0f / 60.0f;

class ParticleTest : public stagetest::StageFixture {
protected:
    ParticleTest() { stage = useScene<StageScene>(); }

    // Passes its arguments to the Particle constructor in this order: burst, heading, lights, the
    // stage's layer as parent, z order 5, recorded layer, speed scale, overlay. It then centres
    // the orb on the screen. The first case of HangsWhereItsSceneWantsIt shows that an overlay orb
    // ends up at z 6 rather than the 5 passed here.
    Particle* makeOrb(bool burst, bool lights, bool overlay, int layer = -1, float heading = 0.0f,
                      float speedScale = 1.0f) {
        auto* orb = stage->create<Particle>(burst, heading, lights, stage->layer, 5, layer,
                                            speedScale, overlay);
        orb->setPosition(gameData.resolution * 0.5f);
        return orb;
    }

    StageScene* stage;
};

// Gives an empty name when the sprite has no frame, so a missing frame fails the comparison
// instead of dereferencing null.
std::string frameName(const vn::Sprite* sprite) {
    return sprite->getFrame() == nullptr ? "" : sprite->getFrame()->getName();
}

// Each case makes a new orb in the same stage. The kind is set before the orb is made because the
// constructor reads it to pick the frame and the glow's parent.
TEST_F(ParticleTest, HangsWhereItsSceneWantsIt) {
    struct Case {
        OrbHost::Kind kind;
        bool overlay;
        const char* frame;
        int z;
        float maskOpacity;
    };
    for (const Case& c : {Case{OrbHost::Kind::Puzzle, true, "#Particle.png", 6, 0.0f},
                          Case{OrbHost::Kind::Puzzle, false, "#Particle.png", 5, 1.0f},
                          Case{OrbHost::Kind::Menu, false, "#MenuParticle.png", 5, 1.0f}}) {
        // Frame name plus z keeps the two puzzle cases apart in failure output, as
        // "#Particle.png6" against "#Particle.png5".
        SCOPED_TRACE(c.frame + std::to_string(c.z));
        stage->kind = c.kind;
        Particle* orb = makeOrb(false, true, c.overlay);
        EXPECT_EQ(frameName(orb), c.frame);
        EXPECT_EQ(orb->getZOrder(), c.z);
        // An overlay orb is drawn in the overlay layer but moves with its own layer.
        EXPECT_EQ(orb->getParent(), c.overlay ? stage->overlay : stage->layer);
        EXPECT_EQ(orb->getTransformationalParent(), stage->layer);
        EXPECT_EQ(orb->getRenderTarget(), gameData.renderTarget3.get());
        EXPECT_FALSE(orb->is3DEnabled());

        // ASSERT ends the case here so the light is never dereferenced when it is null.
        ASSERT_NE(orb->maskLight, nullptr);
        EXPECT_EQ(frameName(orb->maskLight), "#ParticleLight.png");
        EXPECT_EQ(orb->maskLight->getParent(), stage);
        EXPECT_EQ(orb->maskLight->getTransformationalParent(), stage->lights);
        EXPECT_FLOAT_EQ(orb->maskLight->getOpacity(), c.maskOpacity);
        EXPECT_FALSE(orb->maskLight->boundingBoxEnabled);

        ASSERT_NE(orb->glow, nullptr);
        EXPECT_EQ(orb->glow->getRenderTarget(), gameData.renderTarget3.get());
        EXPECT_FLOAT_EQ(orb->glow->getOpacity(), 0.0f);
        EXPECT_FALSE(orb->glow->boundingBoxEnabled);
        // An overlay orb's glow has a fixed scale of interfaceScale. Any other glow gets a scale
        // from 1 up to but not including 2 times interfaceScale.
        if (c.overlay) {
            EXPECT_EQ(orb->glow->getParent(), stage->overlay);
            EXPECT_EQ(orb->glow->getZOrder(), 0);
            EXPECT_FLOAT_EQ(orb->glow->getScale().x, gameData.interfaceScale);
        } else {
            EXPECT_EQ(orb->glow->getParent(),
                      c.kind == OrbHost::Kind::Menu ? stage->glowNode : stage->layer);
            EXPECT_EQ(orb->glow->getTransformationalParent(), stage);
            EXPECT_GE(orb->glow->getScale().x, gameData.interfaceScale);
            EXPECT_LT(orb->glow->getScale().x, 2.0f * gameData.interfaceScale);
        }

        // An overlay orb's light fades in, and only then does it react to blocks.
        EXPECT_FALSE(orb->crossFade);
        // step runs the scene's tweens, so the light's fade-in is over after 0.25 s. Only an
        // overlay orb sets crossFade when that fade ends.
        step(0.25f);
        EXPECT_FLOAT_EQ(orb->maskLight->getOpacity(), 1.0f);
        EXPECT_EQ(orb->crossFade, c.overlay);
    }
}

// With check on for all 30 updates and still no overlap tests, the block test is shown to need the
// lights.
TEST_F(ParticleTest, WithoutLightsItHasNoCompanions) {
    Particle* orb = makeOrb(true, false, true);
    EXPECT_EQ(orb->maskLight, nullptr);
    EXPECT_EQ(orb->glow, nullptr);
    // Without lights there is nothing to test against the blocks.
    for (int i = 0; i < 30; ++i) {
        orb->update(frame, 1.0f, true);
    }
    EXPECT_EQ(stage->overlapTests, 0);
}

// checkCounter cycles modulo 10, so 9 is followed by 0. sequence rises by one for each orb, which
// lets OrbSwarmTest find the oldest orb.
TEST_F(ParticleTest, CountersStaggerTheOverlapTestsAndNumberTheOrbs) {
    Particle* first = makeOrb(false, false, false);
    Particle* second = makeOrb(false, false, false);
    EXPECT_EQ(second->checkCounter, (first->checkCounter + 1) % 10);
    EXPECT_EQ(second->sequence, first->sequence + 1);
}

// Burst speed is 216 to 360 times speedScale times scale, so with speedScale 0.5 it is 108 to 180
// times scale. Drift speed is 4.5 to 9 times scale whatever the speedScale.
TEST_F(ParticleTest, StartsAtTheSpeedOfItsKind) {
    const float s2 = gameData.scale;
    float lowest = 1e9f;
    float highest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        const float burst = makeOrb(true, false, false, -1, 0.0f, 0.5f)->speed;
        EXPECT_GE(burst, 216.0f * 0.5f * s2);
        EXPECT_LT(burst, 360.0f * 0.5f * s2);
        const float drift = makeOrb(false, false, false)->speed;
        EXPECT_GE(drift, 4.5f * s2);
        EXPECT_LT(drift, 9.0f * s2);
        lowest = std::min(lowest, drift);
        highest = std::max(highest, drift);
    }
    // The speeds spread over their range.
    EXPECT_LT(lowest, 5.0f * s2);
    EXPECT_GT(highest, 8.5f * s2);
}

// A heading of pi/2 moves only along +y.
TEST_F(ParticleTest, ABurstFliesStraightAndSlowsDown) {
    Particle* orb = makeOrb(true, false, false, -1, vn::pi * 0.5f); // straight down
    const vn::Vector2<float> start = orb->getPosition();
    const float speed = orb->speed;
    const float heading = orb->heading;
    // The speed drops by 81·scale px/s² times the step, so 8.1·scale over 0.1 s. The move then
    // uses the lowered speed, which is why the expected y reads orb->speed after the update.
    orb->update(0.1f, 1.0f, true);
    EXPECT_NEAR(orb->speed, speed - 8.1f * gameData.scale, 1e-3f);
    EXPECT_FLOAT_EQ(orb->heading, heading); // no turns during a burst
    EXPECT_NEAR(orb->getPosition().x, start.x, 1e-3f);
    EXPECT_NEAR(orb->getPosition().y, start.y + orb->speed * 0.1f, 1e-3f);
    // A speed factor scales the step (the outro's orb speed).
    const vn::Vector2<float> before = orb->getPosition();
    // The speed factor multiplies the step, so 0.1 s at 0.5 moves as far as 0.05 s. With check
    // false, the scene is never asked about this orb.
    orb->update(0.1f, 0.5f, false);
    EXPECT_NEAR(orb->getPosition().y, before.y + orb->speed * 0.05f, 1e-3f);
    EXPECT_TRUE(stage->checks.empty());
}

TEST_F(ParticleTest, TheEndOfABurstIsCheckedOnceAndRecordsTheOrbThatStays) {
    struct Case {
        bool check;
        bool absorb;
        int layer;
        bool taken;        // update says the scene took the orb
        std::size_t asked; // checks made
        bool recorded;
    };
    // Going by the cases, an orb is recorded only when it keeps a layer other than -1 and is not
    // absorbed. With check off the scene is never asked, so the layer-2 orb is recorded even
    // though absorb is set.
    for (const Case& c :
         {Case{true, false, 3, false, 1, true}, Case{true, true, 3, true, 1, false},
          Case{true, false, -1, false, 1, false}, Case{false, true, 2, false, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.check) + std::to_string(c.absorb) + std::to_string(c.layer));
        stage->checks.clear();
        stage->absorb = c.absorb;
        gameData.savedParticles.clear();
        Particle* orb = makeOrb(true, true, false, c.layer);
        orb->setScale(0.4f);
        bool taken = false;
        int updates = 0;
        // The 600-update cap of 10 s makes a burst that never ends fail the ASSERT instead of
        // hanging.
        while (orb->burst && updates < 600) {
            taken = orb->update(frame, 1.0f, c.check);
            ++updates;
        }
        ASSERT_FALSE(orb->burst);
        // 216 to 360 px/s, slowing down by 81 px/s^2: 2.7 to 4.4 s.
        EXPECT_GE(updates, 2.6f * 60.0f);
        EXPECT_LE(updates, 4.5f * 60.0f);
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(stage->checks.size(), c.asked);
        if (c.asked > 0) {
            // The single check is made with the orb and false.
            EXPECT_EQ(stage->checks[0], std::make_pair(orb, false));
        }
        ASSERT_EQ(gameData.savedParticles.size(), c.recorded ? 1u : 0u);
        if (c.recorded) {
            EXPECT_FLOAT_EQ(gameData.savedParticles[0].scale, 0.4f);
            EXPECT_EQ(gameData.savedParticles[0].layer, c.layer);
            // Where the burst ended, before the orb drifted on in the same update.
            const vn::Vector2<float> kept = gameData.savedParticles[0].position;
            // The 0.5 px tolerance covers the drift that follows in the same update, at most
            // 9·scale/60 px.
            EXPECT_NEAR(kept.x, orb->getPosition().x, 0.5f);
            EXPECT_NEAR(kept.y, orb->getPosition().y, 0.5f);
        }
        // It drifts on at a drifting speed and never bursts again.
        EXPECT_GE(orb->speed, 4.5f * gameData.scale);
        EXPECT_LT(orb->speed, 9.0f * gameData.scale);
        // Another update with the same check flag adds no check, since the burst is over.
        orb->update(frame, 1.0f, c.check);
        EXPECT_EQ(stage->checks.size(), c.asked);
    }
}

// While the timer is above zero it drops by twice the step: 0.1, then 0.06, then 0.02, then -0.02.
// The update that finds it at or below zero subtracts one step more, turns by turnStep, and draws
// a new timer from 0.03 up to but not including 0.25.
TEST_F(ParticleTest, ADriftingOrbTurnsTheSameWayWhenItsTimerRunsOut) {
    Particle* orb = makeOrb(false, false, false);
    orb->turnTimer = 0.1f;
    const float heading = orb->heading;
    orb->update(0.02f, 1.0f, false);
    EXPECT_NEAR(orb->turnTimer, 0.06f, 1e-6f); // twice the step while it has not run out
    orb->update(0.02f, 1.0f, false);
    orb->update(0.02f, 1.0f, false);
    EXPECT_NEAR(orb->turnTimer, -0.02f, 1e-6f);
    EXPECT_FLOAT_EQ(orb->heading, heading);
    orb->update(0.02f, 1.0f, false); // runs out: once the step, then a turn
    EXPECT_NEAR(orb->heading, heading + orb->turnStep, 1e-6f);
    // The turn always has the fixed size pi/36 and only its sign varies.
    EXPECT_NEAR(std::abs(orb->turnStep), 0.0872664601f, 1e-7f);
    EXPECT_GE(orb->turnTimer, 0.03f);
    EXPECT_LT(orb->turnTimer, 0.25f);
    // direction is kept as the unit vector of heading, refreshed on each turn.
    EXPECT_NEAR(orb->direction.x, std::cos(orb->heading), 1e-6f);
    EXPECT_NEAR(orb->direction.y, std::sin(orb->heading), 1e-6f);
}

TEST_F(ParticleTest, AnOrbThatIsNotRenderedStaysPut) {
    Particle* hidden = makeOrb(true, false, false);
    hidden->setVisible(false);
    Particle* clear = makeOrb(true, false, false);
    clear->setOpacity(0.0f);
    // Without this frame, the rendered flags would still be set and both orbs would move.
    step(frame); // the rendered flags follow at the next frame
    for (Particle* orb : {hidden, clear}) {
        const vn::Vector2<float> place = orb->getPosition();
        const float speed = orb->speed;
        // An orb that is not drawn keeps both its place and its speed, so even the slowing of the
        // burst is paused.
        EXPECT_FALSE(orb->update(0.5f, 1.0f, true));
        EXPECT_EQ(orb->getPosition(), place);
        EXPECT_FLOAT_EQ(orb->speed, speed);
    }
}

TEST_F(ParticleTest, TheLightsFollowTheOrb) {
    Particle* orb = makeOrb(false, true, false);
    stage->layer->setPosition({30.0f, -20.0f});
    const vn::Vector2<float> centre = gameData.resolution * 0.5f;
    orb->setPosition({1000.0f, 600.0f});
    // The glow sits at the orb's own position.
    EXPECT_EQ(orb->glow->getPosition(), vn::Vector2<float>(1000.0f, 600.0f));
    // The light mask is drawn at half size, around its centre.
    EXPECT_EQ(orb->maskLight->getPosition(),
              (vn::Vector2<float>(30.0f, -20.0f) + vn::Vector2<float>(1000.0f, 600.0f) - centre) *
                  0.5f);
    // move goes through setPosition too, one axis included.
    orb->move({10.0f, 0.0f});
    orb->move(vn::Axis::Y, 4.0f);
    EXPECT_EQ(orb->glow->getPosition(), vn::Vector2<float>(1010.0f, 604.0f));
    // A screen orb's light ignores the layer.
    orb->screenSpace = true;
    orb->setPosition({1000.0f, 600.0f});
    EXPECT_EQ(orb->maskLight->getPosition(), (vn::Vector2<float>(1000.0f, 600.0f) - centre) * 0.5f);
}

TEST_F(ParticleTest, AGlowingOrbCarriesItsGlowAlongItsLayer) {
    Particle* orb = makeOrb(false, true, false);
    stage->layer->setPosition({30.0f, -20.0f});
    orb->glow->setOpacity(0.5f);
    // An update with a visible glow puts it at the orb plus its layer's offset, here (30, -20).
    orb->update(frame, 1.0f, false);
    EXPECT_EQ(orb->glow->getPosition(), orb->getPosition() + vn::Vector2<float>(30.0f, -20.0f));
}

TEST_F(ParticleTest, AMenuOrbsGlowFollowsItsOpacity) {
    stage->kind = OrbHost::Kind::Menu;
    Particle* orb = makeOrb(false, true, false);
    orb->setOpacity(0.8f);
    // A menu orb's glow opacity is 0.0875 times the orb's, so 0.8 gives 0.07.
    orb->update(frame, 1.0f, false);
    EXPECT_NEAR(orb->glow->getOpacity(), 0.8f * 0.0875f, 1e-6f);
    // Menu orbs never ask the scene about blocks.
    for (int i = 0; i < 40; ++i) {
        orb->update(frame, 1.0f, true);
    }
    EXPECT_EQ(stage->overlapTests, 0);
}

TEST_F(ParticleTest, OverABlockTheLightGivesWayToTheGlow) {
    Particle* orb = makeOrb(false, true, true);
    // The overlap test only runs once crossFade is set, so the light has to fade in first.
    step(0.25f); // the light fades in and the cross-fade starts
    ASSERT_TRUE(orb->crossFade);
    orb->speed = 0.0f;
    stage->blockArea = {0.0f, 0.0f, 1920.0f, 1080.0f};

    // A test on every eleventh update.
    for (int i = 0; i < 110; ++i) {
        orb->update(frame, 1.0f, true);
    }
    EXPECT_EQ(stage->overlapTests, 10);
    EXPECT_TRUE(orb->overBlock);

    // The glow grows at 0.2825 per second up to 0.2825 while the light falls to 0.
    for (int i = 0; i < 120; ++i) {
        orb->update(frame, 1.0f, true);
    }
    EXPECT_NEAR(orb->glow->getOpacity(), 0.2825f, 0.005f);
    EXPECT_NEAR(orb->maskLight->getOpacity(), 0.0f, 0.02f);

    stage->blockArea = {};
    // Half a second off the block brings the glow back below the cap, and the light follows the
    // same relation.
    for (int i = 0; i < 30; ++i) {
        orb->update(frame, 1.0f, true);
    }
    EXPECT_FALSE(orb->overBlock);
    const float glow = orb->glow->getOpacity();
    EXPECT_LT(glow, 0.2825f);
    EXPECT_NEAR(orb->maskLight->getOpacity(), 1.0f - glow / 0.2825f, 1e-5f);

    // A screen orb is never tested.
    const int tests = stage->overlapTests;
    // Setting screenSpace stops the overlap tests even though check stays on.
    orb->screenSpace = true;
    for (int i = 0; i < 60; ++i) {
        orb->update(frame, 1.0f, true);
    }
    EXPECT_EQ(stage->overlapTests, tests);
}

TEST_F(ParticleTest, AShakeIsHarderNearTheCentreAndEnds) {
    // The three cases match a peak that falls by 0.4·most over half the screen's width: most at
    // the centre, 0.8·most at a quarter width off, 0.6·most at the edge.
    const float most = 7.5f * gameData.scale;
    const vn::Vector2<float> centre = gameData.resolution * 0.5f;
    struct Case {
        vn::Vector2<float> place;
        float peak;
    };
    for (const Case& c :
         {Case{centre, most}, Case{{gameData.resolution.x, centre.y}, 0.6f * most},
          Case{{centre.x + gameData.resolution.x * 0.25f, centre.y}, 0.8f * most}}) {
        SCOPED_TRACE(c.place.x);
        Particle* orb = makeOrb(false, false, false);
        orb->speed = 0.0f;
        orb->setPosition(c.place);
        orb->shake();
        EXPECT_TRUE(orb->shaken);
        EXPECT_EQ(orb->shakeCentre, c.place);
        float peak = 0.0f;
        // The 240 frames cover 4 s. step advances the shake's tweens, while update applies the
        // swing.
        for (int i = 0; i < 60 * 4; ++i) {
            step(frame);
            orb->update(frame, 1.0f, false);
            peak = std::max(peak, orb->shakeAmplitude);
        }
        EXPECT_NEAR(peak, c.peak, 0.02f * most);
        // Over, it rests where it swung about and drifts on from there.
        EXPECT_FLOAT_EQ(orb->shakeAmplitude, 0.0f);
        // Tween slot 0 is empty once the shake ends.
        EXPECT_EQ(orb->getTween(0), nullptr);
        EXPECT_NEAR(orb->getPosition().x, c.place.x, 0.05f);
        EXPECT_NEAR(orb->getPosition().y, c.place.y, 0.05f);
        orb->speed = 60.0f;
        const vn::Vector2<float> rest = orb->getPosition();
        orb->update(0.5f, 1.0f, false);
        // The first drift after the shake moves shakeCentre to the rest point, so a later shake
        // swings about the new place.
        EXPECT_EQ(orb->shakeCentre, rest);
        EXPECT_GT(std::abs(orb->getPosition().x - rest.x) + std::abs(orb->getPosition().y - rest.y),
                  1.0f);
    }
}

TEST_F(ParticleTest, AShakeSwingsAlongALineAwayFromTheCentre) {
    Particle* orb = makeOrb(false, false, false);
    const vn::Vector2<float> place{1500.0f, 540.0f}; // right of the centre
    orb->setPosition(place);
    orb->shake();
    // Within 15 degrees of the direction away from the centre.
    EXPECT_GT(orb->shakeDirection.x, std::cos(15.0f * vn::pi / 180.0f) - 1e-6f);
    float furthest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        step(frame);
        orb->update(frame, 1.0f, false);
        const vn::Vector2<float> off = orb->getPosition() - place;
        // On the line through the rest point.
        EXPECT_NEAR(off.x * orb->shakeDirection.y - off.y * orb->shakeDirection.x, 0.0f, 1e-3f);
        furthest = std::max(furthest, std::abs(off.x));
    }
    EXPECT_GT(furthest, 1.0f);
}

} // namespace

// The game scene's orb emitter, absorption and orb step, over a stand-in board.
#include "game/shell/orbs/OrbSwarm.h"

#include "game/shell/orbs/Particle.h"
#include "tests/game/puzzle/effects/StageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using stagetest::BoardScene;

constexpr float frame = 1.0f / 60.0f;
const vn::Color white{255, 255, 255, 255};
const vn::Color teal{40, 200, 180, 255};

class OrbSwarmTest : public stagetest::StageFixture {
protected:
    OrbSwarmTest() : board(useScene<BoardScene>()), swarm(board->swarm) {}

    // A drifting orb of a random layer, as a charge change makes them.
    Particle* chargeOrb(vn::Vector2<float> at, bool burst = true) {
        return swarm.emit(at, burst, 0.0f, teal, -1, false, 1.0f, true);
    }
    // Where an orb is on the screen: its place plus that of the node it hangs from.
    static vn::Vector2<float> screenPlace(const Particle* orb) {
        return orb->getPosition() + orb->getTransformationalParent()->getPosition();
    }
    // Shows the orb at once (it fades in, and an orb that is not drawn does not move).
    static void showNow(Particle* orb) {
        orb->stopAllTweens();
        orb->setOpacity(1.0f);
    }
    // Ends the orb's burst at its place with the next update.
    static void endBurstSoon(Particle* orb) {
        showNow(orb);
        orb->burst = true;
        orb->speed = 0.001f;
    }
    [[nodiscard]] std::size_t ownedObjects() const { return board->getObjects().size(); }

    BoardScene* board;
    OrbSwarm& swarm;
};

TEST_F(OrbSwarmTest, TheEmitterPlacesEachKindOfOrb) {
    struct Case {
        const char* name;
        int target;
        bool keep;
        bool kept;   // recorded with its layer at the end of its burst
        bool screen; // a screen orb
    };
    const vn::Vector2<float> at{700.0f, 400.0f};
    for (const Case& c :
         {Case{"charge", -1, false, false, false}, Case{"star", -1, true, true, false},
          Case{"board", 0, true, false, false}, Case{"dissolve", 0, false, false, true}}) {
        SCOPED_TRACE(c.name);
        swarm.orbTarget = c.screen ? 3 : 0; // the next screen orb makes it 0: all are lit
        board->layers[2]->setPosition({12.0f, -7.0f});
        Particle* orb = swarm.emit(at, true, 90.0f, teal, c.target, c.keep, 1.0f, true);
        EXPECT_EQ(orb->screenSpace, c.screen);
        EXPECT_EQ(c.screen ? swarm.screenOrbs.back() : swarm.orbs.back(), orb);
        EXPECT_NEAR(orb->heading, vn::pi * 0.5f, 1e-6f);
        // Drawn in the overlay layer, moving with the node it was made for.
        EXPECT_EQ(orb->getParent(), board->overlay);
        if (c.screen) {
            // In the output node's space, which is the screen's while the view is not zoomed.
            EXPECT_EQ(orb->getTransformationalParent(), board->output);
            EXPECT_EQ(swarm.orbTarget, 0);
            EXPECT_NEAR(orb->getPosition().x, at.x, 1e-3f);
            EXPECT_NEAR(orb->getPosition().y, at.y, 1e-3f);
        } else {
            const auto layer = std::find(board->layers.begin(), board->layers.end(),
                                         orb->getTransformationalParent());
            ASSERT_NE(layer, board->layers.end());
            const int index = static_cast<int>(layer - board->layers.begin());
            if (c.target == -1) {
                EXPECT_GE(index, 1);
                EXPECT_LE(index, 5);
            } else {
                EXPECT_EQ(index, c.target);
            }
            EXPECT_EQ(orb->layer, c.kept ? index : -1);
            EXPECT_NEAR(screenPlace(orb).x, at.x, 1e-3f);
            EXPECT_NEAR(screenPlace(orb).y, at.y, 1e-3f);
        }
        // In its colour, small, fading in.
        EXPECT_EQ(orb->getColor().r, teal.r);
        EXPECT_GE(orb->getScale().x, 0.3f * gameData.interfaceScale);
        EXPECT_LT(orb->getScale().x, 0.5f * gameData.interfaceScale);
        EXPECT_FLOAT_EQ(orb->getOpacity(), 0.0f);
        EXPECT_NE(orb->getTween(4), nullptr);
        ASSERT_NE(orb->maskLight, nullptr);
        EXPECT_EQ(orb->maskLight->getRenderTarget(), gameData.renderTarget2.get());
        EXPECT_EQ(orb->glow->getColor().g, teal.g);
        step(0.25f);
        EXPECT_FLOAT_EQ(orb->getOpacity(), 1.0f);
    }
}

TEST_F(OrbSwarmTest, LightsGoToChargeOrbsUntilABoardDissolvesThenToEveryFourthScreenOrb) {
    EXPECT_NE(chargeOrb({500.0f, 500.0f})->maskLight, nullptr);
    int lit = 0;
    for (int i = 0; i < 8; ++i) {
        Particle* orb = swarm.emit({500.0f, 500.0f}, false, 0.0f, white, 0, false, 1.0f, true);
        lit += orb->maskLight != nullptr ? 1 : 0;
        EXPECT_EQ(orb->maskLight != nullptr, swarm.orbTarget == 0);
    }
    EXPECT_EQ(lit, 2);
    // Now that the cycle left 0 behind, charge orbs are dark; the star's always shine.
    swarm.emit({500.0f, 500.0f}, false, 0.0f, white, 0, false, 1.0f, true);
    EXPECT_EQ(chargeOrb({500.0f, 500.0f})->maskLight, nullptr);
    EXPECT_NE(swarm.emit({500.0f, 500.0f}, true, 0.0f, white, -1, true, 1.0f, true)->maskLight,
              nullptr);
    // Unlit orbs never have lights.
    swarm.orbTarget = 0;
    EXPECT_EQ(swarm.emit({500.0f, 500.0f}, true, 0.0f, white, -1, true, 1.0f, false)->maskLight,
              nullptr);
}

TEST_F(OrbSwarmTest, ATutorialsOrbsLiveInItForAMoment) {
    board->tutorial = board->create<vn::Node>(board->output, 2);
    const std::size_t before = ownedObjects();
    Particle* orb = chargeOrb({600.0f, 300.0f});
    EXPECT_EQ(orb->getParent(), board->tutorial);
    EXPECT_TRUE(swarm.orbs.empty());
    EXPECT_TRUE(swarm.screenOrbs.empty());
    // It moves by itself, unlike the scene's orbs, which the scene's update moves.
    const vn::Vector2<float> start = orb->getPosition();
    step(0.1f);
    EXPECT_NE(orb->getPosition(), start);
    EXPECT_GT(orb->getOpacity(), 0.0f);
    // And is gone after at most 0.225 + 1 s.
    step(1.3f);
    EXPECT_EQ(ownedObjects(), before + 2); // its two lights stay with the scene
}

TEST_F(OrbSwarmTest, AfterEveryEmitAtMost600OrbsDriftAndTheOldestGivesWay) {
    board->blocks = {{0.0f, 0.0f, 10.0f, 10.0f}}; // far from every orb
    for (int i = 0; i < 600; ++i) {
        chargeOrb({300.0f + static_cast<float>(i), 500.0f}, false);
    }
    ASSERT_EQ(swarm.orbs.size(), 600u);
    const auto oldest = std::min_element(
        swarm.orbs.begin(), swarm.orbs.end(),
        [](const Particle* a, const Particle* b) { return a->sequence < b->sequence; });
    Particle* first = *oldest;
    Particle* newest = chargeOrb({900.0f, 500.0f}, false);
    EXPECT_EQ(swarm.orbs.size(), 600u);
    EXPECT_NE(std::find(swarm.orbs.begin(), swarm.orbs.end(), newest), swarm.orbs.end());
    EXPECT_EQ(std::find(swarm.orbs.begin(), swarm.orbs.end(), first), swarm.orbs.end());
    ASSERT_EQ(swarm.fadingOrbs, std::vector<Particle*>{first});
    // It fades out and goes within 0.75 s, its lights with it.
    const std::size_t owned = ownedObjects();
    const std::size_t lights = first->maskLight != nullptr ? 2 : 0;
    step(0.8f);
    EXPECT_TRUE(swarm.fadingOrbs.empty());
    EXPECT_EQ(ownedObjects(), owned - 1 - lights);
}

TEST_F(OrbSwarmTest, WhereABurstEndsDecidesTheOrbsFate) {
    const vn::Vector2<float> block{900.0f, 500.0f};
    board->blocks = {{block.x - 46.0f, block.y - 46.0f, 92.0f, 92.0f}};
    board->hud = {800.0f, 950.0f, 300.0f, 60.0f};
    struct Case {
        const char* name;
        vn::Vector2<float> at;
        int absorbedAtLeast; // of 200
        int absorbedAtMost;
        bool removed; // gone at once
    };
    const float far = 128.0f * gameData.scale + 5.0f;
    for (const Case& c : {Case{"on the progress bar", {950.0f, 980.0f}, 200, 200, false},
                          Case{"over a block", block, 170, 199, false},
                          Case{"over nothing", {300.0f, 300.0f}, 0, 0, false},
                          Case{"just off the screen", {-far + 10.0f, 500.0f}, 0, 0, false},
                          Case{"far off the screen", {-far, 500.0f}, 0, 0, true}}) {
        SCOPED_TRACE(c.name);
        gameData.savedParticles.clear();
        int absorbed = 0;
        for (int i = 0; i < 200; ++i) {
            // The star's orbs, which are recorded when they stay.
            Particle* orb = swarm.emit(c.at, true, 0.0f, white, -1, true, 1.0f, true);
            const std::size_t owned = ownedObjects();
            endBurstSoon(orb);
            const bool taken = orb->update(frame, 0.0f, true);
            if (c.removed) {
                EXPECT_TRUE(taken);
                EXPECT_EQ(ownedObjects(), owned - 3); // the orb and its lights
                continue;
            }
            if (taken) {
                ++absorbed;
                EXPECT_EQ(swarm.fadingOrbs.back(), orb);
                EXPECT_FALSE(orb->crossFade);
            }
        }
        EXPECT_GE(absorbed, c.absorbedAtLeast);
        EXPECT_LE(absorbed, c.absorbedAtMost);
        // Only the orbs that stay are recorded.
        EXPECT_EQ(gameData.savedParticles.size(),
                  c.removed ? 0u : 200u - static_cast<unsigned>(absorbed));
        step(0.8f);
        EXPECT_TRUE(swarm.fadingOrbs.empty());
        swarm.orbs.clear();
    }
}

TEST_F(OrbSwarmTest, OnceTheLevelEndedNothingIsAbsorbedButStarOrbsAreRecorded) {
    board->hud = {0.0f, 0.0f, 1920.0f, 1080.0f};
    board->blocks = {{0.0f, 0.0f, 1920.0f, 1080.0f}};
    board->ended = true;
    gameData.savedParticles.clear();
    Particle* far = swarm.emit({-5000.0f, 0.0f}, true, 0.0f, white, -1, true, 1.0f, true);
    Particle* home = swarm.emit({900.0f, 500.0f}, true, 0.0f, white, -1, true, 1.0f, true);
    for (Particle* orb : {far, home}) {
        endBurstSoon(orb);
        EXPECT_FALSE(orb->update(frame, 0.0f, true));
    }
    EXPECT_EQ(swarm.orbs.size(), 2u);
    EXPECT_TRUE(swarm.fadingOrbs.empty());
    EXPECT_EQ(gameData.savedParticles.size(), 2u);
    EXPECT_FALSE(swarm.check(home, true));
}

TEST_F(OrbSwarmTest, TheOrbStepVisitsEveryOrbWhenOneIsAbsorbed) {
    board->hud = {800.0f, 950.0f, 300.0f, 60.0f};
    board->blocks = {{0.0f, 0.0f, 10.0f, 10.0f}};
    Particle* absorbed = chargeOrb({950.0f, 980.0f});
    Particle* second = chargeOrb({300.0f, 300.0f});
    Particle* third = chargeOrb({400.0f, 300.0f});
    for (Particle* orb : {absorbed, second, third}) {
        endBurstSoon(orb);
    }
    ASSERT_EQ(swarm.orbs.front(), absorbed);
    swarm.update(frame);
    // The last orb took the absorbed one's place and was visited there.
    EXPECT_EQ(swarm.fadingOrbs, std::vector<Particle*>{absorbed});
    EXPECT_EQ(swarm.orbs.size(), 2u);
    EXPECT_FALSE(second->burst);
    EXPECT_FALSE(third->burst);
}

TEST_F(OrbSwarmTest, ScreenOrbsMoveOnlyWhileTheOrbSpeedIsAboveZero) {
    Particle* orb = swarm.emit({500.0f, 500.0f}, false, 0.0f, white, 0, false, 1.0f, true);
    showNow(orb);
    orb->speed = 60.0f;
    const vn::Vector2<float> start = orb->getPosition();
    swarm.update(0.5f); // the scene starts at -1
    EXPECT_EQ(orb->getPosition(), start);
    swarm.orbSpeed = 0.5f;
    swarm.update(0.5f);
    EXPECT_NEAR(orb->getPosition().x - start.x, 60.0f * 0.5f * 0.5f * orb->direction.x, 1e-3f);
    swarm.orbSpeed = 0.0f; // the level outro stops them
    const vn::Vector2<float> stopped = orb->getPosition();
    swarm.update(0.5f);
    EXPECT_EQ(orb->getPosition(), stopped);
}

TEST_F(OrbSwarmTest, DriftingOrbsInsideTheShakeAreaShakeOnce) {
    const vn::Vector2<float> centre = gameData.resolution * 0.5f;
    Particle* inside = chargeOrb(centre + vn::Vector2<float>{90.0f, -40.0f}, false);
    Particle* outside = chargeOrb(centre + vn::Vector2<float>{300.0f, 0.0f}, false);
    for (Particle* orb : {inside, outside}) {
        orb->speed = 0.0f;
        orb->getTransformationalParent()->setPosition({0.0f, 0.0f});
    }
    swarm.shakeArea = {1.0f, 1.0f}; // x must exceed 1
    swarm.update(frame);
    EXPECT_FALSE(inside->shaken);
    swarm.shakeArea = {100.0f, 50.0f};
    swarm.update(frame);
    EXPECT_TRUE(inside->shaken);
    EXPECT_FALSE(outside->shaken);
    // Once: a shaken orb is passed over from then on (no second swing and envelope).
    const auto tweensOf = [this](const Particle* orb) {
        const auto& all = core->getTweener()->getTweens();
        return std::count_if(all.begin(), all.end(), [orb](const vn::TweenBase* tween) {
            return tween->getTarget() == orb && !tween->isStopped();
        });
    };
    const auto running = tweensOf(inside);
    swarm.update(frame);
    EXPECT_EQ(tweensOf(inside), running);
}

TEST_F(OrbSwarmTest, PausingFreezesTheDriftingOrbs) {
    Particle* orb = chargeOrb({500.0f, 500.0f});
    swarm.setRunning(false);
    step(0.5f);
    EXPECT_FLOAT_EQ(orb->getOpacity(), 0.0f);
    swarm.setRunning(true);
    step(0.25f);
    EXPECT_FLOAT_EQ(orb->getOpacity(), 1.0f);
}

TEST_F(OrbSwarmTest, AnOutroFillsTheScreenWith3000OrbsThatFadeInLate) {
    const vn::Color gold{250, 200, 60, 255};
    for (int i = 0; i < 40; ++i) {
        swarm.emit({600.0f + 10.0f * static_cast<float>(i), 400.0f}, false, 0.0f, gold, 0, false,
                   1.0f, true);
    }
    step(0.3f);
    const std::size_t originals = swarm.screenOrbs.size();
    swarm.copyScreenOrbs(static_cast<int>(OrbSwarm::outroOrbs - originals));
    ASSERT_EQ(swarm.screenOrbs.size(), OrbSwarm::outroOrbs);
    for (std::size_t i = originals; i < swarm.screenOrbs.size(); ++i) {
        const Particle* copy = swarm.screenOrbs[i];
        EXPECT_EQ(copy->maskLight, nullptr);
        EXPECT_EQ(copy->getColor().r, gold.r);
        EXPECT_EQ(copy->getPosition().y, 400.0f);
    }
    Particle* copy = swarm.screenOrbs.back();
    step(1.7f);
    EXPECT_FLOAT_EQ(copy->getOpacity(), 0.0f);
    step(0.3f);
    EXPECT_FLOAT_EQ(copy->getOpacity(), 1.0f);

    // No screen orb, no copy.
    swarm.screenOrbs.clear();
    swarm.copyScreenOrbs(10);
    EXPECT_TRUE(swarm.screenOrbs.empty());
}

TEST_F(OrbSwarmTest, AtARetryTheKeptOrbsComeBackWhereTheyWere) {
    gameData.savedParticles = {{0.42f, 4, {300.0f, 200.0f}}, {0.35f, 1, {1200.0f, 700.0f}}};
    swarm.restore(gameData.savedParticles);
    ASSERT_EQ(swarm.orbs.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Particle* orb = swarm.orbs[i];
        EXPECT_FALSE(orb->burst);
        EXPECT_FLOAT_EQ(orb->getScale().x, gameData.savedParticles[i].scale);
        EXPECT_EQ(screenPlace(orb), gameData.savedParticles[i].position);
        EXPECT_NE(orb->maskLight, nullptr);
        EXPECT_NE(orb->layer, -1);
    }
    // The records stay for the next retry.
    EXPECT_EQ(gameData.savedParticles.size(), 2u);
}

} // namespace

// The outro of a solved level over a stand-in board: the light reveal, the gathering into
// the picture's outline, its timeline, and that nothing of it outlives its scene.
#include "game/puzzle/outro/LevelOutro.h"

#include "game/shell/background/Clouds.h"
#include "game/shell/orbs/OrbSwarm.h"
#include "game/shell/orbs/Particle.h"
#include "tests/game/puzzle/effects/StageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using stagetest::BoardScene;

constexpr int level = 5;
const vn::Color white{255, 255, 255, 255};

// The board with the pieces the outro moves, as the game scene makes them for a level.
class OutroScene : public BoardScene {
public:
    explicit OutroScene(vn::Core* core) : BoardScene(core) {
        auto& data = *static_cast<GameData*>(core->getUserData());
        const vn::Vector2<float> resolution = data.resolution;
        const float k = data.interfaceScale * 1.2627809f;
        stage.scene = this;
        stage.output = output;
        stage.layers = layers;
        stage.swarm = &swarm;
        stage.level = level;
        stage.points = &points;
        stage.outlinePoints = &outline;

        picture = create<vn::Sprite>(fmt::format("@Backgrounds/{}.ktx", level), output, 2);
        picture->setPosition(resolution * 0.5f);
        picture->setScale(k);
        picture->setOpacity(0.165f);
        picture->setColor({0, 0, 0, 255});
        stage.pictureSprite = picture;
        stage.shadowSprite =
            create<vn::Sprite>(std::string("#Point.png"), static_cast<vn::Node*>(this), 1);
        stage.textureSprite = create<vn::Sprite>(std::string("@Textures/Background.ktx"),
                                                 static_cast<vn::Node*>(this), 0);
        stage.lightComposite = create<vn::Sprite>(&data.renderTarget6->getTexture(), output, 0);
        stage.lightComposite->setVisible(false);
        for (std::size_t i = 0; i < 3; ++i) {
            vn::Sprite* light = create<vn::Sprite>(fmt::format("@Lights/{}.ktx", level), output, 0);
            light->setOpacity(0.0f);
            light->setPosition(resolution * 0.25f);
            light->setScale(0.5f * 1.675f * (i == 0 ? 1.25f : 1.0f));
            stage.levelLights[i] = light;
        }
        stage.clouds = create<Clouds>(nullptr, static_cast<vn::Node*>(this), 0, 1.0f, 1.0f);
    }

    OutroStage stage;
    vn::Sprite* picture;
    std::vector<vn::Vector2<float>> points;
    std::vector<vn::Vector2<float>> outline;
};

class LevelOutroTest : public stagetest::StageFixture {
protected:
    LevelOutroTest() : scene(useScene<OutroScene>()), swarm(scene->swarm) {}

    // n screen orbs of a dissolve, shown.
    void dissolveOrbs(int n) {
        for (int i = 0; i < n; ++i) {
            Particle* orb = swarm.emit({800.0f + static_cast<float>(i), 500.0f}, false, 0.0f, white,
                                       0, false, 1.0f, true);
            orb->stopAllTweens();
            orb->setOpacity(1.0f);
        }
        step(0.3f); // their lights have faded in
    }
    // Outline points on a ring, far apart.
    void ringOutline(int n) {
        for (int i = 0; i < n; ++i) {
            const float a = 2.0f * vn::pi * static_cast<float>(i) / static_cast<float>(n);
            scene->outline.push_back(
                {960.0f + 400.0f * std::cos(a), 540.0f + 400.0f * std::sin(a)});
        }
    }
    // The outline point each screen orb ended on, or -1.
    std::vector<int> landings() const {
        std::vector<int> found;
        const float close = 1.5f * gameData.scale;
        for (const Particle* orb : swarm.screenOrbs) {
            int at = -1;
            for (std::size_t i = 0; i < scene->outline.size(); ++i) {
                const vn::Vector2<float> d = orb->getPosition() - scene->outline[i];
                if (std::abs(d.x) <= close && std::abs(d.y) <= close) {
                    at = static_cast<int>(i);
                }
            }
            found.push_back(at);
        }
        return found;
    }

    OutroScene* scene;
    OrbSwarm& swarm;
};

TEST_F(LevelOutroTest, FewerOrbsThanPointsEachFindAPointOfTheirOwn) {
    ringOutline(10);
    dissolveOrbs(7);
    const std::vector<vn::Vector2<float>> ring = scene->outline;
    gatherOrbs(scene->stage);
    step(2.0f);            // the longest flight is 1.75 s
    scene->outline = ring; // the gathering reorders the points; find them in the ring
    const std::vector<int> at = landings();
    EXPECT_EQ(std::count(at.begin(), at.end(), -1), 0);
    EXPECT_EQ(std::set<int>(at.begin(), at.end()).size(), 7u);
    // They fade on the way, their lights with them.
    step(2.5f);
    for (const Particle* orb : swarm.screenOrbs) {
        EXPECT_FLOAT_EQ(orb->getOpacity(), 0.0f);
        EXPECT_FALSE(orb->crossFade);
        if (orb->maskLight != nullptr) {
            EXPECT_FLOAT_EQ(orb->maskLight->getOpacity(), 0.0f);
            EXPECT_FLOAT_EQ(orb->glow->getOpacity(), 0.0f);
        }
    }
}

TEST_F(LevelOutroTest, MoreOrbsThanPointsReuseThemInRounds) {
    ringOutline(10);
    dissolveOrbs(27);
    const std::vector<vn::Vector2<float>> ring = scene->outline;
    gatherOrbs(scene->stage);
    step(2.0f);
    scene->outline = ring;
    const std::vector<int> at = landings();
    EXPECT_EQ(std::count(at.begin(), at.end(), -1), 0);
    // A round hands out points until one is left: nine distinct points per round.
    for (std::size_t round = 0; round < 3; ++round) {
        const std::set<int> distinct(at.begin() + static_cast<long>(round * 9),
                                     at.begin() + static_cast<long>(round * 9 + 9));
        EXPECT_EQ(distinct.size(), 9u) << round;
    }
}

TEST_F(LevelOutroTest, WithoutOutlinePointsTheOrbsStayWhereTheyAre) {
    dissolveOrbs(5);
    std::vector<vn::Vector2<float>> places;
    for (const Particle* orb : swarm.screenOrbs) {
        places.push_back(orb->getPosition());
    }
    gatherOrbs(scene->stage); // would pick a point modulo 0
    step(2.0f);
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(swarm.screenOrbs[i]->getPosition(), places[i]);
        EXPECT_FLOAT_EQ(swarm.screenOrbs[i]->getOpacity(), 1.0f);
    }
}

TEST_F(LevelOutroTest, TheRevealLightsThePictureAndOpensTheTremblingArea) {
    const float k = gameData.interfaceScale * 1.2627809f;
    const float lightScale = scene->stage.levelLights[1]->getScale().x;
    // A drifting orb on the picture, one far from it, and a picture point under the first.
    Particle* over = swarm.emit({960.0f, 540.0f}, false, 0.0f, white, -1, true, 1.0f, true);
    Particle* away = swarm.emit({30.0f, 30.0f}, false, 0.0f, white, -1, true, 1.0f, true);
    for (Particle* orb : {over, away}) {
        orb->stopAllTweens();
        orb->setOpacity(1.0f);
        orb->speed = 0.0f;
        orb->getTransformationalParent()->setPosition({0.0f, 0.0f});
    }
    step(0.3f); // the lights have faded in
    scene->points = {{960.0f, 540.0f}};
    const vn::Rect<float> box = scene->picture->getBoundingBox(true);

    revealLevelLights(scene->stage);
    EXPECT_TRUE(scene->stage.lightComposite->isVisible());
    EXPECT_FLOAT_EQ(scene->stage.levelLights[1]->getScale().x, lightScale * 0.5f);
    EXPECT_EQ(scene->picture->getZOrder(), 2);
    for (vn::Node* layer : scene->layers) {
        EXPECT_EQ(layer->getZOrder(), 4);
    }
    // The orb near the picture's point is a screen orb now, and a drifting one still.
    EXPECT_NE(std::find(swarm.screenOrbs.begin(), swarm.screenOrbs.end(), over),
              swarm.screenOrbs.end());
    EXPECT_EQ(std::find(swarm.screenOrbs.begin(), swarm.screenOrbs.end(), away),
              swarm.screenOrbs.end());
    EXPECT_EQ(swarm.orbs.size(), 2u);
    EXPECT_EQ(gameData.gammaProgram, scene->stage.textureSprite->getShader());

    // The area opens from the picture's size towards 0.7125 W after 1.45 s, then closes.
    step(1.5f);
    EXPECT_GT(swarm.shakeArea.x, box.width / 2.5f - 1.0f);
    EXPECT_GT(swarm.shakeArea.y, box.height / 2.5f - 1.0f);
    float widest = 0.0f;
    for (int i = 0; i < 60 * 5 && swarm.shakeArea.x > 0.0f; ++i) {
        step(1.0f / 60.0f);
        swarm.update(1.0f / 60.0f);
        widest = std::max(widest, swarm.shakeArea.x);
    }
    EXPECT_NEAR(widest, 0.7125f * 1920.0f, 0.5f);
    EXPECT_EQ(swarm.shakeArea, vn::Vector2<float>{});
    // The orb inside shook; the orb over the picture gave up its lights.
    EXPECT_TRUE(over->shaken);
    EXPECT_FALSE(over->crossFade);
    EXPECT_FLOAT_EQ(over->maskLight->getOpacity(), 0.0f);
    EXPECT_FLOAT_EQ(away->maskLight->getOpacity(), 1.0f);

    step(1.0f);
    EXPECT_FLOAT_EQ(scene->picture->getOpacity(), 1.0f);
    EXPECT_NEAR(scene->stage.levelLights[0]->getOpacity(), 0.9125f, 1e-5f);
    EXPECT_NEAR(scene->stage.levelLights[1]->getOpacity(), 0.8125f, 1e-5f);
    EXPECT_NEAR(scene->stage.clouds->getOpacity(), 0.375f, 1e-5f);
    const auto amount = std::find_if(gameData.gammaProgram->getUniforms().begin(),
                                     gameData.gammaProgram->getUniforms().end(),
                                     [](const auto& u) { return u.hash == vn::hash("amount"); });
    ASSERT_NE(amount, gameData.gammaProgram->getUniforms().end());
    EXPECT_FLOAT_EQ(amount->value[0], 5.0f);
    // Breathing from then on, between k and k x 1.0225.
    float smallest = 1e9f;
    float largest = 0.0f;
    for (int i = 0; i < 60 * 7; ++i) {
        step(1.0f / 60.0f);
        smallest = std::min(smallest, scene->picture->getScale().x);
        largest = std::max(largest, scene->picture->getScale().x);
    }
    EXPECT_NEAR(smallest, k, 1e-4f);
    EXPECT_NEAR(largest, k * 1.0225f, 1e-4f);
}

TEST_F(LevelOutroTest, TheOutroRunsOnItsTimeline) {
    ringOutline(40);
    dissolveOrbs(20);
    swarm.copyScreenOrbs(80);
    scene->output->setScale(1.625f);
    bool ready = false;
    playLevelOutro(scene->stage, [&ready] { ready = true; });
    step(2.45f);
    EXPECT_TRUE(scene->stage.lightComposite->isVisible()); // revealed at 2.275 s
    EXPECT_LT(swarm.orbSpeed, 0.0f);
    step(0.1f);
    EXPECT_FLOAT_EQ(swarm.orbSpeed, 0.0f); // the gathering at 2.5 s stops the screen orbs
    EXPECT_FLOAT_EQ(scene->output->getScale().x, 1.0f); // zoomed back over 2.5 s
    step(3.4f);
    EXPECT_FALSE(ready);
    step(0.1f);
    EXPECT_TRUE(ready);
}

TEST_F(LevelOutroTest, AHundredOutrosLeaveNoOrbTweenOrNodeBehind) {
    const std::vector<unsigned> sizes{sizeof(Particle), sizeof(vn::Sprite), sizeof(vn::Node)};
    const auto used = [this, &sizes] {
        std::vector<int> counts;
        for (unsigned size : sizes) {
            counts.push_back(core->getPool(size)->getUsedCount());
        }
        return counts;
    };
    vn::deleteRemovedTweens();
    const std::vector<int> before = used();
    const std::size_t tweens = core->getTweener()->getTweens().size();
    for (int run = 0; run < 100; ++run) {
        // Each outro on a scene of its own that goes when it is over, as a level's does.
        auto* outro = new OutroScene(core.get());
        for (int i = 0; i < 12; ++i) {
            const float a = 0.5f * static_cast<float>(i);
            outro->outline.push_back(
                {960.0f + 300.0f * std::cos(a), 540.0f + 200.0f * std::sin(a)});
        }
        for (int i = 0; i < 8; ++i) {
            outro->swarm.emit({700.0f + 40.0f * static_cast<float>(i), 500.0f}, false, 0.0f, white,
                              0, false, 1.0f, true);
            outro->swarm.emit({700.0f, 300.0f}, true, 45.0f * static_cast<float>(i), white, -1,
                              true, 1.0f, true);
        }
        outro->swarm.copyScreenOrbs(40);
        playLevelOutro(outro->stage, [] {});
        // Most outros run to the end, some are cut short by the player leaving.
        const int steps = run % 4 == 0 ? 20 : 70;
        for (int i = 0; i < steps; ++i) {
            tick(0.1f);
            outro->swarm.update(0.1f);
        }
        delete outro;
        vn::deleteRemovedTweens();
    }
    step(0.1f);
    EXPECT_EQ(used(), before);
    EXPECT_EQ(core->getTweener()->getTweens().size(), tweens);
}

} // namespace

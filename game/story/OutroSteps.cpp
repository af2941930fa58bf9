// The middle of a chapter's ending: the first shape, one step per shape and the zoom-out.
// The times, colours and sizes are OutroStepMath's; this file puts them on the nodes.
//
//   playTransition  the particles form the first shape, the level's lights give way to
//                   the shape's light pair, the view starts circling
//   transform       every 2.75 s: the particles fly to the next shape, a new light pair
//                   grows out of the old one, the level colour cross-fades to a new one
//   zoomOut         chapters 0 to 3, after the last shape: everything flies out
//
// Tags on the ending: 0 the steps' timer and most tweens, 1 a particle's move, 500 the
// closing of the view's circling, 1000 the circling, -1 the opening's curve tween.

#include "game/puzzle/Block.h"
#include "game/puzzle/Game.h"
#include "game/shell/GameData.h"
#include "game/shell/background/Clouds.h"
#include "game/shell/background/LevelColor.h"
#include "game/shell/orbs/Particle.h"
#include "game/shell/shared/Later.h"
#include "game/shell/shared/Levels.h"
#include "game/story/AberrationCurve.h"
#include "game/story/IntroMotion.h"
#include "game/story/Outro.h"
#include "game/story/OutroStepMath.h"
#include "game/story/Skip.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace {

constexpr int moveTag = 1;
constexpr int closingTag = 500;
constexpr int circlingTag = 1000;
constexpr int openingCurveTag = -1;
// Tag of the level lights' own tweens; playTransition stops it before fading them so two tweens
// don't drive their opacity at once.
constexpr int lampTag = 2;
// The aberration curve's peak: each step's pulse falls from it and rises back to it, and zoomOut
// brings it down to 0.
constexpr float curvePeak = 5.0f;
constexpr vn::Color white{255, 255, 255, 255};
constexpr vn::Color black{0, 0, 0, 255};

// Every call advances the engine's shared generator, so the order of draws decides which value
// each particle gets.
float draw() {
    return uniformUnit(vn::getGenerator());
}

// Shape points are in view coordinates while particles are placed relative to their
// transformational parent; subtracting this converts one to the other, and a parentless node
// counts as sitting at the origin.
vn::Vector2<float> parentPosition(const vn::Node* node) {
    const vn::Node* parent = node->getTransformationalParent();
    return parent != nullptr ? parent->getPosition() : vn::Vector2<float>{};
}

// A random point of the first count points of a shape; nothing when there are none.
std::optional<vn::Vector2<float>> randomPoint(const PointSet* set, std::size_t count) {
    if (set == nullptr) {
        return std::nullopt;
    }
    return outroRandomPoint(set->points, count);
}

// Curve tweens capture the GameData pointer and call this with each value, so they all write
// through the same aberration settings and offset.
void setCurve(const GameData& data, float value) {
    setAberrationCurve(data.coloredChromaticAberration, value, data.aberrationOffset);
}

// Null clouds or null sprites are skipped, so either cloud layer may be absent.
void colorClouds(Clouds* clouds, vn::Color color) {
    if (clouds == nullptr) {
        return;
    }
    for (vn::Sprite* sprite : clouds->getSprites()) {
        if (sprite != nullptr) {
            sprite->setColor(color);
        }
    }
}

// Light j of a shape's pair, unlit, in the light target under the scene's "Lights" node.
vn::Sprite* makeLight(scenes::Game* game, GameData& data, int id, int j) {
    // Z order 98 under the scene, at two thirds of the level's offset. The light starts invisible
    // so each caller fades it in with its own tween. Parenting it to lightsNode lets zoomOut scale
    // every light at once through that node.
    auto* light = game->create<vn::Sprite>(outroLightFrame(id), static_cast<vn::Node*>(game), 98);
    light->set3D(false);
    light->setOpacity(0.0f);
    light->setPosition(getLevelOffset(game->getCore(), id) * (2.0f / 3.0f));
    light->setPremultiplyAdditive(true);
    light->setRenderTarget(data.renderTargetAt(1));
    light->setScale(outroLightScale(j, data.interfaceScale));
    light->setTransformationalParent(game->lightsNode);
    return light;
}

vn::Vector2<float> both(float value) {
    return {value, value};
}

// Particles past the end of the tint list get the neutral tint 1.
float tintOf(const Outro& outro, std::size_t i) {
    return i < outro.particleTints.size() ? outro.particleTints[i] : 1.0f;
}

// One value of a step's colour cross-fade; np and nc are the particles of the previous
// and of the current shape.
void crossFade(Outro& outro, std::size_t np, std::size_t nc, bool logoStep, float v) {
    GameData& data = *outro.gameData;
    scenes::Game* game = outro.game;
    const CrossFadeColors colors =
        outroCrossFade(data.previousColor, data.color, data.previousHueIndex, data.hueIndex, v,
                       outro.backgroundLevel, logoStep);
    // Only particles from np up to nc fade in with the step; when the shape has fewer points than
    // the last one this range is empty. Every particle, shown or leaving, still takes the new
    // colour below.
    for (std::size_t i = np; i < nc && i < outro.particles.size(); ++i) {
        outro.particles[i]->setOpacity(v);
    }
    if (game->background.texture != nullptr) {
        game->background.texture->setColor(colors.background);
    }
    for (vn::Sprite* corner : game->corners) {
        if (corner != nullptr) {
            corner->setColor(colors.corners);
        }
    }
    colorClouds(game->clouds, colors.clouds);
    colorClouds(outro.clouds, colors.clouds);
    if (outro.lightingSprites[0] != nullptr) {
        outro.lightingSprites[0]->setColor(colors.lighting);
    }
    if (outro.lightingSprites[1] != nullptr) {
        outro.lightingSprites[1]->setColor(colors.lightingShadow);
    }
    for (std::size_t i = 0; i < outro.particles.size(); ++i) {
        outro.particles[i]->setColor(outroParticleColor(colors.particles, tintOf(outro, i)));
    }
    setColorTemperature(outro.getCore(), colors.particles, colors.hue, 1.0f);
    setColorShift(outro.getCore(), colors.particles, 1.0f);
}

// The logo's last picture stays: the targets under it stop drawing and keep what they
// hold, and what would draw into them is hidden.
void freeze(Outro& outro) {
    // Indexes the data holds no target for are skipped.
    for (const int index : {0, 1, 5, 2}) {
        if (vn::RenderTexture* target = outro.gameData->renderTargetAt(index)) {
            target->active = false;
        }
    }
    for (vn::Sprite* sprite : outro.lightingSprites) {
        if (sprite != nullptr) {
            sprite->setVisible(false);
        }
    }
    for (vn::Sprite* particle : outro.particles) {
        particle->setVisible(false);
    }
}

} // namespace

// Starts the ending's steps: shows point set n - 1 as the first shape, swaps the level's lights
// for that shape's pair, starts the circling and schedules the first transform, after which the
// steps walk the sets downward.
void Outro::playTransition() {
    GameData& data = *gameData;
    vn::Core* core = getCore();
    const vn::Vector2<float> view = data.resolution;
    const float s = data.scale;
    const auto n = static_cast<int>(shapes.pointSets.size());

    // Lowered before the first transform runs, so that step shows one index below what currentSet
    // held on entry; transform lowers it again at its own end.
    --currentSet;
    vn::Node::play(later(outroFirstStepDelay, [this]() { transform(); }), 0);

    // The first shape is built before the ending starts; a missing one shows nothing.
    const PointSet* first = n > 0 ? shapes.waitFor(n - 1) : nullptr;
    // Only c particles take part; with no first shape c is 0 and none is placed or faded in.
    const std::size_t c =
        first != nullptr ? outroShownPoints(first->points.size(), particles.size()) : 0;
    for (std::size_t i = 0; i < c; ++i) {
        vn::Sprite* particle = particles[i];
        particle->setColor(outroParticleColor(data.color, tintOf(*this, i)));
        // Each axis gets (4r - 2) s of jitter: a draw of 0.75 moves it by s, one of 0.25 by -s. r1
        // is drawn first yet goes to y.
        const float r1 = draw();
        const float r2 = draw();
        const vn::Vector2<float> point = first->points[i];
        particle->setPosition({point.x + (4.0f * r2 - 2.0f) * s, point.y + (4.0f * r1 - 2.0f) * s});
    }
    // Fades the placed particles in over a second; the lambda checks the size again because it
    // runs after this call has returned.
    vn::Node::play(vn::tweens::tween(
                       [this, c](float v) {
                           for (std::size_t i = 0; i < c && i < particles.size(); ++i) {
                               particles[i]->setOpacity(v);
                           }
                       },
                       0.0f, 1.0f, 1.0f, vn::ease::exponentialOut),
                   0);

    // The orbs' mask lights dim to 0.4125 of what they show now: one at 0.8 ends at 0.33.
    for (Particle* orb : game->swarm.orbs) {
        if (orb->maskLight != nullptr) {
            orb->maskLight->play(vn::tweens::Fade::to(orb->maskLight,
                                                      0.4125f * orb->maskLight->getOpacity(), 1.0f,
                                                      vn::ease::exponentialOut),
                                 0);
        }
    }
    for (vn::Sprite* lamp : game->levelLights) {
        if (lamp != nullptr) {
            lamp->stopTween(lampTag);
            lamp->play(vn::tweens::Fade::to(lamp, 0.0f, 1.0f, vn::ease::exponentialOut), 0);
        }
    }
    if (game->pictureSprite != nullptr) {
        game->pictureSprite->play(
            vn::tweens::Fade::to(game->pictureSprite, 0.0f, 1.0f, vn::ease::exponentialOut), 0);
    }

    // The colours are computed once for the whole opening: corners and clouds switch at once,
    // while the background eases from the cloud colour to its own over a second.
    const FirstShapeColors colors = outroFirstShapeColors(data.color, backgroundLevel);
    for (vn::Sprite* corner : game->corners) {
        if (corner != nullptr) {
            corner->setColor(colors.corners);
        }
    }
    colorClouds(game->clouds, colors.clouds);
    colorClouds(clouds, colors.clouds);
    setColorGrading(core, data.color, data.hueIndex, 1.0f, 1.0f);
    if (vn::Sprite* background = game->background.texture) {
        const vn::Color from = colors.clouds;
        const vn::Color to = colors.background;
        vn::Node::play(
            vn::tweens::tween([background, from, to](
                                  float v) { background->setColor(vn::Color::merge(from, to, v)); },
                              0.0f, 1.0f, 1.0f, vn::ease::exponentialOut),
            0);
    }

    // The view circles around the centre once a step, on a radius that grows in.
    vn::Node::play(new vn::Group(false,
                                 vn::tweens::tween([this](float v) { parallaxRadius = v; }, 0.0f,
                                                   1.5f, outroStepTime, vn::ease::sineIn),
                                 vn::tweens::tween(
                                     [this, view](float angle) {
                                         // Each angle value moves the view to a point on a circle
                                         // of the current parallaxRadius, which the other tween
                                         // raises from 0 to 1.5 over outroStepTime.
                                         game->updateParallax(
                                             outroParallaxPoint(view, angle, parallaxRadius), 0.4f);
                                     },
                                     0.0f, 2.0f * std::numbers::pi_v<float>, outroStepTime,
                                     vn::ease::linear, -1),
                                 0.5f),
                   circlingTag);

    if (data.gammaProgram != nullptr) {
        vn::Shader::Program* gamma = data.gammaProgram;
        // The gamma program's amount falls from 5 to 2.5 over one second.
        vn::Node::play(vn::tweens::tween([gamma](float v) { gamma->setUniform("amount", v); }, 5.0f,
                                         2.5f, 1.0f, vn::ease::exponentialOut),
                       0);
    }

    // The first pair, for the chapter's last level.
    const int id = 20 * (chapter + 1);
    for (int j = 0; j < 2; ++j) {
        vn::Sprite* light = makeLight(game, data, id, j);
        light->setAnchor(outroLightAnchor(id));
        light->play(
            vn::tweens::Fade::to(light, outroLightOpacity(j), 1.0f, vn::ease::exponentialOut), 0);
        // Kept so the first transform can grow its pair out of these and fade them out.
        levelLights[static_cast<std::size_t>(j)] = light;
    }

    if (game->clouds != nullptr) {
        game->clouds->play(
            vn::tweens::Fade::to(game->clouds, 0.1125f, 1.0f, vn::ease::exponentialOut), 0);
    }
    if (clouds != nullptr) {
        clouds->play(vn::tweens::Fade::to(clouds, 0.05f, 1.0f, vn::ease::exponentialOut), 0);
    }
    if (lightingSprites[0] != nullptr) {
        lightingSprites[0]->setColor(data.color);
        lightingSprites[0]->play(
            vn::tweens::Fade::to(lightingSprites[0], 0.2125f, 1.0f, vn::ease::exponentialOut), 0);
    }
    if (lightingSprites[1] != nullptr) {
        lightingSprites[1]->setColor(colors.lightingShadow);
        lightingSprites[1]->play(
            vn::tweens::Fade::to(lightingSprites[1], 0.2625f, 1.0f, vn::ease::exponentialOut), 0);
    }
    // A one-off pulse of the composed picture: up to 1.03125 over 1.25 s, then back to 1 over 2 s.
    if (vn::Sprite* composite = game->outputSprite) {
        composite->play(
            new vn::Group(
                true, vn::tweens::Scale::to(composite, both(1.03125f), 1.25f, vn::ease::cubicOut),
                vn::tweens::Scale::to(composite, both(1.0f), 2.0f, vn::ease::sine)),
            0);
    }

    // Stopping the opening's curve tween keeps two tweens from writing the curve at once. The new
    // pair dips it from the peak to near 0 in 0.375 s, then eases it back over 2.875 s.
    stopTween(openingCurveTag);
    vn::Node::play(
        new vn::Group(true,
                      vn::tweens::tween([data = gameData](float v) { setCurve(*data, v); },
                                        curvePeak, 0.001f, 0.375f, vn::ease::cubicOut),
                      vn::tweens::tween([data = gameData](float v) { setCurve(*data, v); }, 0.001f,
                                        curvePeak, 2.875f, vn::ease::sine)),
        0);
}

// One step shows shape currentSet and flies the previous shape's particles into it. It schedules
// the next step itself and lowers currentSet at its end, so the next call shows the next lower
// index.
void Outro::transform() {
    GameData& data = *gameData;
    const vn::Vector2<float> view = data.resolution;
    const float s = data.scale;
    const float u = data.interfaceScale;
    const int k = currentSet;
    const auto n = static_cast<int>(shapes.pointSets.size());

    // outroStepStart weighs the index and whether the shape worker has ended. Finish ends the
    // ending through play(false); Stop returns without scheduling another step, so the chain ends
    // there.
    switch (outroStepStart(k, shapes.ended.load())) {
    case OutroStepStart::Finish:
        play(false);
        return;
    case OutroStepStart::Stop:
        // The finale has started: the worker may never build this shape.
        return;
    case OutroStepStart::Show:
        break;
    }
    const PointSet* current = shapes.waitFor(k);
    if (current == nullptr) {
        // The shape will never come: end here rather than wait for ever.
        play(false);
        return;
    }
    // The previous shape is the one index above; for the highest index there is none and np
    // becomes 0.
    const PointSet* previous = k + 1 < n ? shapes.waitFor(k + 1) : nullptr;

    const bool logoStep = isOutroLogoStep(chapter, k);
    // The scene keeps no flash of the level outro, so nothing is hidden after the step.
    vn::Node::play(later(outroNextStepDelay(chapter, k), [this]() { transform(); }), 0);

    // On the steps outroParallaxClosing marks, the circle's radius shrinks from where it is to 0;
    // zoomOut stops this tween by its tag.
    const ParallaxClosing closing = outroParallaxClosing(chapter, k);
    if (closing.due) {
        vn::Node::play(vn::tweens::tween([this](float v) { parallaxRadius = v; }, parallaxRadius,
                                         0.0f, closing.duration, closing.ease, 0, closing.delay),
                       closingTag);
    }

    // No sound once a skip is done. The logo step passes 0.75 and 0.3125 where other steps pass
    // NaN and 1.
    if (skip == nullptr || !skip->done) {
        if (logoStep) {
            data.audio.playSound(Sound::OutroMovement, std::numeric_limits<float>::quiet_NaN(),
                                 0.75f, 0.3125f);
        } else {
            data.audio.playSound(Sound::OutroMovement, std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::quiet_NaN(), 1.0f);
        }
    }

    // Whatever data.color and hueIndex hold after this call, the logo step replaces the colour
    // with a blend 75% of the way from black to outroBlue, and step 1 of the last chapter with
    // outroBlue itself.
    getRandomColor(gameData, 40.0f, 120.0f, 2);
    if (logoStep) {
        data.color = vn::Color::merge(black, outroBlue, 0.75f);
        data.hueIndex = outroBlueHue;
        if (logo != nullptr) {
            logo->play(
                vn::tweens::Scale::to(logo, both(0.9125f * u), 11.875f, vn::ease::sine, 0, 1.025f),
                0);
        }
    } else if (chapter == outroLastChapter && k == 1) {
        data.color = outroBlue;
        data.hueIndex = outroBlueHue;
    }
    // d is the length of every fly and fade of this step and of the colour cross-fade; m bounds
    // each particle's random start delay.
    const StepMotion motion = outroStepMotion(logoStep);
    const float d = motion.moveTime;
    const float m = motion.maxDelay;

    const std::size_t np =
        previous != nullptr ? outroShownPoints(previous->points.size(), particles.size()) : 0;
    // Particles from nc up to np are the leavers handled further down.
    const std::size_t nc = outroShownPoints(current->points.size(), particles.size());

    for (std::size_t i = 0; i < nc; ++i) {
        vn::Sprite* particle = particles[i];
        const vn::Vector2<float> p = parentPosition(particle);
        // The target is taken in the particle's parent frame. Outside the logo step it gets the
        // same (4r - 2) s jitter as the first shape, r1 drawn first for y.
        vn::Vector2<float> target = current->points[i] - p;
        if (!logoStep) {
            const float r1 = draw();
            const float r2 = draw();
            target.y += (4.0f * r1 - 2.0f) * s;
            target.x += (4.0f * r2 - 2.0f) * s;
        }
        if (outroParticleRole(i, np, nc) == ParticleRole::Enters) {
            // New to the shapes: it comes out of the previous shape, or out of the view's
            // centre when that shape had no points.
            particle->setPosition(outroEntryPoint(randomPoint(previous, np), view) - p);
        }
        particle->play(
            vn::tweens::Move::to(particle, target, d, vn::ease::exponential, 0, random(0.0f, m)),
            moveTag);
    }

    // The light pair: the new one grows out of the old one's size, the old one takes the
    // new one's size as it fades. The logo has no lights: the old pair just fades.
    const std::array<vn::Sprite*, 2> oldLights = levelLights;
    // Cleared first, so a logo step or an index with no set id leaves no pair for the next step to
    // grow from.
    levelLights = {};
    if (!logoStep && static_cast<std::size_t>(k) < shapes.setIds.size()) {
        const int id = shapes.setIds[static_cast<std::size_t>(k)];
        for (int j = 0; j < 2; ++j) {
            vn::Sprite* light = makeLight(game, data, id, j);
            // The grow tween is made before the scale changes, so its target is the light's full
            // scale. The light then starts at that scale times outroSizeRatio(old size, new size)
            // and grows back to it.
            auto* grow = vn::tweens::Scale::to(light, light->getScale(), d, vn::ease::exponential);
            if (vn::Sprite* old = oldLights[static_cast<std::size_t>(j)]) {
                light->setScale(light->getScale() *
                                outroSizeRatio(old->getSize(), light->getSize()));
            }
            light->play(new vn::Group(false,
                                      vn::tweens::Fade::to(light, outroLightOpacity(j), d,
                                                           vn::ease::exponential),
                                      grow),
                        0);
            levelLights[static_cast<std::size_t>(j)] = light;
        }
    }
    // Each old light fades out while scaling by outroSizeRatio(new size, old size) toward the new
    // light's size, then removes itself once both tweens finish.
    for (std::size_t j = 0; j < oldLights.size(); ++j) {
        vn::Sprite* old = oldLights[j];
        if (old == nullptr) {
            continue;
        }
        vn::Vector2<float> size = old->getScale();
        if (levelLights[j] != nullptr) {
            size = size * outroSizeRatio(levelLights[j]->getSize(), old->getSize());
        }
        old->play(
            new vn::Group(true,
                          new vn::Group(false,
                                        vn::tweens::Fade::to(old, 0.0f, d, vn::ease::exponential),
                                        vn::tweens::Scale::to(old, size, d, vn::ease::exponential)),
                          vn::tweens::removeSelf(old)),
            0);
    }

    // np, nc and logoStep are captured by value, so the range this step fades stays fixed while
    // later steps change nothing in it.
    vn::Node::play(vn::tweens::tween(
                       [this, np, nc, logoStep](float v) { crossFade(*this, np, nc, logoStep, v); },
                       0.0f, 1.0f, d, vn::ease::cubic),
                   0);

    // On the logo step the logo and its overlay fade in and the corners fade out; 3.3375 s in,
    // freeze hides the particles and lighting and stops the render targets.
    if (logoStep) {
        if (logo != nullptr) {
            logo->play(
                vn::tweens::Fade::to(logo, 1.0f, 4.375f, vn::ease::exponentialOut, 0, 1.71875f), 0);
        }
        if (logoOverlay != nullptr) {
            logoOverlay->play(
                vn::tweens::Fade::to(logoOverlay, 1.0f, 4.375f, vn::ease::exponential, 0, 0.5875f),
                0);
        }
        for (vn::Sprite* corner : game->corners) {
            if (corner != nullptr) {
                corner->play(
                    vn::tweens::Fade::to(corner, 0.0f, 4.375f, vn::ease::exponential, 0, 0.5875f),
                    0);
            }
        }
        vn::Node::play(later(3.3375f, [this]() { freeze(*this); }), 0);
        vn::Sprite* background = game->background.texture;
        // The colour and opacities are read once, so the fade scales down from their values at the
        // step's start: clouds at 0.2 show 0.1 at v = 0.5.
        const vn::Color heldColor = background != nullptr ? background->getColor() : black;
        Clouds* sceneClouds = game->clouds;
        const float sceneCloudsOpacity = sceneClouds != nullptr ? sceneClouds->getOpacity() : 0.0f;
        const float cloudsOpacity = clouds != nullptr ? clouds->getOpacity() : 0.0f;
        vn::Node::play(vn::tweens::tween(
                           [this, background, heldColor, sceneClouds, sceneCloudsOpacity,
                            cloudsOpacity](float v) {
                               if (background != nullptr) {
                                   background->setColor(outroBackgroundFade(heldColor, v));
                               }
                               if (sceneClouds != nullptr) {
                                   sceneClouds->setOpacity(sceneCloudsOpacity * v);
                               }
                               if (clouds != nullptr) {
                                   clouds->setOpacity(cloudsOpacity * v);
                               }
                           },
                           1.0f, 0.0f, 2.1875f, vn::ease::sineOut, 0, 0.5875f),
                       0);
    }

    // Particles the new shape has no point for fly into it and fade; with an empty shape
    // they fade where they are.
    for (std::size_t i = nc; i < np; ++i) {
        vn::Sprite* particle = particles[i];
        const vn::Vector2<float> p = parentPosition(particle);
        // Each leaver draws its own point among the nc shown; with nc 0 there is none and only the
        // fade runs.
        const std::optional<vn::Vector2<float>> point = randomPoint(current, nc);
        auto* fade = vn::tweens::Fade::to(particle, 0.0f, d, vn::ease::exponential);
        vn::TweenBase* move = nullptr;
        if (point) {
            move = vn::tweens::Move::to(particle, *point - p, d, vn::ease::exponential, 0,
                                        random(0.0f, m));
        }
        particle->play(new vn::Group(false, move, fade), 0);
    }

    // The orbs of the finished level join the first shape, then are released.
    if (k == n - 2) {
        // On the step that shows index n - 2, the orbs fly to view points of the shape (no parent
        // offset is taken), fade out and tint between white and the colour by their share; the
        // list is cleared a second later.
        for (Particle* orb : game->swarm.orbs) {
            const float share = outroOrbTintShare(orb->getColor());
            const std::optional<vn::Vector2<float>> point = randomPoint(current, nc);
            vn::TweenBase* move = nullptr;
            if (point) {
                move =
                    vn::tweens::Move::to(orb, *point, d, vn::ease::exponential, 0, random(0.0f, m));
            }
            orb->play(new vn::Group(
                          false, move, vn::tweens::Fade::to(orb, 0.0f, d, vn::ease::exponential),
                          vn::tweens::Tint::to(orb, vn::Color::merge(white, data.color, share), d,
                                               vn::ease::exponential)),
                      0);
            for (vn::Sprite* light : {orb->maskLight, orb->glow}) {
                if (light != nullptr) {
                    light->play(vn::tweens::Fade::to(light, 0.0f, d, vn::ease::exponential), 0);
                }
            }
        }
        scenes::Game* scene = game;
        // After one second the orbs, their mask lights and glows are detached and the list
        // cleared; the pointers are nulled so nothing later reaches a detached light. The lambda
        // holds the scene, not this.
        vn::Node::play(later(1.0f,
                             [scene]() {
                                 for (Particle* orb : scene->swarm.orbs) {
                                     for (vn::Sprite* light : {orb->maskLight, orb->glow}) {
                                         if (light != nullptr) {
                                             light->detachSelf(true);
                                         }
                                     }
                                     orb->maskLight = nullptr;
                                     orb->glow = nullptr;
                                     orb->detachSelf(true);
                                 }
                                 scene->swarm.orbs.clear();
                             }),
                       0);
    }

    if (logoStep) {
        // On the logo step every particle, shown or not, shrinks to 0.4 u over 2.625 s, starting
        // 1.375 s in.
        for (vn::Sprite* particle : particles) {
            particle->play(vn::tweens::Scale::to(particle, both(0.4f * u), 2.625f,
                                                 vn::ease::sineOut, 0, 1.375f),
                           0);
        }
    }

    // Every step except those with k ≤ 0 in the last chapter pulses the picture a quarter second
    // in: up to 1.02875 over 0.875 s, then back to 1 over 1.75 s.
    if (!(chapter == outroLastChapter && k <= 0)) {
        if (vn::Sprite* composite = game->outputSprite) {
            composite->play(
                later(0.25f,
                      [composite]() {
                          composite->play(
                              new vn::Group(true,
                                            vn::tweens::Scale::to(composite, both(1.02875f), 0.875f,
                                                                  vn::ease::sine),
                                            vn::tweens::Scale::to(composite, both(1.0f), 1.75f,
                                                                  vn::ease::sine)),
                              0);
                      }),
                0);
        }
    }

    if (!logoStep) {
        // Outside the logo step the curve drops from the peak to 0 and rises back, with lengths
        // and delays that outroCurvePulse derives from d.
        const CurvePulse pulse = outroCurvePulse(d);
        vn::Node::play(
            new vn::Group(true,
                          vn::tweens::tween([data = gameData](float v) { setCurve(*data, v); },
                                            curvePeak, 0.0f, pulse.fallDuration, vn::ease::sineOut,
                                            0, pulse.fallDelay),
                          vn::tweens::tween([data = gameData](float v) { setCurve(*data, v); },
                                            0.0f, curvePeak, pulse.riseDuration, vn::ease::sine, 0,
                                            pulse.riseDelay)),
            0);
    }

    // Lowered after the step's work, so the scheduled next call sees k - 1.
    --currentSet;
}

// Sends everything off: several zoom nodes at the view's centre scale up, each particle is
// reparented to one of them and flies outward, and the lights, composite picture, curve and
// background follow on fixed delays.
void Outro::zoomOut() {
    GameData& data = *gameData;
    const vn::Vector2<float> view = data.resolution;
    const vn::Vector2<float> centre = view * 0.5f;
    vn::Node* firstLayer = game->layers[0];

    // Stops a radius closing still running so it no longer moves the view.
    stopTween(closingTag);

    std::array<vn::Node*, outroZoomNodeCount> zoomNodes{};
    for (int z = 0; z < outroZoomNodeCount; ++z) {
        // The zoom nodes sit beside the first layer at its z order, or under the scene at 0 when
        // that layer or its parent is missing, but move with the scene's transform.
        vn::Node* parent = firstLayer != nullptr && firstLayer->getParent() != nullptr
                               ? firstLayer->getParent()
                               : static_cast<vn::Node*>(game);
        auto* node =
            game->create<vn::Node>(parent, firstLayer != nullptr ? firstLayer->getZOrder() : 0);
        node->setTransformationalParent(game);
        node->setPosition(centre);
        const float f = outroZoomNodeScale(z);
        node->play(new vn::Group(
                       true,
                       vn::tweens::Scale::to(node, both(f), outroZoomNodeTime, vn::ease::cubicIn),
                       outroZoomNodeDelay(z)),
                   0);
        zoomNodes[static_cast<std::size_t>(z)] = node;
    }

    // The lights node and both lighting sprites grow by the same factor; lights made by makeLight
    // sit under that node and grow with it.
    const float g = outroZoomLightFactor();
    std::vector<vn::Node*> grown{game->lightsNode};
    grown.insert(grown.end(), lightingSprites.begin(), lightingSprites.end());
    for (vn::Node* node : grown) {
        if (node != nullptr) {
            node->play(vn::tweens::Scale::to(node, node->getScale() * g, outroZoomLightTime,
                                             vn::ease::cubicIn),
                       0);
        }
    }

    const float reach = outroZoomReach(view);
    particleScales.reserve(particles.size());
    particleScales.clear();
    for (vn::Sprite* particle : particles) {
        // Each particle joins a random zoom node; the modulo keeps z below outroZoomNodeCount.
        const auto z = static_cast<std::size_t>(vn::getGenerator()() %
                                                static_cast<std::uint32_t>(outroZoomNodeCount));
        // t1 is the wait before the fly-out and t2 its length: draws of 0.4 give 2.5 s and 4.875
        // s.
        const float t1 = 1.5f + 2.5f * draw();
        const float t2 = 3.875f + 2.5f * draw();
        // Rebases the position from the old parent to the zoom node's frame, whose origin is the
        // view's centre, so the direction below points away from the centre.
        particle->setPosition(particle->getPosition() + parentPosition(particle) - centre);
        particle->setTransformationalParent(zoomNodes[z]);
        const vn::Vector2<float> direction = outroZoomDirection(particle->getPosition());
        particle->play(vn::tweens::Move::by(particle,
                                            direction * ((0.75f + 0.375f * draw()) * reach), t2,
                                            vn::ease::quarticIn, 0, t1),
                       0);
        // particleScales keeps each particle's X scale in particle order; it is cleared on every
        // call.
        particleScales.push_back(particle->getScale(vn::Axis::X));
    }

    // The picture creeps to 1.2625 over 3.25 s, then shoots to 6.3125 over 1.75 s.
    if (vn::Sprite* composite = game->outputSprite) {
        composite->play(
            new vn::Group(
                true, vn::tweens::Scale::to(composite, both(1.2625f), 3.25f, vn::ease::quartic),
                vn::tweens::Scale::to(composite, both(6.3125f), 1.75f, vn::ease::exponentialIn),
                0.875f),
            0);
    }

    // The curve falls from the peak to 0 over 2 s, starting 3.875 s in.
    vn::Node::play(vn::tweens::tween([data = gameData](float v) { setCurve(*data, v); }, curvePeak,
                                     0.0f, 2.0f, vn::ease::linear, 0, 3.875f),
                   0);

    // After 3.375 s the background darkens over 2 s, ending three quarters of the way from its
    // current colour to black.
    if (vn::Sprite* background = game->background.texture) {
        background->play(
            vn::tweens::Tint::to(background, vn::Color::merge(background->getColor(), black, 0.75f),
                                 2.0f, vn::ease::sineIn, 0, 3.375f),
            0);
    }
}

// The intro's timed script: every step is laid out at once as a delayed tween or call
// played on a node of the scene, at the times of IntroTimeline. Tweens are played under
// tag 0 unless a tag is named.
//
//   start          title, lines 0 and 1, the curtain slides off the logo, the logo turns
//                  to the viewer and dissolves into particles that fly off, line 2, the
//                  particles rush past the viewer (zoom), line 3, then the switch to the
//                  scenery (initializeGame, IntroScenery.cpp)
//   startGame      the scenery fades in, the particles gather into the menu picture, the
//                  lights change colour, the attractor runs, black, lines 4 to 6, the end

#include "game/shell/GameData.h"
#include "game/shell/background/Clouds.h"
#include "game/shell/shared/Later.h"
#include "game/story/AberrationCurve.h"
#include "game/story/FrameBar.h"
#include "game/story/Intro.h"

#include <algorithm>
#include <cmath>

namespace scenes {

namespace {

// Lays out the intro's whole script ahead of time. start schedules the first half on the scene's
// nodes with delays taken from timeline.first. Its last call runs initializeGame and then
// startGame, which schedules the second half from timeline.second. In the first half the particles
// pass through flyOff and zoomThrough. In the second half release, settle and setAttractorPhase
// hand them to the attractor. blackout ends the picture, and the hand-over calls end.
constexpr int logoTag = 1;
constexpr int particleTag = 1;

// The render targets the effect passes draw into while the scene shows more than text.
void setEffectTargetsActive(GameData& data, bool active) {
    // Targets the data lacks are skipped; blackout turns these off and the hand-over turns them on
    // again.
    for (int index : {0, 7, 1, 2}) {
        if (vn::RenderTexture* target = data.renderTargetAt(index)) {
            target->active = active;
        }
    }
}

} // namespace

void Intro::start() {
    GameData& data = *gameData;
    const IntroTimeline::FirstHalf& at = timeline.first;
    const std::vector<Subtitle>& lines = data.texts.introSubtitles;
    // Subtitle indexes past the loaded list are skipped.
    const auto line = [&](std::size_t i, float time, bool withBanner) {
        if (i < lines.size()) {
            showSubtitles(lines[i].text, lines[i].duration, time, withBanner);
        }
    };
    const float w = data.resolution.x;
    const float t = data.scale;

    vn::seed(scriptSeed);

    // The title fades in over 1.5 s and out over 1 s after 2 s, the group delayed by at.title.
    titleLabel->play(
        new vn::Group(true, vn::tweens::Fade::to(titleLabel, 1.0f, 1.5f, vn::ease::quadratic),
                      vn::tweens::Fade::to(titleLabel, 0.0f, 1.0f, vn::ease::quadratic, 0, 2.0f),
                      at.title),
        0);
    line(0, at.line0, true);
    line(1, at.line1, true);

    vn::Node* curtainNode = curtain;
    // curtain is cleared before the node removes itself, so the member never points at a removed
    // node.
    curtainNode->play(
        new vn::Group(true,
                      vn::tweens::Move::by(curtainNode, {1.5f * w, 0.0f}, 6.25f, vn::ease::linear),
                      vn::tweens::call([this](void*) { curtain = nullptr; }, nullptr),
                      vn::tweens::removeSelf(curtainNode), at.curtain),
        0);

    // The logo grows from 0.8 of its size while it turns towards the viewer.
    vn::Sprite* logoSprite = logo;
    // The full scale is read before the 0.8 shrink below, so the tween grows the logo back to it.
    const vn::Vector2<float> full = logoSprite->getScale();
    logoSprite->play(
        new vn::Group(
            false, vn::tweens::Scale::to(logoSprite, full, 12.5f, vn::ease::cubicOut),
            vn::tweens::Rotate3D::to(logoSprite, {0.0f, 0.0f, 0.0f}, 7.5f, vn::ease::cubicOut),
            at.logoTurn),
        logoTag);
    logoSprite->scale(0.8f);
    // The starting tilt shrinks at small scales: at scale 0.5, k ≈ 0.379 and the rotation starts
    // near (-2.8, 22.7, 0); from scale 1 upwards it is (-7.5, 60, 0).
    const float k = std::clamp(std::pow(t, 1.4f), 0.0f, 1.0f);
    logoSprite->setRotation3D({-7.5f * k, 60.0f * k, 0.0f});
    line(2, at.line2, false);

    // Clearing logo here ends update's centreLogo calls.
    play(later(at.particles,
               [this]() {
                   if (logo != nullptr) {
                       logo->stopAllTweens(logoTag);
                       logo = nullptr;
                   }
               }),
         0);
    for (IntroParticle& particle : particles) {
        flyOff(particle, at.particles);
    }
    // All particles fade in together over 2.5 s, while each flight starts up to 6 s after
    // at.particles.
    play(vn::tweens::tween(
             [this](float value) {
                 for (IntroParticle& particle : particles) {
                     particle.sprite->setOpacity(value);
                 }
             },
             0.0f, 1.0f, 2.5f, vn::ease::sine, 0, at.particles),
         particleTag);
    // Gone with its texture before the scenery replaces it.
    logoSprite->play(new vn::Group(true,
                                   vn::tweens::Fade::to(logoSprite, 0.0f, 2.5f, vn::ease::sine),
                                   vn::tweens::removeSelf(logoSprite), at.logoFade),
                     0);
    play(vn::tweens::tween(
             [this](float value) {
                 setAberrationCurve(gameData->chromaticAberration, value,
                                    gameData->aberrationOffset);
             },
             20.0f, 1.25f, 10.0f, vn::ease::sine, 0, at.aberration),
         0);
    play(later(at.zoom, [this]() { zoomThrough(); }), 0);
    line(3, at.line3, true);
    // startGame's delays count from at.scenery, because it is laid out at that moment.
    play(later(at.scenery,
               [this]() {
                   initializeGame();
                   startGame();
               }),
         0);

    data.audio.updateParameter(this, Parameter::Fade, 1.0f, 1.25f, 0.0f);
    // Intro music is started only when another track is playing, so it is not restarted.
    if (data.audio.music != Music::Intro) {
        data.audio.playMusic(Music::Intro);
    }
}

void Intro::flyOff(IntroParticle& particle, float delay) {
    const GameData& data = *gameData;
    const float w = data.resolution.x;
    const float h = data.resolution.y;
    const float m = 200.0f * data.scale;
    std::mt19937& generator = vn::getGenerator();

    // A point m beyond one of the four edges.
    vn::Vector2<float> target;
    // A coin picks the left or right edge with y spread from -m to h + m, or else the top or
    // bottom edge with x spread the same way. At scale 1, m = 200.
    if (generator() % 2 == 0) {
        target.x = generator() % 2 == 0 ? -m : w + m;
        target.y = uniformUnit(generator) * (h + 2.0f * m) - m;
    } else {
        target.x = uniformUnit(generator) * (w + 2.0f * m) - m;
        target.y = generator() % 2 == 0 ? -m : h + m;
    }
    const float duration = 5.0f + 7.5f * uniformUnit(generator);
    const float start = delay + 6.0f * uniformUnit(generator);
    vn::Sprite* sprite = particle.sprite;
    const vn::Vector2<float> from = sprite->getPosition();
    const vn::Vector2<float> delta = target - from;
    const float scale = sprite->getScale(vn::Axis::X);
    // growth adds up to the current scale, so a particle ends between one and two times its size.
    const float growth = uniformUnit(generator) * scale;
    sprite->play(vn::tweens::tween(
                     [this, sprite, from, delta, scale, growth](float p) {
                         // zoomThrough hides the off-screen particles and their flights stop
                         // moving them.
                         if (!sprite->isVisible()) {
                             return;
                         }
                         // introOffset is read at each step, so once zoomThrough sets it to minus
                         // half the resolution the rest of the flight is in the zoom layer's
                         // centred coordinates.
                         sprite->setPosition(from + delta * p + gameData->introOffset);
                         sprite->setScale(scale + growth * p);
                     },
                     0.0f, 1.0f, duration, vn::ease::sineIn, 0, start),
                 particleTag);
}

void Intro::zoomThrough() {
    GameData& data = *gameData;
    const vn::Vector2<float> size = data.resolution;
    // The zoom layers stand at the centre: the flights now place the particles from it.
    data.introOffset = {-size.x / 2.0f, -size.y / 2.0f};
    std::mt19937& generator = vn::getGenerator();
    const float margin = 16.0f * data.scale;
    for (IntroParticle& particle : particles) {
        vn::Sprite* sprite = particle.sprite;
        // A particle counts as on screen within 16 * scale of the edges.
        if (insideMargin(sprite->getPosition(), size, margin)) {
            vn::Node* layer = zoomLayers[generator() % zoomLayers.size()];
            sprite->setTransformationalParent(layer);
            sprite->set3D(false);
            sprite->setPosition(sprite->getPosition() + data.introOffset);
        } else {
            sprite->setVisible(false);
        }
    }
    for (std::size_t k = 0; k < zoomLayers.size(); ++k) {
        // The five layers rush past at different speeds.
        const float factor = k == 0 ? 3.5f : 3.0f * static_cast<float>(k + 1);
        zoomLayers[k]->play(
            vn::tweens::Scale::to(zoomLayers[k], {factor, factor}, 6.0f, vn::ease::cubicIn), 0);
    }
}

void Intro::startGame() {
    GameData& data = *gameData;
    const IntroTimeline::SecondHalf& at = timeline.second;
    const std::vector<Subtitle>& lines = data.texts.introSubtitles;
    const auto line = [&](std::size_t i, float time) {
        if (i < lines.size()) {
            showSubtitles(lines[i].text, lines[i].duration, time, true);
        }
    };
    const float w = data.resolution.x;
    const float h = data.resolution.y;

    // The black quad from initializeGame fades out over 3 s, uncovering the scenery.
    screenQuad->play(
        vn::tweens::Fade::to(screenQuad, 0.0f, 3.0f, vn::ease::quadraticIn, 0, at.scenery), 0);
    sharpen->setAnchor({0.5f, 0.5f});
    sharpen->setPosition({w / 2.0f, h / 2.0f});
    sharpen->setScale(1.325f);
    sharpen->play(
        vn::tweens::Scale::to(sharpen, {1.0f, 1.0f}, 5.0f, vn::ease::exponentialOut, 0, at.scenery),
        0);
    growFrames(at.frames);
    // swarm and lightsCenter get the same scales, so the lights stay fitted to the picture; settle
    // stops these tweens.
    for (vn::Node* node : {swarm, lightsCenter}) {
        node->play(
            new vn::Group(true, vn::tweens::Scale::to(node, {1.0f, 1.0f}, 2.6667f, vn::ease::sine),
                          vn::tweens::Scale::to(node, {1.07125f, 1.07125f}, 4.0f, vn::ease::sine),
                          at.swarm),
            0);
    }

    // The aberration starts at 0.01 at once, before its tweens begin.
    setAberrationCurve(data.coloredChromaticAberration, 0.01f, data.aberrationOffset);
    const auto curve = [this](float value) {
        setAberrationCurve(gameData->coloredChromaticAberration, value, gameData->aberrationOffset);
    };
    play(new vn::Group(true,
                       vn::tweens::tween(curve, 0.01f, 10.0f, 2.0f, vn::ease::linear, 0, at.swarm),
                       vn::tweens::tween(curve, 10.0f, 0.5f, 9.0f, vn::ease::linear, 0, 12.0f)),
         0);

    // The releases: first the ring's particles, then the picture's.
    const std::size_t picture = menuPoints.size();
    const std::size_t ring = static_cast<std::size_t>(pictureRingPoints);
    // Ring particles are the last pictureRingPoints picture indices: with 1000 points and 100 ring
    // points they are 900 to 999.
    const std::size_t ringFirst = picture >= ring ? picture - ring : 0;
    play(vn::tweens::tween(
             [this, ringFirst](float v) {
                 // max keeps an eased value below 0 from being converted to size_t, and floor
                 // makes the count grow one particle at a time.
                 release(ringFirst, static_cast<std::size_t>(std::floor(std::max(v, 0.0f))));
             },
             0.0f, static_cast<float>(pictureRingPoints), 3.0f, vn::ease::cubicIn, 0,
             at.ringRelease),
         0);
    const std::size_t band = static_cast<std::size_t>(pictureBandPoints);
    // Any index neither release reaches stays unattracted until setAttractorPhase(0) marks every
    // particle.
    const float pictureReleased = static_cast<float>(picture >= band ? picture - band : 0);
    play(vn::tweens::tween(
             [this](float v) {
                 release(0, static_cast<std::size_t>(std::floor(std::max(v, 0.0f))));
             },
             0.0f, pictureReleased, 3.5f, vn::ease::exponentialIn, 0, at.pictureRelease),
         0);
    play(later(at.settle, [this]() { settle(); }), 0);

    playGrading(at.grading);

    // The lights shrink to 0.7125 of their size and tint towards a 0.375 merge, both in parallel
    // over 3.5 s.
    const vn::Color dimmed = vn::Color::merge(white, data.color, 0.375f);
    for (vn::Sprite* light : lights) {
        const vn::Vector2<float> smaller = light->getScale() * 0.7125f;
        light->play(
            new vn::Group(false, vn::tweens::Scale::to(light, smaller, 3.5f, vn::ease::quadraticIn),
                          vn::tweens::Tint::to(light, dimmed, 3.5f, vn::ease::quadraticIn),
                          at.lightsDim),
            0);
    }
    lightsSource->play(
        vn::tweens::Fade::to(lightsSource, 0.0f, 3.5f, vn::ease::quadraticIn, 0, at.lightsDim), 0);

    // The tint rises to 1 over 2.5 s and falls back to 0 over 4.5 s after 1.5 s; the emitter and
    // the glow read it too.
    const auto tintAll = [this](float v) { colorParticles(v); };
    play(new vn::Group(true,
                       vn::tweens::tween(tintAll, 0.0f, 1.0f, 2.5f, vn::ease::linear, 0, at.tint),
                       vn::tweens::tween(tintAll, 1.0f, 0.0f, 4.5f, vn::ease::linear, 0, 1.5f)),
         0);

    play(later(at.attractor, [this]() { setAttractorPhase(0); }), 0);
    // The glow, created at scale 0, grows to 0.625 * interfaceScale as the attractor starts.
    glow->play(vn::tweens::Scale::to(glow,
                                     {0.625f * data.interfaceScale, 0.625f * data.interfaceScale},
                                     5.0f, vn::ease::sineOut, 0, at.attractor),
               0);
    if (vn::Sprite* picture = background.picture) {
        picture->play(vn::tweens::Fade::to(picture, 0.4f, 3.0f, vn::ease::sineIn, 0, at.attractor),
                      0);
    }
    // update divides the saturation circle's radius by this zoom.
    center->play(
        vn::tweens::Scale::to(center, {1.2875f, 1.2875f}, 6.5f, vn::ease::sineIn, 0, at.centreZoom),
        0);
    // blackout runs once the quad is black again.
    screenQuad->play(
        new vn::Group(true, vn::tweens::Fade::to(screenQuad, 1.0f, 2.0f, vn::ease::sineIn),
                      vn::tweens::call([this](void*) { blackout(); }, nullptr), at.fadeToBlack),
        0);
    line(4, at.line4);
    line(5, at.line5);
    line(6, at.line6);
    // The effect targets that blackout turned off come back for whatever follows end.
    play(later(at.handOver,
               [this]() {
                   end(false);
                   setEffectTargetsActive(*gameData, true);
               }),
         0);
}

// From 5 down to 1 the gamma lifts the scenery out of its glow; then the saturation
// circle takes the picture and its colour drains; then the backdrop goes and the picture
// stays alone.
void Intro::playGrading(float delay) {
    play(new vn::Group(true,
                       vn::tweens::tween(
                           [this](float v) {
                               if (gameData->gammaProgram != nullptr) {
                                   gameData->gammaProgram->setUniform("amount", v);
                               }
                           },
                           5.0f, 1.0f, 4.0f, vn::ease::sineIn),
                       vn::tweens::call(
                           [this](void*) {
                               // From here the backdrop uses the saturation circle, whose
                               // properties.y the next tween drains from 1 to 0.
                               if (background.texture != nullptr) {
                                   background.texture->setShader(gameData->circleSaturation);
                               }
                           },
                           nullptr),
                       vn::tweens::tween(
                           [this](float v) {
                               saturation.y = v;
                               if (gameData->circleSaturation != nullptr) {
                                   gameData->circleSaturation->setUniform("properties", saturation);
                               }
                           },
                           1.0f, 0.0f, 2.0f, vn::ease::sineOut),
                       vn::tweens::call(
                           [this](void*) {
                               if (background.clouds != nullptr) {
                                   background.clouds->setVisible(false);
                               }
                               if (background.picture != nullptr) {
                                   background.picture->setVisible(false);
                               }
                               lightsSource->setVisible(false);
                               // The shadow is hidden at 0.25 opacity, so it returns dimmed when
                               // burstRing shows it.
                               if (background.shadow != nullptr) {
                                   background.shadow->setOpacity(0.25f);
                                   background.shadow->setVisible(false);
                               }
                           },
                           nullptr),
                       delay),
         0);
}

void Intro::growFrames(float delay) {
    const GameData& data = *gameData;
    const vn::Vector2<float> size = data.resolution;
    const float b = std::ceil(16.0f * data.scale);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        vn::Quad* bar = frame[i];
        bar->setVisible(false);
        bar->play(vn::tweens::tween(
                      [bar, i, size, b](float p) {
                          // Colour and visibility are set on every step, since the bars stay
                          // hidden until the tween starts.
                          bar->setColor(black);
                          bar->setVisible(true);
                          bar->setPoints(frameBar(i, size, b * p).data());
                      },
                      0.0f, 1.0f, 2.375f, vn::ease::linear, 0, delay),
                  0);
    }
}

void Intro::settle() {
    const GameData& data = *gameData;
    const vn::Vector2<float> c = data.resolution * 0.5f;
    // This stops the at.swarm scale group before swarm returns to scale 1 over 8 s.
    swarm->stopAllTweens();
    swarm->play(new vn::Group(true,
                              vn::tweens::Scale::to(swarm, {1.0f, 1.0f}, 8.0f, vn::ease::quadratic),
                              vn::tweens::call(
                                  [this, c](void*) {
                                      // The picture stops following the swarm.
                                      const std::size_t count =
                                          std::min<std::size_t>(menuPoints.size(), particleCount);
                                      // Particles already off the swarm are skipped.
                                      for (std::size_t i = 0; i < count; ++i) {
                                          vn::Sprite* sprite = particles[i].sprite;
                                          if (sprite->getTransformationalParent() != swarm) {
                                              continue;
                                          }
                                          // Adding c turns the swarm's centre-relative positions
                                          // into the screen positions that update and centred
                                          // expect for scene children.
                                          sprite->move(c);
                                          sprite->setTransformationalParent(this);
                                          sprite->set3D(false);
                                      }
                                  },
                                  nullptr)),
                0);
    lightsCenter->stopAllTweens();
    lightsCenter->play(vn::tweens::Scale::to(lightsCenter, {1.0f, 1.0f}, 8.0f, vn::ease::quadratic),
                       0);
}

void Intro::blackout() {
    for (vn::Quad*& bar : frame) {
        if (bar != nullptr) {
            // exchange clears each frame entry before its bar detaches, so later null checks skip
            // it.
            std::exchange(bar, nullptr)->detachSelf(true);
        }
    }
    for (IntroParticle& particle : particles) {
        particle.sprite->setVisible(false);
    }
    center->setVisible(false);
    sharpen->setVisible(false);
    aberration->setVisible(false);
    // Only the subtitles show from now on: the effect passes rest.
    setEffectTargetsActive(*gameData, false);
    // Taking attractorPhase from 1 to 2 makes update run only the skip prompt.
    ++attractorPhase;
}

} // namespace scenes

// The intro's timed script: every step is laid out at once as a delayed tween or call
// played on a node of the scene, at the times of IntroTimeline. Tweens are played under
// tag 0 unless a tag is named.
//
//   start          title, lines 0 and 1, the curtain slides off the logo, the logo turns
//                  to the viewer and dissolves into particles that fly off, line 2, the
//                  particles rush past the viewer (zoom), line 3, then the switch
//   initializeGame behind a black quad: the menu's scenery, its lights, the picture set-up
//   startGame      the scenery fades in, the particles gather into the menu picture, the
//                  lights change colour, the attractor runs, black, lines 4 to 6, the end

#include "game/menus/Clouds.h"
#include "game/shell/GameData.h"
#include "game/shell/background/Background.h"
#include "game/shell/background/LevelColor.h"
#include "game/shell/shared/Levels.h"
#include "game/shell/transitions/Transition.h"
#include "game/story/Intro.h"

#include <cmath>

namespace scenes {

namespace {

constexpr unsigned introSeed = 0x56F64423u;
constexpr unsigned scenerySeed = 0x56F64428u;
// Scale of the level pictures and their lights at an interface scale of 1.
constexpr float pictureScale = 1.2627809f;
constexpr int logoTag = 1;
constexpr int particleTag = 1;
const vn::Color white{255, 255, 255, 255};
const vn::Color black{0, 0, 0, 255};

vn::TweenBase* later(float delay, std::function<void()> action) {
    return new vn::Group(
        true, vn::tweens::call([action = std::move(action)](void*) { action(); }, nullptr), delay);
}

// The render targets the effect passes draw into while the scene shows more than text.
void setEffectTargetsActive(GameData& data, bool active) {
    for (int index : {0, 7, 1, 2}) {
        if (vn::RenderTexture* target = data.renderTargetAt(index)) {
            target->active = active;
        }
    }
}

void setCurve(vn::Shader::Program* program, float exponent, float strength) {
    if (program != nullptr) {
        program->setUniform("curve", vn::Vector2<float>{exponent, strength});
    }
}

} // namespace

void Intro::start() {
    GameData& data = *gameData;
    const IntroTimeline::FirstHalf& at = timeline.first;
    const std::vector<Subtitle>& lines = data.texts.introSubtitles;
    const auto line = [&](std::size_t i, float time, bool withBanner) {
        if (i < lines.size()) {
            showSubtitles(lines[i].text, lines[i].duration, time, withBanner);
        }
    };
    const float w = data.resolution.x;
    const float t = data.scale;

    vn::seed(introSeed);

    titleLabel->play(
        new vn::Group(true, vn::tweens::Fade::to(titleLabel, 1.0f, 1.5f, vn::ease::quadratic),
                      vn::tweens::Fade::to(titleLabel, 0.0f, 1.0f, vn::ease::quadratic, 0, 2.0f),
                      at.title),
        0);
    line(0, at.line0, true);
    line(1, at.line1, true);

    vn::Node* curtainNode = curtain;
    curtainNode->play(
        new vn::Group(true,
                      vn::tweens::Move::by(curtainNode, {1.5f * w, 0.0f}, 6.25f, vn::ease::linear),
                      vn::tweens::call([this](void*) { curtain = nullptr; }, nullptr),
                      vn::tweens::removeSelf(curtainNode), at.curtain),
        0);

    // The logo grows from 0.8 of its size while it turns towards the viewer.
    vn::Sprite* logoSprite = logo;
    const vn::Vector2<float> full = logoSprite->getScale();
    logoSprite->play(
        new vn::Group(
            false, vn::tweens::Scale::to(logoSprite, full, 12.5f, vn::ease::cubicOut),
            vn::tweens::Rotate3D::to(logoSprite, {0.0f, 0.0f, 0.0f}, 7.5f, vn::ease::cubicOut),
            at.logoTurn),
        logoTag);
    logoSprite->scale(0.8f);
    const float k = std::clamp(std::pow(t, 1.4f), 0.0f, 1.0f);
    logoSprite->setRotation3D({-7.5f * k, 60.0f * k, 0.0f});
    line(2, at.line2, false);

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
                 setCurve(gameData->chromaticAberration, value, gameData->aberrationOffset);
             },
             20.0f, 1.25f, 10.0f, vn::ease::sine, 0, at.aberration),
         0);
    play(later(at.zoom, [this]() { zoomThrough(); }), 0);
    line(3, at.line3, true);
    play(later(at.scenery,
               [this]() {
                   initializeGame();
                   startGame();
               }),
         0);

    data.audio.updateParameter(this, Parameter::Fade, 1.0f, 1.25f, 0.0f);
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
    const float growth = uniformUnit(generator) * scale;
    sprite->play(vn::tweens::tween(
                     [this, sprite, from, delta, scale, growth](float p) {
                         if (!sprite->isVisible()) {
                             return;
                         }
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

void Intro::initializeGame() {
    GameData& data = *gameData;
    vn::Core* core = getCore();
    const float w = data.resolution.x;
    const float h = data.resolution.y;

    core->getAssetManager()->remove<vn::Texture>("@Textures/Gradient.ktx");
    core->getAssetManager()->remove<vn::Texture>("@Textures/Logo.ktx");
    vn::seed(scenerySeed);
    static_cast<void>(loadBackground(0, core, true));

    saturation = {1.0f, 1.0f, 0.0f};
    if (vn::Shader::Program* circle = data.circleSaturation) {
        circle->setUniform("center", vn::Vector2<float>{w / 4.0f, h / 4.0f});
        circle->setUniform("properties", saturation);
    }
    for (vn::Quad* bar : frame) {
        if (bar != nullptr) {
            bar->setColor(black); // the clear inner edges go
        }
    }
    data.color = introColor;
    data.hueIndex = 14.5f;
    setColorGrading(core, data.color, 14.5f, 1.0f, 1.0f);
    addCorners(this, 10000, corners, true, data.renderTargetAt(2));
    for (vn::Sprite* corner : corners) {
        corner->setVisible(false);
    }
    // From here the screen is black but for the labels above it.
    screenQuad = addScreenQuad(this, 10000, 1.0f, true, nullptr);

    background.layer = center;
    initializeBackground(this, 3);
    const vn::Color tinted = vn::Color::merge(white, data.color, 0.875f);
    if (data.gammaProgram != nullptr) {
        data.gammaProgram->setUniform("amount", 5.0f);
    }
    if (vn::Sprite* texture = background.texture) {
        texture->setColor(tinted);
        texture->setShader(data.gammaProgram);
    }
    if (background.clouds != nullptr) {
        for (vn::Sprite* sprite : background.clouds->getSprites()) {
            sprite->setColor(tinted);
            sprite->setShader(data.circleSaturation);
        }
    }
    aberration->setShader(data.coloredChromaticAberration);

    swarm = create<vn::Node>(center, 0);
    swarm->set3D(false);
    swarm->setScale(1.0375f);
    lightsCenter = create<vn::Node>(static_cast<vn::Node*>(this), 0);
    lightsCenter->set3D(false);
    lightsCenter->setPosition({w / 4.0f, h / 4.0f});
    lightsCenter->setScale(swarm->getScale());

    lightsSource = create<vn::Sprite>(&data.renderTargetAt(7)->getTexture(), center, 0);
    lightsSource->set3D(false);
    lightsSource->setPremultiplyAdditive(true);
    lightsSource->setRenderTarget(data.renderTargetAt(2));
    lightsSource->setScale(2.0125f);
    initializeLights();

    if (vn::Sprite* picture = background.picture) {
        picture->setZOrder(0, true);
        picture->move({-w / 2.0f, -h / 2.0f});
        picture->setTransformationalParent(swarm);
    }
    if (vn::Node* back = center->getChild("Background")) {
        back->move({-w / 2.0f, -h / 2.0f});
    }

    glow = create<vn::Sprite>(std::string("#IntroGlow.png"), center, 10000);
    glow->setRenderTarget(data.renderTargetAt(2));
    glow->setScale(0.0f);

    preparePicture();
}

void Intro::initializeLights() {
    GameData& data = *gameData;
    const float s = data.interfaceScale;
    // The menu's light offset at the picture's scale (the table gives it at GameData::scale).
    const vn::Vector2<float> offset = getLevelOffset(getCore(), 0) * pictureScale;
    const std::array<vn::Color, 3> colors = {vn::Color::merge(white, data.color, 1.0f), black,
                                             vn::Color::merge(white, data.color, 0.5f)};
    const std::array<float, 3> sizes = {1.25f, 1.0f, 1.0125f};
    for (std::size_t i = 0; i < lights.size(); ++i) {
        vn::Sprite* light =
            create<vn::Sprite>(std::string("@Lights/Menu.ktx"), static_cast<vn::Node*>(this), 0);
        light->set3D(false);
        if (background.picture != nullptr) {
            light->setAnchor(background.picture->getAnchor());
        }
        light->setColor(colors[i]);
        light->setOpacity(i == 0 ? 0.9125f : 0.8125f);
        light->setPosition(offset);
        // The black light darkens; the coloured ones add.
        light->setPremultiplyAdditive(i != 1);
        light->setRenderTarget(data.renderTargetAt(7));
        light->setScale(sizes[i] * s * pictureScale);
        light->setShader("DefaultAlpha");
        light->setTransformationalParent(lightsCenter);
        lights[i] = light;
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

    screenQuad->play(
        vn::tweens::Fade::to(screenQuad, 0.0f, 3.0f, vn::ease::quadraticIn, 0, at.scenery), 0);
    sharpen->setAnchor({0.5f, 0.5f});
    sharpen->setPosition({w / 2.0f, h / 2.0f});
    sharpen->setScale(1.325f);
    sharpen->play(
        vn::tweens::Scale::to(sharpen, {1.0f, 1.0f}, 5.0f, vn::ease::exponentialOut, 0, at.scenery),
        0);
    growFrames(at.frames);
    for (vn::Node* node : {swarm, lightsCenter}) {
        node->play(
            new vn::Group(true, vn::tweens::Scale::to(node, {1.0f, 1.0f}, 2.6667f, vn::ease::sine),
                          vn::tweens::Scale::to(node, {1.07125f, 1.07125f}, 4.0f, vn::ease::sine),
                          at.swarm),
            0);
    }

    setCurve(data.coloredChromaticAberration, 0.01f, data.aberrationOffset);
    const auto curve = [this](float value) {
        setCurve(gameData->coloredChromaticAberration, value, gameData->aberrationOffset);
    };
    play(new vn::Group(true,
                       vn::tweens::tween(curve, 0.01f, 10.0f, 2.0f, vn::ease::linear, 0, at.swarm),
                       vn::tweens::tween(curve, 10.0f, 0.5f, 9.0f, vn::ease::linear, 0, 12.0f)),
         0);

    // The releases: first the ring's particles, then the picture's.
    const std::size_t picture = menuPoints.size();
    const std::size_t ring = static_cast<std::size_t>(pictureRingPoints);
    const std::size_t ringFirst = picture >= ring ? picture - ring : 0;
    play(vn::tweens::tween(
             [this, ringFirst](float v) {
                 release(ringFirst, static_cast<std::size_t>(std::floor(std::max(v, 0.0f))));
             },
             0.0f, static_cast<float>(pictureRingPoints), 3.0f, vn::ease::cubicIn, 0,
             at.ringRelease),
         0);
    const std::size_t band = static_cast<std::size_t>(pictureBandPoints);
    const float pictureReleased = static_cast<float>(picture >= band ? picture - band : 0);
    play(vn::tweens::tween(
             [this](float v) {
                 release(0, static_cast<std::size_t>(std::floor(std::max(v, 0.0f))));
             },
             0.0f, pictureReleased, 3.5f, vn::ease::exponentialIn, 0, at.pictureRelease),
         0);
    play(later(at.settle, [this]() { settle(); }), 0);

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
                               if (background.shadow != nullptr) {
                                   background.shadow->setOpacity(0.25f);
                                   background.shadow->setVisible(false);
                               }
                           },
                           nullptr),
                       at.grading),
         0);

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

    const auto tintAll = [this](float v) { colorParticles(v); };
    play(new vn::Group(true,
                       vn::tweens::tween(tintAll, 0.0f, 1.0f, 2.5f, vn::ease::linear, 0, at.tint),
                       vn::tweens::tween(tintAll, 1.0f, 0.0f, 4.5f, vn::ease::linear, 0, 1.5f)),
         0);

    play(later(at.attractor, [this]() { setAttractorPhase(0); }), 0);
    glow->play(vn::tweens::Scale::to(glow,
                                     {0.625f * data.interfaceScale, 0.625f * data.interfaceScale},
                                     5.0f, vn::ease::sineOut, 0, at.attractor),
               0);
    if (vn::Sprite* picture = background.picture) {
        picture->play(vn::tweens::Fade::to(picture, 0.4f, 3.0f, vn::ease::sineIn, 0, at.attractor),
                      0);
    }
    center->play(
        vn::tweens::Scale::to(center, {1.2875f, 1.2875f}, 6.5f, vn::ease::sineIn, 0, at.centreZoom),
        0);
    screenQuad->play(
        new vn::Group(true, vn::tweens::Fade::to(screenQuad, 1.0f, 2.0f, vn::ease::sineIn),
                      vn::tweens::call([this](void*) { blackout(); }, nullptr), at.fadeToBlack),
        0);
    line(4, at.line4);
    line(5, at.line5);
    line(6, at.line6);
    play(later(at.handOver,
               [this]() {
                   end(false);
                   setEffectTargetsActive(*gameData, true);
               }),
         0);
}

void Intro::growFrames(float delay) {
    const GameData& data = *gameData;
    const float w = data.resolution.x;
    const float h = data.resolution.y;
    const float b = std::ceil(16.0f * data.scale);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        vn::Quad* bar = frame[i];
        bar->setVisible(false);
        bar->play(vn::tweens::tween(
                      [bar, i, w, h, b](float p) {
                          const float d = b * p;
                          const std::array<std::array<vn::Vector2<float>, 4>, 4> bars = {{
                              {{{0.0f, 0.0f}, {w, 0.0f}, {w, d}, {0.0f, d}}},
                              {{{w - d, d - 1.0f},
                                {w, d - 1.0f},
                                {w, h - d + 1.0f},
                                {w - d, h - d + 1.0f}}},
                              {{{0.0f, h - d}, {w, h - d}, {w, h}, {0.0f, h}}},
                              {{{0.0f, d - 1.0f},
                                {d, d - 1.0f},
                                {d, h - d + 1.0f},
                                {0.0f, h - d + 1.0f}}},
                          }};
                          bar->setColor(black);
                          bar->setVisible(true);
                          bar->setPoints(bars[i].data());
                      },
                      0.0f, 1.0f, 2.375f, vn::ease::linear, 0, delay),
                  0);
    }
}

void Intro::settle() {
    const GameData& data = *gameData;
    const vn::Vector2<float> c = data.resolution * 0.5f;
    swarm->stopAllTweens();
    swarm->play(new vn::Group(true,
                              vn::tweens::Scale::to(swarm, {1.0f, 1.0f}, 8.0f, vn::ease::quadratic),
                              vn::tweens::call(
                                  [this, c](void*) {
                                      // The picture stops following the swarm.
                                      const std::size_t count =
                                          std::min<std::size_t>(menuPoints.size(), particleCount);
                                      for (std::size_t i = 0; i < count; ++i) {
                                          vn::Sprite* sprite = particles[i].sprite;
                                          if (sprite->getTransformationalParent() != swarm) {
                                              continue;
                                          }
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
    ++attractorPhase;
}

} // namespace scenes

// The chapter ending's frame: construction, the master timeline laid out by initialize
// and start, the objects, the update step, the skip and the finale. The shapes' steps
// are in OutroSteps.cpp, the narration in OutroSubtitles.cpp.
//
// Seconds after initialize (S = 0.375, the call of start; E = S + the reveal time):
//
//   0          fixed seed; the cursor fades; the sound fades out over 3 s
//   S          light frames, objects, ten shapes and the worker; the black cover fades in
//   1.0        the update step starts
//   S + 2.5    the skip prompt is ready (when it is enabled)
//   S + 3.0    "Outro/Reveal"
//   5.625      the music, placed so that its closing mark meets the last step
//   S + 7.125  the narration, one line after another
//   E          the cover fades; the scene, its frame and the zoom; the sound comes back
//   E + 6.0    the first shape (playTransition), then one step every 2.75 s
//   the end    play(false): the zoom-out and the menu, or the credits
#include "game/story/Outro.h"

#include "game/menus/menu/Menu.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/end/EndScreen.h"
#include "game/shell/GameData.h"
#include "game/shell/background/Clouds.h"
#include "game/shell/orbs/Particle.h"
#include "game/shell/shared/Later.h"
#include "game/shell/transitions/Transition.h"
#include "game/story/AberrationCurve.h"
#include "game/story/Credits.h"
#include "game/story/FrameBar.h"
#include "game/story/IntroMotion.h"
#include "game/story/OutroStepMath.h"
#include "game/story/OutroTimeline.h"
#include "game/story/Skip.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr vn::Color white{255, 255, 255, 255};
constexpr vn::Color black{0, 0, 0, 255};
// The only chapter whose ending cannot be skipped the first time, and whose finale adds the logo
// and leads to the credits instead of the menu.
constexpr int lastChapter = 4;
constexpr unsigned endingSeed = 1472339875u; // divided by chapter + 1
// Tween tags on the ending node.
constexpr int curveTag = -1;
constexpr int lightTag = 2; // the level lights' breathing, on each light

// Used as the per-frame target of the exponent tween in start; the shader and offset always come
// from GameData.
void setCurve(const GameData& data, float exponent) {
    setAberrationCurve(data.coloredChromaticAberration, exponent, data.aberrationOffset);
}

} // namespace

// The chapter is clamped to [0, Stats::chapterCount - 1] before anything indexes stats with it.
Outro::Outro(int chapter, vn::Node* parent)
    : vn::Node(parent, 0), gameData(static_cast<GameData*>(getCore()->getUserData())),
      game(dynamic_cast<scenes::Game*>(getScene())),
      chapter(std::clamp(chapter, 0, Stats::chapterCount - 1)) {
    Stats& stats = gameData->stats;
    // Uses this->chapter, the clamped value, not the raw argument.
    auto& bits = stats.chapters[static_cast<std::size_t>(this->chapter)];
    // The last chapter's ending must be seen once in full.
    skippable = this->chapter < lastChapter || (bits & Stats::chapterEndingSeen) != 0;
    // The flag is set and saved at construction, after skippable has read the old value, so the
    // first viewing of the last chapter stays unskippable and every later one is skippable.
    bits |= Stats::chapterEndingSeen;
    stats.save(false);
}

Outro::~Outro() {
    if (vn::AssetManager* assets = getCore()->getAssetManager()) {
        // This is the same per-chapter sheet name that the 0.375 s step of initialize loads
        // (chapter + 1).
        assets->removeFrames(fmt::format("@Lights.Outro/{}", chapter + 1));
    }
    // Stops the worker after the shape it is building, if it still runs.
    shapes.stop();
    vn::Core* core = getCore();
    // Undoes the attach made by initializeEvents; the null checks cover teardown when the core or
    // dispatcher is already gone.
    if (core != nullptr && core->getEventDispatcher() != nullptr) {
        core->getEventDispatcher()->update.detach(this);
    }
}

void Outro::initialize() {
    GameData& data = *gameData;
    // Integer division gives each chapter its own fixed seed; for example, chapter 0 uses
    // 1472339875 and chapter 4 uses 294467975, so an ending's random choices repeat between runs.
    vn::seed(endingSeed / static_cast<unsigned>(chapter + 1));

    for (const char* name : {"Cursor", "CursorShadow"}) {
        if (vn::Node* node = game->getChild(name)) {
            // The sequence first fades the node out over 0.175 s and only then hides it.
            node->play(new vn::Group(
                           true, vn::tweens::Fade::to(node, 0.0f, 0.175f, vn::ease::sine),
                           vn::tweens::call([node](void*) { node->setVisible(false); }, nullptr)),
                       0);
        }
    }

    // Every time in start counts from this 0.375 s step (S in the file's table), because the
    // objects, the shapes and start itself run only here.
    play(later(0.375f,
               [this]() {
                   getCore()->getAssetManager()->loadFrames(
                       fmt::format("@Lights.Outro/{}", chapter + 1), true, false);
                   initializeObjects();
                   start();
               }),
         0);
    // The per-frame update is attached only at 1.0 s, after the objects it touches exist.
    play(later(1.0f, [this]() { initializeEvents(); }), 0);

    data.audio.setParameter(Parameter::SkipProgress, 0.0f);
    // The sound fades to 0 over 3 s; the reveal step in start brings it back to 1.
    data.audio.updateParameter(game, Parameter::Fade, 0.0f, 3.0f, 0.0f);

    // The timeline is built synchronously, before the 0.375 s and 5.625 s steps that read its
    // lines, reveal time and music offset.
    timeline = makeOutroTimeline(data.texts, chapter, outroSetCount(chapter));
    // The music starts at timeline.musicElapsed into the track, and the fade rises to 0.3125 over
    // timeline.musicFade seconds.
    play(later(5.625f,
               [this]() {
                   gameData->audio.playOutroMusic(timeline.musicElapsed);
                   gameData->audio.updateParameter(game, Parameter::Fade, 0.3125f,
                                                   timeline.musicFade, 0.0f);
               }),
         0);
}

void Outro::initializeEvents() {
    getCore()->getEventDispatcher()->update.attach(this, &Outro::update);
}

void Outro::initializeObjects() {
    GameData& data = *gameData;
    const float w = data.resolution.x;
    const float h = data.resolution.y;
    const float u = data.interfaceScale;

    if (game->pictureSprite != nullptr) {
        // Only the vertical anchor changes; the horizontal anchor is kept.
        game->pictureSprite->setAnchor({game->pictureSprite->getAnchor().x, 0.5f});
    }
    // The first ten shapes now, the rest on the worker with a generator of its own.
    const auto workerSeed = static_cast<std::uint32_t>(vn::getGenerator()());
    shapes.start(getCore(), chapter, vn::getGenerator(), workerSeed);
    // This is the index of the last prepared set, which is -1 if setIds is empty.
    currentSet = static_cast<int>(shapes.setIds.size()) - 1;

    // Every layer is reset to the origin with zero size before the ending's objects are attached
    // to them.
    for (vn::Node* layer : game->layers) {
        if (layer != nullptr) {
            layer->setPosition({0.0f, 0.0f});
            layer->setSize({0.0f, 0.0f});
        }
    }
    createParticles();

    // Only the last chapter draws the logo, hidden, into render target 8 behind a full-screen
    // overlay at z 100.
    if (chapter == lastChapter) {
        logoOverlay = addScreenQuad(game, 100, 0.0f, false, data.renderTargetAt(8));
        logoOverlay->setName("LogoOverlay");
        logo = game->create<vn::Sprite>(std::string("@Textures/Logo.ktx"),
                                        static_cast<vn::Node*>(game), 100);
        logo->set3D(false);
        logo->setOpacity(0.0f);
        logo->setPosition({w / 2.0f, h / 2.0f});
        logo->setRenderTarget(data.renderTargetAt(8));
        logo->setScale(u);
    }

    // An extra cloud layer runs the other way at speed -0.75. It starts hidden and is advanced
    // once by up to 60 times a unit random value, so it does not line up with the level's own
    // clouds.
    clouds = game->create<Clouds>(nullptr, game->output, 0, -1.0f, -1.0f);
    clouds->speed = -0.75f;
    clouds->setOpacity(0.0f);
    clouds->update(60.0f * uniformUnit(vn::getGenerator()));

    // The light tint goes to the background and both cloud layers, and the dark tint goes to the
    // corners.
    const vn::Color light = vn::Color::merge(white, data.color, 0.875f);
    const vn::Color dark = vn::Color::merge(black, data.color, 0.02f);
    if (vn::Sprite* background = game->textureSprite) {
        background->setColor(light);
    }
    for (vn::Sprite* corner : game->corners) {
        if (corner != nullptr) {
            corner->setColor(dark);
        }
    }
    for (Clouds* layer : {game->clouds, clouds}) {
        if (layer != nullptr) {
            for (vn::Sprite* sprite : layer->getSprites()) {
                if (sprite != nullptr) {
                    sprite->setColor(light);
                }
            }
        }
    }

    // The shadow layer turns upside down for the ending: its state reads the light mask
    // mirrored back, so that the shadows still give way where the lights are. The fixed
    // copy stands the right way up and reads the mask as it is.
    if (vn::Sprite* shadow = game->shadowSprite) {
        shadow->setFlipped({true, true});
        shadow->setOpacity(0.125f);
        shadow->setShaderState(data.shadowsOn);
        // The copy shares the shadow's texture, parent, z order, transform and target, at half the
        // opacity (0.0625). Texture unit 1 is bound to render target 1's texture.
        fixedShadows = game->create<vn::Sprite>(shadow->getTexture(0), shadow->getParent(),
                                                shadow->getZOrder());
        fixedShadows->set3D(false);
        fixedShadows->setOpacity(shadow->getOpacity() * 0.5f);
        fixedShadows->setPosition({w / 4.0f, h / 4.0f});
        fixedShadows->setRotation(shadow->getRotation());
        fixedShadows->setRenderTarget(shadow->getRenderTarget());
        fixedShadows->setScale(shadow->getScale());
        fixedShadows->setShaderState(data.shadowsOff);
        fixedShadows->setTexture(&data.renderTargetAt(1)->getTexture(), true, 1);
    }

    // Called here, before start queues the lines and later clears subtitleBand.
    initializeSubtitles();

    // Every lighting sprite reads render target 1 tinted with the level colour and starts hidden
    // at scale 2.4875. Only the first uses premultiplied additive blending with "DefaultAlpha" and
    // is named "OutroLighting"; the others use "Lighting".
    for (std::size_t j = 0; j < lightingSprites.size(); ++j) {
        vn::Sprite* sprite =
            game->create<vn::Sprite>(&data.renderTargetAt(1)->getTexture(), game->output, 90);
        sprite->setColor(data.color);
        sprite->setName(j == 0 ? "OutroLighting" : "");
        sprite->setOpacity(0.0f);
        sprite->setPosition({w / 2.0f, h / 2.0f});
        sprite->setPremultiplyAdditive(j == 0);
        sprite->setShader(j == 0 ? std::string("DefaultAlpha") : std::string("Lighting"));
        sprite->setScale(2.4875f);
        lightingSprites[j] = sprite;
    }

    skip = game->create<Skip>(static_cast<vn::Node*>(game), 100000);
    // play(true) runs only while the shapes have not ended; since play also sets ended, a second
    // skip or a skip after the natural end does nothing.
    skip->onSkip = [this]() {
        if (!shapes.ended) {
            play(true);
        }
        shapes.ended = true;
    };
    skip->setEnabled(skippable);
    // The prompt is ready at S + 2.5, whether or not it is enabled.
    play(later(2.5f, [this]() { skip->ready = true; }), 0);
}

void Outro::createParticles() {
    const GameData& data = *gameData;
    const float w = data.resolution.x;
    const float h = data.resolution.y;
    const float u = data.interfaceScale;
    particles.resize(particleCount);
    particleTints.resize(particleCount);
    for (vn::Sprite*& particle : particles) {
        particle = game->create<vn::Sprite>(std::string("#Particle.png"),
                                            static_cast<vn::Node*>(game), 100);
        particle->set3D(false);
        particle->setOpacity(0.0f);
        particle->setPosition({w / 2.0f, h / 2.0f});
        particle->setPremultiplyAdditive(true);
        // The base size is 0.3 to 0.5 times 1.375 times the interface scale, so 0.4125 to 0.6875
        // at u = 1.
        particle->setScale((0.3f + 0.2f * uniformUnit(vn::getGenerator())) * 1.375f * u);
        particle->setRenderTarget(data.renderTargetAt(2));
        // Each particle follows one of the first five layers, picked at random, so game->layers
        // needs at least five entries.
        particle->setTransformationalParent(game->layers[vn::getGenerator()() % 5]);
    }
    for (float& tint : particleTints) {
        // Tints range from 0.6 to 1.0.
        tint = 0.6f + 0.4f * uniformUnit(vn::getGenerator());
    }
    for (Particle* orb : game->swarm.orbs) {
        orb->scale(1.25f);
    }
}

void Outro::start() {
    GameData& data = *gameData;
    const vn::Vector2<float> size = data.resolution;
    const float w = size.x;
    const float h = size.y;
    const float u = data.interfaceScale;

    // The black cover; the end-of-level screen goes once it is dark.
    vn::Quad* cover = addScreenQuad(game, 10000, 0.0f, false, nullptr);
    // The cover at z 10000 darkens over 1.625 s; only once it is opaque do the end screen go and
    // the corners become fully visible.
    cover->play(new vn::Group(true, vn::tweens::Fade::to(cover, 1.0f, 1.625f, vn::ease::sine),
                              vn::tweens::call(
                                  [this](void*) {
                                      if (game->endScreen != nullptr) {
                                          game->endScreen->detachSelf(true);
                                          game->endScreen = nullptr;
                                      }
                                      for (vn::Sprite* corner : game->corners) {
                                          if (corner != nullptr) {
                                              corner->setOpacity(1.0f);
                                              corner->setVisible(true);
                                          }
                                      }
                                  },
                                  nullptr)),
                0);

    // Reveal progress is reset now; at S + 3.0 the sound starts and the progress rises to 1 over
    // 12 s.
    data.audio.setParameter(Parameter::OutroRevealProgress, 0.0f);
    play(later(3.0f,
               [this]() {
                   gameData->audio.playSound(Sound::OutroReveal, 0.0f, 1.0f, 1.0f);
                   gameData->audio.updateParameter(game, Parameter::OutroRevealProgress, 1.0f,
                                                   12.0f, 0.0f);
               }),
         0);

    const auto& lines = data.texts.chapterSubtitles[static_cast<std::size_t>(chapter)];
    // Stops at the shorter of the text lines and the timeline's lines, so neither list is read
    // past its end.
    for (std::size_t i = 0; i < lines.size() && i < timeline.lines.size(); ++i) {
        showSubtitles(lines[i].text, timeline.lines[i].duration, timeline.lines[i].start);
    }
    const float reveal = timeline.reveal;

    // The cover stays opaque until the reveal time, then clears over 3 s.
    cover->play(vn::tweens::Fade::to(cover, 0.0f, 3.0f, vn::ease::quadraticIn, 0, reveal), 0);
    // At reveal the narration band goes, the whole scene shows, and the sound fades back to full
    // over 3 s.
    play(later(reveal,
               [this]() {
                   if (subtitleBand != nullptr) {
                       subtitleBand->detachSelf(true);
                       subtitleBand = nullptr;
                   }
                   game->showAll(true, nullptr);
                   gameData->audio.updateParameter(game, Parameter::Fade, 1.0f, 3.0f, 0.0f);
               }),
         0);

    // The composite starts zoomed in to 1.325 and settles to 1 over 5 s from the reveal.
    if (vn::Sprite* composite = game->outputSprite) {
        composite->setAnchor({0.5f, 0.5f});
        composite->setPosition({w / 2.0f, h / 2.0f});
        composite->setScale(1.325f);
        composite->play(vn::tweens::Scale::to(composite, {1.0f, 1.0f}, 5.0f,
                                              vn::ease::exponentialOut, 0, reveal),
                        0);
    }

    // The frame grows in from the view's edges to b on every side.
    const float b = std::ceil(16.0f * data.scale);
    for (std::size_t k = 0; k < frameBars.size(); ++k) {
        vn::Quad* bar = game->create<vn::Quad>(static_cast<vn::Node*>(game), 10000);
        bar->setColor(black);
        bar->setProjection(vn::Projection::Orthographic);
        bar->setPoints(frameBar(k, size, 0.0f).data());
        // Each bar starts at zero width, and the tween widens it linearly to b over 2.625 s from
        // the reveal; k, size and b are captured by value for the tween.
        bar->play(
            vn::tweens::tween(
                [bar, k, size, b](float v) { bar->setPoints(frameBar(k, size, b * v).data()); },
                0.0f, 1.0f, 2.625f, vn::ease::linear, 0, reveal),
            0);
        frameBars[k] = bar;
    }

    // The picture goes to the screen through the coloured aberration, which grades the
    // colours itself; the pass before it, which graded them until now, sharpens instead.
    if (vn::Sprite* composite = game->outputSprite) {
        composite->setShader(data.coloredChromaticAberration);
    }
    if (vn::Sprite* finalPicture = game->gradeSprite) {
        finalPicture->setShader("Sharpen");
    }
    // The exponent holds at 0.01 until reveal + 1.625, then eases to 5 over 4 s.
    setCurve(data, 0.01f);
    play(vn::tweens::tween([this](float v) { setCurve(*gameData, v); }, 0.01f, 5.0f, 4.0f,
                           vn::ease::sine, 0, reveal + 1.625f),
         curveTag);

    // The picture's breathing tweens share lightTag and are stopped first. From the reveal it dips
    // from 0.9825 l to 0.975 l over 1.5 s, then grows to l over 4.5 s.
    const float l = u * 1.2627809f;
    if (vn::Sprite* picture = game->pictureSprite) {
        picture->stopAllTweens(lightTag);
        picture->setScale(l * 0.9825f);
        picture->play(new vn::Group(true,
                                    vn::tweens::Scale::to(picture, {l * 0.975f, l * 0.975f}, 1.5f,
                                                          vn::ease::sineOut),
                                    vn::tweens::Scale::to(picture, {l, l}, 4.5f, vn::ease::sineIn),
                                    reveal),
                      lightTag);
    }
    constexpr std::array<float, 3> lampSizes{1.25f, 1.0f, 1.0125f};
    for (std::size_t k = 0; k < game->levelLights.size(); ++k) {
        vn::Sprite* lamp = game->levelLights[k];
        if (lamp == nullptr) {
            continue;
        }
        // For example, lamp 0 at l = 1 gives f = 1.25 * 0.5 * 1.675 = 1.046875. It starts at
        // 1.0725 f, shrinks to f over 2 s, then grows to 1.145 f over 4 s.
        const float f = lampSizes[k] * 0.5f * 1.675f * l;
        lamp->stopAllTweens(lightTag);
        lamp->setScale(f * 1.0725f);
        lamp->play(new vn::Group(true, vn::tweens::Scale::to(lamp, {f, f}, 2.0f, vn::ease::sineOut),
                                 vn::tweens::Scale::to(lamp, {f * 1.145f, f * 1.145f}, 4.0f,
                                                       vn::ease::sineIn),
                                 reveal),
                   lightTag);
    }

    play(later(1.5625f, [this]() { showSubtitleParticles(0.0f); }), 0);
    // The particles hide 0.5 s before the reveal, clamped to 0 for very short reveals.
    play(later(std::max(0.0f, reveal - 0.5f), [this]() { hideSubtitleParticles(); }), 0);
    // The sound leads the first shape by 0.5 s and is left out once the skip has completed.
    play(later(reveal + 5.5f,
               [this]() {
                   if (!skip->done) {
                       gameData->audio.playSound(Sound::OutroTransformation, 0.0f, 1.0f, 1.0f);
                   }
               }),
         0);
    play(later(reveal + 6.0f, [this]() { playTransition(); }), 0);
}

// Runs each frame from 1.0 s on and always returns true.
bool Outro::update(float /*delta*/) {
    GameData& data = *gameData;
    if (fixedShadows != nullptr && game->shadowSprite != nullptr) {
        // The fixed shadows follow the flipped shadow's rotation, and the lighting sprites follow
        // the fixed copy.
        fixedShadows->setRotation(game->shadowSprite->getRotation());
    }
    for (vn::Sprite* sprite : lightingSprites) {
        if (sprite != nullptr && fixedShadows != nullptr) {
            sprite->setRotation(fixedShadows->getRotation());
        }
    }
    if (data.lighting != nullptr) {
        // The lighting program gets the screen centre and a fresh random value every frame.
        data.lighting->setUniform(
            "properties", vn::Vector3<float>{data.resolution.x / 2.0f, data.resolution.y / 2.0f,
                                             uniformUnit(vn::getGenerator())});
    }
    const std::size_t scaled = std::min(particleScales.size(), particles.size());
    for (std::size_t i = 0; i < scaled; ++i) {
        vn::Sprite* particle = particles[i];
        const vn::Node* parent = particle->getTransformationalParent();
        const float zoom = parent != nullptr ? parent->getScale().x : 1.0f;
        // The particle grows with its layer's zoom; for example, a parent at scale 1.4 adds 0.4 *
        // 0.0875 = 0.035 to the particle's base scale.
        particle->setScale(particleScales[i] + (zoom - 1.0f) * 0.0875f);
    }
    dimSubtitleParticles();
    if (skip != nullptr) {
        skip->setSkipping(data.inputHeld);
    }
    return true;
}

void Outro::play(bool skipped) {
    // Only the first call has an effect: every path that continues sets shapes.ended, either below
    // or through onSkip.
    if (shapes.ended) {
        return;
    }
    GameData& data = *gameData;
    vn::Core* core = getCore();
    vn::seed();

    if (chapter == lastChapter) {
        data.returnTo.clear();
        // When skipped, the credits transition starts at once with shorter times; otherwise it
        // waits 5 s.
        play(later(skipped ? 0.0f : 5.0f,
                   [this, skipped]() {
                       GameData& shared = *gameData;
                       if (skipped) {
                           shared.audio.updateParameter(game, Parameter::Fade, 0.0f, 1.25f, 0.0f);
                           shared.audio.updateParameter(game, Parameter::SkipProgress, 1.0f, 1.25f,
                                                        0.0f);
                           shared.creditsAfterOutro = true;
                       }
                       static_cast<void>(transition(game, new scenes::Credits(getCore()),
                                                    skipped ? 1.125f : 4.0f, skipped ? 1.0f : 5.0f,
                                                    1.0f));
                   }),
             0);
    } else if (skipped) {
        data.audio.updateParameter(game, Parameter::Fade, 0.0f, 1.25f, 0.0f);
        data.audio.updateParameter(game, Parameter::SkipProgress, 1.0f, 1.25f, 0.0f);
        data.returnTo = "Demo";
        // Returns before shapes.ended is set and the prompt is disabled; onSkip sets ended right
        // after this call.
        static_cast<void>(transition(game, new scenes::Menu(core), 1.625f, 1.0f, 1.0f));
        // The prompt completes by itself; the skip raises `ended`.
        return;
    } else {
        // The unskipped ending zooms out at once and leaves for the menu 4.5 s later.
        play(later(4.5f,
                   [this]() {
                       GameData& shared = *gameData;
                       shared.audio.updateParameter(game, Parameter::Fade, 0.0f, 1.625f, 0.0f);
                       shared.audio.updateParameter(game, Parameter::SkipProgress, 1.0f, 1.625f,
                                                    0.0f);
                       shared.returnTo = "Demo";
                       static_cast<void>(
                           transition(game, new scenes::Menu(getCore()), 3.875f, 1.375f, 1.0f));
                   }),
             0);
        play(later(0.0f, [this]() { zoomOut(); }), 0);
    }

    // This blocks further calls to play, and makes any later skip do nothing.
    shapes.ended = true;
    if (skip != nullptr) {
        skip->setEnabled(false);
    }
}

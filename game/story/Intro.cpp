/*
 * Runs the intro scene. The constructor records in the saved stats that the intro was seen.
 * initialize seeds the script's random numbers, loads the menu's point set, attaches update,
 * builds the timeline from the subtitle durations, then makes every node before start plays it.
 * The nodes include the logo, the curtain, particles placed on the logo's points, the subtitle
 * with its banner, and the aberration and sharpen sprites that carry render target 2 through
 * target 8. showSubtitles schedules runSubtitle, which also slides a black banner around a line.
 * end acts once, handing over to a Menu or a new Game.
 */
#include "game/story/Intro.h"

#include "game/menus/menu/Menu.h"
#include "game/puzzle/Game.h"
#include "game/shell/GameData.h"
#include "game/shell/background/LevelColor.h"
#include "game/shell/input/Vibration.h"
#include "game/shell/shared/Later.h"
#include "game/shell/shared/Points.h"
#include "game/shell/transitions/Transition.h"
#include "game/story/AberrationCurve.h"
#include "game/story/FrameBar.h"
#include "game/story/Skip.h"
#include "game/story/SubtitleLine.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace scenes {

namespace {

constexpr int logoSet = -1;
constexpr int menuSet = 0;
// The "Menu" set at the size of the picture it is gathered into.
constexpr float menuPictureScale = 1.1680723f;
// Put back by the destructor after a skip.
constexpr float menuProjectionOffset = -0.325f;

// Tween tags of the subtitle's label and cover.
constexpr int lineTag = 0;
// Separate tags, so the banner's going-away and coming-back tweens can each be stopped alone.
constexpr int coverAwayTag = 1;
constexpr int coverBackTag = 2;

// Copies as many durations as both sizes allow; slots without a subtitle stay 0 and extra
// subtitles are ignored.
std::array<float, IntroTimeline::lineCount> lineDurations(const Texts& texts) {
    std::array<float, IntroTimeline::lineCount> durations{};
    for (std::size_t i = 0; i < durations.size() && i < texts.introSubtitles.size(); ++i) {
        durations[i] = texts.introSubtitles[i].duration;
    }
    return durations;
}

} // namespace

Intro::Intro(vn::Core* core)
    : vn::Scene(core), gameData(static_cast<GameData*>(core->getUserData())) {
    background.kind = BackgroundKind::Intro;
    background.layer = nullptr; // set to `center` before the background is built
    // Seen from the moment it is made: quitting during it still counts.
    Stats& stats = gameData->stats;
    // Saved only when the bit is newly set, so replays do not save again.
    if ((stats.chapters[0] & Stats::chapterIntroSeen) == 0) {
        stats.chapters[0] |= Stats::chapterIntroSeen;
        stats.save(false);
    }
}

Intro::~Intro() {
    // The logo moved the perspective centre; the menu's is put back after a skip.
    if (skipped && getCore()->getRenderer() != nullptr) {
        getCore()->getRenderer()->setProjectionOffset({menuProjectionOffset, 0.0f});
    }
}

void Intro::initialize() {
    GameData& data = *gameData;
    vn::Core* core = getCore();
    for (int index : {0, 7, 1, 5, 2, 8}) {
        if (vn::RenderTexture* target = data.renderTargetAt(index)) {
            target->active = true;
        }
    }
    vibrate(core, &stopVibration, 0.0f);
    data.audio.setParameter(Parameter::SkipProgress, 0.0f);
    // Seeded before any object is made; end reseeds with no argument.
    vn::seed(scriptSeed);
    // Loaded at interfaceScale × menuPictureScale. A failed load leaves menuPoints empty.
    static_cast<void>(loadPointSet(menuSet, data.interfaceScale * menuPictureScale, &menuPoints));
    data.introOffset = {0.0f, 0.0f};
    core->getEventDispatcher()->update.attach(this, &Intro::update);
    // The timeline must exist before the objects are made and start runs.
    timeline = makeIntroTimeline(lineDurations(data.texts));

    initializeObjects();
    start();

    skip = create<Skip>(static_cast<vn::Node*>(this), 100000);
    // ended is checked first, so a skip after the scene has ended does nothing; skipped is set
    // only when this call did the ending.
    skip->onSkip = [this]() {
        if (!ended) {
            end(true);
            skipped = true;
        }
    };
    // Only a replay from the extras may be skipped.
    skip->setEnabled(data.returnTo == "Extras");
    // Holds before 2.5 s do not count.
    play(later(2.5f,
               [this]() {
                   if (skip != nullptr) {
                       skip->ready = true;
                   }
               }),
         0);
}

std::size_t Intro::loadPointSet(int set, float scale, std::vector<vn::Vector2<float>>* points) {
    const int count = loadPoints(getCore(), set, scale, false, points, nullptr, false);
    // A zero or negative count is treated as no points at all.
    if (count <= 0) {
        points->clear();
        return 0;
    }
    return static_cast<std::size_t>(count);
}

void Intro::initializeObjects() {
    GameData& data = *gameData;
    vn::Core* core = getCore();
    vn::AssetManager* assets = core->getAssetManager();
    const float w = data.resolution.x;
    const float h = data.resolution.y;
    const vn::Vector2<float> c{w / 2.0f, h / 2.0f};
    const float s = data.interfaceScale;
    const float t = data.scale;
    vn::RenderTexture* scenery = data.renderTargetAt(2);
    vn::RenderTexture* composed = data.renderTargetAt(8);

    // Loaded here, with the results dropped, before the sprites below name these textures.
    static_cast<void>(assets->get<vn::Texture>("@Textures/Gradient.ktx"));
    static_cast<void>(assets->get<vn::Texture>("@Textures/Logo.ktx"));

    center = create<vn::Node>(static_cast<vn::Node*>(this), 0);
    center->setPosition(c);
    for (vn::Node*& layer : zoomLayers) {
        layer = create<vn::Node>(static_cast<vn::Node*>(this), 0);
        layer->setPosition(c);
        layer->set3D(false);
    }

    // At z-order 10005, above the subtitle and banner (10002) and the frame (10000).
    titleLabel =
        create<vn::Label>(data.texts.presentsLine, data.fontName, static_cast<unsigned>(28.0f * t),
                          static_cast<vn::Node*>(this), 10005);
    titleLabel->set3D(false);
    titleLabel->setAnchor({0.5f, 0.5f}, true);
    titleLabel->setOpacity(0.0f);
    titleLabel->setPosition(c);
    titleLabel->setProjection(vn::Projection::Orthographic);

    // Gives target 2 a request of its own from the first frame, just off the screen.
    auto* corner = create<vn::Sprite>(std::string("#Point.png"), static_cast<vn::Node*>(this), 0);
    corner->setColor(black);
    corner->setAnchor({1.0f, 1.0f});
    corner->setPosition({0.0f, 0.0f});
    corner->setRenderTarget(scenery);

    // Drawn into target 2 with the offset perspective that the destructor later resets.
    logo = create<vn::Sprite>(std::string("@Textures/Logo.ktx"), static_cast<vn::Node*>(this), 1);
    logo->setPosition(c);
    logo->setProjection(vn::Projection::PerspectiveOffset);
    logo->setRenderTarget(scenery);
    logo->setScale(s);

    // The curtain: a black screen whose soft left edge (the gradient) sweeps off the logo.
    curtain = create<vn::Node>(static_cast<vn::Node*>(this), 1);
    curtain->set3D(false);
    auto* edge = create<vn::Sprite>(std::string("@Textures/Gradient.ktx"), curtain, 0);
    auto* cover = create<vn::Sprite>(std::string("#Point.png"), curtain, 0);
    for (vn::Sprite* part : {edge, cover}) {
        part->setRenderTarget(scenery);
        part->setProjection(vn::Projection::Orthographic);
        part->setColor(black);
        part->setSubpixelRendering(false);
    }
    // The edge ends at the curtain's origin and is t wide per texture unit. The cover begins 5·t
    // left of that origin and spans 5·t + w, reaching past the right edge: at t = 1 and w = 1920
    // it covers −5 to 1920.
    edge->setAnchor({1.0f, 0.0f});
    edge->setScale({t, h});
    cover->setAnchor({0.0f, 0.0f});
    cover->setPosition({-5.0f * t, 0.0f});
    cover->setScale({5.0f * t + w, h});

    makeParticles();

    subtitleLabel =
        create<vn::Label>(std::string(), data.fontName, static_cast<unsigned>(28.0f * t),
                          static_cast<vn::Node*>(this), 10002);
    subtitleLabel->set3D(false);
    subtitleLabel->setAnchor({0.5f, 0.5f}, true);
    subtitleLabel->setPosition({w / 2.0f, std::floor(0.85f * h)});
    subtitleLabel->setProjection(vn::Projection::Orthographic);
    subtitleLabel->setVisible(true);

    banner = create<vn::Node>(static_cast<vn::Node*>(this), 10002);
    banner->set3D(false);
    banner->setPosition({w / 2.0f, 0.0f});
    // Quad 0 is the box behind the subtitle and quad 1 the tail below it; both stay hidden until a
    // line with a banner runs.
    for (vn::Quad*& quad : bannerQuads) {
        quad = create<vn::Quad>(banner, 0);
        quad->set3D(false);
        quad->setProjection(vn::Projection::Orthographic);
        quad->setVisible(false);
        quad->setColor(vn::Color(0, 255));
    }

    // Draws target 2 through the chromatic aberration shader into target 8. sharpen then draws
    // target 8, with no render target of its own, through the Sharpen shader.
    aberration = create<vn::Sprite>(&scenery->getTexture(), static_cast<vn::Node*>(this), -1);
    aberration->set3D(false);
    aberration->setAnchor({0.0f, 0.0f});
    aberration->setProjection(vn::Projection::Orthographic);
    aberration->setRenderTarget(composed);
    aberration->setShader(data.chromaticAberration);

    sharpen = create<vn::Sprite>(&composed->getTexture(), static_cast<vn::Node*>(this), -1);
    sharpen->set3D(false);
    sharpen->setAnchor({0.0f, 0.0f});
    sharpen->setProjection(vn::Projection::Orthographic);
    sharpen->setShader("Sharpen");

    data.color = introColor;
    data.hueIndex = 14.5f;
    setColorGrading(core, data.color, 14.5f, 1.0f, 1.0f);
    // Exponent 20, with the strength taken from GameData::aberrationOffset.
    setAberrationCurve(data.chromaticAberration, 20.0f, data.aberrationOffset);

    // Bars that fade from black at the screen's edges to clear b pixels inside.
    const float b = std::ceil(8.0f * t);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = create<vn::Quad>(static_cast<vn::Node*>(this), 10000);
        frame[i]->set3D(false);
        frame[i]->setColor(black);
        frame[i]->setProjection(vn::Projection::Orthographic);
        frame[i]->setPoints(frameBar(i, data.resolution, b).data());
    }
    // Runs once, one frame after it is queued.
    play(new vn::Group(true, vn::tweens::call(
                                 [this](void*) {
                                     // The inner edge of each bar: top 2, 3; right 0, 3;
                                     // bottom 0, 1; left 1, 2.
                                     constexpr std::array<std::array<std::size_t, 2>, 4> inner = {
                                         {{2, 3}, {0, 3}, {0, 1}, {1, 2}}};
                                     for (std::size_t i = 0; i < frame.size(); ++i) {
                                         if (frame[i] == nullptr) {
                                             continue;
                                         }
                                         auto& vertices = frame[i]->getVertices();
                                         for (std::size_t k : inner[i]) {
                                             vertices[k].color.a = 0;
                                         }
                                     }
                                 },
                                 nullptr, vn::SkipFrames(1))),
         0);
}

void Intro::makeParticles() {
    GameData& data = *gameData;
    const float s = data.interfaceScale;
    const std::size_t points = loadPointSet(logoSet, s, &logoPoints);
    // introParticleCount sets how many particles there are for the points loaded.
    particleCount = introParticleCount(points);
    if (points == 0) {
        vn::log<vn::LogLevel::Error>("Intro", "The logo has no points: the intro runs without "
                                              "its particles.");
    } else if (points > particleCount) {
        vn::log<vn::LogLevel::Warning>("Intro",
                                       "The logo has {} points; its particles take the first {}.",
                                       points, particleCount);
    }
    // The three lists are reserved for every particle at once.
    particles.resize(particleCount);
    orbiting.reserve(particleCount);
    freeParticles.reserve(particleCount);
    approaching.reserve(particleCount);
    vn::RenderTexture* scenery = data.renderTargetAt(2);
    std::mt19937& generator = vn::getGenerator();
    std::vector<float> sizes(particleCount);
    std::vector<int> depths(particleCount);
    for (std::size_t i = 0; i < particleCount; ++i) {
        // A draw u becomes (0.5u + 0.5)·s; u = 0.6 and s = 2 give a size of 1.6.
        sizes[i] = (0.5f * uniformUnit(generator) + 0.5f) * s;
        // Larger particles lie above smaller ones.
        depths[i] = static_cast<int>(sizes[i] * 1000.0f / s);
    }
    // Made in the order of their depths, so that each is attached after the last child and
    // tens of thousands of them take no search through the ones before; equal depths keep
    // the order of the points, as when made one after the other.
    std::vector<std::size_t> order(particleCount);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&depths](std::size_t a, std::size_t b) { return depths[a] < depths[b]; });
    // Each particle i still sits on logoPoints[i] and fills particles[i]; only the order of
    // creation follows depth.
    for (const std::size_t i : order) {
        const float size = sizes[i];
        auto* sprite = create<vn::Sprite>(std::string("#IntroParticle.png"),
                                          static_cast<vn::Node*>(this), depths[i]);
        sprite->set3D(false);
        sprite->setOpacity(0.0f);
        sprite->setPosition(logoPoints[i]);
        sprite->setPremultiplyAdditive(true);
        sprite->setProjection(vn::Projection::Orthographic);
        sprite->setRenderTarget(scenery);
        sprite->setScale(size);
        // Bounding boxes are turned off for every particle.
        sprite->boundingBoxEnabled = false;
        particles[i].sprite = sprite;
    }
}

void Intro::showSubtitles(const std::string& text, float duration, float start, bool withBanner) {
    // Waits start seconds on the label under lineTag; the text is copied into the call.
    subtitleLabel->play(later(start, [this, text, duration,
                                      withBanner]() { runSubtitle(text, duration, withBanner); }),
                        lineTag);
}

void Intro::runSubtitle(const std::string& text, float duration, bool withBanner) {
    // The line's own animation comes from playSubtitleLine with these timings; the rest only
    // places and moves the banner.
    const SubtitleTiming timing = subtitleTiming(duration);
    vn::Label* label = subtitleLabel;
    playSubtitleLine(label, text, timing, lineTag);
    if (!withBanner) {
        return;
    }

    const float t = gameData->scale;
    // A 400-wide label at t = 1 gives a half width of 224, which pads it by 24 on each side.
    const float halfWidth = (label->getSize().x + 48.0f * t) / 2.0f;
    // The label is centred on its y, so the 64·t box runs 32·t above and below it. With y = 918 at
    // t = 1 the box spans 886 to 950.
    const float top = label->getPosition().y - 32.0f * t;
    const float box = 64.0f * t;
    const float slide = 288.0f * t;
    const std::array<vn::Vector2<float>, 4> boxPoints = {
        {{-halfWidth, 0.0f}, {halfWidth, 0.0f}, {halfWidth, box}, {-halfWidth, box}}};
    // The tail starts one unit inside the box and runs 256·t further down.
    const std::array<vn::Vector2<float>, 4> tailPoints = {{{-halfWidth, box - 1.0f},
                                                           {halfWidth, box - 1.0f},
                                                           {halfWidth, box - 1.0f + 256.0f * t},
                                                           {-halfWidth, box - 1.0f + 256.0f * t}}};
    banner->setPosition(vn::Axis::Y, top);
    bannerQuads[0]->setPoints(boxPoints.data());
    bannerQuads[1]->setPoints(tailPoints.data());
    // The tail fades from black to clear downwards.
    auto& tail = bannerQuads[1]->getVertices();
    tail[2].color.a = 0;
    tail[3].color.a = 0;
    const auto showCover = [this](bool visible) {
        for (vn::Quad* quad : bannerQuads) {
            quad->setVisible(visible);
        }
    };
    showCover(true);

    // Stopped before replaying, so a newer line restarts the going-away rather than adding a
    // second one.
    banner->stopAllTweens(coverAwayTag);
    // After a coverAway delay, the banner slides up by slide over coverSlide and is then hidden.
    banner->play(new vn::Group(true,
                               vn::tweens::Move::by(banner, {0.0f, -slide}, timing.coverSlide,
                                                    vn::ease::quadraticOut, 0, timing.coverAway),
                               vn::tweens::call([showCover](void*) { showCover(false); }, nullptr)),
                 coverAwayTag);
    banner->stopAllTweens(coverBackTag);
    // After a coverBack delay, the going-away tween is dropped and the banner jumps to slide above
    // top and shows. It slides back down to top and is then hidden again.
    banner->play(new vn::Group(true,
                               vn::tweens::call(
                                   [this, top, slide, showCover](void*) {
                                       banner->stopAllTweens(coverAwayTag);
                                       banner->setPosition(vn::Axis::Y, top - slide);
                                       showCover(true);
                                   },
                                   nullptr),
                               vn::tweens::Move::by(banner, {0.0f, slide}, timing.coverSlide,
                                                    vn::ease::quadraticOut),
                               vn::tweens::call([showCover](void*) { showCover(false); }, nullptr),
                               timing.coverBack),
                 coverBackTag);
}

void Intro::end(bool bySkip) {
    if (ended) {
        return;
    }
    ended = true;
    GameData& data = *gameData;
    vn::seed();
    // No hold can end the scene a second time.
    if (skip != nullptr && !bySkip) {
        skip->setEnabled(false);
    }
    // The scene made next records itself in the progress: it is made only when the
    // transition can take it.
    if (getChild("TransitionIn") == nullptr) {
        // From the extras the scene returns to a new Menu, after 0.375 s when skipped and 3 s
        // otherwise. From anywhere else it always goes on to a new Game after 3 s.
        if (data.returnTo == "Extras") {
            data.introPlayed = true;
            static_cast<void>(
                transition(this, new Menu(getCore()), bySkip ? 0.375f : 3.0f, 1.0f, 1.0f));
        } else {
            static_cast<void>(transition(this, new Game(false, 1, getCore()), 3.0f, 1.0f, 1.0f));
        }
    }
    // The audio fades out whether or not a transition was started.
    data.audio.updateParameter(this, Parameter::Fade, 0.0f, 1.25f, 0.0f);
    data.audio.updateParameter(this, Parameter::SkipProgress, 1.0f, 1.25f, 0.0f);
}

} // namespace scenes

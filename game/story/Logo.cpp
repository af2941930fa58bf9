#include "game/story/Logo.h"

#include "game/menus/menu/Menu.h"
#include "game/shell/GameData.h"
#include "game/shell/input/WaitingScenes.h"
#include "game/shell/shared/Levels.h"
#include "game/shell/transitions/Transition.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

namespace scenes {

namespace {

const char* const logosSheet = "@Textures/Logos";
constexpr int logoTag = 0;
// Each logo grows from this part of its size to the whole while it shows.
constexpr float growFrom = 0.9125f;

// A label of the scene straight on the screen, hidden until the timeline fades it in.
vn::Label* addLabel(Logo* scene, const std::string& text, float size, vn::Vector2<float> anchor,
                    vn::Vector2<float> position) {
    const GameData& data = *scene->gameData;
    auto* label = scene->create<vn::Label>(text, data.fontName, static_cast<unsigned>(size),
                                           static_cast<vn::Node*>(scene), 0);
    label->set3D(false);
    label->setAnchor(anchor, false);
    label->setOpacity(0.0f);
    label->setPosition(position);
    label->setProjection(vn::Projection::Orthographic);
    label->setSubpixelRendering(false);
    return label;
}

// A logo drawn into target at the scale s, hidden until the timeline fades it in.
vn::Sprite* addLogo(Logo* scene, const char* frame, vn::Node* parent, vn::RenderTexture* target,
                    float s) {
    auto* sprite = scene->create<vn::Sprite>(std::string(frame), parent, 0);
    sprite->set3D(false);
    sprite->setProjection(vn::Projection::Orthographic);
    sprite->setRenderTarget(target);
    sprite->setScale(s);
    return sprite;
}

// Fades a node in after delay over fadeIn seconds, and out over 1.5 s from fadeOutAt
// seconds after the delay; with grow, the node also grows to its current scale from
// growFrom of it over growTime seconds.
void playShowing(vn::Node* node, float delay, float fadeIn, float fadeOutAt, float growTime,
                 bool grow) {
    node->play(new vn::Group(
                   false, vn::tweens::Fade::to(node, 1.0f, fadeIn, vn::ease::sine),
                   vn::tweens::Fade::to(node, 0.0f, 1.5f, vn::ease::sine, 0, fadeOutAt),
                   grow ? vn::tweens::Scale::to(node, node->getScale(), growTime, vn::ease::sineOut)
                        : nullptr,
                   delay),
               logoTag);
    if (grow) {
        // The scale tween reads where it starts from only when it begins.
        node->scale(growFrom);
    }
}

} // namespace

Logo::Logo(vn::Core* core)
    : vn::Scene(core), gameData(static_cast<GameData*>(core->getUserData())) {}

Logo::~Logo() {
    // Closed before the logos ended: input must not keep looking for them.
    if (!ended && gameData->logoWaiting) {
        gameData->logoWaiting = false;
    }
    getCore()->getAssetManager()->removeFrames(logosSheet);
}

void Logo::initialize() {
    GameData& data = *gameData;
    vn::Core* core = getCore();
    for (int index : {0, 7, 1, 5, 2, 8}) {
        if (vn::RenderTexture* target = data.renderTargetAt(index)) {
            target->active = true;
        }
    }
    data.logoWaiting = true;
    waitingScenes().skipLogo = [](vn::Scene* current) {
        if (auto* logo = dynamic_cast<Logo*>(current)) {
            static_cast<void>(logo->end(true));
        }
    };
    core->getAssetManager()->loadFrames(logosSheet, true, false);

    const float w = data.resolution.x;
    const float h = data.resolution.y;
    const vn::Vector2<float> centre(w * 0.5f, h * 0.5f);
    const float s = data.interfaceScale;
    const float t = data.scale;
    vn::RenderTexture* target = data.renderTargetAt(2);

    // The logos reach the screen only through this sprite and its sharpening.
    auto* composite = create<vn::Sprite>(&target->getTexture(), static_cast<vn::Node*>(this), -1);
    composite->set3D(false);
    composite->setAnchor({0.0f, 0.0f});
    composite->setPosition({0.0f, 0.0f});
    composite->setProjection(vn::Projection::Orthographic);
    composite->setShader("Sharpen");

    auto* point = create<vn::Sprite>(std::string("#Point.png"), static_cast<vn::Node*>(this), 0);
    point->set3D(false);
    point->setAnchor({0.0f, 0.0f});
    point->setColor({0, 0, 0, 255});
    point->setProjection(vn::Projection::Orthographic);
    point->setRenderTarget(target);

    teamLogo = addLogo(this, "#TeamLogo.png", this, target, s);
    teamLogo->setOpacity(0.0f);
    teamLogo->setPosition(centre);

    engineGroup = create<vn::Node>(static_cast<vn::Node*>(this), 0);
    engineGroup->setOpacity(0.0f);
    engineGroup->setPosition(centre);

    // The pair side by side, centred as a whole, with a gap between them:
    //   |<------ w1 ------>|<-- gap -->|<------ w2 ------>|
    //   -total/2                                          total/2
    const float gap = w * 0.1125f;
    engineLogo = addLogo(this, "#EngineLogo.png", engineGroup, target, s);
    engineLogo->setAnchor({0.0f, 0.5f});
    fmodLogo = addLogo(this, "#FMOD.png", engineGroup, target, s);
    fmodLogo->setAnchor({0.0f, 0.5f});
    const vn::Vector2<float> first = engineLogo->getSize() * s;
    const vn::Vector2<float> second = fmodLogo->getSize() * s;
    const float total = first.x + second.x + gap;
    engineGroup->setSize({total, std::max(first.y, second.y)});
    engineLogo->setPosition(vn::Axis::X, -total / 2.0f);
    fmodLogo->setPosition(vn::Axis::X, first.x - total / 2.0f + gap);

    const float margin = 32.0f * t;
    attributionLabel =
        addLabel(this, data.texts.fmodAttribution, t * 22.0f, {0.5f, 1.0f}, {w / 2.0f, h * 0.9f});
    versionLabel = addLabel(this, fmt::format(fmt::runtime(data.texts.versionFormat), getVersion()),
                            t * 16.0f, {1.0f, 1.0f}, {w - margin, h - margin});
    versionLabel->setColor(vn::Color(50, 255));
    demoLabel =
        addLabel(this, data.texts.demoScreen.demo, t * 16.0f, {0.0f, 1.0f}, {margin, h - margin});
    demoLabel->setColor(vn::Color(50, 255));

    start();
}

void Logo::start() {
    play(new vn::Group(false, vn::tweens::call([this](void*) { skippable = true; }, nullptr),
                       skippableAt),
         skippableTag);
    playShowing(teamLogo, 1.0f, 2.0f, 4.0f, 5.5f, true);
    playShowing(engineGroup, 7.625f, 2.5f, 4.5f, 6.0f, true);
    for (vn::Label* label : {attributionLabel, versionLabel, demoLabel}) {
        if (label != nullptr) {
            playShowing(label, 7.625f, 2.5f, 4.5f, 0.0f, false);
        }
    }
    play(new vn::Group(false,
                       vn::tweens::call([this](void*) { static_cast<void>(end(false)); }, nullptr),
                       endsAt),
         endTag);
}

bool Logo::end(bool skipped) {
    if (ended) {
        return false;
    }
    if (skipped) {
        if (!skippable) {
            return false;
        }
        stopTween(endTag);
    }
    ended = true;
    skippable = false;
    gameData->logoWaiting = false;
    // A change already under way would refuse the menu: none is made for it.
    if (getChild("TransitionIn") != nullptr) {
        return false;
    }
    // The logos have faded out by the automatic end, so only a skip fades to black.
    return transition(this, new Menu(getCore()), 1.5f, skipped ? 1.0f : 0.0f, 1.875f);
}

} // namespace scenes

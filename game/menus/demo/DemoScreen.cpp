#include "game/menus/demo/DemoScreen.h"

#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/shell/GameData.h"
#include "game/shell/shared/Later.h"

#include <utility>

namespace {

// Tween tags: the screen's pending change of the projection offset; the logo's motion
// and its fade-in.
constexpr int offsetTag = 1;
constexpr int motionTag = 0;
constexpr int fadeTag = 1;

// The renderer's projection offset while the screen is open, and the one the menu scene
// keeps for its other pages (fractions of the viewport).
constexpr vn::Vector2<float> shownOffset{0.0f, -0.2875f};
constexpr vn::Vector2<float> menuOffset{-0.325f, 0.0f};
// Where the shown offset puts the middle of the rows, as a fraction of the height.
constexpr float rowsCentre = 0.7875f;

void setProjectionOffset(vn::Core* core, vn::Vector2<float> offset) {
    if (vn::Renderer* renderer = core->getRenderer()) {
        renderer->setProjectionOffset(offset);
    }
}

} // namespace

std::function<void(const std::string& address)>& storePageOpener() {
    static std::function<void(const std::string&)> opener = [](const std::string& address) {
        vn::openURL(address);
    };
    return opener;
}

DemoScreen::DemoScreen(vn::Node* parent, int zOrder)
    : vn::Node(parent, zOrder), gameData(static_cast<GameData*>(getCore()->getUserData())) {
    initialize();
}

void DemoScreen::initialize() {
    const GameData& data = *gameData;
    const Texts& texts = data.texts;
    const float s = data.scale;
    vn::Scene* scene = getScene();

    submenu = scene->create<Submenu>(static_cast<vn::Node*>(this), 0, nullptr, -1);

    logo = scene->create<vn::Sprite>(std::string("@Textures/Logo.ktx"), submenu->getParent(),
                                     submenu->getZOrder());
    logo->setOpacity(0.0f);
    logo->setPosition({data.resolution.x / 2.0f, data.resolution.y / 2.0f - 50.0f * s});
    logo->setRenderTarget(data.renderTargetAt(2));
    logo->setScale(data.interfaceScale);
    // The logo keeps its place when the screen node moves: it hangs from the scene.
    logo->setTransformationalParent(scene);

    const auto row = [this](const std::string& text) {
        Button::Properties properties({text}, nullptr, submenu);
        properties.disabledColor = {255, 255, 255, 255};
        return properties;
    };
    Button::Properties caption = row(texts.demoScreen.availableNow);
    caption.enabled = false;
    caption.spacing = 36.0f * s;
    Button::Properties buy = row(texts.demoScreen.buy);
    vn::Core* core = getCore();
    buy.onSelect = [core]() {
        if (const auto& open = storePageOpener()) {
            open(storePageAddress);
        }
        core->exit();
    };
    // The menu scene gives the last row its action.
    Button::Properties last = row(texts.menu.continueEntry);
    for (Button::Properties* properties : {&caption, &buy, &last}) {
        submenu->buttons.push_back(
            scene->create<Button>(static_cast<vn::Node*>(submenu), 0, std::move(*properties)));
    }
}

void DemoScreen::setActive(bool active) {
    GameData& data = *gameData;
    vn::Core* core = getCore();
    const float w = data.resolution.x;
    const float h = data.resolution.y;
    const float s = data.scale;
    const bool immediate = active && origin == 0;
    const float delay = active ? 0.4f : 0.0f;

    // A change still pending from an opening goes: a quick close leaves the menu's offset.
    stopTween(offsetTag);
    if (immediate) {
        setProjectionOffset(core, shownOffset);
    } else {
        const vn::Vector2<float> offset = active ? shownOffset : menuOffset;
        play(later(active ? 0.4f : 0.525f, [core, offset]() { setProjectionOffset(core, offset); }),
             offsetTag);
    }

    if (submenu->buttons.size() == 3) {
        submenu->buttons[2]->properties.options[0] =
            origin == 2 ? data.texts.menu.back : data.texts.menu.continueEntry;
    }
    submenu->arrange(false);
    submenu->setActive(active, 0, true, -1, delay, 1.6f, 0.3125f);

    // The pointer finds a row across the middle half of the screen, at the height at which
    // the offset shows it (arrange places the rows around the page's own y instead).
    const float top = rowsCentre * h - submenu->getSize().y / 2.0f - 30.0f * s + 8.0f * s;
    for (Button* row : submenu->buttons) {
        row->hitArea = {w / 4.0f, row->getPosition().y + top, w / 2.0f,
                        row->label->getSize().y + 16.0f * s};
    }

    logo->stopAllTweens();
    const float u = data.interfaceScale;
    vn::Sprite* swaying = logo;
    if (active) {
        logo->setOpacity(0.0f);
        logo->setRotation3D({0.0f, -7.0f, 0.0f});
        logo->setScale(0.9125f * u);
        // The turn settles, then a slow sway for as long as the screen is open.
        logo->play(
            new vn::Group(
                true, vn::tweens::Rotate3D::to(logo, {0.0f, 1.75f, 0.0f}, 4.0f, vn::ease::cubicOut),
                vn::tweens::call(
                    [swaying](void*) {
                        swaying->play(
                            new vn::Group(true,
                                          vn::tweens::Rotate3D::to(swaying, {0.0f, -1.75f, 0.0f},
                                                                   6.0f, vn::ease::sine),
                                          vn::tweens::Rotate3D::to(swaying, {0.0f, 1.75f, 0.0f},
                                                                   6.0f, vn::ease::sine),
                                          -1),
                            motionTag);
                    },
                    nullptr),
                0.25f),
            motionTag);
        // It grows to its size, then breathes.
        logo->play(new vn::Group(
                       true, vn::tweens::Scale::to(logo, {u, u}, 4.0f, vn::ease::exponentialOut),
                       new vn::Group(true,
                                     vn::tweens::Scale::to(logo, {0.98625f * u, 0.98625f * u}, 3.0f,
                                                           vn::ease::sine),
                                     vn::tweens::Scale::to(logo, {u, u}, 3.0f, vn::ease::sine), -1),
                       0.25f),
                   motionTag);
        logo->play(vn::tweens::Fade::to(logo, 1.0f, 1.325f, vn::ease::sine, 0, 0.375f), fadeTag);
    } else {
        // It tips backwards and vanishes, from wherever its growth had got to.
        const float shrunk = 0.9375f * logo->getScale(vn::Axis::X);
        logo->play(
            new vn::Group(
                false, vn::tweens::Fade::to(logo, 0.0f, 0.525f, vn::ease::sine),
                vn::tweens::Scale::to(logo, {shrunk, shrunk}, 0.6375f, vn::ease::sineIn),
                vn::tweens::Rotate3D::to(logo, {22.5f, 0.0f, 0.0f}, 0.6875f, vn::ease::quarticIn)),
            motionTag);
    }
}

// The menu's backdrop: the shared background in the menu's colour, the front clouds,
// the power orbs on four parallax layers, and the blurred copy of the scenery.
//
// Render path (targets in the menu's numbering, see Menu::renderTarget):
//
//   scenery (picture, light, clouds, orbs, panel)  -> 2
//   2 through "Color"   (colorPass)                -> 8, the composed picture
//   8 through "Sharpen" (sharpenPass)              -> the screen; the pages draw over it
//
// Blur, one step after each drawn frame once the frame after the request has ended:
//
//   pass 0   2 at half size through "Color"        -> 3
//   pass 1   3 through "BlurHorizontalFlat"        -> 4   (orbs, corners, panel back)
//   pass 2   4 through "BlurVerticalFlat"          -> 3   blurSprite shows 3
//
// Targets 3 and 4 are half-size: passes 1 and 2 draw them at their own size.
//   pass 3   done
//
// While the passes run, 8 keeps its last picture, so the screen never shows the
// scenery without its orbs and panel.

#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/menu/Menu.h"
#include "game/menus/menu/MenuOrbLayout.h"
#include "game/menus/menu/MenuOrbs.h"
#include "game/menus/menu/TitleShade.h"
#include "game/shell/GameData.h"
#include "game/shell/background/Background.h"
#include "game/shell/background/Clouds.h"
#include "game/shell/background/LevelColor.h"
#include "game/shell/cursor/Cursor.h"
#include "game/shell/shared/Points.h"

#include <algorithm>
#include <numbers>

namespace {

// Tag of the focus tween, so that a new focus target stops the tween still running.
constexpr int focusTag = 10;

float uniform() {
    // Divides a generator draw by 2^32: a draw of 2147483648 gives 0.5, and any draw below 2^32
    // gives a value below 1.
    return static_cast<float>(static_cast<double>(vn::getGenerator()()) / 4294967296.0);
}

constexpr vn::Color white{255, 255, 255, 255};
constexpr vn::Color black{0, 0, 0, 255};

vn::Color orbColor(const vn::Color& level) {
    // The mix weight is drawn between 0.625 and 1.0, so each orb gets its own shade between white
    // and the level colour.
    return vn::Color::merge(white, level, 0.625f + 0.375f * uniform());
}

} // namespace

namespace scenes {

void Menu::initializeBackdrop() {
    GameData& data = *gameData;
    // Coming back from the video or extras page keeps the current colour and hue; any other marker
    // resets them to the menu's.
    if (data.returnTo != "Video" && data.returnTo != "Extras") {
        data.color = menuColor;
        data.hueIndex = menuHue;
    }
    if (data.gammaProgram != nullptr) {
        // Gamma starts at 1.0; initializeMenu raises it to 1.3 on the first opening.
        data.gammaProgram->setUniform("amount", 1.0f);
    }
    if (data.shadows != nullptr) {
        data.shadows->setUniform("amount", 0.45f);
    }

    // The layer must be set before initializeBackground, so the background's nodes hang under
    // output; the fields below read what that call filled in.
    background.layer = output;
    initializeBackground(this, 3);
    backgroundSprite = dynamic_cast<vn::Sprite*>(output->getChild("Background"));
    backgroundNode = background.picture;
    lights = background.menuLights;
    blurSprite = background.point;
    cloudsBack = background.clouds;
    lightsNode = background.lights;
    orbLayers = background.menuLayers;
    glowNode = output;

    // "Background" is looked up by name and may be missing, so every later use checks it for null.
    if (backgroundSprite != nullptr) {
        backgroundSprite->setShader(data.gammaProgram);
    }
    // The screen corners are drawn into target 2 with the rest of the scenery.
    addCorners(this, 1, corners.data(), true, renderTarget(2));
}

void Menu::initializeObjects() {
    GameData& data = *gameData;
    initializeCursor(this);

    cloudsFront = create<Clouds>(nullptr, output, 0, -1.0f, -1.0f);
    cloudsFront->speed = -0.75f;
    cloudsFront->setOpacity(0.05f);
    // The front clouds are advanced by a random step below 60, so their layout differs from menu
    // to menu.
    cloudsFront->update(60.0f * uniform());

    // Target 2's picture is drawn through "Color" into target 8 at z -1. sharpenPass, which has no
    // target of its own, then draws 8 onto the screen.
    colorPass =
        create<vn::Sprite>(&renderTarget(2)->getTexture(), static_cast<vn::Node*>(this), -1);
    colorPass->set3D(false);
    colorPass->setAnchor({0.0f, 0.0f});
    colorPass->setRenderTarget(renderTarget(8));
    colorPass->setProjection(vn::Projection::Orthographic);
    colorPass->setShader("Color");

    sharpenPass =
        create<vn::Sprite>(&renderTarget(8)->getTexture(), static_cast<vn::Node*>(this), -1);
    sharpenPass->set3D(false);
    sharpenPass->setAnchor({0.0f, 0.0f});
    sharpenPass->setProjection(vn::Projection::Orthographic);
    sharpenPass->setShader("Sharpen");

    // The grading follows the colour that initializeBackdrop chose.
    setColorGrading(getCore(), data.color, data.hueIndex, 1.0f, 1.0f);
}

void Menu::initializeParticles() {
    GameData& data = *gameData;
    vn::Core* core = getCore();
    const float u = data.interfaceScale;
    // On the title screen the orbs and their lights start at opacity 0.
    const float opacity = data.returnTo == "Start" ? 0.0f : 1.0f;

    std::vector<vn::Vector2<float>> outline;
    std::vector<vn::Vector2<float>> filled;
    static_cast<void>(loadPoints(core, 0, 1.1375f * u, true, &outline, nullptr, false));
    static_cast<void>(loadPoints(core, 0, 1.1375f * u, false, &filled, nullptr, false));
    // The outline and filled point sets, at 1.1375 × interface scale, feed the layout of 24 orbs.
    data.orbCount = 24;
    data.menuOrbs = layoutMenuOrbs(data.orbCount, outline, filled, data.resolution, data.scale);

    orbs.clear();
    for (const MenuOrb& record : data.menuOrbs) {
        Particle* orb = makeMenuOrb(
            this, record.heading, orbLayers[static_cast<std::size_t>(record.layer)], record.layer);
        vn::Sprite* sprite = orbSprite(orb);
        // An orb without a sprite is skipped and never added to orbs, so the list can hold fewer
        // than 24.
        if (sprite == nullptr) {
            continue;
        }
        if (vn::Sprite* light = orbLight(orb)) {
            light->setOpacity(opacity);
            light->setRenderTarget(renderTarget(1));
        }
        sprite->setColor(orbColor(data.color));
        sprite->setOpacity(opacity);
        sprite->setPosition({record.x, record.y});
        sprite->setPremultiplyAdditive(true);
        sprite->setProjection(vn::Projection::Orthographic);
        sprite->setRenderTarget(renderTarget(2));
        sprite->setVisible(true);
        if (vn::Sprite* glow = orbGlow(orb)) {
            glow->setColor(sprite->getColor());
        }
        orbs.push_back(orb);
    }

    // Which orb is small, medium or large differs from menu to menu.
    vn::seed();
    std::shuffle(orbs.begin(), orbs.end(), vn::getGenerator());
    // With 24 orbs, third is 8, so orbs 0–7 are small, 8–15 medium and 16–23 large. Scale runs
    // from 0.45 to 0.51 × u for small orbs and from 0.66 to 0.72 × u for large ones. max keeps the
    // divisor at least 1 for fewer than three orbs.
    const int third = std::max(1, data.orbCount / 3);
    for (std::size_t i = 0; i < orbs.size(); ++i) {
        const float size = static_cast<float>(static_cast<int>(i) / third);
        orbSprite(orbs[i])->setScale((0.375f + 0.05f * uniform() + 0.0875f * size) * 1.2f * u);
    }

    // A black #Point.png anchored at its bottom-right corner is drawn into the light target 1; it
    // is kept in no field.
    vn::Sprite* keep =
        create<vn::Sprite>(std::string("#Point.png"), static_cast<vn::Node*>(this), 0);
    keep->setAnchor({1.0f, 1.0f});
    keep->setColor(black);
    keep->setRenderTarget(renderTarget(1));
}

void Menu::applyLevelColor() {
    GameData& data = *gameData;
    if (backgroundSprite != nullptr) {
        backgroundSprite->setColor(data.color);
    }
    for (Clouds* clouds : {cloudsBack, cloudsFront}) {
        if (clouds != nullptr) {
            for (vn::Sprite* sprite : clouds->getSprites()) {
                sprite->setColor(data.color);
            }
        }
    }
    for (vn::Sprite* edge : panelCorners) {
        if (edge != nullptr) {
            // The panel edges get the level colour mixed with black at 0.6625.
            edge->setColor(vn::Color::merge(black, data.color, 0.6625f));
        }
    }
    for (Particle* orb : orbs) {
        // Each call draws new mix weights, so the orbs' shades change every time the colour is
        // applied.
        orbSprite(orb)->setColor(orbColor(data.color));
    }
    setColorGrading(getCore(), data.color, data.hueIndex, 1.0f, 1.0f);
}

void Menu::updateBackdrop(float step) {
    GameData& data = *gameData;
    const float s = data.scale;
    for (Particle* orb : orbs) {
        updateOrb(orb, step);
    }
    // c mixes white with the level colour at 0.9375 and tints both the picture and the lights.
    const vn::Color c = vn::Color::merge(white, data.color, 0.9375f);
    // The picture's dimming is written only while no blur is in progress, so the passes capture it
    // with the colour it had.
    if (blurred && backgroundSprite != nullptr) {
        backgroundSprite->setColor(vn::Color::merge(c, black, backgroundDim));
    }
    if (blurSprite != nullptr) {
        blurSprite->setColor(vn::Color::merge(white, black, blurDim));
    }
    if (titleBackground != nullptr) {
        // The title picture follows the menu picture at twice its scale.
        titleBackground->setPosition(backgroundNode->getPosition());
        titleBackground->setScale(backgroundNode->getScale() * 2.0f);
    }
    if (lights != nullptr) {
        lights->setColor(c);
        const float title =
            titleBackground != nullptr ? 0.25f * titleBackground->getOpacity() : 0.0f;
        // Lights opacity is (picture opacity + 0.25 × title opacity) × 0.3: with both at 1 it is
        // 0.375, and without a title picture it is 0.3.
        lights->setOpacity((backgroundNode->getOpacity() + title) * 0.3f);
        lights->setPosition(backgroundNode->getPosition() +
                            vn::Vector2<float>{10.0f * s, -45.0f * s});
        lights->setScale(2.275f * backgroundNode->getScale(vn::Axis::X));
    }
    if (titleShade != nullptr) {
        clearTopEdge(titleShade);
    }

    // The focus heads for the y of the current page's selected row, or mid-screen when there is no
    // page or the index is out of range.
    float y = data.resolution.y / 2.0f;
    if (currentSubmenu != nullptr && currentSubmenu->index >= 0 &&
        currentSubmenu->index < static_cast<int>(currentSubmenu->buttons.size())) {
        y = currentSubmenu->buttons[static_cast<std::size_t>(currentSubmenu->index)]
                ->getPosition()
                .y;
    }
    // Only a new target restarts the 1.375 s tween, which starts from the current focusY, so the
    // focus never jumps.
    if (y != focusTargetY) {
        focusTargetY = y;
        stopTween(focusTag);
        play(vn::tweens::tween([this](float v) { focusY = v; }, focusY, y, 1.375f,
                               vn::ease::sineOut),
             focusTag);
    }
    updateParallax(backgroundNode->getPosition(vn::Axis::X), focusY);
}

void Menu::updateParallax(float x, float y) {
    const GameData& data = *gameData;
    // The far layers move least. At 1920 wide, x = 1138 gives dx = (1138 − 1128) × 30 = 300,
    // moving layer 0 by 2.4 and layer 3 by 14.4. On a 1080-high screen, y = 740 gives dy = 60,
    // moving layer 3 by 2.88.
    const float dx = (x - 0.5875f * data.resolution.x) * 30.0f;
    const float dy = (y - 0.5f * data.resolution.y) * 0.3f;
    constexpr float depth[4] = {0.008f, 0.016f, 0.024f, 0.048f};
    for (std::size_t i = 0; i < orbLayers.size(); ++i) {
        if (orbLayers[i] != nullptr) {
            orbLayers[i]->setPosition({dx * depth[i], dy * depth[i]});
        }
    }
}

void Menu::blur(float opacity, bool keepCorners) {
    GameData& data = *gameData;
    vn::EventDispatcher* events = getCore()->getEventDispatcher();
    // A blur asked for while one runs starts the passes again; the pass sprite goes once.
    if (blurring || !blurred) {
        // While a blur runs, blurring is already false after pass 1 but blurred stays false until
        // the end. Either flag means listeners and a pass sprite may still exist; the saved state
        // is restored only while blurring, before restoreAfterBlur has run.
        events->frameEnd.detach(this);
        events->postRender.detach(this);
        if (passSprite != nullptr) {
            std::exchange(passSprite, nullptr)->detachSelf(true);
        }
        if (blurring) {
            restoreAfterBlur();
        }
    }
    blurCounter = 0;
    blurOpacity = opacity;

    // The orbs, optionally the corners, and the panel are hidden so the copy shows only the
    // picture, lights and clouds.
    for (Particle* orb : orbs) {
        orbSprite(orb)->setVisible(false);
    }
    cornersHidden = !keepCorners;
    if (cornersHidden) {
        for (vn::Sprite* corner : corners) {
            corner->setVisible(false);
        }
    }
    for (vn::Sprite* sprite : {panel, panelCorners[0], panelCorners[1]}) {
        if (sprite != nullptr) {
            sprite->setVisible(false);
        }
    }

    const float s = data.scale;
    // The picture's opacity and position are saved before it is dimmed to 80% and centred at
    // 0.6125 of the width. The lights go to 40% with half the usual offset, (5, −22.5) × scale
    // against (10, −45).
    savedBackgroundOpacity = backgroundNode->getOpacity();
    savedBackgroundPosition = backgroundNode->getPosition();
    backgroundNode->setOpacity(0.8f * savedBackgroundOpacity);
    backgroundNode->setPosition({0.6125f * data.resolution.x, 0.5f * data.resolution.y});
    if (lights != nullptr) {
        lights->setOpacity(lights->getOpacity() * 0.4f);
        lights->setPosition(backgroundNode->getPosition() +
                            vn::Vector2<float>{5.0f * s, -22.5f * s});
    }
    if (data.gammaProgram != nullptr) {
        data.gammaProgram->setUniform("amount", 1.0f);
    }
    blurring = true;
    blurred = false;
    renderTarget(8)->active = false;

    // The frameEnd handler runs once and detaches itself, then hands over to a postRender handler.
    // That handler calls blurPass after each drawn frame until the last pass detaches it.
    events->frameEnd.attach(this, [this]() {
        vn::EventDispatcher* dispatcher = getCore()->getEventDispatcher();
        dispatcher->frameEnd.detach(this);
        dispatcher->postRender.attach(this, [this]() {
            blurPass();
            return true;
        });
        return true;
    });
}

void Menu::restoreAfterBlur() {
    for (Particle* orb : orbs) {
        orbSprite(orb)->setVisible(true);
    }
    // Corners come back only if this blur hid them.
    if (cornersHidden) {
        for (vn::Sprite* corner : corners) {
            corner->setVisible(true);
        }
    }
    for (vn::Sprite* sprite : {panel, panelCorners[0], panelCorners[1]}) {
        if (sprite != nullptr) {
            sprite->setVisible(true);
        }
    }
    backgroundNode->setOpacity(savedBackgroundOpacity);
    backgroundNode->setPosition(savedBackgroundPosition);
    if (gameData->gammaProgram != nullptr) {
        gameData->gammaProgram->setUniform("amount", 1.3f);
    }
    // Clearing blurring lets update run again, even though passes 2 and 3 are still to come.
    blurring = false;
}

void Menu::blurPass() {
    GameData& data = *gameData;
    // A quarter of the resolution is the centre of a half-size target.
    const vn::Vector2<float> quarter = data.resolution * 0.25f;
    const auto makePass = [&](int from, int to, const char* program) {
        vn::Sprite* sprite =
            create<vn::Sprite>(&renderTarget(from)->getTexture(), static_cast<vn::Node*>(this), -2);
        sprite->set3D(false);
        sprite->setPosition(quarter);
        sprite->setProjection(vn::Projection::Orthographic);
        sprite->setRenderTarget(renderTarget(to));
        // Drawn at the size of the half-size blur targets: the scenery (full size) at half
        // its size, the blur targets at theirs, so that no pass shrinks the picture.
        const float width = static_cast<float>(renderTarget(from)->getTexture().getSize().x);
        // Scale is the half-size width over the source's width. At 1920 wide, the scenery (1920)
        // is drawn at 0.5 and a blur target (960) at 1.0; a zero width falls back to 0.5.
        sprite->setScale(width > 0.0f ? quarter.x * 2.0f / width : 0.5f);
        sprite->setShader(program);
        return sprite;
    };
    const auto releasePass = [this]() {
        if (passSprite != nullptr) {
            std::exchange(passSprite, nullptr)->detachSelf(true);
        }
    };

    switch (blurCounter) {
    case 0:
        renderTarget(0)->active = true;
        renderTarget(3)->active = true;
        renderTarget(4)->active = false;
        passSprite = makePass(2, 3, "Color");
        break;
    case 1:
        renderTarget(3)->active = false;
        renderTarget(4)->active = true;
        releasePass();
        passSprite = makePass(3, 4, "BlurHorizontalFlat");
        // Pass 0 has already captured the scenery, so the hidden orbs, corners, panel and picture
        // state come back from this pass on.
        restoreAfterBlur();
        break;
    case 2:
        renderTarget(3)->active = true;
        renderTarget(4)->active = false;
        releasePass();
        passSprite = makePass(4, 3, "BlurVerticalFlat");
        if (blurSprite != nullptr) {
            blurSprite->setOpacity(blurOpacity);
            blurSprite->setPosition(data.resolution * 0.5f);
            // The half-size result is scaled just over 2 to cover the whole screen from the
            // centre.
            blurSprite->setScale(2.0125f);
            blurSprite->setTexture(&renderTarget(3)->getTexture(), true, 0);
        }
        // Target 8 is switched back on together with the finished copy.
        renderTarget(8)->active = true;
        break;
    default:
        renderTarget(3)->active = false;
        releasePass();
        getCore()->getEventDispatcher()->postRender.detach(this);
        renderTarget(0)->active = true;
        // blurred is set only after the last pass sprite is gone and the listener is detached; any
        // later call lands here again until blur resets the counter.
        blurred = true;
        break;
    }
    ++blurCounter;
}

} // namespace scenes

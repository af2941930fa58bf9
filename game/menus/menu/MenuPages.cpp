// The page tree of the menu scene, switching between its pages, and the panel and
// scenery that frame the current page.
//
//   panel          "#Point.png" stretched to (width, H + 6), black at 0.75, centred on
//                  GameData::submenuCenter; its width is the page's widest row plus a
//                  margin of 80 x scale on each side (70 on the difficulty page)
//   panel edges    "#SubmenuCorner.png" on both sides, the left one mirrored
//   backdrop       the picture glides to 0.5875 W + width / 4, the clouds follow
//   blurred copy   shown instead of the panel behind the album, the demo screen and a
//                  tutorial

#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/menu/Menu.h"
#include "game/shell/GameData.h"
#include "game/shell/background/Clouds.h"

#include <algorithm>
#include <cmath>

namespace {

// The panel, its edges, the backdrop, the clouds and the blurred copy move under it.
constexpr int frameTag = 1;

} // namespace

namespace scenes {

// Builds the panel and its two edges at opacity 0, then creates every page with the page it goes
// back to and a return index. When openSubmenu goes back, it hands the leaving page's return index
// to the page it opens.
void Menu::initializeSubmenus() {
    GameData& data = *gameData;
    const float s = data.scale;
    const float u = data.interfaceScale;
    const float h = data.resolution.y;

    // The panel starts 210 x scale wide. It is H + 6 high and placed at y = -3, so it overhangs
    // the view by 3 pixels at the top and at the bottom.
    panel = create<vn::Sprite>(std::string("#Point.png"), output, 2);
    panel->set3D(false);
    panel->setAnchor({0.5f, 0.0f});
    panel->setColor({0, 0, 0, 255});
    panel->setOpacity(0.0f);
    panel->setPosition({0.175f * data.resolution.x, -3.0f});
    panel->setProjection(vn::Projection::Orthographic);
    panel->setRenderTarget(renderTarget(2));
    panel->setScale({210.0f * s, h + 6.0f});

    const vn::Vector2<float> p = panel->getPosition();
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? -1.0f : 1.0f;
        vn::Sprite* edge = create<vn::Sprite>(std::string("#SubmenuCorner.png"), output, 2);
        edge->set3D(false);
        edge->setAnchor({0.0f, 0.0f});
        edge->setOpacity(0.0f);
        // Each edge sits 24 x scale inside the half width of 105 x scale, rounded to whole pixels.
        // With scale 1 and the panel at x 336, the left edge goes to 255 and the right edge to
        // 417.
        edge->setPosition({std::round(p.x + sign * (105.0f * s - 24.0f * s)), p.y});
        edge->setProjection(vn::Projection::Orthographic);
        edge->setRenderTarget(renderTarget(2));
        // The left edge gets a negative x scale, which mirrors it about its left anchor.
        edge->setScale({sign * u, panel->getScale(vn::Axis::Y)});
        panelCorners[static_cast<std::size_t>(side)] = edge;
    }

    // c: the main menu starts with a Continue row once level 1 is unlocked.
    const int c = data.stats.levels[0] != 0 ? 1 : 0;
    const auto page = [this](Submenu* previous, int returnIndex) {
        return create<Submenu>(static_cast<vn::Node*>(this), 0, previous, returnIndex);
    };
    confirmationSubmenu = page(nullptr, 0);
    mainSubmenu = page(confirmationSubmenu, 1);
    // c shifts every main-menu row after Continue by one, so with a Continue row the album's
    // return index is 2 and not 1.
    albumSubmenu = page(mainSubmenu, 1 + c);
    playSubmenu = page(mainSubmenu, 1);
    // The demo page has no page to go back to and no return row.
    demoSubmenu = page(nullptr, -1);
    difficultySubmenu = page(mainSubmenu, c);
    extrasSubmenu = page(mainSubmenu, 3 + c);
    tutorialsSubmenu = page(extrasSubmenu, 3);
    optionsSubmenu = page(mainSubmenu, 2 + c);
    audioSubmenu = page(optionsSubmenu, 0);
    controlsSubmenu = page(optionsSubmenu, 1);
    controlsDetailSubmenu = page(controlsSubmenu, 1);
    gameSubmenu = page(optionsSubmenu, 2);
    videoSubmenu = page(optionsSubmenu, 3);
    for (Submenu*& stats : statsPages) {
        stats = page(extrasSubmenu, 2);
    }
    for (std::size_t k = 0; k < stagePages.size(); ++k) {
        // There are two level pages per chapter, so pages 2k and 2k + 1 both return to chapter row
        // k of the chapter list. This matches stagePageOf.
        stagePages[k] = page(playSubmenu, static_cast<int>(k / 2));
    }
}

// Leaving the album or the demo screen, or arriving from the title, adds to the delay before the
// new page appears. The page being left is deactivated first. The target then opens in mode 2 with
// the left page's return index when going back, and in mode 1 otherwise.
void Menu::openSubmenu(float delay, Submenu* target, bool back, float speed, bool fromTitle) {
    if (target == nullptr) {
        return;
    }
    Submenu* leaving = currentSubmenu;
    if (leaving == albumSubmenu) {
        delay += 0.375f;
    } else if (leaving == demoSubmenu) {
        delay += 0.125f;
    }
    if (fromTitle) {
        delay += 1.0f;
    }
    if (leaving != nullptr) {
        leaving->setActive(false, 0, true, -1, 0.4f, 1.0f, 1.0f);
    }
    if (back) {
        target->setActive(true, 2, true, leaving != nullptr ? leaving->returnIndex : -1, delay,
                          speed, 1.0f);
    } else {
        target->setActive(true, 1, true, -1, delay, speed, 1.0f);
    }
    // The frame starts 0.4 s before the page, clamped at 0. Leaving the album adds 0.2 s more to
    // the panel and edge tweens.
    updateSubmenuBackground(true, target, std::max(0.0f, delay - 0.4f), fromTitle, speed,
                            leaving != nullptr && leaving == albumSubmenu ? 0.2f : 0.0f, true);
    // Set last, so that leaving above still refers to the page that is closing.
    currentSubmenu = target;
}

void Menu::updateSubmenuBackground(bool animated, Submenu* target, float delay, bool fromTitle,
                                   float speed, float extraDelay, bool reblur) {
    GameData& data = *gameData;
    const float s = data.scale;
    const float w = data.resolution.x;
    // These targets hide the panel and show the blurred copy instead.
    const bool noPanel =
        target == nullptr || target == albumSubmenu || target == demoSubmenu || tutorial != nullptr;

    // The content width is 50 x scale without a panel and a fixed 270 x scale on stats page 3.
    // Otherwise it is the widest row of the target page.
    float content = 0.0f;
    if (noPanel) {
        content = 50.0f * s;
    } else if (target == statsPages[2]) {
        content = 270.0f * s;
    } else {
        for (Button* row : target->buttons) {
            content = std::max(content, row->getMaxWidth());
        }
    }
    const float margin = target == difficultySubmenu ? 70.0f : 80.0f;
    // Example with scale 1 and a widest row of 300: the panel is 460 wide, or 440 on the
    // difficulty page.
    const float pw = 2.0f * margin * s + content;
    data.submenuBackgroundCenter = pw;
    if (target != nullptr) {
        // Hit areas are updated only after the new width is known.
        target->updateHitAreas();
    }

    // Without animation, every duration is 0.01 s, so the frame snaps into place almost at once.
    const float dur = animated ? 0.625f * speed : 0.01f;
    const float fade = noPanel ? dur * 0.75f : dur * 0.875f;
    const float t = animated ? 1.5f * speed : 0.01f;
    const float d2 = animated ? 0.875f * speed : 0.01f;

    if (panel != nullptr) {
        // Stopping the tagged tween first means that a quick second switch replaces an unfinished
        // move instead of running alongside it.
        panel->stopTween(frameTag);
        panel->play(
            new vn::Group(false,
                          vn::tweens::Fade::to(panel, noPanel ? 0.0f : 0.75f, fade, vn::ease::sine),
                          vn::tweens::Scale::to(panel, {pw, panel->getScale(vn::Axis::Y)}, dur,
                                                vn::ease::sine),
                          delay + extraDelay),
            frameTag);
        const vn::Vector2<float> p = panel->getPosition();
        for (int side = 0; side < 2; ++side) {
            vn::Sprite* edge = panelCorners[static_cast<std::size_t>(side)];
            const float sign = side == 0 ? -1.0f : 1.0f;
            // The edges track the new width: each sits 24 x scale inside the panel's half width.
            const vn::Vector2<float> to{std::round(p.x + sign * (pw / 2.0f - 24.0f * s)), p.y};
            edge->stopTween(frameTag);
            edge->play(new vn::Group(
                           false,
                           vn::tweens::Fade::to(edge, noPanel ? 0.0f : 1.0f, fade, vn::ease::sine),
                           vn::tweens::Move::to(edge, to, dur, vn::ease::sine), delay + extraDelay),
                       frameTag);
        }
    }

    if (backgroundNode != nullptr) {
        // A small ease-in step, then the long glide.
        const float x = 0.5875f * w + pw / 4.0f;
        const vn::Vector2<float> p = backgroundNode->getPosition();
        const float k = fromTitle ? 1.5125f : 1.0f;
        const vn::ease::Function glide = fromTitle ? vn::ease::sineOut : vn::ease::quarticOut;
        backgroundNode->stopTween(frameTag);
        // The first step covers one eighth of the distance in one eighth of the time, and the
        // glide covers the rest. From the title both steps are 1.5125 times longer and start
        // without the delay.
        backgroundNode->play(
            new vn::Group(true,
                          vn::tweens::Move::to(backgroundNode, {p.x + (x - p.x) * 0.125f, p.y},
                                               k * t / 8.0f, vn::ease::sineIn, 0,
                                               fromTitle ? 0.0f : delay),
                          vn::tweens::Move::to(backgroundNode, {x, p.y}, k * 0.875f * t, glide),
                          vn::SkipFrames(noPanel ? 2 : 0)),
            frameTag);
    }

    // Arriving from the title leaves the clouds where they are.
    if (!fromTitle) {
        // The back clouds are moved to 0.375 x the panel width and the front clouds to 0.625 x, so
        // the front layer moves farther.
        const std::pair<Clouds*, float> layers[] = {{cloudsBack, 0.375f * pw},
                                                    {cloudsFront, 0.625f * pw}};
        for (const auto& [clouds, x] : layers) {
            if (clouds == nullptr) {
                continue;
            }
            const float c = clouds->getPosition(vn::Axis::X);
            clouds->stopTween(frameTag);
            clouds->play(new vn::Group(true,
                                       vn::tweens::Move::to(clouds, {c + (x - c) * 0.125f, 0.0f},
                                                            t / 8.0f, vn::ease::sineIn, 0, delay),
                                       vn::tweens::Move::to(clouds, {x, 0.0f}, 0.875f * t,
                                                            vn::ease::quarticOut)),
                         frameTag);
        }
    }

    if (noPanel) {
        // The blurred copy is redrawn at once, and its fade-in is queued in a call tween. The call
        // tween checks blurSprite again when it runs, and it starts the fade 0.01 s earlier than
        // delay, clamped at 0.
        if (reblur) {
            blurDim = 0.5f;
            blur(0.0f, false);
            play(vn::tweens::call(
                     [this, d2, delay](void*) {
                         if (blurSprite == nullptr) {
                             return;
                         }
                         blurSprite->stopTween(frameTag);
                         blurSprite->play(vn::tweens::Fade::to(blurSprite, 1.0f, 0.75f * d2,
                                                               vn::ease::sine, 0,
                                                               std::max(0.0f, delay - 0.01f)),
                                          frameTag);
                     },
                     nullptr, vn::SkipFrames(1)),
                 0);
        }
    } else if (blurSprite != nullptr) {
        // With a panel shown, the blurred copy fades out over the same time that the other branch
        // uses for its fade-in.
        blurSprite->stopTween(frameTag);
        blurSprite->play(vn::tweens::Fade::to(blurSprite, 0.0f, d2, vn::ease::sine, 0, delay),
                         frameTag);
    }
}

} // namespace scenes

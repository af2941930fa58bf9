// The album's listeners and its welcome tooltip.
//
// The listeners come after the menu scene's and its pages' (they are attached when the
// album is built), in the order of initializeEvents; one that uses its event returns
// false and keeps it from the later ones. The album is their owner: they go with it.
//
//   keys and pad   Up and Down move the focus between the tab row (-1), the stickers (0)
//                  and Back (1); sideways steps the carousel, or the stage on the tab
//                  row; the shoulders change the stage
//   mouse          a click on a tab changes the stage; a press of the left button in a
//                  margin (380 x scale from either edge) steps the carousel at once,
//                  and held there it steps on every 0.3 s; the pointer over a tab shows
//                  its name, over a margin lights the neighbour there
//   tooltip        on the first opening ever, two lines one after the other: while it is
//                  up no moves, stage changes, clicks or hovering, and the menu does not
//                  go back

#include "game/menus/Button.h"
#include "game/menus/Tooltip.h"
#include "game/menus/album/Album.h"
#include "game/menus/album/AlbumHost.h"
#include "game/shell/GameData.h"
#include "game/shell/input/GameEvents.h"
#include "game/shell/shared/Later.h"
#include "game/shell/shared/ReleaseBelow.h"

#include <limits>

namespace {

constexpr int fadeTag = 0;
constexpr int controlsTag = 12;
constexpr int hoverTag = 1000;
constexpr int selectFadeTag = 2;
constexpr int focusFadeTag = 3;
// The tooltip's tag of its pending readiness for the next input.
constexpr int tooltipReadyTag = 1;

// The width of the margins in which a held button steps the carousel, in layout units.
constexpr float marginWidth = 380.0f;

constexpr float unchangedPitch = std::numeric_limits<float>::quiet_NaN();

// Strictly inside: a point on the edge belongs to no tab.
bool inside(const vn::Rect<float>& rect, vn::Vector2<float> point) {
    return point.x > rect.x && point.x < rect.x + rect.width && point.y > rect.y &&
           point.y < rect.y + rect.height;
}

bool isLeft(Direction d) {
    return d == Direction::Left || d == Direction::UpLeft || d == Direction::DownLeft;
}

bool isRight(Direction d) {
    return d == Direction::Right || d == Direction::UpRight || d == Direction::DownRight;
}

} // namespace

void Album::initializeEvents() {
    vn::Core* core = getCore();
    vn::EventDispatcher* events = core->getEventDispatcher();
    events->windowClose.attach(this, &Album::onWindowClose);
    events->mouseButtonPressed.attach(this, &Album::onMousePressed);
    events->mouseButtonReleased.attach(this, &Album::onMouseReleased);
    events->mouseMoved.attach(this, &Album::onPointerMoved);
    gameEvents::controls(core)->attach(this, &Album::onControls);
    gameEvents::cancel(core)->attach(this, &Album::onCancel);
    gameEvents::changeSection(core)->attach(this, &Album::onChangeSection);
    gameEvents::move(core)->attach(this, &Album::onMove);
    gameEvents::pause(core)->attach(this, &Album::onCancel);
    gameEvents::select(core)->attach(this, &Album::onSelect);
    gameEvents::skip(core)->attach(this, &Album::onCancel);
    events->update.attach(this, &Album::update);
}

void Album::showTooltip() {
    GameData& data = *gameData;
    const std::vector<std::string>& lines = data.texts.tooltipTexts[3];
    const std::string first = !lines.empty() ? lines[0] : std::string();
    const std::string second = lines.size() > 1 ? lines[1] : std::string();
    const std::string prompt = data.texts.continuePrompt;

    host->setBackAllowed(false);
    tooltip = getScene()->create<Tooltip>(true, static_cast<vn::Node*>(this), 5);
    // Once the first line has gone, the second; once that has gone, the tooltip.
    const auto done = [this]() {
        host->setBackAllowed(true);
        if (Tooltip* going = std::exchange(tooltip, nullptr)) {
            // Its outline and its text (a sibling of the bubble) go with it.
            releaseBelow(going);
            if (going->label != nullptr) {
                going->label->detachSelf(true);
            }
            going->detachSelf(true);
        }
        replayPointer();
    };
    tooltip->setCallbacks(
        [this, second, prompt, done]() {
            if (tooltip != nullptr) {
                tooltip->setCallbacks(done, {});
                tooltip->show(second, prompt, 0, 0.0f, 0.0f, 0.0f);
            }
        },
        {});
    tooltip->setPosition({data.resolution.x / 2.0f, data.resolution.y / 2.0f});
    play(later(1.0f,
               [this, first, prompt]() {
                   if (tooltip != nullptr) {
                       tooltip->show(first, prompt, 0, 0.0f, 0.0f, 0.0f);
                   }
               }),
         fadeTag);
    data.stats.tooltips[3] = true;
}

bool Album::dismissTooltip() {
    GameData& data = *gameData;
    if (data.actionTaken) {
        return true;
    }
    data.actionTaken = true;
    if (tooltip != nullptr && tooltip->shown && tooltip->getTween(tooltipReadyTag) == nullptr &&
        tooltip->dismissable) {
        tooltip->hide();
        return true;
    }
    if (tooltip != nullptr && tooltip->shown) {
        return true;
    }
    data.actionTaken = false;
    return false;
}

float Album::tabPan(int tab) {
    const float w = gameData->resolution.x;
    const vn::Rect<float>& box = stageTabs[static_cast<std::size_t>(tab)]->getBoundingBox(false);
    const float centre = box.x + box.width / 2.0f;
    return 2.0f * (centre - w / 2.0f) / w;
}

int Album::tabAt(vn::Vector2<float> point) {
    for (int i = 0; i < album::stageCount; ++i) {
        if (inside(stageTabs[static_cast<std::size_t>(i)]->getBoundingBox(true), point)) {
            return i;
        }
    }
    return -1;
}

bool Album::onWindowClose() {
    loader.stop();
    return true;
}

bool Album::onCancel() {
    // Going back is the menu's: its listeners come first. Here only the tooltip.
    return !(active && dismissTooltip());
}

bool Album::onSelect(bool pressed) {
    if (dismissTooltip()) {
        return false;
    }
    if (active && gameData->controls != Controls::Mouse && pressed && ready && backButton->active) {
        backButton->select();
    }
    return true;
}

bool Album::onMove(Direction direction, bool /*repeat*/) {
    if (!active || tooltip != nullptr) {
        return true;
    }
    if (direction == Direction::Up && focusRow > -1) {
        changeRow(focusRow - 1);
        return true;
    }
    if (direction == Direction::Down && focusRow < 1) {
        changeRow(focusRow + 1);
        return true;
    }
    if (!ready || (!isLeft(direction) && !isRight(direction))) {
        return true;
    }
    const int step = isLeft(direction) ? -1 : 1;
    if (focusRow == 0) {
        select(selectedSlot + step, true);
    } else if (focusRow == -1) {
        const int t = album::stepStage(stage, step);
        if (strip->getTween(4) == nullptr && ready) {
            gameData->audio.playSound(Sound::ButtonUpdate, tabPan(t), unchangedPitch, 1.0f);
        }
        selectStage(t);
        stopTween(controlsTag);
    }
    return true;
}

void Album::changeRow(int row) {
    focusRow = row;
    backButton->setActive(focusRow == 1);
    updateTabs(focusRow == -1 ? stage : -1);
    // The stage name shows while the focus is on the tabs.
    showName(focusRow == -1 ? stage : -1, 0.0f, false, false);
    if (focusRow == -1) {
        gameData->audio.playSound(Sound::ButtonSelect, tabPan(stage), unchangedPitch, 1.0f);
    }
    if (vn::Node* sticker = stickerOf(selectedSlot)) {
        // The stored state, without the rule for the stickers above 20.
        const bool locked =
            album::storedState(gameData->stats.stickers,
                               album::slotStickers[static_cast<std::size_t>(selectedSlot)]) ==
            album::stickerLocked;
        const album::Look look = focusRow == 0 ? album::Look::Selected : album::Look::Away;
        sticker->stopTween(selectFadeTag);
        sticker->stopTween(focusFadeTag);
        sticker->play(vn::tweens::Fade::to(sticker, album::stickerOpacity(locked, look), 0.5f,
                                           vn::ease::sine),
                      selectFadeTag);
    }
}

bool Album::onChangeSection(Direction direction) {
    if (active && tooltip == nullptr && ready) {
        selectStage(album::stepStage(stage, direction == Direction::Left ? -1 : 1));
    }
    return true;
}

bool Album::onControls(Controls scheme) {
    if (!active || tooltip != nullptr) {
        return true;
    }
    scrollDirection = 0;
    const int neighbours[] = {album::wrapSlot(selectedSlot - 1), selectedSlot,
                              album::wrapSlot(selectedSlot + 1)};
    for (int k : neighbours) {
        vn::Node* sticker = stickerOf(k);
        if (sticker == nullptr || sticker->getTween(focusFadeTag) != nullptr) {
            continue;
        }
        // The stored state, without the rule for the stickers above 20.
        const bool locked = album::storedState(gameData->stats.stickers,
                                               album::slotStickers[static_cast<std::size_t>(k)]) ==
                            album::stickerLocked;
        const album::Look look = k == selectedSlot ? album::Look::Selected : album::Look::Resting;
        sticker->stopTween(selectFadeTag);
        sticker->play(vn::tweens::Fade::to(sticker, album::stickerOpacity(locked, look), 0.5f,
                                           vn::ease::sine),
                      focusFadeTag);
    }
    if (scheme == Controls::Mouse) {
        gameData->controls = Controls::Mouse;
        replayPointer();
    } else if (focusRow == -1) {
        // Once the new scheme is in place: all the tabs light up, the name stays.
        play(vn::tweens::call(
                 [this](void*) {
                     updateTabs(stage);
                     showName(stage, 0.0f, false, false);
                 },
                 nullptr),
             controlsTag);
    }
    return true;
}

bool Album::onMousePressed(int button) {
    if (button != 0 || !active || tooltip != nullptr) {
        return true;
    }
    const GameData& data = *gameData;
    const vn::Vector2<float> p = data.cursorPosition;
    if (const int tab = tabAt(p); tab != -1) {
        if (tab != stage) {
            gameData->audio.playSound(Sound::ButtonUpdate, tabPan(tab), unchangedPitch, 1.0f);
        }
        selectStage(tab);
    }
    if (ready) {
        const float margin = marginWidth * data.scale;
        if (p.x < margin) {
            scrollDirection = -1;
        } else if (p.x > data.resolution.x - margin) {
            scrollDirection = 1;
        }
        // The first step comes with the press: a release in the same frame (a tap, a
        // slow frame) clears the direction before update reads it. The step sets
        // repeatTimer, so update's repeats follow every 0.3 s while the button is held.
        if (scrollDirection != 0) {
            select(selectedSlot + scrollDirection, true);
        }
    }
    return true;
}

bool Album::onMouseReleased(int button) {
    if (button == 0) {
        scrollDirection = 0;
    }
    return true;
}

bool Album::onPointerMoved(vn::Vector2<float> position) {
    GameData& data = *gameData;
    const vn::Vector2<float> p = position - data.letterbox;
    if (!active || data.controls != Controls::Mouse) {
        return true;
    }
    if (tooltip != nullptr || !data.stats.tooltips[3]) {
        return false;
    }

    focusRow = 0;
    const int h = tabAt(p);
    if (h != -1) {
        focusRow = -1;
    }
    if (h == -1) {
        stopTween(hoverTag);
    } else if (h != hoveredStage) {
        // The sound comes only when the pointer rests on a new tab.
        stopTween(hoverTag);
        play(later(0.125f,
                   [this, h]() {
                       gameData->audio.playSound(Sound::ButtonSelect, tabPan(h), unchangedPitch,
                                                 1.0f);
                   }),
             hoverTag);
    }
    hoveredStage = h;
    showName(h, 0.0f, false, false);
    updateTabs(h);
    if (backButton->active) {
        focusRow = 1;
    }

    // The neighbour in the margin under the pointer lights up a little.
    const int left = album::wrapSlot(selectedSlot - 1);
    const int right = album::wrapSlot(selectedSlot + 1);
    vn::Node* leftSticker = stickerOf(left);
    vn::Node* rightSticker = stickerOf(right);
    const float margin = marginWidth * data.scale;
    vn::Node* target = p.x < margin                       ? leftSticker
                       : p.x > data.resolution.x - margin ? rightSticker
                                                          : nullptr;
    const int targetSlot = target == leftSticker ? left : right;
    if (target != nullptr && target->getTween(selectFadeTag) == nullptr) {
        const bool locked = isLocked(album::slotStickers[static_cast<std::size_t>(targetSlot)]);
        target->stopTween(focusFadeTag);
        target->play(vn::tweens::Fade::to(target,
                                          album::stickerOpacity(locked, album::Look::Hovered),
                                          0.375f, vn::ease::sine),
                     selectFadeTag);
    }
    const std::pair<int, vn::Node*> sides[] = {{left, leftSticker}, {right, rightSticker}};
    for (const auto& [slot, sticker] : sides) {
        if (sticker == nullptr || sticker == target || sticker->getTween(focusFadeTag) != nullptr) {
            continue;
        }
        const bool locked = isLocked(album::slotStickers[static_cast<std::size_t>(slot)]);
        sticker->stopTween(selectFadeTag);
        sticker->play(vn::tweens::Fade::to(sticker,
                                           album::stickerOpacity(locked, album::Look::Resting),
                                           0.375f, vn::ease::sine),
                      focusFadeTag);
    }
    return true;
}

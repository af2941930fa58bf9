// Opening and closing the album, the selection of slots and stages, the stage and sticker
// names and the tabs.
//
//   strip          slot k at ((k + 1) x W/2, H/2); the strip at x = -W/2 x s puts slot s
//                  in the middle. Near either end slots 0, 1, 98 and 99 are moved round
//                  so that the carousel runs on seamlessly, and a step across the end
//                  slides to a copy of the place and then jumps back:
//
//                      ... 97  98  99 | 0'  1'        (0' = slot 0 parked at 101 x W/2)
//                     98' 99' | 0   1   2  ...        (99' = slot 99 parked at 0)
//
//   stage change   the strip fades out, the window of sheets and the selection jump to
//                  the stage's first slot, the three slots in view are revealed, the
//                  strip fades in; ready is false for 0.5 s meanwhile
//
// Tween tags. The album: 0 its fade and delayed calls, 12 the tab row's refresh after a
// change of controls, 100 the stage name's hiding, 1000 the hover sound. Slot nodes: 0 the
// reveal's fade, 1 scale. Stickers: 2 and 3 fades (2 the selection's, 3 the focus's), 4
// pulse, 5 sway. strip: 1 move, 2 the step across the end, 4 the stage change's fade.
// Tabs: 2 fade in, 3 fade out, 5 scale. nameLabel: 1 fade, 2 sinking in, 4 timed hiding.
// captionLabel: 0.

#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/Tooltip.h"
#include "game/menus/album/Album.h"
#include "game/menus/album/AlbumHost.h"
#include "game/shell/GameData.h"
#include "game/shell/shared/Later.h"

#include <cmath>
#include <limits>

namespace {

constexpr int fadeTag = 0;
constexpr int nameTag = 100;
constexpr int scaleTag = 1;
constexpr int selectFadeTag = 2;
constexpr int focusFadeTag = 3;
constexpr int pulseTag = 4;
constexpr int swayTag = 5;
constexpr int stripMoveTag = 1;
constexpr int stripWrapTag = 2;
constexpr int stripStageTag = 4;
constexpr int tabInTag = 2;
constexpr int tabOutTag = 3;
constexpr int tabScaleTag = 5;
constexpr int nameFadeTag = 1;
constexpr int nameSinkTag = 2;
constexpr int nameHideTag = 4;
constexpr int captionTag = 0;

// Seconds a step of the carousel takes; another step waits as long.
constexpr float stepTime = 0.3f;
constexpr float slowSpeed = 0.5f; // pulse and sway of the stickers beside the middle

constexpr float noPosition = std::numeric_limits<float>::quiet_NaN();
constexpr float unchangedPitch = std::numeric_limits<float>::quiet_NaN();

const vn::Color black{0, 0, 0, 255};

// The tweens of a sticker run at speed.
void setStickerSpeed(vn::Node* sticker, float speed) {
    for (int tag : {pulseTag, swayTag}) {
        if (vn::TweenBase* tween = sticker->getTween(tag)) {
            tween->speed = speed;
        }
    }
}

// A level's name on one line: the tab that splits some names in two becomes a space.
std::string oneLine(std::string name) {
    for (char& c : name) {
        if (c == '\t') {
            c = ' ';
        }
    }
    return name;
}

} // namespace

vn::Node* Album::stickerOf(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(slots.size())) {
        return nullptr;
    }
    const std::vector<vn::Node*>& children = slots[static_cast<std::size_t>(slot)]->getChildren();
    return children.empty() ? nullptr : children.front();
}

bool Album::isLocked(int sticker) const {
    return album::shownState(gameData->stats.stickers, sticker) == album::stickerLocked;
}

void Album::replayPointer() {
    if (gameData->controls == Controls::Mouse) {
        getCore()->getEventDispatcher()->mouseMoved.dispatch(gameData->cursorPosition +
                                                             gameData->letterbox);
    }
}

void Album::setActive(bool open) {
    GameData& data = *gameData;
    Stats& stats = data.stats;
    if (!open) {
        repeatTimer = -1.0f;
        // The stickers marked seen reach the file now.
        stats.save(true);
        // A sheet the loader has finished stays marked loaded: the unload below takes it
        // before it removes the window. Forgetting it here would make the loader read the
        // sheet a second time, and the second copy's frames would outlive the texture.
        active = false;
        focusRow = 0;
        backButton->setEnabled(false);
        stopAllTweens();
        play(vn::tweens::Fade::to(this, 0.0f, 0.5f, vn::ease::sine), fadeTag);
        play(later(0.5f, [this]() { loadPages(-1, true); }), fadeTag);
        host->setOrbsVisible(true);

        // The album's "New!" badge goes once no new sticker is left, and the rows above
        // it give back the room they made for it.
        if (Submenu* page = host->getAlbumReturnPage()) {
            const Submenu* albumPage = host->getAlbumPage();
            std::vector<Button*>& rows = page->buttons;
            int row = -1;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (albumPage != nullptr && rows[i]->properties.target == albumPage) {
                    row = static_cast<int>(i);
                    break;
                }
            }
            if (row != -1) {
                Button* albumRow = rows[static_cast<std::size_t>(row)];
                Button* above = row >= 1 ? rows[static_cast<std::size_t>(row - 1)] : nullptr;
                Button* twoAbove = row >= 2 ? rows[static_cast<std::size_t>(row - 2)] : nullptr;
                const album::BadgeLayout layout = album::badgeLayoutAfterClosing(
                    album::hasNewSticker(stats.stickers), albumRow->properties.header != nullptr,
                    above != nullptr && above->properties.header != nullptr);
                if (layout.removeAlbumBadge) {
                    const float ls = data.scale;
                    albumRow->properties.header->detachSelf(true);
                    albumRow->properties.header = nullptr;
                    albumRow->properties.spacing = 0.0f;
                    if (above != nullptr) {
                        above->properties.spacing = layout.spacingAbove * ls;
                    }
                    if (twoAbove != nullptr) {
                        twoAbove->properties.spacing = layout.spacingTwoAbove * ls;
                    }
                }
            }
            page->arrange(false);
        }
        // After the save: the seconds reach the file with the next one.
        stats.albumTime += static_cast<std::uint32_t>(std::max(0, secondsOpen));
        return;
    }

    // A closing's unload may still be pending: the opening would cancel it below after
    // forgetting which sheets are loaded, so it is carried out first.
    if (getTween(fadeTag) != nullptr) {
        loadPages(-1, true);
    }
    repeatTimer = -1.0f;
    shownName = -1;
    secondsOpen = 0;
    loadedPages = {-1, -1, -1};

    int sticker = 0;
    const int start = album::startSlot(stats.stickers, &sticker);
    if (sticker >= 1 && sticker <= album::unlockableStickers) {
        stats.stickers[static_cast<std::size_t>(sticker - 1)] = album::stickerSeen;
    }
    loadPages(start, true);

    active = true;
    focusRow = 0;
    backButton->setEnabled(true);
    select(start, false);
    showName(start / album::slotsPerStage, 0.0f, true, false);

    stopAllTweens();
    play(vn::tweens::Fade::to(this, 1.0f, 0.75f, vn::ease::sine, 0, 0.325f), fadeTag);
    play(later(0.125f, [this, start]() { revealSlots(start); }), fadeTag);
    play(later(1.0f, [this]() { host->setOrbsVisible(false); }), fadeTag);
    if (!stats.tooltips[3]) {
        showTooltip();
    }
    ready = true;
}

void Album::select(int target, bool load) {
    GameData& data = *gameData;
    if (strip->getTween(stripWrapTag) != nullptr ||
        slots[static_cast<std::size_t>(selectedSlot)]->getOpacity() < 1.0f || repeatTimer > 0.0f) {
        return;
    }
    repeatTimer = stepTime;
    previousSlot = selectedSlot;
    const int s = album::wrapSlot(target);
    if (load) {
        selectedSlot = s;
        loadPages(s, false);
        selectedSlot = previousSlot;
    }
    const int n = album::slotStickers[static_cast<std::size_t>(s)];
    if (n <= album::unlockableStickers &&
        album::storedState(data.stats.stickers, n) == album::stickerNew) {
        data.stats.stickers[static_cast<std::size_t>(n - 1)] = album::stickerSeen;
    }

    const float half = data.resolution.x / 2.0f;
    const bool wrapAtStart = target < 4;
    const bool wrapAtEnd = target < 2;
    slots[0]->setPosition(vn::Axis::X, (wrapAtStart ? 1.0f : 101.0f) * half);
    slots[1]->setPosition(vn::Axis::X, (wrapAtStart ? 2.0f : 102.0f) * half);
    slots[99]->setPosition(vn::Axis::X, (wrapAtEnd ? 0.0f : 100.0f) * half);
    slots[98]->setPosition(vn::Axis::X, (wrapAtEnd ? -1.0f : 99.0f) * half);

    const int st = s / album::slotsPerStage;
    if (st != stage) {
        showName(st, 0.0f, true, false);
        rescaleTabs(st);
    }

    vn::Node* oldSlot = slots[static_cast<std::size_t>(previousSlot)];
    oldSlot->stopTween(scaleTag);
    oldSlot->play(vn::tweens::Scale::to(oldSlot, {0.7f, 0.7f}, stepTime, vn::ease::sine), scaleTag);
    if (vn::Node* sticker = stickerOf(previousSlot)) {
        const bool locked = isLocked(album::slotStickers[static_cast<std::size_t>(previousSlot)]);
        sticker->stopTween(selectFadeTag);
        sticker->stopTween(focusFadeTag);
        sticker->play(vn::tweens::Fade::to(sticker,
                                           album::stickerOpacity(locked, album::Look::Resting),
                                           stepTime, vn::ease::sine),
                      selectFadeTag);
        setStickerSpeed(sticker, slowSpeed);
    }

    vn::Node* newSlot = slots[static_cast<std::size_t>(s)];
    newSlot->stopTween(scaleTag);
    newSlot->play(vn::tweens::Scale::to(newSlot, {1.0f, 1.0f}, stepTime, vn::ease::sine), scaleTag);
    if (vn::Node* sticker = stickerOf(s)) {
        const bool locked = isLocked(n);
        const bool elsewhere = data.controls != Controls::Mouse && focusRow != 0;
        sticker->stopTween(selectFadeTag);
        sticker->stopTween(focusFadeTag);
        sticker->play(
            vn::tweens::Fade::to(sticker,
                                 album::stickerOpacity(locked, elsewhere ? album::Look::Resting
                                                                         : album::Look::Selected),
                                 stepTime, vn::ease::sine),
            selectFadeTag);
        setStickerSpeed(sticker, 1.0f);
    }

    strip->stopTween(stripMoveTag);
    if (target >= 0 && target < album::slotCount) {
        strip->play(vn::tweens::Move::to(strip, {-half * static_cast<float>(s), 0.0f}, stepTime,
                                         vn::ease::sine),
                    stripMoveTag);
    } else {
        // Across the end: to the parked copy of the place, then back to the place itself.
        const bool backwards = target < 0;
        const float m = backwards ? 100.0f : 0.0f;
        const vn::Vector2<float> copy{backwards ? half : -100.0f * half, 0.0f};
        strip->play(new vn::Group(true, vn::tweens::Move::to(strip, copy, stepTime, vn::ease::sine),
                                  vn::tweens::call(
                                      [this, m, half, backwards](void*) {
                                          slots[0]->setPosition(vn::Axis::X, (m + 1.0f) * half);
                                          slots[1]->setPosition(vn::Axis::X, (m + 2.0f) * half);
                                          slots[99]->setPosition(vn::Axis::X, m * half);
                                          slots[98]->setPosition(vn::Axis::X, (m - 1.0f) * half);
                                          strip->setPosition(vn::Axis::X,
                                                             backwards ? -99.0f * half : 0.0f);
                                      },
                                      nullptr)),
                    stripWrapTag);
    }

    if (strip->getTween(stripStageTag) == nullptr && getOpacity() > 0.5f) {
        data.audio.playSound(album::movesLeft(previousSlot, s) ? Sound::AlbumMoveLeft
                                                               : Sound::AlbumMoveRight,
                             noPosition, unchangedPitch, 1.0f);
    }

    selectedSlot = s;
    stage = st;
    updateTabs(st);
    replayPointer();
    showStickerName(n, !isLocked(n));
}

void Album::rescaleTabs(int st) {
    const float us = gameData->interfaceScale;
    for (int i = 0; i < album::stageCount; ++i) {
        vn::Sprite* tab = stageTabs[static_cast<std::size_t>(i)];
        const float scale = us * (i == st ? 1.0f : 0.625f);
        tab->stopTween(tabScaleTag);
        tab->play(vn::tweens::Scale::to(tab, {scale, scale}, 0.325f, vn::ease::sine), tabScaleTag);
    }
}

void Album::selectStage(int st) {
    if (st < 0 || st >= album::stageCount || strip->getTween(stripStageTag) != nullptr ||
        st == stage || !ready) {
        return;
    }
    scrollDirection = 0;
    ready = false;
    rescaleTabs(st);
    showName(st, 0.375f, false, false);
    stage = st;
    selectedSlot = album::slotsPerStage * st;
    updateTabs(st);
    strip->play(new vn::Group(true, vn::tweens::Fade::to(strip, 0.0f, 0.375f, vn::ease::sine),
                              vn::tweens::call([this, st](void*) { changeStage(st); }, nullptr),
                              vn::tweens::Fade::to(strip, 1.0f, 0.375f, vn::ease::sine)),
                stripStageTag);
    showStickerName(0, false);
    play(later(0.5f, [this]() { ready = true; }), fadeTag);
    if (focusRow != -1) {
        showName(-1, 2.5f, false, true);
    }
}

void Album::changeStage(int st) {
    const GameData& data = *gameData;
    const int s = album::slotsPerStage * st;
    if (loader.isPending()) {
        waitForLoader();
        loader.cancel();
    }
    loadPages(s, true);
    select(s, true);
    for (int k = 0; k < album::slotCount; ++k) {
        vn::Node* sticker = stickerOf(k);
        if (sticker == nullptr) {
            continue;
        }
        const bool locked = isLocked(album::slotStickers[static_cast<std::size_t>(k)]);
        const bool selected = data.controls == Controls::Mouse && k == s;
        sticker->stopTween(selectFadeTag);
        sticker->setOpacity(
            album::stickerOpacity(locked, selected ? album::Look::Selected : album::Look::Resting));
        setStickerSpeed(sticker, k == s ? 1.0f : slowSpeed);
    }
    revealSlots(s);
    strip->stopTween(stripMoveTag);
    strip->setPosition(vn::Axis::X, -data.resolution.x / 2.0f * static_cast<float>(s));
}

void Album::revealSlots(int s) {
    if (s < 0 || s >= album::slotCount) {
        return;
    }
    const struct {
        int slot;
        float delay;
    } reveals[] = {{album::wrapSlot(s - 1), 0.125f}, {s, 0.0f}, {album::wrapSlot(s + 1), 0.25f}};
    for (const auto& reveal : reveals) {
        vn::Node* node = slots[static_cast<std::size_t>(reveal.slot)];
        const bool middle = reveal.slot == s;
        const float end = middle ? 1.0f : 0.7f;
        node->setOpacity(0.0f);
        node->setScale(middle ? 1.5f : 1.0f);
        node->stopAllTweens();
        node->play(vn::tweens::Fade::to(node, 1.0f, 1.0f, vn::ease::sine, 0, reveal.delay),
                   fadeTag);
        node->play(vn::tweens::Scale::to(node, {end, end}, 1.125f, vn::ease::exponentialOut, 0,
                                         reveal.delay),
                   scaleTag);
    }
}

void Album::showName(int st, float delay, bool temporary, bool hide) {
    stopTween(nameTag);
    if (hide) {
        nameLabel->stopTween(nameHideTag);
        play(later(delay, [this]() { hideName(); }), nameTag);
        return;
    }
    const album::NameChange change = album::changeName(shownName, st, temporary);
    switch (change.action) {
    case album::NameChange::Action::None:
        return;
    case album::NameChange::Action::Hide:
        hideName();
        return;
    case album::NameChange::Action::KeepForGood:
        shownName = change.value;
        nameLabel->stopTween(nameHideTag);
        return;
    case album::NameChange::Action::Show:
        break;
    }

    const int v = change.value;
    if (v < 0 || v >= 2 * album::stageCount) {
        return;
    }
    const GameData& data = *gameData;
    const float ls = data.scale;
    const auto& names = data.texts.stageNames;
    const std::size_t index = static_cast<std::size_t>(v % album::stageCount);
    nameLabel->setOpacity(0.0f);
    nameLabel->setPosition({data.resolution.x / 2.0f, 0.065f * data.resolution.y + 5.0f * ls});
    nameLabel->setString(index < names.size() ? names[index] : std::string(), true);
    nameLabel->stopAllTweens();
    nameLabel->play(
        vn::tweens::Fade::to(nameLabel, 1.0f, 0.375f, vn::ease::sine, 0, delay + 0.125f),
        nameFadeTag);
    // The name sinks into its place below the tabs.
    nameLabel->play(vn::tweens::Move::by(nameLabel, {0.0f, 60.0f * ls}, 1.25f,
                                         vn::ease::exponentialOut, 0, delay),
                    nameSinkTag);
    if (v >= album::stageCount) {
        nameLabel->play(later(delay + 2.5f, [this]() { hideName(); }), nameHideTag);
    }
    shownName = v;
}

void Album::hideName() {
    shownName = -1;
    nameLabel->stopTween(nameFadeTag);
    nameLabel->stopTween(nameHideTag);
    nameLabel->play(vn::tweens::Fade::to(nameLabel, 0.0f, 0.375f, vn::ease::sine), nameFadeTag);
}

void Album::showStickerName(int n, bool unlocked) {
    const GameData& data = *gameData;
    const float ls = data.scale;
    vn::Label* old = captionLabel;
    captionLabel = nullptr;
    if (unlocked && n >= 1 && n <= static_cast<int>(data.texts.levelNames.size())) {
        const float y = std::floor(0.07f * data.resolution.y);
        const int c = static_cast<int>(28.0f * ls);
        auto* caption = getScene()->create<vn::Label>(
            oneLine(data.texts.levelNames[static_cast<std::size_t>(n - 1)]), data.fontName,
            static_cast<unsigned>(c), static_cast<vn::Node*>(this), 100);
        caption->set3D(false);
        caption->setAnchor({0.0f, 0.5f}, true);
        caption->enableShadow({2.0f * ls, 2.0f * ls}, black);
        caption->setOpacity(0.0f);
        // Its margin from the left edge equals its text's margin from the top.
        const vn::Vector2<float> place{std::floor(y - static_cast<float>(c) * 0.5f), y};
        caption->setPosition(place);
        caption->setProjection(vn::Projection::Orthographic);
        caption->setSubpixelRendering(false);
        // It slides in from the left.
        caption->move(vn::Axis::X, -40.0f * ls);
        caption->play(
            new vn::Group(false,
                          vn::tweens::Fade::to(caption, 1.0f, 0.375f, vn::ease::sine, 0, 0.125f),
                          vn::tweens::Move::to(caption, place, 1.25f, vn::ease::exponentialOut),
                          old != nullptr ? 0.3f : 0.0f),
            captionTag);
        captionLabel = caption;
    }
    if (old != nullptr) {
        old->stopAllTweens();
        old->play(new vn::Group(
                      true,
                      new vn::Group(
                          false, vn::tweens::Fade::to(old, 0.0f, 0.375f, vn::ease::sine),
                          vn::tweens::Move::by(old, {30.0f * ls, 0.0f}, 0.5f, vn::ease::sineIn)),
                      vn::tweens::removeSelf(old)),
                  captionTag);
    }
}

void Album::updateTabs(int h) {
    const bool all = gameData->controls != Controls::Mouse && focusRow == -1;
    const float dim = all ? 1.0f : 0.375f;
    for (int i = 0; i < album::stageCount; ++i) {
        vn::Sprite* tab = stageTabs[static_cast<std::size_t>(i)];
        if (i == h || i == stage || all) {
            if (tab->getOpacity() < 1.0f && tab->getTween(tabInTag) == nullptr) {
                tab->stopTween(tabOutTag);
                tab->play(vn::tweens::Fade::to(tab, 1.0f, 0.325f, vn::ease::sine), tabInTag);
            }
        } else if (tab->getOpacity() != dim && tab->getTween(tabOutTag) == nullptr) {
            tab->stopTween(tabInTag);
            tab->play(vn::tweens::Fade::to(tab, dim, 0.325f, vn::ease::sine), tabOutTag);
        }
    }
}

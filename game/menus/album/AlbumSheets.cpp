#include "game/menus/album/Album.h"

#include "game/shell/GameData.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace {

// Tween tags of a sticker sprite: its pulse and its sway.
constexpr int pulseTag = 4;
constexpr int swayTag = 5;

bool inWindow(const album::SheetWindow& window, int sheet) {
    return sheet != -1 && std::find(window.begin(), window.end(), sheet) != window.end();
}

} // namespace

void Album::waitForLoader() {
    // After the loader was stopped a recorded request can never complete.
    if (!loader.isRunning() || loader.getRequestedPage() == -1) {
        return;
    }
    if (!loader.waitLoaded(loaderLimit)) {
        if (loader.isRunning()) {
            vn::log<vn::LogLevel::Warning>("Album",
                                           "Gave up waiting for sticker sheet {} after {} ms.",
                                           loader.getRequestedPage(), loaderLimit.count());
        }
        return;
    }
    takeLoadedSheet();
}

void Album::takeUnclaimedSheets() {
    for (const int sheet : loader.takeUnclaimed()) {
        if (!inWindow(loadedPages, sheet)) {
            unloadSheet(sheet);
        } else if (!hasStickers(sheet)) {
            (void)getCore()->getAssetManager()->get<vn::Texture>(album::sheetName(sheet) + ".ktx",
                                                                 true, true);
            buildStickers(sheet);
        }
        // A sheet of the window with stickers was loaded again on this thread meanwhile;
        // the extra copy goes with the window (unloadSheet removes every copy).
    }
}

void Album::requestMissingSheet(int loadingSheet) {
    if (!loader.isRunning() || loader.getRequestedPage() != -1) {
        return;
    }
    for (const int sheet : loadedPages) {
        if (sheet != -1 && sheet != loadingSheet && !slots.empty() && !hasStickers(sheet)) {
            vn::log<vn::LogLevel::Warning>("Album", "Asking for sticker sheet {} again.", sheet);
            loader.request(sheet);
            return;
        }
    }
}

void Album::takeLoadedSheet() {
    if (!loader.isLoaded()) {
        return;
    }
    const int sheet = loader.getRequestedPage();
    vn::AssetManager* assets = getCore()->getAssetManager();
    if (inWindow(loadedPages, sheet)) {
        (void)assets->get<vn::Texture>(album::sheetName(sheet) + ".ktx", true, true);
        buildStickers(sheet);
    } else if (sheet != -1) {
        // The window moved on (or was unloaded) while the sheet loaded: it goes again.
        unloadSheet(sheet);
    }
    loader.consume();
}

bool Album::update(float step) {
    if (!active) {
        return true;
    }
    // One accumulator for every album of the process: the fraction of a second carries
    // over from one opening to the next.
    static float carry = 0.0f;
    secondsOpen += album::countSecond(carry, step);

    repeatTimer -= step;
    if (repeatTimer < 0.0f && scrollDirection != 0) {
        select(selectedSlot + scrollDirection, true);
    }

    static int stepCount = 0;
    if (++stepCount >= 4) {
        stepCount = 0;
        const float w = gameData->resolution.x;
        const float h = gameData->resolution.y;
        const vn::Vector2<float> origin = strip->getPosition();
        for (vn::Node* slot : slots) {
            const vn::Vector2<float> at = origin + slot->getPosition();
            slot->setVisible(at.x > -w / 2.0f && at.x < 1.5f * w && at.y > 0.0f && at.y < h);
        }
    }

    // Read before the unclaimed sheets are taken: a sheet whose load has not ended by
    // then is not asked for a second time.
    const int loadingSheet = loader.getLoadingPage();
    takeLoadedSheet();
    takeUnclaimedSheets();
    requestMissingSheet(loadingSheet);
    return true;
}

void Album::createSticker(int slot) {
    if (slot < 0 || slot >= static_cast<int>(slots.size())) {
        return;
    }
    const std::size_t k = static_cast<std::size_t>(slot);
    const GameData& data = *gameData;
    auto* sprite = getScene()->create<vn::Sprite>(album::frameName(slot), slots[k], 0);
    const bool locked =
        album::shownState(data.stats.stickers, album::slotStickers[k]) == album::stickerLocked;
    if (locked) {
        sprite->setColor({0, 0, 0, 255}); // a black silhouette
    }
    if (slot == 0) {
        sprite->setAnchor({0.5354497f, 0.5f});
    }
    sprite->setBlendMode(&vn::BlendMode::Normal);
    sprite->setOpacity(album::stickerOpacity(locked, album::Look::Resting));
    sprite->setPremultiplyAlpha(false);
    sprite->setRenderTarget(data.renderTargetAt(2));
    sprite->setScale(data.interfaceScale * 0.925f);
    sprite->setShader(std::string("Sticker"));

    const vn::Vector2<float> size = sprite->getScale();
    auto* pulse = new vn::Group(
        true, vn::tweens::Scale::to(sprite, size * 0.975f, 2.0f, vn::ease::sine),
        vn::tweens::Scale::to(sprite, size, 2.0f, vn::ease::sine), -1);
    auto* sway = new vn::Group(
        true, vn::tweens::Rotate3D::to(sprite, {0.0f, -1.25f, 0.0f}, 4.0f, vn::ease::sine),
        vn::tweens::Rotate3D::to(sprite, {0.0f, 1.25f, 0.0f}, 4.0f, vn::ease::sine), -1);
    const float speed = slot == selectedSlot ? 1.0f : 0.5f;
    pulse->speed = speed;
    sway->speed = speed;
    sprite->play(pulse, pulseTag);
    sprite->play(sway, swayTag);
}

void Album::unloadSheet(int sheet) {
    if (sheet < 0 || sheet >= album::sheetCount) {
        return;
    }
    // A sheet still inside the loader (a wait that gave up) stays: removing it would
    // delete the texture the loader is filling frames from. When its load ends the
    // hand-over (or, for a request dropped meanwhile, takeUnclaimedSheets) removes it
    // unless it is back in the window.
    if (loader.getLoadingPage() == sheet) {
        vn::log<vn::LogLevel::Warning>("Album", "Sticker sheet {} is still loading; kept.",
                                       sheet);
        return;
    }
    // A sheet the loader loaded a second time (a closing forgot that it was loaded) is
    // registered twice, and the first removal deletes the texture both copies point at:
    // every copy goes, or a later lookup would find a frame of the deleted texture.
    vn::AssetManager* assets = getCore()->getAssetManager();
    const std::string name = album::sheetName(sheet);
    const std::string frame = album::frameName(album::firstSlotOfSheet(sheet));
    for (int copy = 0; copy < 4; ++copy) {
        assets->removeFrames(name);
        if (!assets->isAssetLoaded(frame)) {
            return;
        }
    }
}

bool Album::hasStickers(int sheet) const {
    const int first = album::firstSlotOfSheet(sheet);
    return first >= 0 && first < static_cast<int>(slots.size()) &&
           !slots[static_cast<std::size_t>(first)]->getChildren().empty();
}

void Album::buildStickers(int sheet) {
    for (int k = album::firstSlotOfSheet(sheet); k < album::endSlotOfSheet(sheet); ++k) {
        if (k >= static_cast<int>(slots.size())) {
            return;
        }
        slots[static_cast<std::size_t>(k)]->detachAll();
        createSticker(k);
    }
}

void Album::clearStickers(int sheet) {
    for (int k = album::firstSlotOfSheet(sheet); k < album::endSlotOfSheet(sheet); ++k) {
        if (k >= static_cast<int>(slots.size())) {
            return;
        }
        slots[static_cast<std::size_t>(k)]->detachAll();
    }
}

void Album::loadPages(int slot, bool now) {
    const bool forward = album::isForward(previousSlot, selectedSlot, now);
    if (loader.isPending() &&
        slot == album::waitSlotForPending(loader.getRequestedPage(), forward)) {
        waitForLoader();
    }
    if (!album::windowMovesAt(slot, forward, now)) {
        return;
    }
    vn::AssetManager* assets = getCore()->getAssetManager();

    if (slot == -1) {
        // Unloading waits for a load in flight, so that no sheet is removed while the
        // loader registers it.
        waitForLoader();
        for (vn::Node* node : slots) {
            node->detachAll();
        }
        for (const int sheet : loadedPages) {
            unloadSheet(sheet);
        }
        for (const int sheet : loader.takeUnclaimed()) {
            unloadSheet(sheet);
        }
        return;
    }

    const album::SheetWindow window = album::windowFor(slot, forward);
    if (window[1] == -1) {
        return;
    }
    for (const int old : loadedPages) {
        if (old == -1 || inWindow(window, old)) {
            continue;
        }
        if (loader.getRequestedPage() != -1) {
            waitForLoader();
        }
        unloadSheet(old);
        clearStickers(old);
    }
    const album::SheetWindow previous = loadedPages;
    // Set first: a sheet the loader hands over while the window is being filled belongs
    // to the new window.
    loadedPages = window;
    for (const int sheet : window) {
        if (inWindow(previous, sheet)) {
            continue;
        }
        if (loader.getRequestedPage() != -1) {
            waitForLoader();
        }
        if (now) {
            assets->loadFrames(album::sheetName(sheet), true, true);
            buildStickers(sheet);
        } else {
            loader.request(sheet);
        }
    }
}

/*
 * Computes the album's tables and layout rules as plain functions of their arguments and the two
 * constant tables, with no state kept between calls. Numbers outside their range give -1, or read
 * as locked for sticker states. Sheet lookups binary-search the sorted pageEnds, while finding a
 * sticker's slot scans slotStickers.
 */
#include "game/menus/album/AlbumLogic.h"

#include <algorithm>

namespace album {

// slotOfSticker expects each sticker from 1 to 100 to appear here; a number that was absent would
// be reported as slot 100.
const std::array<int, slotCount> slotStickers = {
    20, 11, 76, 55, 4,  42, 25, 47, 65, 36, 91, 12, 85, 94, 13, 59, 32, 99, 71, 83,
    90, 51, 8,  80, 56, 58, 97, 3,  60, 18, 48, 49, 27, 92, 67, 37, 63, 30, 89, 24,
    23, 17, 22, 26, 96, 5,  86, 43, 16, 46, 98, 40, 31, 84, 79, 10, 68, 57, 28, 72,
    1,  75, 9,  54, 34, 77, 7,  38, 50, 2,  29, 69, 95, 93, 82, 44, 21, 33, 74, 14,
    70, 19, 100, 61, 81, 53, 6, 62, 35, 45, 88, 52, 87, 66, 39, 73, 15, 64, 78, 41};

// Must rise strictly and end at slotCount, because sheetOfSlot and windowFor binary-search it.
const std::array<int, sheetCount> pageEnds = {5,  9,  14, 20, 24, 29, 33, 38, 42, 46, 50,
                                              54, 58, 63, 67, 71, 76, 81, 85, 90, 95, 100};

namespace {

bool isSheet(int sheet) { return sheet >= 0 && sheet < sheetCount; }
bool isSticker(int sticker) { return sticker >= 1 && sticker <= slotCount; }

// The extra + sheetCount handles negative input: -1 % 22 is -1, so -1 + 22 gives 21, and 21 % 22
// is 21; 22 wraps to 0.
int wrapSheet(int sheet) { return ((sheet % sheetCount) + sheetCount) % sheetCount; }

bool isPageEnd(int value) {
    return std::find(pageEnds.begin(), pageEnds.end(), value) != pageEnds.end();
}

} // namespace

int slotOfSticker(int sticker) {
    if (!isSticker(sticker)) {
        return -1;
    }
    const auto found = std::find(slotStickers.begin(), slotStickers.end(), sticker);
    return static_cast<int>(found - slotStickers.begin());
}

int sheetOfSlot(int slot) {
    if (slot < 0 || slot >= slotCount) {
        return -1;
    }
    // upper_bound finds the first end above the slot. Slot 4 stops at end 5 (sheet 0), and slot 5
    // stops at end 9 (sheet 1).
    const auto end = std::upper_bound(pageEnds.begin(), pageEnds.end(), slot);
    return static_cast<int>(end - pageEnds.begin());
}

int firstSlotOfSheet(int sheet) {
    if (!isSheet(sheet)) {
        return -1;
    }
    // Sheet 3 starts where sheet 2 ends: pageEnds[2] = 14.
    return sheet == 0 ? 0 : pageEnds[static_cast<std::size_t>(sheet - 1)];
}

int endSlotOfSheet(int sheet) {
    if (!isSheet(sheet)) {
        return -1;
    }
    return pageEnds[static_cast<std::size_t>(sheet)];
}

std::string sheetName(int sheet) { return "@Stickers/" + std::to_string(sheet + 1); }

std::string frameName(int slot) { return "#Sticker" + std::to_string(slot + 1) + ".png"; }

int storedState(const std::array<std::int32_t, 100>& stickers, int sticker) {
    if (!isSticker(sticker)) {
        return stickerLocked;
    }
    const std::int32_t value = stickers[static_cast<std::size_t>(sticker - 1)];
    // Any stored value other than new or seen, for example 7, reads as locked.
    return value == stickerNew || value == stickerSeen ? value : stickerLocked;
}

int shownState(const std::array<std::int32_t, 100>& stickers, int sticker) {
    // Stickers above 20 show as locked even when stored as seen. Numbers below 1 are caught by
    // storedState's range check.
    if (sticker > unlockableStickers) {
        return stickerLocked;
    }
    return storedState(stickers, sticker);
}

bool hasNewSticker(const std::array<std::int32_t, 100>& stickers) {
    for (int n = 1; n <= unlockableStickers; ++n) {
        if (storedState(stickers, n) == stickerNew) {
            return true;
        }
    }
    return false;
}

int startSlot(const std::array<std::int32_t, 100>& stickers, int* sticker) {
    for (int n = 1; n <= unlockableStickers; ++n) {
        if (storedState(stickers, n) == stickerNew) {
            if (sticker != nullptr) {
                *sticker = n;
            }
            return slotOfSticker(n);
        }
    }
    if (sticker != nullptr) {
        *sticker = 0;
    }
    return 0;
}

SheetWindow windowAround(int centre) {
    return {wrapSheet(centre - 1), wrapSheet(centre), wrapSheet(centre + 1)};
}

bool windowMovesAt(int slot, bool forward, bool now) {
    // Forward, slot 4 gives 4 + 1 = 5, a page end, so the window moves. Backward, slot 3 gives 3 +
    // 2 = 5, so it also moves there.
    if (now || slot == 0) {
        return true;
    }
    return isPageEnd(slot + (forward ? 1 : 2));
}

SheetWindow windowFor(int slot, bool forward) {
    if (slot < 0 || slot >= slotCount) {
        return {-1, -1, -1};
    }
    // The first sheet whose end is not below the slot: the first slot of a sheet still
    // counts to the sheet before it, whose window holds it as the next sheet.
    const auto end = std::lower_bound(pageEnds.begin(), pageEnds.end(), slot);
    // Slot 5 finds end 5 and gives sheet 0, so forward yields windowAround(1) = 0, 1, 2. Slot 99
    // gives sheet 21, and forward yields 21, 0, 1.
    const int sheet = static_cast<int>(end - pageEnds.begin());
    return windowAround(forward ? sheet + 1 : sheet);
}

bool isForward(int previousSlot, int selectedSlot, bool now) {
    // The wrap from 99 to 0 is also not forward, since 99 < 0 fails.
    return !now && previousSlot < selectedSlot && !(previousSlot == 0 && selectedSlot == 99);
}

int waitSlotForPending(int pendingSheet, bool forward) {
    if (!isSheet(pendingSheet)) {
        return -2; // no slot: nothing to wait for
    }
    if (forward) {
        // For sheet 3 forward the result is 9 - 1 = 8. Sheet 0 wraps to slot 99, and backward
        // sheet 21 wraps to slot 0.
        return (pendingSheet == 0 ? slotCount : firstSlotOfSheet(pendingSheet)) - 1;
    }
    return pendingSheet == sheetCount - 1 ? 0 : endSlotOfSheet(pendingSheet);
}

int wrapSlot(int target) {
    if (target < 0) {
        return slotCount - 1;
    }
    // Any target below 0 gives 99, and any at or above 100 gives 0.
    return target >= slotCount ? 0 : target;
}

int stepStage(int stage, int step) {
    const int target = stage + step;
    if (target < 0) {
        return stageCount - 1;
    }
    // Stage 4 + 1 gives 5 % 5 = 0, and 0 - 1 gives 4.
    return target % stageCount;
}

bool movesLeft(int from, int to) {
    if (from == 0 && to == slotCount - 1) {
        return true;
    }
    return from > to && !(from == slotCount - 1 && to == 0);
}

NameChange changeName(int shown, int stage, bool temporary) {
    if (stage < -1 || stage >= stageCount) {
        return {NameChange::Action::None, shown};
    }
    // A temporary name is coded as stage + 5, so stage 2 asked for temporarily is 7.
    const int wanted = stage == -1 ? -1 : (temporary ? stage + stageCount : stage);
    if (shown == wanted) {
        return {NameChange::Action::None, shown};
    }
    if (shown == -1) {
        return {NameChange::Action::Show, wanted};
    }
    if (wanted == -1) {
        // A name shown for a while stays until it times out.
        if (shown < stageCount) {
            return {NameChange::Action::Hide, -1};
        }
        return {NameChange::Action::None, shown};
    }
    // Shown 7 and a permanent 2 asked for keeps the name on screen and only drops its timeout.
    // Shown 2 and a temporary 7 falls through to Show, so the name is shown again with a timeout.
    if (shown == wanted + stageCount) {
        return {NameChange::Action::KeepForGood, wanted};
    }
    return {NameChange::Action::Show, wanted};
}

int countSecond(float& carry, float step) {
    carry += step;
    // The test is strict, so a carry of exactly 1.0 waits for the next step. A carry of 0.9 plus
    // 0.2 gives 1 second and leaves 0.1.
    if (carry > 1.0f) {
        carry -= 1.0f;
        return 1;
    }
    return 0;
}

float stickerOpacity(bool locked, Look look) {
    switch (look) {
    case Look::Selected:
        return locked ? 0.375f : 1.0f;
    case Look::Hovered:
        return locked ? 0.375f : 0.675f;
    case Look::Away:
        return locked ? 0.25f : 0.675f;
    case Look::Resting:
        break;
    }
    // Resting leaves the switch and gets the dimmest pair here.
    return locked ? 0.25f : 0.375f;
}

float tabOpacity(int tab, int highlighted, int stage, bool all) {
    return all || tab == highlighted || tab == stage ? 1.0f : 0.375f;
}

BadgeLayout badgeLayoutAfterClosing(bool newStickerLeft, bool albumRowHasBadge,
                                    bool rowAboveHasBadge) {
    BadgeLayout layout;
    if (newStickerLeft || !albumRowHasBadge) {
        return layout;
    }
    layout.removeAlbumBadge = true;
    // The 30 and 36 are layout units; the caller multiplies them by its scale.
    layout.spacingAbove = rowAboveHasBadge ? 30.0f : 0.0f;
    layout.spacingTwoAbove = rowAboveHasBadge ? 36.0f : 0.0f;
    return layout;
}

} // namespace album

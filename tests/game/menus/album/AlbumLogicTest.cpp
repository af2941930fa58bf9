/*
 * Tests the album's pure functions, all without a scene: the mapping of 100 stickers onto 100
 * slots, the uneven division of slots into 22 sheets, the three-sheet window that wraps past sheet
 * 0 and the slots where it moves, how stored sticker values are read, the start slot, the
 * stage-name state machine, wrapping helpers, counting seconds open, badge spacing after closing,
 * and opacities. The cases pin exact numbers, so a change to layout constants shows up here.
 */
#include "game/menus/album/AlbumLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using album::SheetWindow;

// Every entry of the 100 is locked; tests then set single entries to other values.
std::array<std::int32_t, 100> allLocked() {
    std::array<std::int32_t, 100> stickers{};
    stickers.fill(album::stickerLocked);
    return stickers;
}

TEST(AlbumLogicTest, SlotStickersArePermutationAndSlotOfStickerInvertsIt) {
    // 100 distinct values with minimum 1 and maximum 100 can only be exactly 1 to 100, so
    // slotStickers is a permutation.
    std::set<int> seen(album::slotStickers.begin(), album::slotStickers.end());
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 100);
    for (int slot = 0; slot < album::slotCount; ++slot) {
        EXPECT_EQ(album::slotOfSticker(album::slotStickers[static_cast<std::size_t>(slot)]), slot);
    }
    struct Case {
        int sticker;
        int slot;
    };
    // Spot values of the inverse; numbers outside 1 to 100 give -1.
    for (const Case& c : {Case{20, 0}, Case{41, 99}, Case{3, 27}, Case{7, 66}, Case{1, 60},
                          Case{100, 82}, Case{0, -1}, Case{101, -1}, Case{-5, -1}}) {
        EXPECT_EQ(album::slotOfSticker(c.sticker), c.slot) << "sticker " << c.sticker;
    }
}

TEST(AlbumLogicTest, SheetOfSlotFollowsPageEnds) {
    struct Case {
        int slot;
        int sheet;
    };
    // The sheets differ in size: slots 0 to 4 are sheet 0, 5 to 8 sheet 1, 20 to 23 sheet 4 and 95
    // to 99 sheet 21; slots outside 0 to 99 give -1.
    for (const Case& c : {Case{0, 0}, Case{4, 0}, Case{5, 1}, Case{8, 1}, Case{9, 2},
                          Case{19, 3}, Case{20, 4}, Case{23, 4}, Case{24, 5}, Case{94, 20},
                          Case{95, 21}, Case{99, 21}, Case{-1, -1}, Case{100, -1}}) {
        EXPECT_EQ(album::sheetOfSlot(c.slot), c.sheet) << "slot " << c.slot;
    }
    // Every slot lies in exactly the sheet whose range holds it.
    for (int slot = 0; slot < album::slotCount; ++slot) {
        const int sheet = album::sheetOfSlot(slot);
        EXPECT_GE(slot, album::firstSlotOfSheet(sheet));
        EXPECT_LT(slot, album::endSlotOfSheet(sheet));
    }
    EXPECT_EQ(album::firstSlotOfSheet(0), 0);
    EXPECT_EQ(album::firstSlotOfSheet(21), 95);
    EXPECT_EQ(album::endSlotOfSheet(21), 100);
    EXPECT_EQ(album::firstSlotOfSheet(22), -1);
    EXPECT_EQ(album::endSlotOfSheet(-1), -1);
    // Sheet and frame names are numbered from 1, while sheets and slots are numbered from 0.
    EXPECT_EQ(album::sheetName(0), "@Stickers/1");
    EXPECT_EQ(album::sheetName(21), "@Stickers/22");
    EXPECT_EQ(album::frameName(0), "#Sticker1.png");
    EXPECT_EQ(album::frameName(99), "#Sticker100.png");
}

TEST(AlbumLogicTest, WindowsWrapAroundSheetZero) {
    // A window is previous, centre and next sheet. Sheet 0's previous wraps to 21, sheet 21's next
    // wraps to 0, and 22 is treated as 0.
    EXPECT_EQ(album::windowAround(0), (SheetWindow{21, 0, 1}));
    EXPECT_EQ(album::windowAround(21), (SheetWindow{20, 21, 0}));
    EXPECT_EQ(album::windowAround(22), (SheetWindow{21, 0, 1}));
    EXPECT_EQ(album::windowAround(5), (SheetWindow{4, 5, 6}));
    EXPECT_EQ(album::windowFor(0, false), (SheetWindow{21, 0, 1}));
    // At slot 99 moving forward the window already centres on sheet 0, the sheet the next step
    // reaches; invalid slots give all -1.
    EXPECT_EQ(album::windowFor(99, false), (SheetWindow{20, 21, 0}));
    EXPECT_EQ(album::windowFor(99, true), (SheetWindow{21, 0, 1}));
    EXPECT_EQ(album::windowFor(-1, false), (SheetWindow{-1, -1, -1}));
    EXPECT_EQ(album::windowFor(100, true), (SheetWindow{-1, -1, -1}));
}

// Walks the selection as loadPages does: the window moves only where windowMovesAt says.
SheetWindow walk(SheetWindow window, int from, int to, std::vector<int>* movedAt) {
    // Steps one slot at a time up to and including `to`, taking the direction of each single step,
    // and recomputes the window only where windowMovesAt allows; movedAt records each slot where
    // the window actually changed.
    const int step = to > from ? 1 : -1;
    for (int slot = from + step; slot != to + step; slot += step) {
        const bool forward = album::isForward(slot - step, slot, false);
        if (album::windowMovesAt(slot, forward, false)) {
            const SheetWindow next = album::windowFor(slot, forward);
            if (next != window && movedAt != nullptr) {
                movedAt->push_back(slot);
            }
            window = next;
        }
    }
    return window;
}

TEST(AlbumLogicTest, WindowFollowsStepsToTheRightAndLeft) {
    SheetWindow window = album::windowFor(0, album::isForward(0, 0, true));
    ASSERT_EQ(window, (SheetWindow{21, 0, 1}));
    struct Case {
        int slot;
        SheetWindow window;
    };
    int slot = 0;
    // Moving right, the window moves exactly once per sheet, on its last slot (4, 8, 13, 19), and
    // centres on the next sheet; for example, at slot 4 it becomes {0, 1, 2}.
    for (const Case& c : {Case{4, {0, 1, 2}}, Case{8, {1, 2, 3}}, Case{13, {2, 3, 4}},
                          Case{19, {3, 4, 5}}}) {
        std::vector<int> movedAt;
        window = walk(window, slot, c.slot, &movedAt);
        EXPECT_EQ(window, c.window) << "at slot " << c.slot;
        EXPECT_EQ(movedAt, std::vector<int>{c.slot});
        slot = c.slot;
    }
    // Stepping back from 23 to 22, the last slot but one of sheet 4, centres on sheet 4.
    EXPECT_TRUE(album::windowMovesAt(22, false, false));
    EXPECT_FALSE(album::windowMovesAt(23, false, false));
    EXPECT_EQ(walk({4, 5, 6}, 23, 22, nullptr), (SheetWindow{3, 4, 5}));
    // A full round back to the left ends where an opening at slot 0 starts.
    EXPECT_EQ(walk(window, 19, 0, nullptr), (SheetWindow{21, 0, 1}));
}

TEST(AlbumLogicTest, WindowMovesAtSheetEndsOnlyUnlessNow) {
    // Slot 0 moves the window either way, and the third argument true forces a move on any valid
    // slot, such as 57. Slot 99 moves it going forward, and slot 98, second-last of sheet 21, only
    // going back.
    EXPECT_TRUE(album::windowMovesAt(0, true, false));
    EXPECT_TRUE(album::windowMovesAt(0, false, false));
    EXPECT_TRUE(album::windowMovesAt(57, true, true));
    EXPECT_TRUE(album::windowMovesAt(99, true, false));
    EXPECT_FALSE(album::windowMovesAt(98, true, false));
    EXPECT_TRUE(album::windowMovesAt(98, false, false));
    EXPECT_FALSE(album::windowMovesAt(5, true, false));
    EXPECT_FALSE(album::windowMovesAt(-1, true, false));
}

TEST(AlbumLogicTest, ForwardAndWaitSlots) {
    // Forward only for a single step up with the third argument false; the wrap steps between 0
    // and 99 count as forward in neither direction.
    EXPECT_TRUE(album::isForward(3, 4, false));
    EXPECT_FALSE(album::isForward(3, 4, true));
    EXPECT_FALSE(album::isForward(4, 3, false));
    EXPECT_FALSE(album::isForward(0, 99, false));
    EXPECT_FALSE(album::isForward(99, 0, false));
    // Forward the wait happens on the slot just before the pending sheet, backwards just
    // after it.
    EXPECT_EQ(album::waitSlotForPending(2, true), 8);
    EXPECT_EQ(album::waitSlotForPending(0, true), 99);
    EXPECT_EQ(album::waitSlotForPending(2, false), 14);
    EXPECT_EQ(album::waitSlotForPending(21, false), 0);
    EXPECT_EQ(album::waitSlotForPending(-1, true), -2);
    EXPECT_EQ(album::waitSlotForPending(22, false), -2);
}

TEST(AlbumLogicTest, ShownAndStoredStatesTreatEditedValuesAsLocked) {
    auto stickers = allLocked();
    stickers[0] = 0;
    stickers[1] = 1;
    stickers[2] = -1;
    stickers[3] = 3;
    stickers[4] = 99;
    stickers[49] = 0; // sticker 50 cannot be unlocked in this edition
    struct Case {
        int sticker;
        int shown;
        int stored;
    };
    // Only 0 and 1 are read as they are; -1, 3 and 99 read as locked (2, the value of an untouched
    // entry). Sticker 50 stored as 0 is shown locked but stored as 0; numbers outside 1 to 100
    // give locked.
    for (const Case& c : {Case{1, 0, 0}, Case{2, 1, 1}, Case{3, 2, 2}, Case{4, 2, 2},
                          Case{5, 2, 2}, Case{6, 2, 2}, Case{50, 2, 0}, Case{0, 2, 2},
                          Case{101, 2, 2}, Case{-3, 2, 2}}) {
        EXPECT_EQ(album::shownState(stickers, c.sticker), c.shown) << "sticker " << c.sticker;
        EXPECT_EQ(album::storedState(stickers, c.sticker), c.stored) << "sticker " << c.sticker;
    }
}

TEST(AlbumLogicTest, StartSlotIsTheFirstNewStickerInNumberOrder) {
    auto stickers = allLocked();
    int sticker = -1;
    // With nothing new, the start is slot 0 and the sticker out-parameter is 0.
    EXPECT_EQ(album::startSlot(stickers, &sticker), 0);
    EXPECT_EQ(sticker, 0);
    EXPECT_FALSE(album::hasNewSticker(stickers));

    stickers[6] = album::stickerNew;
    stickers[2] = album::stickerNew;
    // New stickers 3 and 7: the lower number, 3, wins, and it sits in slot 27.
    EXPECT_EQ(album::startSlot(stickers, &sticker), 27);
    EXPECT_EQ(sticker, 3);
    EXPECT_TRUE(album::hasNewSticker(stickers));

    // New above 20 does not count.
    auto late = allLocked();
    // Only stickers 1 to 20 count as new, so a new sticker 50 changes nothing; a null
    // out-parameter is accepted.
    late[49] = album::stickerNew;
    EXPECT_EQ(album::startSlot(late, &sticker), 0);
    EXPECT_EQ(sticker, 0);
    EXPECT_FALSE(album::hasNewSticker(late));
    EXPECT_EQ(album::startSlot(stickers, nullptr), 27);
}

TEST(AlbumLogicTest, StageNameStateMachine) {
    using Action = album::NameChange::Action;
    struct Case {
        int shown;
        int stage;
        bool temporary;
        Action action;
        int value;
    };
    for (const Case& c : {
             // The cases encode a temporary name as the stage plus 5 (7 is stage 2's temporary
             // name). Showing a new name or switching between temporary and permanent gives Show.
             // A permanent request for a stage whose temporary name is up gives KeepForGood.
             // Hiding (-1) removes only a permanent name, and stages outside 0 to 4 change
             // nothing.
             Case{-1, 2, false, Action::Show, 2},
             Case{-1, 2, true, Action::Show, 7},
             Case{2, 2, false, Action::None, 2},
             Case{7, 2, true, Action::None, 7},
             Case{2, -1, false, Action::Hide, -1},
             Case{7, -1, false, Action::None, 7},  // a temporary name times out
             Case{7, 2, false, Action::KeepForGood, 2},
             Case{7, 3, false, Action::Show, 3},
             Case{2, 3, true, Action::Show, 8},
             Case{2, 2, true, Action::Show, 7},
             Case{-1, -1, false, Action::None, -1},
             Case{-1, -1, true, Action::None, -1},
             Case{2, 5, false, Action::None, 2},   // no such stage
             Case{2, -2, true, Action::None, 2},
         }) {
        const album::NameChange change = album::changeName(c.shown, c.stage, c.temporary);
        EXPECT_EQ(change.action, c.action)
            << "shown " << c.shown << " stage " << c.stage << " temporary " << c.temporary;
        EXPECT_EQ(change.value, c.value)
            << "shown " << c.shown << " stage " << c.stage << " temporary " << c.temporary;
    }
}

TEST(AlbumLogicTest, TabTargetsAndMoveSoundsWrap) {
    // stepStage wraps over the five stages in both directions.
    EXPECT_EQ(album::stepStage(0, -1), 4);
    EXPECT_EQ(album::stepStage(4, 1), 0);
    EXPECT_EQ(album::stepStage(2, 1), 3);
    EXPECT_EQ(album::stepStage(2, -1), 1);
    // wrapSlot sends -1 to 99 and anything from 100 up, 250 included, to 0.
    EXPECT_EQ(album::wrapSlot(-1), 99);
    EXPECT_EQ(album::wrapSlot(100), 0);
    EXPECT_EQ(album::wrapSlot(250), 0);
    EXPECT_EQ(album::wrapSlot(42), 42);
    // movesLeft is true for a step down and for the wrap from 0 to 99, and false for the wrap from
    // 99 to 0 and for no move.
    EXPECT_TRUE(album::movesLeft(5, 4));
    EXPECT_FALSE(album::movesLeft(4, 5));
    EXPECT_TRUE(album::movesLeft(0, 99));
    EXPECT_FALSE(album::movesLeft(99, 0));
    EXPECT_FALSE(album::movesLeft(7, 7));
}

TEST(AlbumLogicTest, SecondsOpenCarryTheFractionAndCountOnePerStep) {
    float carry = 0.0f;
    int seconds = 0;
    for (int i = 0; i < 3; ++i) {
        seconds += album::countSecond(carry, 0.4f);
    }
    EXPECT_EQ(seconds, 1);
    EXPECT_NEAR(carry, 0.2f, 1e-5f);
    // Exactly one second is not more than one.
    carry = 0.0f;
    // The carry of exactly 1.0 is not above one, so nothing counts until the next 0.25 brings it
    // to 1.25.
    EXPECT_EQ(album::countSecond(carry, 1.0f), 0);
    EXPECT_EQ(album::countSecond(carry, 0.25f), 1);
    EXPECT_NEAR(carry, 0.25f, 1e-5f);
    // A long step counts one second; the rest stays carried for later steps.
    carry = 0.0f;
    EXPECT_EQ(album::countSecond(carry, 3.5f), 1);
    EXPECT_NEAR(carry, 2.5f, 1e-5f);
    EXPECT_EQ(album::countSecond(carry, 0.0f), 1);
    EXPECT_EQ(album::countSecond(carry, 0.0f), 1);
    EXPECT_EQ(album::countSecond(carry, 0.0f), 0);
    EXPECT_NEAR(carry, 0.5f, 1e-5f);
}

TEST(AlbumLogicTest, BadgeGoesOnceNoNewStickerIsLeft) {
    struct Case {
        bool newLeft;
        bool albumBadge;
        bool aboveBadge;
        bool remove;
        float above;
        float twoAbove;
    };
    // The album badge is removed only when no new sticker is left and the badge is there; the
    // spacings 30 and 36 apply only when the row above also has a badge, otherwise 0.
    for (const Case& c : {Case{true, true, true, false, 0, 0},
                          Case{false, false, true, false, 0, 0},
                          Case{false, true, true, true, 30, 36},
                          Case{false, true, false, true, 0, 0}}) {
        const album::BadgeLayout layout =
            album::badgeLayoutAfterClosing(c.newLeft, c.albumBadge, c.aboveBadge);
        EXPECT_EQ(layout.removeAlbumBadge, c.remove);
        EXPECT_FLOAT_EQ(layout.spacingAbove, c.above);
        EXPECT_FLOAT_EQ(layout.spacingTwoAbove, c.twoAbove);
    }
}

TEST(AlbumLogicTest, Opacities) {
    using album::Look;
    struct Case {
        Look look;
        float locked;
        float unlocked;
    };
    // Locked stickers range from 0.25 to 0.375 and unlocked from 0.375 to 1.0; only a selected
    // unlocked sticker is fully opaque, and hovered and away share 0.675.
    for (const Case& c : {Case{Look::Resting, 0.25f, 0.375f}, Case{Look::Selected, 0.375f, 1.0f},
                          Case{Look::Hovered, 0.375f, 0.675f}, Case{Look::Away, 0.25f, 0.675f}}) {
        EXPECT_FLOAT_EQ(album::stickerOpacity(true, c.look), c.locked);
        EXPECT_FLOAT_EQ(album::stickerOpacity(false, c.look), c.unlocked);
    }
    // With the arguments 1 and 3, tabs 1 and 3 are full and tab 2 is 0.375; with -1 and the last
    // argument true, tab 2 is full as well.
    EXPECT_FLOAT_EQ(album::tabOpacity(1, 1, 3, false), 1.0f);
    EXPECT_FLOAT_EQ(album::tabOpacity(3, 1, 3, false), 1.0f);
    EXPECT_FLOAT_EQ(album::tabOpacity(2, 1, 3, false), 0.375f);
    EXPECT_FLOAT_EQ(album::tabOpacity(2, -1, 3, true), 1.0f);
}

} // namespace

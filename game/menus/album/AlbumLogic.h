#pragma once

#include <array>
#include <cstdint>
#include <string>

// The sticker album's tables and the rules that need no window: which sticker stands in
// which slot, which sheet holds it, which sheets the album keeps loaded around a slot,
// how a stored sticker state is shown, and the album's small state machines.
//
//   slot      a position of the carousel, 0 to 99 from left to right; stage = slot / 20
//   sticker   1 to 100: sticker n is the memory of level n, its state stickers[n - 1]
//   sheet     0 to 21: sheet p holds the slots pageEnds[p - 1] (0 for p = 0) up to, not
//             including, pageEnds[p]; it is "@Stickers/{p + 1}", its frames
//             "#Sticker{slot + 1}.png" (named by slot, not by sticker)
//
// Sheet numbers wrap around: the sheet before 0 is 21, the one after 21 is 0.
namespace album {

inline constexpr int slotCount = 100;
inline constexpr int stageCount = 5;
inline constexpr int slotsPerStage = 20;
inline constexpr int sheetCount = 22;
// Only stickers 1 to 20 can be unlocked in this edition.
inline constexpr int unlockableStickers = 20;

// Stored and shown sticker states.
inline constexpr int stickerNew = 0;
inline constexpr int stickerSeen = 1;
inline constexpr int stickerLocked = 2;

// The sticker of each slot, slot 0 first.
extern const std::array<int, slotCount> slotStickers;
// One past the last slot of each sheet.
extern const std::array<int, sheetCount> pageEnds;

// The slot that shows sticker n (1 to 100); -1 for any other number.
[[nodiscard]] int slotOfSticker(int sticker);
// The sheet that holds slot k (0 to 99); -1 for any other slot.
[[nodiscard]] int sheetOfSlot(int slot);
// The first slot of sheet p and one past its last (p 0 to 21).
[[nodiscard]] int firstSlotOfSheet(int sheet);
[[nodiscard]] int endSlotOfSheet(int sheet);
// "@Stickers/{p + 1}" and "#Sticker{slot + 1}.png".
[[nodiscard]] std::string sheetName(int sheet);
[[nodiscard]] std::string frameName(int slot);

// How sticker n shows, from its stored state: stickers above 20, numbers outside 1..100
// and stored values other than new, seen and locked (an edited progress file) show as
// locked; otherwise the stored state.
[[nodiscard]] int shownState(const std::array<std::int32_t, 100>& stickers, int sticker);
// The stored state of sticker n with the same range checks: values other than new and
// seen, and numbers outside 1..100, read as locked.
[[nodiscard]] int storedState(const std::array<std::int32_t, 100>& stickers, int sticker);
// True when one of stickers 1 to 20 is new.
[[nodiscard]] bool hasNewSticker(const std::array<std::int32_t, 100>& stickers);

// Where an opening starts: the slot of the first new sticker among 1 to 20 in number
// order (its sticker number in *sticker, 0 when none), else slot 0.
[[nodiscard]] int startSlot(const std::array<std::int32_t, 100>& stickers, int* sticker);

// The window of sheets kept loaded around a slot: previous, centre, next.
using SheetWindow = std::array<int, 3>;
// The window centred on sheet c, wrapping within 0..21 (c = 22 gives 21, 0, 1).
[[nodiscard]] SheetWindow windowAround(int centre);
// Whether moving the selection to slot moves the window at all (loadPages' rule): slot 0
// always does; otherwise, going forward, the last slot of a sheet, going back, the last
// slot but one; with now every slot does.
[[nodiscard]] bool windowMovesAt(int slot, bool forward, bool now);
// The window for slot: the centre is the first sheet p with slot <= pageEnds[p] (the
// sheet of slot, except that a sheet's first slot counts to the sheet before it, whose
// window still holds it), or the one after that when going forward. For a slot outside
// 0..99 the window is all -1.
[[nodiscard]] SheetWindow windowFor(int slot, bool forward);
// Whether the move from previousSlot to selectedSlot counts as forward for the window
// (not with now; the wrap from 0 to 99 is not forward).
[[nodiscard]] bool isForward(int previousSlot, int selectedSlot, bool now);
// The slot at which the main thread must wait for a pending request of sheet p before it
// moves the window: the slot just before the sheet when going forward, just after it
// otherwise; -2 (no slot) for a sheet outside 0..21.
[[nodiscard]] int waitSlotForPending(int pendingSheet, bool forward);

// Slot targets of a step: -1 wraps to 99 and 100 (or more) to 0.
[[nodiscard]] int wrapSlot(int target);
// The stage tab reached from stage by one step left (-1) or right (+1), wrapping within
// 0..4.
[[nodiscard]] int stepStage(int stage, int step);
// Whether a step from slot `from` to slot `to` sounds as a move to the left: to the left
// of where it was, except the wrap 99 -> 0, and also the wrap 0 -> 99.
[[nodiscard]] bool movesLeft(int from, int to);

// What the stage name shows (the album's shownName): -1 nothing, 0 to 4 that stage's
// name, 5 to 9 the name of stage (index - 5) for a while only.
struct NameChange {
    enum class Action { None, Show, Hide, KeepForGood };
    Action action = Action::None;
    int value = -1; // the new shownName after the action (unchanged for None)
};
// The stage-name rule of showName without hide: what to do when the name of stage
// (or -1 for none) is asked for, temporary or not, while shown is on screen.
[[nodiscard]] NameChange changeName(int shown, int stage, bool temporary);

// Whole seconds counted while open: step seconds join the carried fraction; at most one
// second is counted per step. Returns the seconds to add (0 or 1); carry keeps the rest.
[[nodiscard]] int countSecond(float& carry, float step);

// The opacities a sticker sprite takes (locked ones stay dimmer):
//
//   look       locked  unlocked   when
//   Resting    0.25    0.375      not in the middle, or in the middle while the keys
//                                 or the pad have the focus on another row
//   Selected   0.375   1.0        in the middle with the focus on the stickers
//   Hovered    0.375   0.675      a neighbour under the pointer in a margin
//   Away       0.25    0.675      in the middle while the focus moved to another row
enum class Look { Resting, Selected, Hovered, Away };
[[nodiscard]] float stickerOpacity(bool locked, Look look);

// The opacity of stage tab `tab`: full for the highlighted tab, the current stage, or
// every tab while the keys or the pad have the focus on the tab row (all); 0.375
// otherwise, or full for all with all.
[[nodiscard]] float tabOpacity(int tab, int highlighted, int stage, bool all);

// The main menu after the album closed: once no sticker of 1 to 20 is new, the album
// row loses its "New!" badge and the rows above it give back the room they made for it
// (spacings in layout units: multiply by the layout scale). The row just above keeps the
// room of its own badge (30) or none; the row above that keeps 36 when the row just
// above has a badge, else none. Nothing changes while a new sticker is left or the album
// row has no badge.
struct BadgeLayout {
    bool removeAlbumBadge = false;
    float spacingAbove = 0.0f;    // the row just above the album row
    float spacingTwoAbove = 0.0f; // the row above that
};
[[nodiscard]] BadgeLayout badgeLayoutAfterClosing(bool newStickerLeft, bool albumRowHasBadge,
                                                  bool rowAboveHasBadge);

} // namespace album

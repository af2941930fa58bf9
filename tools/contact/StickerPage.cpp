/*
 * Builds the album's sticker page as its own PNG. `readStickers` reads every sticker sheet's
 * texture and JSON, checks each frame against the album's slot tables, and turns each slot's frame
 * into an unlocked and a locked look with `looks`. `drawStickerPage` draws two half-size album
 * screens through `drawScreen`, then a ten-column grid of every slot, first in the unlocked look
 * and then in the locked one. Each grid cell is captioned with its slot, sticker and sheet numbers
 * and the sticker's level name. All drawing goes through `drawSticker`, which applies the album's
 * anchor, scale and opacity.
 */
#include "tools/contact/StickerPage.h"

#include "engine/assets/detail/SpriteSheet.h"
#include "game/menus/album/AlbumLogic.h"
#include "tools/contact/ArchiveEntries.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace tools {

namespace {

const Linear white{1, 1, 1};
const Linear ground{0.010f, 0.012f, 0.020f};
const Linear caption{0.55f, 0.58f, 0.68f};
const Linear dimCaption{0.30f, 0.32f, 0.40f};

// The album's sprites: opacity unlocked and locked, scale of the middle one and of the
// others (times the interface scale), slot 0's anchor.
constexpr float unlockedOpacity = 0.375f;
constexpr float lockedOpacity = 0.25f;
constexpr float stickerScale = 0.925f;
constexpr float neighbourScale = 0.7f;
constexpr float firstAnchorX = 0.5354497f;

// One slot's frame in both looks, premultiplied, as the "Sticker" program draws it with a
// white vertex colour (unlocked: the grey r) and a black one (locked: black where r = g,
// else the grey 1 - g / r), each at the texel's alpha.
struct Sticker {
    Source unlocked;
    Source locked;
};

// Each output keeps the texel's alpha, while its grey is premultiplied by that alpha. For example,
// bytes r 200, g 100, a 255 give an unlocked grey of 200 and a locked grey of 1 - 100/200 = 0.5,
// stored as 128.
Sticker looks(const Source& sheet, const vn::Rect<int>& rect) {
    Sticker sticker{{rect.width, rect.height, {}}, {rect.width, rect.height, {}}};
    const std::size_t texels = static_cast<std::size_t>(rect.width) * rect.height;
    sticker.unlocked.rgba.reserve(texels * 4);
    sticker.locked.rgba.reserve(texels * 4);
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const std::uint8_t* t =
                sheet.rgba.data() + (static_cast<std::size_t>(y) * sheet.width + x) * 4;
            const float a = t[3] / 255.0f;
            const float r = t[0] / 255.0f;
            const float g = t[1] / 255.0f;
            // Comparing the bytes sends r = g = 0 to black before any 0 / 0 division. With r = 0
            // and g > 0 the ratio is infinite, and `byte` clamps the negative result to 0.
            const float grey = t[0] == t[1] ? 0.0f : 1.0f - g / r;
            const auto byte = [](float v) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            };
            const std::uint8_t u = byte(r * a);
            const std::uint8_t l = byte(grey * a);
            sticker.unlocked.rgba.insert(sticker.unlocked.rgba.end(), {u, u, u, t[3]});
            sticker.locked.rgba.insert(sticker.locked.rgba.end(), {l, l, l, t[3]});
        }
    }
    return sticker;
}

// Every slot's sticker, read from its sheet; checks that each frame lies in the sheet the
// album's tables give its slot.
std::vector<Sticker> readStickers() {
    // `found` marks the slots filled by some sheet, so a slot that no sheet's range covers is
    // reported after the loop.
    std::vector<Sticker> stickers(album::slotCount);
    std::vector<bool> found(album::slotCount, false);
    for (int sheet = 0; sheet < album::sheetCount; ++sheet) {
        const std::string name = album::sheetName(sheet);
        const Source texels = texture(name + ".ktx");
        const std::string json = entry(name + ".json");
        const vn::detail::SpriteSheet frames =
            vn::detail::parseSpriteSheet(json.data(), json.size());
        if (!frames.error.empty()) {
            throw std::runtime_error(name + ".json: " + frames.error);
        }
        // Only the slots the album assigns to this sheet are looked up, each by its own frame
        // name.
        for (int slot = album::firstSlotOfSheet(sheet); slot < album::endSlotOfSheet(sheet);
             ++slot) {
            const auto frame = std::find_if(
                frames.frames.begin(), frames.frames.end(),
                [&](const vn::detail::SheetFrame& f) { return f.name == album::frameName(slot); });
            if (frame == frames.frames.end()) {
                throw std::runtime_error(name + " has no frame " + album::frameName(slot));
            }
            stickers[static_cast<std::size_t>(slot)] = looks(texels, frame->rect);
            found[static_cast<std::size_t>(slot)] = true;
        }
        // Every slot in the range has already been found, so any frame count above the range size
        // means the sheet carries extra frames.
        if (frames.frames.size() !=
            static_cast<std::size_t>(album::endSlotOfSheet(sheet) - album::firstSlotOfSheet(sheet))) {
            throw std::runtime_error(name + " holds frames of other sheets' slots");
        }
    }
    if (std::find(found.begin(), found.end(), false) != found.end()) {
        throw std::runtime_error("a slot has no sticker");
    }
    return stickers;
}

// Draws a sticker with the album's anchor (slot 0's own, else the middle) at (x, y).
void drawSticker(Canvas& canvas, const Sticker& sticker, int slot, bool locked, float x, float y,
                 float scale) {
    const Source& look = locked ? sticker.locked : sticker.unlocked;
    // Slot 0 has its own horizontal anchor; every other slot is centred.
    const float anchorX = slot == 0 ? firstAnchorX : 0.5f;
    canvas.draw(look, 0, 0, look.width, look.height, x - anchorX * look.width * scale,
                y - 0.5f * look.height * scale, scale, white,
                locked ? lockedOpacity : unlockedOpacity);
}

// The album at 1920 x 1080, drawn at half size: slot `middle` in the middle, its
// neighbours at the edges, where the tabs (7 % of the height) and Back (93 %) stand.
int drawScreen(Canvas& canvas, TextPainter& text, const std::vector<Sticker>& stickers, int middle,
               bool locked, int left, int top) {
    const float half = 0.5f;
    const int width = 960, height = 540;
    canvas.fill(left, top, width, height, {0.02f, 0.025f, 0.04f});
    for (int i = -1; i <= 1; ++i) {
        // Adding `slotCount` before the modulo wraps the neighbours around. For `middle` 0 the
        // slots drawn are slotCount - 1, 0 and 1.
        const int slot = (middle + i + album::slotCount) % album::slotCount;
        const float scale = half * stickerScale * (i == 0 ? 1.0f : neighbourScale);
        // The neighbours are always drawn locked; the middle slot only when `locked` is set. The
        // neighbour offsets of half the screen width put their centres on the screen's left and
        // right edges.
        drawSticker(canvas, stickers[static_cast<std::size_t>(slot)], slot, i != 0 || locked,
                    left + width / 2.0f + i * width / 2.0f, top + height / 2.0f, scale);
    }
    // The five tabs and the Back button, where the album puts them.
    for (int i = 0; i < 5; ++i) {
        // Five 8-pixel squares centred 16 pixels apart, the first drawn brighter than the rest.
        canvas.fill(left + width / 2 + (i - 2) * 16 - 4, top + static_cast<int>(0.07f * height) - 4,
                    8, 8, white, i == 0 ? 0.8f : 0.4f);
    }
    text.draw(canvas, "Back", left + width / 2 - 22, top + static_cast<int>(0.93f * height) + 8, 20,
              white, 0.8f);
    // The right edge is returned so that a second screen can be placed beside this one.
    return left + width;
}

} // namespace

void drawStickerPage(TextPainter& text, const std::array<std::string, 100>& levelNames,
                     const std::string& output) {
    const std::vector<Sticker> stickers = readStickers();
    const int columns = 10;
    const int cellWidth = 188, cellHeight = 182;
    const float scale = 0.22f;
    const int sectionHeight = 10 * cellHeight + 50;
    // The canvas is 120 pixels of heading, a 560-pixel band for the 540-pixel screens, and two
    // sections of a 50-pixel heading plus ten rows of cells. Ten columns by ten rows fit 100
    // slots.
    Canvas canvas(1920, 120 + 560 + 2 * sectionHeight, ground);
    text.draw(canvas, "The album's stickers (@Stickers/1 to /22) as the \"Sticker\" program draws "
                      "them, at the album's opacities",
              40, 50, 26, white);
    text.draw(canvas, "the album at 1920 x 1080, half size: slot 1 unlocked between slots 100 "
                      "and 2 (locked); then slot 49 locked",
              40, 100, 15, caption);
    // The inner call draws slot index 0 (slot 1 in captions) at x 0 and returns 960, so index 48
    // (slot 49) is drawn locked beside it at the same top.
    drawScreen(canvas, text, stickers, 48, true,
               drawScreen(canvas, text, stickers, 0, false, 0, 120), 120);

    int y = 120 + 560;
    for (const bool locked : {false, true}) {
        text.draw(canvas, locked ? "locked (black vertex colour, opacity 0.25)"
                                 : "unlocked (white vertex colour, opacity 0.375)",
                  40, y + 30, 20, white);
        y += 50;
        for (int slot = 0; slot < album::slotCount; ++slot) {
            const int x = 20 + (slot % columns) * cellWidth;
            const int top = y + (slot / columns) * cellHeight;
            // Sticker numbers start at 1, so the level name is read at sticker - 1.
            const int sticker = album::slotStickers[static_cast<std::size_t>(slot)];
            drawSticker(canvas, stickers[static_cast<std::size_t>(slot)], slot, locked,
                        x + cellWidth / 2.0f, top + 70.0f, scale);
            const std::string where = "slot " + std::to_string(slot + 1) + " · sticker " +
                                      std::to_string(sticker) + " · sheet " +
                                      std::to_string(album::sheetOfSlot(slot) + 1);
            text.draw(canvas, where, x + 6, top + 152, 12, dimCaption);
            std::string name = levelNames[static_cast<std::size_t>(sticker - 1)];
            // Tabs in a level name become spaces so the name prints on a single caption line.
            std::replace(name.begin(), name.end(), '\t', ' ');
            text.draw(canvas, name, x + 6, top + 170, 15, caption);
        }
        // Advancing past ten rows keeps the locked section below the unlocked one whatever the
        // slot count.
        y += 10 * cellHeight;
    }
    canvas.save(output);
}

} // namespace tools

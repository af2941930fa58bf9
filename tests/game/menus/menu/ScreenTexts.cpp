/*
 * Walks the running scene's node tree to gather each visible label's font and text, then checks
 * every character against that font as FreeType reads it. It also measures the page on show and an
 * end screen's title against the screen. GlyphCoverage opens each font once, on the first question
 * about it, from the engine's assets, and keeps the font bytes beside the FreeType face.
 * checkScreen drives the whole pass and reports through gtest: it collects, asks missing for each
 * text, then checks the layout.
 */
#include "tests/game/menus/menu/ScreenTexts.h"

#include "engine/assets/AssetManager.h"
#include "engine/assets/Crypt.h"
#include "engine/assets/Font.h"
#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/menu/Menu.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/Pause.h"
#include "game/puzzle/end/EndScreen.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <utf8.h>

#include <cstdlib>

namespace menutest {

namespace {

void collect(vn::Node* node, std::vector<ShownText>& found) {
    // Returning here also skips the node's children, so a hidden or fully transparent node hides
    // everything below it from the check.
    if (!node->isVisible() || node->getCombinedOpacity() <= 0.0f) {
        return;
    }
    if (const auto* label = dynamic_cast<const vn::Label*>(node)) {
        // Labels without a font or with an empty string have no glyphs to check, so they are left
        // out of the count too.
        if (label->getFont() != nullptr && !label->getString().empty()) {
            found.push_back({label->getFont()->getName(), label->getString()});
        }
    }
    for (vn::Node* child : node->getChildren()) {
        collect(child, found);
    }
}

// Formats the code point as at least four uppercase hex digits followed by the character itself in
// UTF-8. For example, 0x41 gives "U+0041 'A'".
std::string describe(char32_t c) {
    std::string text;
    utf8::append(c, std::back_inserter(text));
    return fmt::format("U+{:04X} '{}'", static_cast<unsigned>(c), text);
}

// The rows of the page on show with the width of its panel: the menu's current page or
// the open pause overlay's.
const Submenu* pageOnShow(vn::Core* core) {
    // A Menu scene is tested first. Its page counts only while it is active; otherwise nullptr is
    // returned and checkScreen skips the row checks.
    if (const auto* menu = dynamic_cast<const scenes::Menu*>(core->getScene())) {
        return menu->currentSubmenu != nullptr && menu->currentSubmenu->active
                   ? menu->currentSubmenu
                   : nullptr;
    }
    if (auto* game = dynamic_cast<scenes::Game*>(core->getScene())) {
        const Pause* pause = game->getPause();
        // The pause overlay's page counts only while the pause is enabled.
        return pause != nullptr && pause->enabled ? pause->current : nullptr;
    }
    return nullptr;
}

} // namespace

struct GlyphCoverage::Face {
    std::string bytes; // the face reads from it while it is open
    FT_Face face = nullptr;
};

// If FreeType fails to start, library stays null, every face fails to open, and missing then
// reports every character of every text.
GlyphCoverage::GlyphCoverage() {
    FT_Library opened = nullptr;
    if (FT_Init_FreeType(&opened) == 0) {
        library = opened;
    }
}

GlyphCoverage::~GlyphCoverage() {
    // Every face is closed and the map cleared, which frees their byte buffers, before the library
    // they were opened from is released.
    for (auto& [name, face] : faces) {
        if (face->face != nullptr) {
            FT_Done_Face(face->face);
        }
    }
    faces.clear();
    if (library != nullptr) {
        FT_Done_FreeType(static_cast<FT_Library>(library));
    }
}

GlyphCoverage::Face* GlyphCoverage::face(const std::string& fontName) {
    // The first call for a name inserts an empty slot. A font that fails to open keeps a Face with
    // a null face, so it is never retried.
    auto& slot = faces[fontName];
    if (slot == nullptr) {
        slot = std::make_unique<Face>();
        const auto [data, size] = vn::getAsset(fontName);
        if (data != nullptr) {
            slot->bytes.assign(static_cast<const char*>(data), size);
            // The asset buffer is released with free once its bytes are copied, so the face reads
            // only from the copy.
            std::free(data);
            if (vn::detail::isScrambledFontName(fontName)) {
                // Unscrambles the copy in place, and only for names that isScrambledFontName
                // matches.
                vn::crypt(slot->bytes.data(), static_cast<unsigned>(slot->bytes.size()));
            }
            if (library == nullptr ||
                FT_New_Memory_Face(static_cast<FT_Library>(library),
                                   reinterpret_cast<const FT_Byte*>(slot->bytes.data()),
                                   static_cast<FT_Long>(slot->bytes.size()), 0, &slot->face) != 0) {
                // A failed open leaves face null, which missing treats as a font with no glyphs.
                slot->face = nullptr;
            }
        }
    }
    return slot.get();
}

std::u32string GlyphCoverage::missing(const std::string& fontName, const std::string& text) {
    // face always returns a live slot, so opened can be dereferenced even for a font that failed
    // to open.
    const Face* opened = face(fontName);
    std::u32string lacking;
    for (auto it = text.begin(); it != text.end();) {
        const char32_t c = utf8::next(it, text.end());
        // Layout characters are never drawn. For example, "a\tb c" checks only a, b and c.
        if (c == U'\n' || c == U'\t' || c == U' ') {
            continue;
        }
        // FT_Get_Char_Index returns 0 when the font maps no glyph. Each occurrence is pushed, so
        // "aa" in a font without a gives "aa".
        if (opened->face == nullptr || FT_Get_Char_Index(opened->face, c) == 0) {
            lacking.push_back(c);
        }
    }
    return lacking;
}

int checkScreen(vn::Core* core, GlyphCoverage& coverage, const std::string& screen) {
    std::vector<ShownText> texts;
    collect(core->getScene(), texts);
    for (const ShownText& shown : texts) {
        for (const char32_t c : coverage.missing(shown.font, shown.text)) {
            // One failure is reported for each missing character occurrence, naming the font and
            // the whole text.
            ADD_FAILURE() << screen << ": " << shown.font << " has no glyph for " << describe(c)
                          << " of \"" << shown.text << "\"";
        }
    }

    // The core's user data must be the GameData; the cast is not checked.
    const auto& data = *static_cast<const GameData*>(core->getUserData());
    if (const Submenu* page = pageOnShow(core)) {
        // The panel width is taken from submenuBackgroundCenter and checked against the screen
        // width before each row is checked against it.
        const float panel = data.submenuBackgroundCenter;
        EXPECT_LE(panel, data.resolution.x) << screen << ": the panel is wider than the screen";
        for (const Button* row : page->buttons) {
            EXPECT_LE(row->label->getSize().x, panel)
                << screen << ": the row \"" << row->label->getString()
                << "\" is wider than its panel";
        }
    }
    // An end screen's title stands alone on its line: it must fit the screen's width.
    if (auto* game = dynamic_cast<scenes::Game*>(core->getScene());
        game != nullptr && game->endScreen != nullptr && game->endScreen->title != nullptr &&
        game->endScreen->title->getOpacity() > 0.0f) {
        vn::Label* title = game->endScreen->title;
        const vn::Rect<float> box = title->getBoundingBox(true);
        EXPECT_GE(box.x, 0.0f) << screen << ": the title \"" << title->getString()
                               << "\" runs off the left edge";
        // For example, a title box at x 10 with width 955 on a 960-wide screen ends at 965 and
        // fails this check.
        EXPECT_LE(box.x + box.width, data.resolution.x)
            << screen << ": the title \"" << title->getString() << "\" runs off the right edge";
    }
    // Counts every text collected, including those that passed.
    return static_cast<int>(texts.size());
}

} // namespace menutest

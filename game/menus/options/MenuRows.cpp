/*
 * Builds rows shared by the menu pages: each helper fills a Button::Properties, adds a caption
 * label where needed and hands it to addRow, which makes the button under the submenu and appends
 * it to the submenu's buttons. Rows therefore sit in buttons in call order, which the pages'
 * return indices count on. parsePercent turns the percentage texts those rows show back into
 * fractions.
 */
#include "game/menus/options/MenuRows.h"

#include "game/menus/Button.h"
#include "game/menus/PageHost.h"
#include "game/menus/Submenu.h"
#include "game/shell/GameData.h"

#include <array>
#include <utility>

namespace {

GameData* gameDataOf(const vn::Node* node) {
    // The core's user data is taken to be the game's GameData; static_cast does no check.
    return static_cast<GameData*>(node->getCore()->getUserData());
}

// Makes the row in the submenu's scene and appends it to the submenu's rows.
Button* addRow(Submenu* submenu, Button::Properties properties) {
    auto* button = submenu->getScene()->create<Button>(static_cast<vn::Node*>(submenu), 0,
                                                       std::move(properties));
    submenu->buttons.push_back(button);
    return button;
}

} // namespace

Button* addBackButton(PageHost* host, Submenu* submenu) {
    Button::Properties properties({gameDataOf(submenu)->texts.menu.back}, nullptr, submenu);
    // submenu->previous is read when the row is selected, not now, so a page whose previous page
    // is set later, as the legend's is, still goes back to the right page.
    properties.onSelect = [host, submenu] {
        if (host != nullptr) {
            host->showPage(submenu->previous, true);
        }
    };
    return addRow(submenu, std::move(properties));
}

vn::Label* makeCaption(Submenu* submenu, const std::string& text) {
    const GameData* gameData = gameDataOf(submenu);
    // The font size is 24 x scale truncated to an integer: scale 1.5 gives 36.
    auto* caption = submenu->getScene()->create<vn::Label>(
        text, gameData->fontName, static_cast<unsigned>(static_cast<int>(24.0f * gameData->scale)),
        submenu->getCore());
    caption->setAnchor({0.5f, 0.5f}, true);
    return caption;
}

Button* addLabelButton(Submenu* submenu, const std::string& label, const std::string& text,
                       int spacingKind, std::function<void()> select, vn::Color highlight,
                       vn::Color labelHighlight) {
    static constexpr std::array<float, 3> spacings{70.0f, 80.0f, 686.0f};
    const float s = gameDataOf(submenu)->scale;
    Button::Properties properties({text}, nullptr, submenu);
    // An empty std::function makes the row unselectable; its disabled colour is the default
    // colour, which the option pages use as white, so it is not greyed out.
    properties.enabled = static_cast<bool>(select);
    properties.onSelect = std::move(select);
    properties.disabledColor = vn::Color();
    properties.highlightColor = highlight;
    // Markup colouring is on only for a highlight that differs from the default colour.
    properties.highlightMarkup = highlight != vn::Color();
    properties.headerColor = labelHighlight;
    properties.header = makeCaption(submenu, label);
    properties.headerOffset = -54.0f * s;
    const auto kind = static_cast<std::size_t>(spacingKind);
    // Kinds 0, 1 and 2 give 70, 80 and 686 x scale; any other kind, including a negative one,
    // which wraps to a huge size_t, gets no spacing.
    properties.spacing = (kind < spacings.size() ? spacings[kind] : 0.0f) * s;
    return addRow(submenu, std::move(properties));
}

float parsePercent(const std::string& text) {
    // "75%" becomes "75" and 0.75; an empty text becomes an empty string, which std::stoi rejects
    // with std::invalid_argument.
    return static_cast<float>(std::stoi(text.substr(0, text.empty() ? 0 : text.size() - 1))) /
           100.0f;
}

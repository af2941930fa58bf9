#pragma once

#include "engine/vn.h"

#include <functional>
#include <string>

class Button;
class PageHost;
class Submenu;

// Rows that the menu pages and the pause overlay's pages share. Each row is a Button
// made from the core's pool, owned by the submenu's scene and appended to the
// submenu's rows. Main thread.

// The "Back" row of a page: host (the menu scene, or the game scene for a page of its
// pause overlay) returns to the page's previous page (read when the row is selected),
// whose cursor goes to the page's return index. A null host: the row does nothing.
Button* addBackButton(PageHost* host, Submenu* submenu);

// A row with a caption above it and one fixed text: the caption in the text font at
// 24 x scale, 46 x scale above the row; extra space below the row of 70, 80 or 686 x
// scale for spacingKind 0, 1 or 2. The row can be selected only with a select action;
// without one it is not greyed out. A highlight colour other than white draws the text's
// "|marked|" segment in it; labelHighlight colours the caption.
Button* addLabelButton(Submenu* submenu, const std::string& label, const std::string& text,
                       int spacingKind, std::function<void()> select, vn::Color highlight,
                       vn::Color labelHighlight);

// The caption label of an option row, made for the submenu's scene but not attached:
// the row takes it over.
vn::Label* makeCaption(Submenu* submenu, const std::string& text);

// "75%" gives 0.75: the text without its last character as a decimal integer, / 100.
// Throws std::invalid_argument or std::out_of_range on other text.
[[nodiscard]] float parsePercent(const std::string& text);

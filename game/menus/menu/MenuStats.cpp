// The three stats pages: what the player has done so far, read from the progress record
// when the pages are built (only the album time is brought up to date, by the extras
// page whenever it opens).
//
//   page 1                  page 2                  page 3
//   Completion              Artifacts found         Blocks used   (a caption row)
//   Time played             Memories unlocked        [plain]  [ghost]
//   Time in the album       Blocks charged           [square] [directional]
//   Longest played level    Blocks discharged        [explosive] [special]
//   Most repeated level     Power orbs emitted      Previous
//   Next                    Next, Previous          Back
//   Back                    Back
//
// The value rows cannot be selected, so the cursor opens on Next (Previous on page 3).
// The block pictures are drawn with the scenery and follow page 3 as their
// transformational parent; each shows its kind's icon once a block of the kind was
// pushed, and the count below it.

#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/menu/Menu.h"
#include "game/menus/menu/StatsText.h"
#include "game/shell/GameData.h"
#include "game/menus/options/MenuRows.h"

namespace {

constexpr vn::Color white{255, 255, 255, 255};
constexpr vn::Color black{0, 0, 0, 255};
constexpr vn::Color unusedGrey{96, 96, 96, 255};

// Spacing kinds of addLabelButton: 70, 80 and 686 x scale below the row.
constexpr int closeRow = 0;
constexpr int spacedRow = 1;
constexpr int gridRow = 2;

} // namespace

namespace scenes {

void Menu::initializeStats() {
    GameData& data = *gameData;
    const Stats& stats = data.stats;
    const Texts::Menu& texts = data.texts.menu;
    const float s = data.scale;
    Submenu* first = statsPages[0];
    Submenu* second = statsPages[1];
    Submenu* third = statsPages[2];

    const StatsValues values = statsValues(stats, data.texts.levelNames);
    const std::array<const std::string*, 5> firstLabels{&texts.completion, &texts.timePlayed,
                                                        &texts.timeInAlbum, &texts.longestLevel,
                                                        &texts.mostRepeatedLevel};
    const std::array<const std::string*, 5> secondLabels{
        &texts.artifactsFound, &texts.memoriesUnlocked, &texts.blocksCharged,
        &texts.blocksDischarged, &texts.orbsEmitted};
    for (std::size_t row = 0; row < firstLabels.size(); ++row) {
        const int kind = row + 1 < firstLabels.size() ? spacedRow : closeRow;
        static_cast<void>(addLabelButton(first, *firstLabels[row], values.firstPage[row], kind, {},
                                         white, white));
    }
    for (std::size_t row = 0; row < secondLabels.size(); ++row) {
        const int kind = row + 1 < secondLabels.size() ? spacedRow : closeRow;
        static_cast<void>(addLabelButton(second, *secondLabels[row], values.secondPage[row], kind,
                                         {}, white, white));
    }

    for (std::size_t slot = 0; slot < blockSlots.size(); ++slot) {
        const BlockSlot& block = blockSlots[slot];
        const std::uint32_t count = stats.blocksUsed[static_cast<std::size_t>(block.kind)];
        const bool used = count > 0;
        const vn::Vector2<float> position{(slot % 2 == 1 ? 84.0f : -84.0f) * s,
                                          (static_cast<float>(slot / 2) * 200.0f + 172.0f) * s};

        vn::Sprite* picture = create<vn::Sprite>(std::string(block.picture), output, 2);
        picture->setColor(used ? white : black);
        picture->setOpacity(used ? 1.0f : 0.375f);
        picture->setPosition(position);
        picture->setProjection(vn::Projection::PerspectiveOffset);
        picture->setRenderTarget(renderTarget(2));
        picture->setTransformationalParent(third);
        picture->setScale(data.interfaceScale);
        blockSprites[slot] = picture;

        if (used && block.icon != nullptr) {
            vn::Sprite* icon = create<vn::Sprite>(std::string(block.icon), picture, 0);
            icon->setPosition(picture->getSize() * 0.5f);
            icon->setProjection(vn::Projection::PerspectiveOffset);
            icon->setRenderTarget(renderTarget(2));
        }

        vn::Label* label = create<vn::Label>(blockCountText(count), data.fontName,
                                             static_cast<unsigned>(static_cast<int>(28.0f * s)),
                                             static_cast<vn::Node*>(third), 0);
        label->enableShadow({2.0f * s, 2.0f * s}, black);
        label->setAnchor({0.5f, 0.5f});
        label->setColor(used ? white : unusedGrey);
        label->setPosition(position + vn::Vector2<float>{0.0f, 80.0f * s});
        blockLabels[slot] = label;
    }
    static_cast<void>(addLabelButton(third, "", texts.blocksUsed, gridRow, {}, white, white));

    const auto addPageButton = [this](Submenu* page, const std::string& text, Submenu* target) {
        Button::Properties properties({text}, target, page);
        auto* button = create<Button>(static_cast<vn::Node*>(page), 0, std::move(properties));
        page->buttons.push_back(button);
        return button;
    };
    static_cast<void>(addPageButton(first, texts.next, second));
    static_cast<void>(addPageButton(second, texts.next, third));
    static_cast<void>(addPageButton(second, texts.previous, first));
    // Walking back from the last page keeps the cursor on Previous, so that repeated
    // presses go back page by page.
    Button* back = addPageButton(third, texts.previous, second);
    back->properties.onSelect = [this, page = 1]() {
        Submenu* target = statsPages[page];
        openSubmenu(0.4f, target, false, 1.0f, false);
        if (gameData->controls != Controls::Mouse && target->buttons.size() >= 2) {
            target->select(static_cast<int>(target->buttons.size()) - 2);
        }
    };

    for (Submenu* page : statsPages) {
        static_cast<void>(addBackButton(this, page));
    }
    // 16 x scale above the middle of the view. Set rather than moved: a language change
    // builds the pages again on the same page node.
    third->setPosition(vn::Axis::Y, data.resolution.y * 0.5f - 16.0f * s);
}

} // namespace scenes

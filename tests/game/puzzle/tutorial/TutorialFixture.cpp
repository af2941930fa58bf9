#include "tests/game/puzzle/tutorial/TutorialFixture.h"

#include "game/menus/Tooltip.h"
#include "game/puzzle/tutorial/TutorialText.h"
#include "game/shell/GameData.h"
#include "tests/game/rules/BoardText.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/ImageFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace tutorialtest {

namespace {

constexpr float frame = 1.0f / 60.0f;
constexpr int stateTag = 4; // a block's turn or icon effect

} // namespace

GameStandIn::GameStandIn(vn::Core* core) : vn::Scene(core) {
    output = create<vn::Node>(static_cast<vn::Node*>(this), 3);
    output->setName("Output");
}

TutorialFixture::TutorialFixture() {
    // The level number must match the blurred picture added to the archive below, 41 in both
    // places.
    gameData.currentLevel = 41;
    gameData.color = {40, 200, 255, 255};
    // The interface's frames are loaded; the archive now only needs the level's blurred
    // picture, which the overlay shows behind itself in the game.
    const std::vector<std::uint8_t> grey(4 * 4 * 4, 128);
    vn::setAssetStorageData(vn::test::ArchiveBuilder()
                                .add("Backgrounds.Blurred/41.ktx",
                                     vn::test::makeKtx(vn::test::glRgba8, 4, 4, grey).bytes())
                                .build());
}

void TutorialFixture::forgetOverlay() {
    // A replaced scene lives until the main loop's next pass, which the tests do not run:
    // its overlay's listeners go now, as they would with it.
    if (tutorial != nullptr) {
        core.getEventDispatcher()->detachAll(tutorial);
        // Stays null until `open` builds an overlay in the new scene.
        tutorial = nullptr;
    }
}

GameStandIn* TutorialFixture::useGame() {
    forgetOverlay();
    // `open` takes the game branch whenever `game` is set, so only the scene just made may stay
    // non-null.
    menu = nullptr;
    return game = useScene<GameStandIn>();
}

MenuStandIn* TutorialFixture::useMenu() {
    forgetOverlay();
    game = nullptr;
    return menu = useScene<MenuStandIn>();
}

Tutorial* TutorialFixture::open(TutorialType type, bool quick) {
    if (game != nullptr) {
        tutorial = game->create<Tutorial>(type, quick, game->output, 2);
        tutorial->setTransformationalParent(game);
    } else {
        // In the menu the overlay always gets `quick` false and no transformational parent.
        tutorial = menu->create<Tutorial>(type, false, static_cast<vn::Node*>(menu), 5);
    }
    return tutorial;
}

Tutorial* TutorialFixture::openInGame(TutorialType type, bool quick) {
    useGame();
    return open(type, quick);
}

Tutorial* TutorialFixture::openInMenu(TutorialType type) {
    useMenu();
    return open(type);
}

TutorialFixture::Wait TutorialFixture::waiting() const {
    // End is checked first, so a finished overlay never reports a waiting tooltip. A tooltip
    // counts as waiting only once no tween tagged 1 is running on it.
    if (tutorial->ending) {
        return Wait::End;
    }
    const Tooltip* tip = tutorial->tooltip;
    if (tip->shown && tip->dismissable && tip->getTween(1) == nullptr) {
        return Wait::Tooltip;
    }
    // A push waits only when all of these hold: after a push, interactive, tooltip hidden, a
    // required cell other than (-1, -1), and board opacity at least 0.75.
    if (!tutorial->afterPush || !tutorial->interactive || tip->isVisible() ||
        tutorial->requiredCell == vn::Vector2<int>{-1, -1} ||
        tutorial->board->getOpacity() < 0.75f) {
        return Wait::Nothing;
    }
    for (const auto& column : tutorial->grid) {
        for (const Block* block : column) {
            // An arrow still turning or a square's flash refuses the next push.
            if (block != nullptr && block->icon != nullptr &&
                (block->type == BlockType::Directional || block->type == BlockType::Square) &&
                block->icon->getTween(stateTag) != nullptr) {
                return Wait::Nothing;
            }
        }
    }
    return Wait::Push;
}

TutorialFixture::Wait TutorialFixture::advance(const std::function<bool()>& stop, float limit) {
    // The state is checked before each step, so a state that is already waiting returns with no
    // frame played. With the default 20 s limit that is about 1200 frames; past the limit,
    // whatever remains is returned, Nothing included.
    for (float t = 0.0f; t < limit; t += frame) {
        const Wait now = waiting();
        if (now != Wait::Nothing || (stop && stop())) {
            return now;
        }
        step(frame);
    }
    return waiting();
}

bool TutorialFixture::playUntil(std::string_view name) {
    const auto reached = [this, name] { return tutorial->getStepName() == name; };
    for (int actions = 0; actions < 100; ++actions) {
        const Wait now = advance(reached);
        // Checked before answering, so reaching the step while a tooltip waits counts as success
        // and leaves that tooltip open.
        if (reached()) {
            return true;
        }
        switch (now) {
        case Wait::Tooltip:
            select();
            break;
        case Wait::Push:
            selectWithKeys(tutorial->requiredCell);
            select();
            break;
        // Reached on Nothing, when `advance` ran out of time, and on End, when the overlay closed
        // before the step.
        default:
            ADD_FAILURE() << "stuck in step \"" << tutorial->getStepName() << "\" on the way to \""
                          << name << "\"" << (now == Wait::End ? ": the overlay ended" : "");
            return false;
        }
    }
    ADD_FAILURE() << "still in step \"" << tutorial->getStepName() << "\" on the way to \"" << name
                  << "\" after 100 actions";
    return false;
}

void TutorialFixture::selectWithKeys(vn::Vector2<int> cell) {
    for (int moves = 0; moves < 10 && tutorial->selectedCell != cell; ++moves) {
        const vn::Vector2<int> from = tutorial->selectedCell;
        // `dx` and `dy` are each -1, 0 or 1, and they index the row-major 3 by 3 table by `dy`
        // then `dx`. Example: from (1, 1) to (2, 0) gives dx 1 and dy -1, so the index is 0 * 3 +
        // 2 = 2, which is UpRight.
        const int dx = cell.x > from.x ? 1 : cell.x < from.x ? -1 : 0;
        const int dy = cell.y > from.y ? 1 : cell.y < from.y ? -1 : 0;
        static constexpr std::array<Direction, 9> directions{
            Direction::UpLeft,   Direction::Up,   Direction::UpRight,
            Direction::Left,     Direction::None, Direction::Right,
            Direction::DownLeft, Direction::Down, Direction::DownRight};
        move(directions[static_cast<std::size_t>((dy + 1) * 3 + dx + 1)]);
        if (tutorial->selectedCell == from) {
            break; // no block on the way
        }
    }
    ASSERT_EQ(tutorial->selectedCell, cell) << "the keys cannot reach the cell";
}

std::optional<vn::Vector2<int>> TutorialFixture::neighbourOf(vn::Vector2<int> cell) const {
    // The offsets are tried in the order above, below, left, right, and the first in-bounds cell
    // that holds a block wins. The grid is indexed [x][y], so `grid[x]` is a column.
    for (const vn::Vector2<int> offset : {vn::Vector2<int>{0, -1}, vn::Vector2<int>{0, 1},
                                          vn::Vector2<int>{-1, 0}, vn::Vector2<int>{1, 0}}) {
        const vn::Vector2<int> next = cell + offset;
        if (next.x >= 0 && next.x < static_cast<int>(tutorial->grid.size()) && next.y >= 0 &&
            next.y < static_cast<int>(tutorial->grid[static_cast<std::size_t>(next.x)].size()) &&
            tutorial->grid[static_cast<std::size_t>(next.x)][static_cast<std::size_t>(next.y)] !=
                nullptr) {
            return next;
        }
    }
    return std::nullopt;
}

std::string TutorialFixture::shownTip() const {
    const std::string shown = tutorial->tooltip->label->getString();
    const Texts& texts = gameData.texts;
    const auto plain = [&](int line) {
        return extractSegments(tutorialLine(texts, tutorial->type, line, gameData.controls)).text;
    };
    // The controls line is matched before the numbered lines, so if the two texts are equal it is
    // reported as "tip control".
    if (shown == plain(TutorialTooltip::controlLine)) {
        return "tip control";
    }
    const auto& lines = texts.tutorialTexts[static_cast<std::size_t>(tutorial->type)];
    for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
        if (shown == plain(line)) {
            return "tip " + std::to_string(line);
        }
    }
    // The "tip: " prefix keeps unmatched text apart from "tip <n>" and shows it in failure
    // messages.
    return "tip: " + shown;
}

std::string TutorialFixture::shownBoard() const {
    const LevelGrid& grid = tutorial->grid;
    // The row count comes from the first column; an empty grid gives a 0 by 0 board.
    Board board(static_cast<int>(grid.size()), grid.empty() ? 0 : static_cast<int>(grid[0].size()));
    for (std::size_t i = 0; i < grid.size(); ++i) {
        for (std::size_t j = 0; j < grid[i].size(); ++j) {
            if (const Block* block = grid[i][j]) {
                board.place({static_cast<int>(i), static_cast<int>(j)}, block->type, block->state,
                            block->rotationDirection);
            }
        }
    }
    return puzzletest::boardToText(board);
}

vn::Vector2<float> TutorialFixture::centreOf(vn::Vector2<int> cell) const {
    const Block* block =
        tutorial->grid[static_cast<std::size_t>(cell.x)][static_cast<std::size_t>(cell.y)];
    // This expects a block at `cell`. Example: a hit rect {100, 200, 80, 80} gives (140, 240).
    const vn::Rect<float>& area = block->hitRect;
    return {area.x + area.width * 0.5f, area.y + area.height * 0.5f};
}

} // namespace tutorialtest

/*
 * Builds the shared setting for game-scene tests. It writes a few small level texts and makes an
 * asset archive that holds them together with the game's own pictures, keeping numbered pictures
 * only for those levels. A headless core is loaded from that archive. GameFixture then drives the
 * core frame by frame with step, sends input through the event dispatcher's named events, and
 * reads the board back from the current scenes::Game. This includes a breadth-first search for a
 * winning line of pushes. step keeps current pointing at whichever Game the core shows, so play
 * has to come before the helpers that read current.
 */
#include "tests/game/puzzle/GameFixture.h"

#include "game/shell/Scrambler.h"
#include "game/shell/assets/LoadAssets.h"
#include "tests/game/shell/ShellAssets.h"
#include "tests/support/ArchiveBuilder.h"

#include <fmt/format.h>

#include <cctype>
#include <deque>
#include <set>

namespace gametest {

namespace {

// One cell is 35 level units; the boards start at (250, 170).
std::string at(int column, int row) {
    // Column 2, row 1 gives "320 205".
    return fmt::format("{} {}", 250 + 35 * column, 170 + 35 * row);
}

// Level 5's board: Normal blocks in 3 x 2 and a Ghost at (3, 2) with holes around it.
std::string smallBoard() {
    return "7\n0\n" + at(1, 1) + "\n1\n" + at(0, 0) + "\n1\n" + at(1, 0) + "\n" + at(0, 0) +
           " 0\n" + at(1, 0) + " 0\n" + at(2, 0) + " 0\n" + at(0, 1) + " 0\n" + at(1, 1) + " 0\n" +
           at(2, 1) + " 0\n" + at(3, 2) + " 3\n";
}

std::string levelOne() {
    std::string text = "8\n-10\n" + at(3, 2) + "\n1\n" + at(2, 2) + "\n1\n" + at(3, 2) + "\n";
    for (int column = 0; column < 5; ++column) {
        for (int row = 0; row < 4; ++row) {
            text += at(column, row) + " 0\n";
        }
    }
    return text;
}

// Level 1's board with the star on the top block of the last column, the block that
// lands last.
std::string starInTheLastColumn() {
    // Differs from levelOne only in its fourth line, cell (4, 0) instead of (2, 2).
    std::string text = "8\n-10\n" + at(3, 2) + "\n1\n" + at(4, 0) + "\n1\n" + at(3, 2) + "\n";
    for (int column = 0; column < 5; ++column) {
        for (int row = 0; row < 4; ++row) {
            text += at(column, row) + " 0\n";
        }
    }
    return text;
}

std::string collectableLevel() {
    return "5\n-1\n" + at(0, 1) + "\n1\n" + at(1, 0) + "\n1\n" + at(2, 1) + "\n" + at(1, 0) +
           " 0\n" + at(2, 0) + " 0\n" + at(2, 1) + " 0\n" + at(0, 1) + " 3\n";
}

std::string everyKind() {
    return "11\n0\n" + at(1, 1) + "\n1\n" + at(0, 0) + "\n1\n" + at(1, 1) + "\n" + at(0, 0) +
           " 0\n" + at(1, 0) + " 1\nr90\n" + at(2, 0) + " 0\n" + at(0, 1) + " 2\n" + at(1, 1) +
           " 0\n" + at(2, 1) + " 5\n" + at(0, 2) + " 0\n" + at(1, 2) + " 4\n1\n" + at(2, 2) +
           " 0\n" + at(0, 3) + " 3\n" + at(1, 3) + " 0\n" + at(2, 3) + " 2\n";
}

// The level number a picture entry belongs to ("Backgrounds/12.ktx" gives 12), or -1.
int pictureLevel(const std::string& name) {
    // Only the first matching folder decides. "Points/Outline/" comes before "Points/" because
    // otherwise the stem would be "Outline/12" and the name would give -1.
    for (const char* folder :
         {"Backgrounds/", "Backgrounds.Blurred/", "Lights/", "Points/Outline/", "Points/"}) {
        const std::string prefix = folder;
        if (name.rfind(prefix, 0) != 0) {
            continue;
        }
        const std::string rest = name.substr(prefix.size());
        // The stem ends at the first dot, so "12.ktx" gives 12. A stem with any non-digit, such as
        // "Sky", gives -1.
        const std::string stem = rest.substr(0, rest.find('.'));
        if (stem.empty() ||
            !std::all_of(stem.begin(), stem.end(), [](char c) { return std::isdigit(c) != 0; })) {
            return -1;
        }
        return std::stoi(stem);
    }
    return -1;
}

} // namespace

const std::map<int, std::string>& testLevels() {
    // Levels not listed here have no text in the test archive, and their numbered pictures are
    // left out of it.
    static const std::map<int, std::string> levels = {
        {1, levelOne()},    {2, levelOne()},          {3, starInTheLastColumn()},
        {5, smallBoard()},  {7, smallBoard()},        {11, smallBoard()},
        {12, smallBoard()}, {13, everyKind()},        {20, smallBoard()},
        {21, smallBoard()}, {31, smallBoard()},       {41, smallBoard()},
        {71, smallBoard()}, {90, collectableLevel()}, {100, smallBoard()},
    };
    return levels;
}

const std::vector<char>& sceneArchive() {
    // Built once on first use and shared by all fixtures. The game's archive is read and passed
    // through scramble before its entries are filtered, and the test levels are then added.
    static const std::vector<char> archive = [] {
        std::vector<char> image;
        vn::readFile(image, GLIMMERFALL_ARCHIVE, true);
        scramble(image.data(), image.size());
        vn::test::ArchiveBuilder builder;
        // Names that give -1 or 0 are kept; numbered pictures are kept only for listed levels. For
        // example, Backgrounds/12.ktx stays and Backgrounds/4.ktx does not.
        builder.addFrom(image, [](const std::string& name) {
            // The album's sticker sheets: the game scene never shows them.
            if (name.starts_with("Levels/") || name.starts_with("Stickers/")) {
                return false;
            }
            const int level = pictureLevel(name);
            return level <= 0 || testLevels().count(level) != 0;
        });
        // The game's own Levels/ entries were all dropped above, so these are the only level
        // texts.
        for (const auto& [level, text] : testLevels()) {
            builder.add(fmt::format("Levels/{}", level), text);
        }
        return builder.build();
    }();
    return archive;
}

GameFixture::GameFixture() : core(std::make_unique<vn::Core>()) {
    core->setUserData(&gameData);
    core->initializeHeadless({1920, 1080}, {1920, 1080});
    gameData.texts.load(&gameData, 0);
    // The assets are written to the fixture's folder from the test archive and loaded from there,
    // so the game sees only the test levels.
    loadAssets(core.get(), true,
               shelltest::writeAssetFiles(assetFolder.path() + "/", sceneArchive()));
    gameData.stats.reset(true);
    gameData.stats.tutorials.fill(true); // level 1 falls at once; tutorial tests clear them
    gameData.controls = Controls::Keyboard;
    gameData.returnTo = "";
}

GameFixture::~GameFixture() {
    // A test may have let the core go already, as a closed window does.
    if (core != nullptr) {
        core->setScene(nullptr);
        gameData.releaseRenderTargets();
        core.reset();
    }
    // Asset storage is cleared even when the core was released early, so the next fixture starts
    // without this archive's data.
    vn::setAssetStorageData({});
}

scenes::Game* GameFixture::play(int level, bool fresh) {
    current = new scenes::Game(fresh, level, core.get());
    core->setScene(current);
    step(0.25f); // past the first ten frames, in which nothing can be skipped
    return current;
}

scenes::Game* GameFixture::retry(int level, int failures) {
    // stats.last and failures are set before the Game is created, so they are already in place
    // while it is constructed.
    gameData.stats.last = level;
    gameData.failures = failures;
    return play(level);
}

float GameFixture::step(float seconds, float length) {
    // Time is split into whole frames of the given length, at least one. For example, step(0.1f,
    // 0.03f) runs lround(3.33) = 3 frames and returns 0.09.
    const int steps = std::max(1, static_cast<int>(std::lround(seconds / length)));
    vn::EventDispatcher* events = core->getEventDispatcher();
    for (int i = 0; i < steps; ++i) {
        core->getScheduler()->tick(length);
        core->getTweener()->tick(length);
        events->update.dispatch(length);
        core->refillRequests();
        core->redraw();
        events->postRender.dispatch();
        // Cleared after each frame, so a flag set in one frame does not carry into the next.
        gameData.actionTaken = false;
        if (core->getScene() != current) {
            // Follows scene changes; current becomes nullptr when the new scene is not a Game.
            current = dynamic_cast<scenes::Game*>(core->getScene());
        }
    }
    // Tweens removed during the frames are deleted once, after the loop.
    vn::deleteRemovedTweens();
    return static_cast<float>(steps) * length;
}

void GameFixture::waitForLanding() {
    // At most 60 * 20 = 1200 frames of 1/60 s, and the loop stops early if the scene is no longer
    // a Game.
    for (int i = 0; i < 60 * 20 && current != nullptr && !current->boardLanded; ++i) {
        step(1.0f / 60.0f);
    }
    ASSERT_NE(current, nullptr);
    ASSERT_TRUE(current->boardLanded) << "the board never landed";
}

void GameFixture::switchControls(Controls scheme) {
    // The Controls event is sent only on a real change, but the field is set either way.
    if (scheme != gameData.controls) {
        core->getEventDispatcher()->get<Controls>("Controls")->dispatch(scheme);
    }
    gameData.controls = scheme;
}

void GameFixture::move(Direction direction, bool repeat) {
    core->getEventDispatcher()->get<Direction, bool>("Move")->dispatch(direction, repeat);
}

void GameFixture::select() {
    auto* event = core->getEventDispatcher()->get<bool>("Select");
    // A selection is a press followed by a release. actionTaken is cleared afterwards, as step
    // does after each frame.
    event->dispatch(true);
    event->dispatch(false);
    gameData.actionTaken = false;
}

void GameFixture::cancel() {
    core->getEventDispatcher()->get("Cancel")->dispatch();
    gameData.actionTaken = false;
}

void GameFixture::skip() {
    core->getEventDispatcher()->get("Skip")->dispatch();
    gameData.actionTaken = false;
}

void GameFixture::pausePressed() {
    core->getEventDispatcher()->get("Pause")->dispatch();
    gameData.actionTaken = false;
}

void GameFixture::pointAt(vn::Vector2<float> view) {
    gameData.cursorPosition = view;
    // Listeners get the view position plus the letterbox offset, while cursorPosition keeps the
    // view position.
    core->getEventDispatcher()->mouseMoved.dispatch(view + gameData.letterbox);
}

void GameFixture::click() {
    core->getEventDispatcher()->mouseButtonPressed.dispatch(0);
    select();
}

void GameFixture::pointAtCell(vn::Vector2<int> cell) {
    Block* target = block(cell);
    ASSERT_NE(target, nullptr);
    // The board view is zoomed about the screen's centre.
    const float z = current->output->getScale(vn::Axis::X);
    const vn::Vector2<float> centre = gameData.resolution * 0.5f;
    const vn::Vector2<float> p = target->getPosition();
    // A block at p shows at c + (p - c) * z. With centre (960, 540) and z = 0.5, a block at (1160,
    // 540) is pointed at (1060, 540).
    pointAt({centre.x + (p.x - centre.x) * z, centre.y + (p.y - centre.y) * z});
}

std::string GameFixture::modelStates() const {
    // Model states in the model's block order, separated by spaces, for comparison with
    // blockStates.
    std::string text;
    for (const BoardBlock* model : current->attempt->board().blocks()) {
        text += (text.empty() ? "" : " ") + std::to_string(model->state);
    }
    return text;
}

std::string GameFixture::blockStates() const {
    std::string text;
    // The grid is walked column by column, top to bottom within each column, and holes are
    // skipped.
    for (const auto& column : current->grid) {
        for (const Block* b : column) {
            if (b != nullptr) {
                // A bomb that went off shows 1 until the next push re-arms it.
                const int state = b->type == BlockType::Explosive ? 0 : b->state;
                text += (text.empty() ? "" : " ") + std::to_string(state);
            }
        }
    }
    return text;
}

std::vector<GridCell> GameFixture::winningLine() const {
    struct Node {
        Attempt attempt;
        std::vector<GridCell> line;
    };
    // Breadth-first search over copies of the current attempt. Each node holds an attempt and the
    // pushes that led to it, so lines are tried in order of length. An empty line means no win was
    // reached.
    std::deque<Node> queue{{*current->attempt, {}}};
    std::set<std::vector<int>> seen{current->attempt->board().states()};
    while (!queue.empty()) {
        Node node = std::move(queue.front());
        queue.pop_front();
        for (const BoardBlock* b : node.attempt.board().blocks()) {
            Attempt next = node.attempt;
            const GridCell cell{b->column, b->row};
            // Pushes whose result is not Counted are not followed.
            if (next.push(cell).result != PushResult::Counted) {
                continue;
            }
            std::vector<GridCell> line = node.line;
            line.push_back(cell);
            if (next.outcome() == Outcome::Won) {
                return line;
            }
            // Lost attempts are dropped, and a board is queued only if its states have not been
            // seen.
            if (next.outcome() == Outcome::Playing && seen.insert(next.board().states()).second) {
                queue.push_back({next, line});
            }
        }
    }
    return {};
}

void GameFixture::selectCell(vn::Vector2<int> cell) {
    Block* target = block(cell);
    ASSERT_NE(target, nullptr);
    // Selects the block directly on the scene, without pointer or move events, and then records
    // its cell as selected.
    current->select(target, Direction::Down, true);
    current->selectedCell = cell;
}

void GameFixture::pushCell(vn::Vector2<int> cell) {
    selectCell(cell);
    select();
    step(0.6f); // the push's animations end
}

} // namespace gametest

// The whole demo as a new player meets it, in the running game under the display server,
// from an empty data folder and the packed archive, driven by keys alone: the splash
// logos, the title, Play on Normal, the intro, level 1 to 20 (each tutorial played as it
// comes, each level won by a line of its proof that takes the star shown), the end
// screens, the chapter ending and the closing screen; then the album, the stats pages
// and Quit Game, which ends the game at once (this menu has shown the closing screen).
// The run keeps its own record (pushes by block kind, stars, tutorials, the game time of
// each level and of the album) and afterwards checks the progress file and the stats pages
// against it and the game's rules. One key reaches the game a frame; the core's clock runs
// fast wherever the script only waits. The screens are kept in order in
// build/tests/screenshots/Demo (01-Logos, 02-Title ...).
#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/Tooltip.h"
#include "game/menus/album/Album.h"
#include "game/menus/album/AlbumLogic.h"
#include "game/menus/demo/DemoScreen.h"
#include "game/menus/menu/Menu.h"
#include "game/menus/menu/MenuRules.h"
#include "game/menus/menu/StatsText.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/end/EndScreen.h"
#include "game/puzzle/tutorial/Tutorial.h"
#include "game/rules/Collectables.h"
#include "game/story/Intro.h"
#include "game/story/Logo.h"
#include "game/story/Outro.h"
#include "tests/game/menus/menu/DemoProofs.h"
#include "tests/game/menus/menu/LevelPlay.h"
#include "tests/game/menus/menu/MenuRun.h"
#include "tests/support/DisplaySuite.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using menutest::ScriptStep;
using menutest::settled;
using menutest::waitUntil;

constexpr int lastLevel = 20;
// The levels of the demo that bring a tutorial, in the order of the progress file's flags.
constexpr std::array<int, 3> tutorialLevels{1, 2, 11};
// The core's time scales: in the menus and the end screens it shoots, where the script
// plays (a tutorial, a level), where it watches (the intro, the level's name and fall, its
// outro, the other end screens, the chapter ending), and where it only waits. The end
// screen's columns and the tooltips' bubbles come in by tweens that look wrong when a step
// jumps half a second or more, so the screens shot with them come in on slower clocks.
constexpr float menuScale = 20.0f;
constexpr float playScale = 30.0f;
constexpr float watchScale = 60.0f;
constexpr float waitScale = 120.0f;     // where nothing is shot until the next scene
constexpr float longWaitScale = 240.0f; // the rest of the chapter ending

scenes::Menu* menuOf(vn::Core* core) {
    return dynamic_cast<scenes::Menu*>(core->getScene());
}
scenes::Game* gameOf(vn::Core* core) {
    return dynamic_cast<scenes::Game*>(core->getScene());
}

// What the run saw of one level.
struct LevelRecord {
    bool tutorialShown = false;
    bool tutorialShot = false;
    bool starShown = false;
    bool starTaken = false;
    int pushes = 0;
    float sceneTime = 0.0f; // game seconds with the level's game scene current
    float fallTime = 0.0f;  // game seconds from the board's fall to the end of the level
    // The level's seconds as the game's stats clock counts them while its scene is current:
    // one at most in each update, the rest carried to the next (Game::update). On a loaded
    // machine the steps of the fast clocks pass a second, and the count falls behind the
    // scene's time; owed is what it still had to count as the scene stopped being current.
    std::uint32_t clockSeconds = 0;
    std::uint32_t owed = 0;
    std::array<std::uint32_t, 6> kinds{}; // the pushes counted, by the kind of block pushed
};

class DemoRunTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("Glimmerfall"); }
    static void TearDownTestSuite() { stopEngine(); }

    DemoRunTest() {
        data.texts.load(&data, 0);
        data.controls = Controls::Keyboard;
        data.returnTo = "Start";
        options.folder = folder->path();
        // The software renderer draws the full-size screens slowly; the run takes a few
        // thousand frames, so it plays in a smaller window.
        options.size = {960, 540};
        options.timeScale = menuScale;
        options.limit = 5000.0f; // game seconds; the run takes about 1500
        std::filesystem::remove_all(
            std::filesystem::path(menutest::screenshotPath("Demo/any")).parent_path());
        for (int level = 1; level <= lastLevel; ++level) {
            proofs.push_back(menutest::readProofLines(GLIMMERFALL_PROOFS, level));
        }
    }

    // The path of the next screenshot in Demo/, numbered in the order of the steps.
    std::string shotPath(const std::string& name) {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", ++shots);
        const std::string path =
            menutest::screenshotPath("Demo/" + std::string(number) + "-" + name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        shotPaths.push_back(path);
        return path;
    }
    // A screenshot into Demo/.
    ScriptStep shoot(float wait, const std::string& name) {
        const std::string path = shotPath(name);
        return {wait, [path](vn::Core* core) {
                    core->saveScreenshot(path);
                    return true;
                }};
    }
    // The first step: counts the game time of each level's scene, of its play (from the
    // fall on) and of the album.
    ScriptStep countFrames() {
        return {0.0f, [this](vn::Core* core) {
                    core->getEventDispatcher()->update.attach(this, [this, core](float step) {
                        const scenes::Game* game = gameOf(core);
                        if (game != clockScene) {
                            if (clockRecord != nullptr) {
                                clockRecord->owed += static_cast<std::uint32_t>(clockCarry);
                            }
                            clockScene = game;
                            clockRecord = nullptr;
                            clockCarry = 0.0f;
                        }
                        if (game != nullptr && data.currentLevel >= 1 &&
                            data.currentLevel <= lastLevel) {
                            LevelRecord& record =
                                records[static_cast<std::size_t>(data.currentLevel - 1)];
                            record.sceneTime += step;
                            record.fallTime += game->fallStarted ? step : 0.0f;
                            clockRecord = &record;
                            clockCarry += step;
                            if (clockCarry > 1.0f) {
                                ++record.clockSeconds;
                                clockCarry -= 1.0f;
                            }
                        }
                        const scenes::Menu* menu = menuOf(core);
                        const auto* album =
                            menu != nullptr
                                ? dynamic_cast<const Album*>(
                                      const_cast<scenes::Menu*>(menu)->getChild("Album"))
                                : nullptr;
                        albumTime += album != nullptr && album->active ? step : 0.0f;
                        return true;
                    });
                    return true;
                }};
    }
    // The core's time scale from here on: fast where the script only waits and watches,
    // slower where it plays.
    ScriptStep timeScale(float scale) { return menutest::clockStep(options, scale); }
    // A screenshot into Demo/ once the condition holds (checked from `wait` on).
    ScriptStep shootWhen(float wait, const std::string& name,
                         std::function<bool(vn::Core*)> condition) {
        const std::string path = shotPath(name);
        return {wait, [path, condition = std::move(condition)](vn::Core* core) {
                    if (!condition(core)) {
                        return false;
                    }
                    core->saveScreenshot(path);
                    return true;
                }};
    }
    // The menu's page while it is the one on show, else null (for cursorTo).
    static std::function<RowOwner*(vn::Core*)> pageOnShow(Submenu* scenes::Menu::*page) {
        return [page](vn::Core* core) -> RowOwner* {
            scenes::Menu* menu = menuOf(core);
            return menu != nullptr && menu->currentSubmenu == menu->*page ? menu->*page : nullptr;
        };
    }
    // Presses the key every few updates until the page's cursor stands on the row.
    ScriptStep cursorTo(std::function<RowOwner*(vn::Core*)> page, int row, int key) {
        return {0.0f, [this, page = std::move(page), row, key](vn::Core* core) {
                    RowOwner* owner = page(core);
                    if (owner == nullptr) {
                        return false;
                    }
                    if (owner->index == row) {
                        return true;
                    }
                    keys.press(core, key);
                    return false;
                }};
    }
    // The row of the current menu page that opens the target page.
    static int rowTo(const Submenu* page, const Submenu* target) {
        for (std::size_t i = 0; i < page->buttons.size(); ++i) {
            if (page->buttons[i]->properties.target == target) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // The row of the page that shows the text; -1 when none does.
    static int rowShowing(const Submenu* page, const std::string& text) {
        for (std::size_t i = 0; i < page->buttons.size(); ++i) {
            if (page->buttons[i]->getOptionText() == text) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // The main menu takes input, with the cursor moved to the row that opens target.
    void mainRowTo(std::vector<ScriptStep>& script, Submenu* scenes::Menu::*target) {
        script.push_back(menutest::pageOn(&scenes::Menu::mainSubmenu));
        script.push_back(waitUntil([this, target](vn::Core* core) {
            scenes::Menu* menu = menuOf(core);
            if (menu->currentSubmenu != menu->mainSubmenu) {
                return false;
            }
            const int row = rowTo(menu->mainSubmenu, menu->*target);
            EXPECT_GE(row, 0) << "the main menu has the row";
            if (row < 0 || menu->mainSubmenu->index == row) {
                return true;
            }
            keys.press(core, GLFW_KEY_DOWN);
            return false;
        }));
    }

    // Plays the level's tutorial when it opens: Enter takes each tooltip away once it may
    // be dismissed, the arrows bring the selection to the cell the overlay asks for and
    // Enter pushes it. Ends once the level's board takes input.
    ScriptStep playTutorial(int level, const std::string& shot) {
        return {0.0f, [this, level, shot](vn::Core* core) {
                    scenes::Game* game = gameOf(core);
                    if (game == nullptr) {
                        return false;
                    }
                    Tutorial* tutorial = game->tutorial;
                    if (tutorial == nullptr || tutorial->ending) {
                        return game->boardActive;
                    }
                    LevelRecord& record = records[static_cast<std::size_t>(level - 1)];
                    record.tutorialShown = true;
                    // Slower until its first tooltip is shot.
                    options.timeScale = record.tutorialShot ? watchScale : playScale;
                    if (!keys.ready(core)) {
                        return false; // the last key reaches the game with the next frame
                    }
                    if (settled(tutorial->tooltip) && !shot.empty() && !record.tutorialShot) {
                        record.tutorialShot = true;
                        core->saveScreenshot(shot);
                    }
                    if (const int key = menutest::tutorialKey(tutorial); key != 0) {
                        keys.press(core, key);
                    }
                    return false;
                }};
    }

    // Wins the level by its proof: the line that takes the star shown (one that starts on
    // the cell the first tooltips fix, where they fix one), or the plain line when the
    // attempt has no star. The selection walks with the arrows, Enter pushes, and Enter
    // takes the tooltips away.
    ScriptStep playLevel(int level) {
        return {
            0.0f, [this, level](vn::Core* core) {
                scenes::Game* game = gameOf(core);
                if (game == nullptr) {
                    return false;
                }
                const auto index = static_cast<std::size_t>(level - 1);
                LevelRecord& record = records[index];
                const menutest::ProofLines& proof = proofs[index];
                if (line == nullptr) {
                    line = &proof.plain;
                    record.starShown = game->starBlock != nullptr;
                    if (record.starShown) {
                        starCell = game->cellOf(game->starBlock);
                        line = proof.starLine(starCell);
                        EXPECT_NE(line, nullptr)
                            << "level " << level << ": no proof line "
                            << "for the star on " << starCell.x << "," << starCell.y;
                        if (line == nullptr) {
                            line = &proof.plain;
                        }
                    }
                    pushed = 0;
                    movesBefore = -1;
                }
                if (!keys.ready(core)) {
                    return false; // the last key reaches the game with the next frame
                }
                if (movesBefore >= 0) {
                    if (game->movesLeft < movesBefore) {
                        ++pushed;
                        ++record.kinds[pushedKind];
                    }
                    movesBefore = -1;
                }
                if (pushed == line->size()) {
                    record.pushes = static_cast<int>(pushed);
                    line = nullptr;
                    return true;
                }
                // The first tooltips may fix the first push on a cell of their own.
                const vn::Vector2<int> fixed = game->requiredCell;
                if (pushed == 0 && fixed != vn::Vector2<int>{-1, -1} && line->front() != fixed) {
                    // The star's own line if it starts there, else any line that does
                    // (level 1 fixes its middle cell, whose push charges every star
                    // candidate around it).
                    const auto* other = proof.starLine(starCell, fixed);
                    for (const auto& candidate : proof.stars) {
                        if (other == nullptr && candidate.moves.front() == fixed) {
                            other = &candidate.moves;
                        }
                    }
                    if (other == nullptr && proof.plain.front() == fixed) {
                        other = &proof.plain;
                    }
                    line = other != nullptr ? other : line;
                }
                const Tooltip* tip = game->tooltip;
                if (tip != nullptr) {
                    if (settled(tip)) {
                        keys.press(core, GLFW_KEY_ENTER);
                    }
                    return false;
                }
                if (!game->boardActive) {
                    return false;
                }
                // A key a frame: arrows pressed together make one diagonal move.
                const vn::Vector2<int> cell = (*line)[pushed];
                const int key =
                    menutest::keyTowards(game->selectedCell, cell, [game](vn::Vector2<int> c) {
                        return game->blockAt(c) != nullptr;
                    });
                if (key == GLFW_KEY_ENTER) {
                    movesBefore = game->movesLeft;
                    pushedKind = static_cast<std::size_t>(game->blockAt(cell)->type);
                }
                keys.press(core, key);
                return false;
            }};
    }

    // Presses Enter once a frame on the end screen (its buttons come in, then Continue is
    // taken) until done holds.
    ScriptStep continueUntil(std::function<bool(vn::Core*)> done) {
        return {0.0f, [this, done = std::move(done)](vn::Core* core) {
                    if (done(core)) {
                        return true;
                    }
                    const scenes::Game* game = gameOf(core);
                    if (game != nullptr && game->endScreen != nullptr) {
                        keys.press(core, GLFW_KEY_ENTER);
                    }
                    return false;
                }};
    }

    void addLevel(std::vector<ScriptStep>& script, int level) {
        const bool shootEnd = level == 1 || level % 10 == 0;
        script.push_back(timeScale(waitScale)); // the level's name and the board's fall
        script.push_back(waitUntil([this, level](vn::Core* core) {
            const scenes::Game* game = gameOf(core);
            return game != nullptr && data.currentLevel == level && game->frameCount > 10;
        }));
        // The tutorial's first tooltip is shot; a level without one takes no number.
        const std::string tutorialShot =
            std::count(tutorialLevels.begin(), tutorialLevels.end(), level) == 1
                ? shotPath("Level" + std::to_string(level) + "Tutorial")
                : std::string();
        script.push_back(playTutorial(level, tutorialShot));
        // The board after its fall, with the level's first tooltip fully in where it has one.
        script.push_back(timeScale(playScale));
        script.push_back(shootWhen(0.5f, "Level" + std::to_string(level), [](vn::Core* core) {
            const scenes::Game* game = gameOf(core);
            return game->tooltip == nullptr || settled(game->tooltip);
        }));
        script.push_back(playLevel(level));
        script.push_back(timeScale(watchScale));
        script.push_back(waitUntil([this, level](vn::Core* core) {
            const scenes::Game* game = gameOf(core);
            if (game == nullptr || game->endScreen == nullptr) {
                return false;
            }
            records[static_cast<std::size_t>(level - 1)].starTaken = game->starCollected;
            return true;
        }));
        if (level == 1) {
            script.push_back(shoot(3.0f, "Level1Outro")); // the level's picture, whole
        }
        if (shootEnd) {
            script.push_back({level == 1 ? 9.0f : 12.0f, [](vn::Core*) { return true; }});
        }
        if (shootEnd) {
            // The end screen with its figures and buttons in, before Continue is taken.
            // It starts to come in 15.625 s after the end, on the slower clock.
            script.push_back(timeScale(menuScale));
            script.push_back(
                waitUntil([](vn::Core* core) { return gameOf(core)->endScreen->showStarted; }));
            script.push_back(
                waitUntil([](vn::Core* core) { return gameOf(core)->endScreen->menuShown; }));
            script.push_back(shoot(1.5f, "Level" + std::to_string(level) + "End"));
            script.push_back(timeScale(watchScale));
        }
        if (level < lastLevel) {
            script.push_back(continueUntil([this, level](vn::Core* core) {
                return gameOf(core) != nullptr && data.currentLevel == level + 1;
            }));
        } else {
            script.push_back(continueUntil([](vn::Core* core) {
                const scenes::Game* game = gameOf(core);
                return game != nullptr && game->outro != nullptr;
            }));
        }
    }

    // Reads the value texts of a stats page, row by row.
    static std::vector<std::string> rowTexts(const Submenu* page) {
        std::vector<std::string> texts;
        for (const Button* row : page->buttons) {
            texts.push_back(row->label != nullptr ? row->label->getString() : "");
        }
        return texts;
    }

    GameData data;
    menutest::RunOptions options;
    std::vector<menutest::ProofLines> proofs;
    std::vector<LevelRecord> records = std::vector<LevelRecord>(lastLevel);
    std::vector<std::string> shotPaths;
    int shots = 0;
    float albumTime = 0.0f; // game seconds with the album open
    // The game scene whose stats clock the run follows, the level it counts for and the
    // game seconds it carries.
    const scenes::Game* clockScene = nullptr;
    LevelRecord* clockRecord = nullptr;
    float clockCarry = 0.0f;
    menutest::KeyPacer keys; // every key of the run, one at a time
    const std::vector<vn::Vector2<int>>* line = nullptr;
    vn::Vector2<int> starCell{-1, -1};
    std::size_t pushed = 0;
    int movesBefore = -1;
    std::size_t pushedKind = 0; // the kind of block Enter was last pressed on
    bool introShown = false;
    bool endingShown = false;
    std::vector<int> albumSlots;            // the album's slot on opening, after a step
    std::vector<std::string> albumCaptions; // the sticker names shown there
    float afterQuit = 0.0f;                 // game seconds after Yes
    int firstShape = -1;                    // the chapter ending's first set of shapes
    Stats beforeAlbum;
    Stats afterAlbum;
    std::vector<std::vector<std::string>> statsTexts;
};

TEST_F(DemoRunTest, ANewPlayerPlaysTheWholeDemo) {
    std::vector<ScriptStep> script;
    script.push_back(countFrames());
    // The splash logos, the title and the main menu.
    script.push_back(waitUntil(
        [](vn::Core* core) { return dynamic_cast<scenes::Logo*>(core->getScene()) != nullptr; }));
    script.push_back(shoot(2.0f, "Logos"));
    script.push_back(menutest::menuShown());
    script.push_back(shoot(5.75f, "Title"));
    script.push_back(waitUntil([this](vn::Core*) { return data.menuStartWaiting; }));
    script.push_back(keys.step(0.1f, GLFW_KEY_ENTER));
    script.push_back(waitUntil([this](vn::Core*) { return data.returnTo.empty(); })); // loaded
    script.push_back(menutest::pageOn(&scenes::Menu::mainSubmenu));
    script.push_back(shoot(0.5f, "MainMenu"));
    // Play: a first start asks for the difficulty, Normal standing; Start below it.
    script.push_back(keys.step(0.1f, GLFW_KEY_ENTER));
    script.push_back(menutest::pageOn(&scenes::Menu::difficultySubmenu));
    script.push_back(shoot(0.5f, "Difficulty"));
    script.push_back(waitUntil([this](vn::Core*) {
        EXPECT_EQ(data.config.difficulty, 1) << "Normal";
        return true;
    }));
    script.push_back(waitUntil([this](vn::Core* core) {
        Submenu* page = menuOf(core)->difficultySubmenu;
        const int start = rowShowing(page, data.texts.menu.start);
        EXPECT_GE(start, 0) << "the difficulty page has Start";
        if (start < 0 || page->index == start) {
            return true;
        }
        keys.press(core, GLFW_KEY_DOWN);
        return false;
    }));
    script.push_back(keys.step(0.1f, GLFW_KEY_ENTER));
    script.push_back(timeScale(watchScale));
    // The intro before the first level: a line over the logo, the picture gathered.
    script.push_back(waitUntil([this](vn::Core* core) {
        introShown = dynamic_cast<scenes::Intro*>(core->getScene()) != nullptr;
        return introShown;
    }));
    script.push_back(shootWhen(25.0f, "IntroSubtitle", [](vn::Core* core) {
        const auto* intro = dynamic_cast<scenes::Intro*>(core->getScene());
        return intro != nullptr && intro->subtitleLabel != nullptr &&
               !intro->subtitleLabel->getString().empty() &&
               intro->subtitleLabel->getCombinedOpacity() > 0.95f;
    }));
    script.push_back(shoot(32.5f, "IntroPicture"));
    script.push_back(timeScale(waitScale));

    for (int level = 1; level <= lastLevel; ++level) {
        addLevel(script, level);
    }

    // The chapter ending, to the closing screen.
    const auto outroOf = [](vn::Core* core) {
        const scenes::Game* game = gameOf(core);
        return game != nullptr ? dynamic_cast<Outro*>(game->outro) : nullptr;
    };
    script.push_back(shootWhen(8.0f, "EndingSubtitles", [outroOf](vn::Core* core) {
        const Outro* outro = outroOf(core);
        return outro != nullptr && outro->subtitleLabel != nullptr &&
               !outro->subtitleLabel->getString().empty() &&
               outro->subtitleLabel->getCombinedOpacity() > 0.95f;
    }));
    // The shapes: the third level's from the end forming.
    script.push_back(waitUntil([this, outroOf](vn::Core* core) {
        const Outro* outro = outroOf(core);
        firstShape = outro != nullptr ? outro->currentSet : -1;
        return outro != nullptr;
    }));
    script.push_back(waitUntil([this, outroOf](vn::Core* core) {
        const Outro* outro = outroOf(core);
        return outro == nullptr || outro->currentSet <= firstShape - 2;
    }));
    script.push_back(shoot(2.0f, "EndingShape"));
    script.push_back(timeScale(longWaitScale));
    script.push_back(waitUntil([this](vn::Core* core) {
        endingShown = true;
        return menuOf(core) != nullptr;
    }));
    script.push_back(timeScale(menuScale));
    // The closing screen, its rows taking input and the scenery behind it blurred (the blur
    // passes run one a drawn frame, so on a fast clock they end after the rows come in).
    script.push_back(waitUntil([](vn::Core* core) {
        scenes::Menu* menu = menuOf(core);
        const auto* screen = dynamic_cast<DemoScreen*>(menu->getChild("Demo"));
        return menu->currentSubmenu == menu->demoSubmenu && screen != nullptr &&
               screen->submenu != nullptr && screen->submenu->active &&
               screen->submenu->interactive && !menu->blurring && menu->blurred &&
               menu->blurSprite != nullptr && menu->blurSprite->getOpacity() >= 0.99f;
    }));
    script.push_back(shoot(1.0f, "ClosingScreen"));
    // Continue, the last row, leads on to the main menu.
    script.push_back(cursorTo(
        [](vn::Core* core) -> RowOwner* {
            scenes::Menu* menu = menuOf(core);
            auto* screen =
                menu != nullptr ? dynamic_cast<DemoScreen*>(menu->getChild("Demo")) : nullptr;
            return screen != nullptr ? screen->submenu : nullptr;
        },
        2, GLFW_KEY_DOWN));
    script.push_back(keys.step(0.2f, GLFW_KEY_ENTER));

    // The album: the stickers of the stars won are new.
    mainRowTo(script, &scenes::Menu::albumSubmenu);
    script.push_back(shoot(0.3f, "MainMenuAfterEnding"));
    script.push_back(waitUntil([this](vn::Core*) {
        beforeAlbum.stickers = data.stats.stickers;
        return true;
    }));
    script.push_back(keys.step(0.1f, GLFW_KEY_ENTER));
    script.push_back(waitUntil([](vn::Core* core) {
        scenes::Menu* menu = menuOf(core);
        auto* album = menu != nullptr ? dynamic_cast<Album*>(menu->getChild("Album")) : nullptr;
        return album != nullptr && album->active && menu->currentSubmenu == menu->albumSubmenu;
    }));
    script.push_back(shootWhen(1.0f, "Album", [](vn::Core* core) {
        return settled(dynamic_cast<Album*>(menuOf(core)->getChild("Album"))->tooltip);
    }));
    // Its welcome tooltip away, a step along the stickers.
    script.push_back(waitUntil([this](vn::Core* core) {
        auto* album = dynamic_cast<Album*>(menuOf(core)->getChild("Album"));
        const Tooltip* tip = album->tooltip;
        if (tip == nullptr) {
            return true;
        }
        if (settled(tip)) {
            keys.press(core, GLFW_KEY_ENTER);
        }
        return false;
    }));
    script.push_back(waitUntil([this](vn::Core* core) {
        const auto* album = dynamic_cast<Album*>(menuOf(core)->getChild("Album"));
        albumSlots.push_back(album->selectedSlot);
        albumCaptions.push_back(album->captionLabel != nullptr ? album->captionLabel->getString()
                                                               : std::string());
        return true;
    }));
    script.push_back(keys.step(1.0f, GLFW_KEY_RIGHT));
    script.push_back(waitUntil([this](vn::Core* core) {
        const auto* album = dynamic_cast<Album*>(menuOf(core)->getChild("Album"));
        return album->selectedSlot != albumSlots.front();
    }));
    script.push_back(shoot(1.5f, "AlbumNext"));
    script.push_back(waitUntil([this](vn::Core* core) {
        const auto* album = dynamic_cast<Album*>(menuOf(core)->getChild("Album"));
        albumSlots.push_back(album->selectedSlot);
        albumCaptions.push_back(album->captionLabel != nullptr ? album->captionLabel->getString()
                                                               : std::string());
        afterAlbum.stickers = data.stats.stickers;
        return true;
    }));
    script.push_back(keys.step(0.1f, GLFW_KEY_ESCAPE));

    // The stats pages, from the extras.
    mainRowTo(script, &scenes::Menu::extrasSubmenu);
    script.push_back(keys.step(0.1f, GLFW_KEY_ENTER));
    script.push_back(menutest::pageOn(&scenes::Menu::extrasSubmenu));
    script.push_back(cursorTo(pageOnShow(&scenes::Menu::extrasSubmenu), 2, GLFW_KEY_DOWN));
    for (int page = 0; page < 3; ++page) {
        script.push_back(keys.step(0.2f, GLFW_KEY_ENTER)); // Stats, then Next, Next
        script.push_back(waitUntil([this, page](vn::Core* core) {
            scenes::Menu* menu = menuOf(core);
            Submenu* current = menu->statsPages[static_cast<std::size_t>(page)];
            if (menu->currentSubmenu != current || !current->active ||
                current->getOpacity() < 1.0f) {
                return false;
            }
            statsTexts.push_back(rowTexts(current));
            return true;
        }));
        script.push_back(shoot(0.5f, "StatsPage" + std::to_string(page + 1)));
    }
    script.push_back(keys.step(0.2f, GLFW_KEY_ESCAPE)); // to the extras
    script.push_back(menutest::pageOn(&scenes::Menu::extrasSubmenu));
    script.push_back(keys.step(0.2f, GLFW_KEY_ESCAPE)); // to the main menu

    // Quit Game, Yes: the closing screen was shown by this menu already, so the game ends.
    mainRowTo(script, &scenes::Menu::confirmationSubmenu);
    script.push_back(keys.step(0.1f, GLFW_KEY_ENTER));
    script.push_back(menutest::pageOn(&scenes::Menu::confirmationSubmenu));
    script.push_back(cursorTo(pageOnShow(&scenes::Menu::confirmationSubmenu), 1, GLFW_KEY_UP));
    script.push_back(shoot(0.3f, "QuitQuestion"));
    // Yes, the script's last step: the game must end within a few seconds.
    script.push_back({0.1f, [this](vn::Core* core) {
                          if (!keys.press(core, GLFW_KEY_ENTER)) {
                              return false;
                          }
                          core->getEventDispatcher()->update.attach(
                              &afterQuit, [this, core](float step) {
                                  afterQuit += step;
                                  if (afterQuit > 10.0f) {
                                      ADD_FAILURE() << "Yes did not end the game";
                                      core->exit();
                                  }
                                  return true;
                              });
                          return true;
                      }});

    const auto started = std::chrono::steady_clock::now();
    const bool ran = menutest::runScript(data, std::move(script), options);
    std::fprintf(stderr, "the demo run took %.1f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    ASSERT_TRUE(ran);
    EXPECT_TRUE(introShown);
    EXPECT_TRUE(endingShown);

    // Every level won on its first attempt by its proof's line, the star taken where the
    // attempt showed one, the tutorials played as they came.
    int stars = 0;
    int lastStar = 0;
    std::uint32_t pushes = 0;
    float sceneTime = 0.0f;
    std::uint32_t clockSeconds = 0;
    std::uint32_t owed = 0;
    for (int level = 1; level <= lastLevel; ++level) {
        SCOPED_TRACE(level);
        const LevelRecord& record = records[static_cast<std::size_t>(level - 1)];
        EXPECT_GT(record.pushes, 0);
        EXPECT_TRUE(record.starShown) << "a first attempt shows a star";
        EXPECT_TRUE(record.starTaken) << "the proof's line takes it";
        EXPECT_EQ(record.tutorialShown,
                  std::count(tutorialLevels.begin(), tutorialLevels.end(), level) == 1);
        stars += record.starTaken ? 1 : 0;
        lastStar = record.starTaken ? level : lastStar;
        pushes += static_cast<std::uint32_t>(record.pushes);
        sceneTime += record.sceneTime;
        clockSeconds += record.clockSeconds;
        owed += record.owed;
    }
    EXPECT_EQ(afterQuit < 10.0f, true);

    // The progress file against the run. Each star won makes its sticker new and the new
    // ones before it seen; the album marks seen the sticker it opens on (the first new
    // one) and each it steps to.
    // Leaving, the game saves the progress once more (the program's shut-down, which the
    // run leaves to the suite as it also ends the engine): the album's seconds go with it.
    data.stats.save(false);
    Stats saved;
    saved.load();
    ASSERT_EQ(albumSlots.size(), 2U);
    EXPECT_EQ(albumSlots[0], album::slotOfSticker(lastStar)) << "the album opens on the new one";
    EXPECT_EQ(albumSlots[1], album::wrapSlot(albumSlots[0] + 1));
    for (std::size_t i = 0; i < albumSlots.size(); ++i) {
        const int sticker = album::slotStickers[static_cast<std::size_t>(albumSlots[i])];
        const bool star = sticker >= 1 && sticker <= lastLevel &&
                          records[static_cast<std::size_t>(sticker - 1)].starTaken;
        EXPECT_EQ(albumCaptions[i],
                  star ? data.texts.levelNames[static_cast<std::size_t>(sticker - 1)] : "")
            << "sticker " << sticker << " is named where it was won";
    }
    for (int level = 1; level <= Stats::levelCount; ++level) {
        SCOPED_TRACE(level);
        const auto i = static_cast<std::size_t>(level - 1);
        if (level <= lastLevel) {
            const bool star = records[i].starTaken;
            EXPECT_EQ(saved.levels[i], star ? Stats::levelSolvedWithStar : Stats::levelSolved);
            EXPECT_EQ(beforeAlbum.stickers[i], !star               ? Stats::stickerLocked
                                               : level == lastStar ? Stats::stickerNew
                                                                   : Stats::stickerSeen);
            EXPECT_EQ(afterAlbum.stickers[i], !star ? Stats::stickerLocked : Stats::stickerSeen);
            EXPECT_EQ(saved.stickers[i], afterAlbum.stickers[i]);
        } else {
            EXPECT_EQ(saved.levels[i],
                      level == lastLevel + 1 ? Stats::levelUnlocked : Stats::levelLocked);
            EXPECT_EQ(saved.stickers[i], Stats::stickerLocked);
        }
    }
    std::uint32_t hidden = 0; // the collectables the levels played hide
    for (int level = 1; level <= lastLevel; ++level) {
        if (const CollectableEntry* entry = findCollectable(level)) {
            hidden |= 1U << static_cast<unsigned>(entry - collectables.data());
        }
    }
    EXPECT_EQ(saved.collectables, hidden);
    EXPECT_EQ(saved.chapters[0], Stats::chapterIntroSeen | Stats::chapterEndingSeen);
    for (std::size_t kind = 0; kind < saved.tutorials.size(); ++kind) {
        EXPECT_EQ(saved.tutorials[kind], kind < tutorialLevels.size()) << "tutorial " << kind;
    }
    EXPECT_EQ(saved.last, 1) << "the main menu continues no level past the demo's last";
    EXPECT_EQ(saved.skips, 1 + lastLevel / 20) << "a token for the chapter's end, none spent";
    EXPECT_EQ(saved.turns, pushes) << "every push of the proofs' lines counted once";
    std::array<std::uint32_t, 6> kinds{};
    for (const LevelRecord& record : records) {
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            kinds[k] += record.kinds[k];
        }
    }
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        EXPECT_EQ(saved.blocksUsed[k], kinds[k]) << "pushes of blocks of kind " << k;
    }
    EXPECT_EQ(saved.turnsUndone, 0U);
    EXPECT_EQ(saved.repetitions, 0U);
    EXPECT_EQ(saved.record.repetitions, 0U) << "no level needed a second attempt";
    // The seconds in the levels' scenes, counted whole per scene; a scene's clock may run
    // on while the next scene fades in, counting what it owed and a second or two more.
    EXPECT_GE(saved.time + 1U, clockSeconds) << "the run spent " << sceneTime << " s in the levels";
    EXPECT_LE(saved.time, clockSeconds + owed + 2U * lastLevel + 2U)
        << "the run spent " << sceneTime << " s in the levels, " << owed << " s owed";
    EXPECT_LE(static_cast<float>(saved.time), sceneTime + 2.0f * lastLevel + 2.0f)
        << "the run spent " << sceneTime << " s in the levels";
    // The longest level: the one whose play (from the fall on, plus the second the end
    // adds) took longest, give or take a step of the clock.
    ASSERT_GE(saved.record.timeLevel, 1U);
    ASSERT_LE(saved.record.timeLevel, static_cast<std::uint32_t>(lastLevel));
    const float longest = records[saved.record.timeLevel - 1].fallTime + 1.0f;
    EXPECT_NEAR(static_cast<float>(saved.record.time), longest, 2.0f);
    for (int level = 1; level <= lastLevel; ++level) {
        EXPECT_LE(records[static_cast<std::size_t>(level - 1)].fallTime + 1.0f, longest + 2.0f)
            << "level " << level << " took longer than the record's";
    }
    EXPECT_NEAR(static_cast<float>(saved.albumTime), albumTime, 2.0f);
    // Completion by the game's rule from the levels won: 6 thousandths a level, 3 more
    // with its star (summed in single precision, so twenty stars give 179).
    Stats won;
    for (int level = 1; level <= lastLevel; ++level) {
        won.levels[static_cast<std::size_t>(level - 1)] =
            records[static_cast<std::size_t>(level - 1)].starTaken ? Stats::levelSolvedWithStar
                                                                   : Stats::levelSolved;
    }
    won.collectables = hidden;
    const int completion = won.getCompletion();
    EXPECT_GE(completion, stars * 9 + (lastLevel - stars) * 6 - 1);
    EXPECT_EQ(saved.getCompletion(), completion);
    EXPECT_GT(saved.blocksColored, 0U);

    // The stats pages showed the same figures.
    ASSERT_EQ(statsTexts.size(), 3U);
    for (std::size_t page = 0; page < statsTexts.size(); ++page) {
        for (const std::string& text : statsTexts[page]) {
            std::fprintf(stderr, "stats page %zu: %s\n", page + 1, text.c_str());
        }
    }
    const StatsValues values = statsValues(saved, data.texts.levelNames);
    ASSERT_GE(statsTexts[0].size(), 5U);
    ASSERT_GE(statsTexts[1].size(), 5U);
    EXPECT_EQ(statsTexts[0][0], completionText(completion));
    // The page is a snapshot of the record taken as the menu was made: the last level's
    // scene may have counted what its clock owed and a second or two more while the menu
    // faded in.
    const std::uint32_t lastOwed = records.back().owed;
    bool snapshot = false;
    for (std::uint32_t behind = 0; behind <= lastOwed + 2U && behind <= saved.time; ++behind) {
        snapshot = snapshot || statsTexts[0][1] == formatTime(saved.time - behind);
    }
    EXPECT_TRUE(snapshot) << "time played: " << statsTexts[0][1] << ", " << saved.time
                          << " s saved, " << lastOwed << " s owed by the last level";
    EXPECT_EQ(statsTexts[0][2], formatTime(saved.albumTime)) << "time in the album";
    EXPECT_EQ(statsTexts[0][3], values.firstPage[3]) << "the longest level";
    EXPECT_NE(statsTexts[0][3].find(data.texts.levelNames[saved.record.timeLevel - 1]),
              std::string::npos);
    EXPECT_EQ(statsTexts[0][4], "-") << "no level repeated";
    EXPECT_EQ(statsTexts[1][0], std::to_string(foundCollectables(hidden)) + " / 10");
    EXPECT_EQ(statsTexts[1][1], std::to_string(stars) + " / 100") << "a memory a star";
    for (std::size_t row = 2; row < 5; ++row) {
        EXPECT_EQ(statsTexts[1][row], values.secondPage[row]) << row;
    }

    // Every screen of the run was kept, at the window's size.
    for (const std::string& path : shotPaths) {
        const vn::test::Screenshot shot = vn::test::readScreenshot(path);
        EXPECT_TRUE(shot.loaded()) << path;
        EXPECT_EQ(shot.width, options.size.x) << path;
    }
}

} // namespace

// The game's worker threads at work together, in one short scripted run of the running game
// under the display server, for ThreadSanitizer (the tsan preset builds and runs it): the
// menu's loader reads the progress file behind the title, the sound player's thread and the
// mixer (the sound layer's device output on SDL's dummy driver) play throughout, the intro
// replays from the extras, level 20 is won and its chapter ending builds its shapes on its
// worker, and the album's loader brings in sticker sheets while the selection steps along.
// The progress file it starts from has levels 1 to 19 won and the intro seen, so that the
// main menu's Continue leads straight to level 20. Each test of the other thread tests
// starts its threads alone; this run is where they meet.
#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/Tooltip.h"
#include "game/menus/album/Album.h"
#include "game/menus/demo/DemoScreen.h"
#include "game/menus/menu/Menu.h"
#include "game/puzzle/Game.h"
#include "game/story/Intro.h"
#include "platform/studio/EventInstance.h"
#include "platform/studio/Types.h"
#include "tests/game/menus/menu/LevelPlay.h"
#include "tests/game/menus/menu/MenuRun.h"
#include "tests/support/DisplaySuite.h"
#include "tests/support/SoundBanks.h"
#include "tests/support/TemporaryFolder.h"

#include <GLFW/glfw3.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace {

using menutest::pressKey;
using menutest::ScriptStep;
using menutest::waitUntil;

constexpr int endingLevel = 20;
constexpr float menuScale = 20.0f;
constexpr float watchScale = 120.0f; // the intro, the level's outro and the chapter ending

scenes::Menu* menuOf(vn::Core* core) {
    return dynamic_cast<scenes::Menu*>(core->getScene());
}
scenes::Game* gameOf(vn::Core* core) {
    return dynamic_cast<scenes::Game*>(core->getScene());
}
Album* albumOf(vn::Core* core) {
    scenes::Menu* menu = menuOf(core);
    return menu != nullptr ? dynamic_cast<Album*>(menu->getChild("Album")) : nullptr;
}

// GameData's sound player on the device output, the real mixer behind it, through SDL's
// dummy driver (game tests default to the virtual output, which mixes nothing). Made
// before GameData, which opens the output.
struct DeviceSound {
    DeviceSound() { platform::studio::setDefaultOutput(platform::studio::Output::Device); }

    vn::test::EnvironmentOverride driver{"SDL_AUDIODRIVER", "dummy"};
    // SDL would otherwise reach for the desktop's message bus, whose buffers stay.
    vn::test::EnvironmentOverride session{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"};
    vn::test::EnvironmentOverride system{"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent"};
};

class ThreadsRunTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("Glimmerfall"); }
    static void TearDownTestSuite() { stopEngine(); }

    ThreadsRunTest() : previousFolder(std::filesystem::current_path()) {
        platform::studio::setDefaultOutput(platform::studio::Output::Virtual);
        // The sound player reads its banks from "Assets/" in the working folder.
        vn::test::writeGameBanks(banks.path());
        std::filesystem::current_path(banks.path());

        data.texts.load(&data, 0);
        data.controls = Controls::Keyboard;
        data.returnTo = "Start";
        options.folder = folder->path();
        options.size = {960, 540};
        options.timeScale = menuScale;
        options.limit = 2000.0f; // game seconds; the run takes about 600
        // The title's menu without the splash logos before it.
        options.firstScene = [](vn::Core* core) { return new scenes::Menu(core); };
    }

    ~ThreadsRunTest() override { std::filesystem::current_path(previousFolder); }

    // The progress file the menu's loader reads: levels 1 to 19 won with their stars (and
    // their stickers seen), level 20 open and last played, the intro seen, every tooltip
    // and tutorial done.
    void writeProgress() {
        Stats& stats = data.stats;
        stats.reset(true);
        for (std::size_t i = 0; i + 1 < endingLevel; ++i) {
            stats.levels[i] = Stats::levelSolvedWithStar;
            stats.stickers[i] = Stats::stickerSeen;
        }
        stats.levels[endingLevel - 1] = Stats::levelUnlocked;
        stats.last = endingLevel;
        stats.chapters[0] = Stats::chapterIntroSeen;
        stats.tooltips.fill(true);
        stats.tutorials.fill(true);
        stats.save(false);
        stats.reset(false);
    }

    // Presses the key, each time once the last has acted, until the page's cursor stands on
    // the row that rowOf gives (-1: not there yet).
    ScriptStep cursorTo(std::function<RowOwner*(vn::Core*)> page,
                        std::function<int(vn::Core*, const RowOwner*)> rowOf, int key) {
        return {0.0f,
                [this, page = std::move(page), rowOf = std::move(rowOf), key](vn::Core* core) {
                    const RowOwner* owner = page(core);
                    const int row = owner != nullptr ? rowOf(core, owner) : -1;
                    if (row < 0) {
                        return false;
                    }
                    if (owner->index == row) {
                        return true;
                    }
                    keys.press(core, key);
                    return false;
                }};
    }
    // The menu's page while it is on show and takes every key (menutest::pageOn).
    static std::function<RowOwner*(vn::Core*)> pageOnShow(Submenu* scenes::Menu::*page) {
        return [page](vn::Core* core) -> RowOwner* {
            scenes::Menu* menu = menuOf(core);
            const Submenu* shown = menu != nullptr ? menu->currentSubmenu : nullptr;
            return shown != nullptr && shown == menu->*page && shown->active &&
                           shown->interactive && shown->getOpacity() > 0.125f
                       ? menu->*page
                       : nullptr;
        };
    }
    static std::function<RowOwner*(vn::Core*)> mainPage() {
        return pageOnShow(&scenes::Menu::mainSubmenu);
    }
    // The main menu's row that opens the page.
    static std::function<int(vn::Core*, const RowOwner*)>
    rowOpening(Submenu* scenes::Menu::*target) {
        return [target](vn::Core* core, const RowOwner* page) {
            scenes::Menu* menu = menuOf(core);
            for (std::size_t i = 0; menu != nullptr && i < page->buttons.size(); ++i) {
                if (page->buttons[i]->properties.target == menu->*target) {
                    return static_cast<int>(i);
                }
            }
            return -1;
        };
    }
    ScriptStep timeScale(float scale) {
        return {0.0f, [this, scale](vn::Core*) {
                    options.timeScale = scale;
                    return true;
                }};
    }
    // The position of the music playing, in milliseconds (-1: none).
    int musicPosition() {
        const std::lock_guard lock(data.audio.mutex);
        int position = -1;
        if (data.audio.musicInstance != nullptr) {
            data.audio.musicInstance->getTimelinePosition(&position);
        }
        return position;
    }

    DeviceSound sound;
    GameData data;
    vn::test::TemporaryFolder banks;
    std::filesystem::path previousFolder;
    menutest::RunOptions options;
    menutest::LevelPlayer player{data};
    menutest::KeyPacer keys; // the keys of the menus, one at a time
    int updates = 0;
    int movesBefore = -1;
    bool introShown = false;
    bool endingShown = false;
    std::set<int> sheetsRequested; // the sheets the album asked its loader for
    int musicAtAlbum = -1;
    int musicAtEnd = -1;
};

TEST_F(ThreadsRunTest, TheWorkerThreadsRunTogetherFromTheTitleToTheAlbum) {
    writeProgress();
    data.audio.startThread();
    ASSERT_TRUE(data.audio.available) << "the sound output on SDL's dummy driver";

    std::vector<ScriptStep> script;
    // The title; a key starts the loader, which reads the progress file.
    script.push_back(menutest::menuShown());
    script.push_back(waitUntil([this](vn::Core*) { return data.menuStartWaiting; })); // 4.75 s
    script.push_back(keys.step(0.1f, GLFW_KEY_ENTER));
    script.push_back(waitUntil([this](vn::Core*) { return data.returnTo.empty(); }));
    script.push_back(menutest::pageOn(&scenes::Menu::mainSubmenu));
    script.push_back(waitUntil([this](vn::Core*) {
        EXPECT_EQ(data.stats.last, endingLevel) << "the progress file was read";
        return true;
    }));

    // The intro, replayed from the extras (their second row), back to the extras.
    script.push_back(cursorTo(mainPage(), rowOpening(&scenes::Menu::extrasSubmenu), GLFW_KEY_DOWN));
    script.push_back(keys.step(0.1f, GLFW_KEY_ENTER));
    script.push_back(cursorTo(
        pageOnShow(&scenes::Menu::extrasSubmenu), [](vn::Core*, const RowOwner*) { return 1; },
        GLFW_KEY_DOWN));
    script.push_back(keys.step(0.2f, GLFW_KEY_ENTER));
    script.push_back(waitUntil([this](vn::Core* core) {
        introShown = dynamic_cast<scenes::Intro*>(core->getScene()) != nullptr;
        return introShown;
    }));
    script.push_back(timeScale(watchScale));
    script.push_back(waitUntil([](vn::Core* core) { return menuOf(core) != nullptr; }));
    script.push_back(timeScale(menuScale));
    script.push_back(menutest::pageOn(&scenes::Menu::extrasSubmenu));
    script.push_back(keys.step(0.2f, GLFW_KEY_ESCAPE));

    // Continue, the main menu's first row, leads to level 20. One push by key, then the
    // level is won; the end screen's Continue starts the chapter ending.
    script.push_back(cursorTo(
        mainPage(), [](vn::Core*, const RowOwner*) { return 0; }, GLFW_KEY_UP));
    script.push_back(keys.step(0.1f, GLFW_KEY_ENTER));
    script.push_back(player.levelRuns(endingLevel, true));
    script.push_back({0.5f, [this](vn::Core* core) {
                          const scenes::Game* game = gameOf(core);
                          if (movesBefore < 0) {
                              movesBefore = game->movesLeft;
                          }
                          if (game->movesLeft < movesBefore) {
                              return true;
                          }
                          if (++updates % 12 == 0) {
                              pressKey(core, GLFW_KEY_ENTER); // selects a block, then pushes it
                          }
                          return false;
                      }});
    script.push_back({0.5f, [](vn::Core* core) {
                          gameOf(core)->end(true, false, false);
                          return true;
                      }});
    script.push_back(timeScale(watchScale));
    script.push_back(player.continueUntil([](vn::Core* core) {
        const scenes::Game* game = gameOf(core);
        return game != nullptr && game->outro != nullptr;
    }));
    script.push_back(waitUntil([this](vn::Core* core) {
        endingShown = true;
        return menuOf(core) != nullptr;
    }));
    script.push_back(timeScale(menuScale));

    // The closing screen's last row, Continue, leads on to the main menu.
    script.push_back(cursorTo(
        [](vn::Core* core) -> RowOwner* {
            scenes::Menu* menu = menuOf(core);
            auto* screen =
                menu != nullptr ? dynamic_cast<DemoScreen*>(menu->getChild("Demo")) : nullptr;
            return screen != nullptr && screen->submenu != nullptr && screen->submenu->interactive
                       ? screen->submenu
                       : nullptr;
        },
        [](vn::Core*, const RowOwner*) { return 2; }, GLFW_KEY_DOWN));
    script.push_back(keys.step(0.2f, GLFW_KEY_ENTER));

    // The album: its loader brings in the sheets beside the one shown, and the next ones
    // as the selection steps along the stickers.
    script.push_back(cursorTo(mainPage(), rowOpening(&scenes::Menu::albumSubmenu), GLFW_KEY_DOWN));
    script.push_back({0.1f, [this](vn::Core* core) {
                          if (!keys.ready(core)) {
                              return false;
                          }
                          core->getEventDispatcher()->update.attach(
                              &sheetsRequested, [this, core](float) {
                                  if (const Album* album = albumOf(core)) {
                                      const int sheet = album->loader.getRequestedPage();
                                      if (sheet != -1) {
                                          sheetsRequested.insert(sheet);
                                      }
                                  }
                                  return true;
                              });
                          keys.press(core, GLFW_KEY_ENTER);
                          return true;
                      }});
    script.push_back(waitUntil([this](vn::Core* core) {
        const Album* album = albumOf(core);
        if (album == nullptr || !album->active) {
            return false;
        }
        musicAtAlbum = musicPosition();
        return true;
    }));
    // Its welcome tooltip away, where it has one.
    script.push_back(waitUntil([this](vn::Core* core) {
        const Tooltip* tip = albumOf(core)->tooltip;
        if (tip == nullptr) {
            return true;
        }
        if (tip->shown && tip->dismissable && ++updates % 10 == 0) {
            pressKey(core, GLFW_KEY_ENTER);
        }
        return false;
    }));
    for (int step = 0; step < 8; ++step) {
        script.push_back(waitUntil(
            [](vn::Core* core) { return albumOf(core)->loader.getRequestedPage() == -1; }));
        script.push_back(keys.step(0.3f, GLFW_KEY_RIGHT));
    }
    script.push_back(
        waitUntil([](vn::Core* core) { return albumOf(core)->loader.getRequestedPage() == -1; }));
    script.push_back({0.5f, [this](vn::Core* core) {
                          musicAtEnd = musicPosition();
                          core->exit();
                          return true;
                      }});

    const bool ran = menutest::runScript(data, std::move(script), options);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(introShown);
    EXPECT_TRUE(endingShown);
    EXPECT_GE(sheetsRequested.size(), 2U) << "the album's loader brought in sheets";
    EXPECT_GE(musicAtAlbum, 0) << "music plays in the album";
    EXPECT_NE(musicAtEnd, musicAtAlbum) << "the mixer moved the music on";
    Stats saved;
    saved.load();
    EXPECT_EQ(saved.chapters[0], Stats::chapterIntroSeen | Stats::chapterEndingSeen);
    EXPECT_GE(saved.levels[endingLevel - 1], Stats::levelSolved);
    data.audio.release();
}

} // namespace

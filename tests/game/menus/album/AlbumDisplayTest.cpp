// The sticker album as the game runs it under the display server, with the content the
// build packed and a prepared progress file, driven by keys and the mouse through the
// display server: the first opening with its welcome tooltip, every slot and stage by
// keys, the tabs and the margins by mouse, the closing by "Cancel" and by the Back
// button, and what the progress file holds afterwards. The screens are kept in
// build/tests/screenshots for review: AlbumOpen, AlbumSticker, AlbumLocked, AlbumStage5.
#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/Tooltip.h"
#include "game/menus/album/Album.h"
#include "game/menus/menu/Menu.h"
#include "tests/game/menus/album/AlbumSupport.h"
#include "tests/game/menus/menu/MenuRun.h"
#include "tests/support/DisplaySuite.h"
#include "tests/support/KeyStroke.h"

#include <GLFW/glfw3.h>

#include <cmath>
#include <memory>
#include <set>

namespace {

using albumtest::findAlbum;
using menutest::countBright;
using menutest::keyStep;
using menutest::menuShown;
using menutest::pageReady;
using menutest::pressKey;
using menutest::quitStep;
using menutest::runScript;
using menutest::screenshotPath;
using menutest::ScriptStep;
using menutest::shootStep;

constexpr std::uint32_t albumTimeBefore = 1000;

Album* albumOf(vn::Core* core) {
    return findAlbum(core->getScene());
}
scenes::Menu* menuOf(vn::Core* core) {
    return dynamic_cast<scenes::Menu*>(core->getScene());
}

// Waits until the condition holds for the album.
ScriptStep until(std::function<bool(Album*)> condition) {
    return {0.0f, [condition = std::move(condition)](vn::Core* core) {
                Album* album = albumOf(core);
                return album != nullptr && condition(album);
            }};
}

// Waits until the open album takes the next step: no tooltip, stage changes accepted, the
// last step's pause over and the sticker in the middle revealed.
ScriptStep albumIdle() {
    return until([](Album* album) {
        return album->active && album->tooltip == nullptr && album->ready &&
               album->repeatTimer <= 0.0f &&
               album->slots[static_cast<std::size_t>(album->selectedSlot)]->getOpacity() >= 1.0f &&
               album->strip->getTween(4) == nullptr;
    });
}

// Presses the key now and then (every `every` updates) until the condition holds.
ScriptStep pressUntil(int key, std::function<bool(vn::Core*)> done, int every) {
    auto updates = std::make_shared<int>(0);
    return {0.0f, [key, done = std::move(done), every, updates](vn::Core* core) {
                if (done(core)) {
                    return true;
                }
                if ((*updates)++ % every == 0) {
                    pressKey(core, key);
                }
                return false;
            }};
}

// Moves the main menu's cursor to the "Album" row.
ScriptStep toAlbumRow(const GameData& data) {
    return pressUntil(
        GLFW_KEY_DOWN,
        [&data](vn::Core* core) {
            const Submenu* page = menuOf(core)->mainSubmenu;
            const std::size_t row = static_cast<std::size_t>(page->index);
            return row < page->buttons.size() &&
                   page->buttons[row]->getOptionText() == data.texts.menu.album;
        },
        12);
}

// The pointer moved to (x, y), and the left button pressed there or released.
ScriptStep pointStep(float wait, std::function<vn::Vector2<float>(Album*)> where) {
    return {wait, [where = std::move(where)](vn::Core* core) {
                const vn::Vector2<float> p = where(albumOf(core));
                vn::test::sendPointer(core->getWindow(), static_cast<int>(p.x),
                                      static_cast<int>(p.y));
                return true;
            }};
}
ScriptStep buttonStep(float wait, bool pressed) {
    return {wait, [pressed](vn::Core* core) {
                double x = 0.0;
                double y = 0.0;
                glfwGetCursorPos(core->getWindow(), &x, &y);
                vn::test::sendButton(core->getWindow(), 0, pressed, static_cast<int>(x),
                                     static_cast<int>(y));
                return true;
            }};
}

class AlbumDisplayTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("Glimmerfall"); }
    static void TearDownTestSuite() { stopEngine(); }

    AlbumDisplayTest() {
        data.texts.load(&data, 0);
        data.controls = Controls::Keyboard;
        data.stats.reset(true);
        data.returnTo = "Start";
        options.folder = folder->path();
        options.limit = 900.0f;
    }

    // The title, its loader reading the progress file, the main menu, and the time the
    // album is open counted from then on.
    std::vector<ScriptStep> toMainMenu() {
        return {menuShown(),
                keyStep(5.75f, GLFW_KEY_ENTER),
                {0.0f, [this](vn::Core*) { return data.returnTo.empty(); }}, // loaded
                pageReady(),
                {0.0f, [this](vn::Core* core) {
                     core->getEventDispatcher()->update.attach(&openSeconds, [this, core](float s) {
                         const Album* album = albumOf(core);
                         if (album != nullptr && album->active) {
                             openSeconds += s;
                             visited.insert(album->selectedSlot);
                         }
                         return true;
                     });
                     return true;
                 }}};
    }
    // The album opened from the main menu by keys.
    std::vector<ScriptStep> openByKeys() {
        return {pageReady(), toAlbumRow(data), keyStep(0.3f, GLFW_KEY_ENTER),
                until([](Album* album) { return album->active; })};
    }
    // Waits until the album has closed and the main menu takes input again.
    ScriptStep closed() {
        return {0.0f, [](vn::Core* core) {
                    const scenes::Menu* menu = menuOf(core);
                    const Album* album = albumOf(core);
                    return menu != nullptr && album != nullptr && !album->active &&
                           menu->currentSubmenu == menu->mainSubmenu &&
                           menu->currentSubmenu->active && menu->currentSubmenu->interactive;
                }};
    }
    // A check of the album's state at that moment, recorded as a failure with a note.
    ScriptStep check(const char* what, std::function<bool(Album*)> holds) {
        return {0.0f, [what, holds = std::move(holds)](vn::Core* core) {
                    EXPECT_TRUE(holds(albumOf(core))) << what;
                    return true;
                }};
    }

    GameData data;
    menutest::RunOptions options;
    float openSeconds = 0.0f;  // game seconds the album was open
    float firstOpening = 0.0f; // of them, those of the first opening
    std::set<int> visited;
};

// The whole seconds spent open reach the record, a fraction carried over: within two
// seconds of the time measured (the script measures from frame to frame, the album
// counts its update steps, and the carried fraction may come from an earlier opening).
void expectAlbumTime(std::uint32_t stored, float openSeconds) {
    EXPECT_GE(stored + 2, albumTimeBefore + static_cast<std::uint32_t>(openSeconds));
    EXPECT_LE(stored, albumTimeBefore + static_cast<std::uint32_t>(std::ceil(openSeconds)) + 1);
}

// The progress file after the run: the closing saves before it adds the seconds of that
// opening, which reach the file with the next save, the one the game makes when it quits.
// Returns the record as the game left it on quitting.
void expectFileAlbumTime(Stats& data, float secondsBeforeLastOpening, float openSeconds) {
    Stats stored;
    albumtest::readProgress(stored);
    expectAlbumTime(stored.albumTime, secondsBeforeLastOpening);
    data.save(false); // as the game's shut-down saves
    albumtest::readProgress(stored);
    expectAlbumTime(stored.albumTime, openSeconds);
}

TEST_F(AlbumDisplayTest,
       ByKeysTheFirstOpeningGreetsThenEverySlotAndStageAndTheFileKeepsWhatWasSeen) {
    // Twice the update steps a frame: a key reaches the album with the next frame, and the
    // steps after it in that frame find the album idle again, without a frame of their own.
    options.stepsPerFrame = 2;
    Stats progress;
    albumtest::prepareProgress(progress, false, albumTimeBefore);
    albumtest::writeProgress(progress);

    std::vector<ScriptStep> script = toMainMenu();
    for (ScriptStep& s : openByKeys()) {
        script.push_back(std::move(s));
    }
    // The welcome tooltip, its first line up.
    script.push_back(until([](Album* album) {
        return album->tooltip != nullptr && album->tooltip->shown && album->tooltip->dismissable;
    }));
    script.push_back(shootStep(0.75f, "AlbumOpen"));
    script.push_back(check("the album starts at the first new sticker, 3", [](Album* album) {
        return album->selectedSlot == albumtest::firstNewSlot && album->stage == 1;
    }));
    // Enter takes each line away.
    script.push_back(pressUntil(
        GLFW_KEY_ENTER, [](vn::Core* core) { return albumOf(core)->tooltip == nullptr; }, 90));
    script.push_back(albumIdle());
    script.push_back(shootStep(1.5f, "AlbumSticker"));
    script.push_back(check("sticker 3 named top left", [this](Album* album) {
        return album->captionLabel != nullptr &&
               album->captionLabel->getString() == data.texts.levelNames[2];
    }));
    // Slot 29 holds sticker 18, whose level was solved without its star.
    for (int slot = albumtest::firstNewSlot + 1; slot <= 29; ++slot) {
        script.push_back(albumIdle());
        script.push_back(keyStep(0.0f, GLFW_KEY_RIGHT));
        script.push_back(until([slot](Album* album) { return album->selectedSlot == slot; }));
    }
    script.push_back(albumIdle());
    script.push_back(shootStep(1.0f, "AlbumLocked"));
    script.push_back(check("a locked sticker has no name", [](Album* album) {
        const vn::Node* slot = album->slots[29];
        return album->captionLabel == nullptr && !slot->getChildren().empty() &&
               slot->getChildren().front()->getColor().r == 0;
    }));
    // Every other slot, round to where it started.
    for (int k = 30; k < 30 + album::slotCount - 2; ++k) {
        const int slot = k % album::slotCount;
        script.push_back(albumIdle());
        script.push_back(keyStep(0.0f, GLFW_KEY_RIGHT));
        script.push_back(until([slot](Album* album) { return album->selectedSlot == slot; }));
    }
    // ChangeSection round the five stages (Page Up), and one back (Page Down).
    for (int k = 2; k <= 6; ++k) {
        const int stage = k % album::stageCount;
        script.push_back(albumIdle());
        script.push_back(keyStep(0.0f, GLFW_KEY_PAGE_UP));
        script.push_back(until([stage](Album* album) {
            return album->stage == stage && album->selectedSlot == stage * 20;
        }));
    }
    script.push_back(albumIdle());
    script.push_back(keyStep(0.0f, GLFW_KEY_PAGE_DOWN));
    script.push_back(until([](Album* album) { return album->stage == 0; }));
    // The tab row: Up, then Right to each stage, the fifth one's name under the tabs.
    script.push_back(albumIdle());
    script.push_back(keyStep(0.0f, GLFW_KEY_UP));
    script.push_back(until([](Album* album) { return album->focusRow == -1; }));
    for (int stage = 1; stage < album::stageCount; ++stage) {
        script.push_back(albumIdle());
        script.push_back(keyStep(0.0f, GLFW_KEY_RIGHT));
        script.push_back(until([stage](Album* album) { return album->stage == stage; }));
    }
    script.push_back(albumIdle());
    script.push_back(shootStep(1.5f, "AlbumStage5"));
    script.push_back(check("the fifth stage's name under the tabs", [this](Album* album) {
        return album->nameLabel->getString() == data.texts.stageNames[4] &&
               album->nameLabel->getOpacity() > 0.9f;
    }));
    script.push_back(keyStep(0.0f, GLFW_KEY_LEFT));
    script.push_back(until([](Album* album) { return album->stage == 3; }));
    script.push_back(albumIdle());
    script.push_back(keyStep(0.0f, GLFW_KEY_DOWN));
    script.push_back(until([](Album* album) { return album->focusRow == 0; }));
    // Closed by "Cancel" (Escape).
    script.push_back(keyStep(1.3f, GLFW_KEY_ESCAPE));
    script.push_back(closed());
    script.push_back({0.0f, [this](vn::Core*) {
                          firstOpening = openSeconds;
                          return true;
                      }});
    // Opened again and closed by the Back button, reached with Down.
    for (ScriptStep& s : openByKeys()) {
        script.push_back(std::move(s));
    }
    script.push_back(check("no tooltip the second time",
                           [](Album* album) { return album->tooltip == nullptr; }));
    script.push_back(albumIdle());
    script.push_back(keyStep(0.4f, GLFW_KEY_DOWN));
    script.push_back(until([](Album* album) { return album->focusRow == 1; }));
    script.push_back(keyStep(0.7f, GLFW_KEY_ENTER));
    script.push_back(closed());
    script.push_back(quitStep(1.0f));

    ASSERT_TRUE(runScript(data, std::move(script), options));
    EXPECT_EQ(visited.size(), static_cast<std::size_t>(album::slotCount)) << "every slot shown";

    // What the file holds: every sticker of 1 to 20 that was unlocked is seen now, the
    // locked ones stay locked, and the album time grew by the seconds spent open.
    Stats stored;
    albumtest::readProgress(stored);
    for (int sticker = 1; sticker <= 100; ++sticker) {
        const bool unlocked = sticker <= 11 || sticker == 20;
        EXPECT_EQ(stored.stickers[static_cast<std::size_t>(sticker - 1)],
                  unlocked ? Stats::stickerSeen : Stats::stickerLocked)
            << "sticker " << sticker;
    }
    EXPECT_TRUE(stored.tooltips[3]) << "the welcome is not shown again";
    EXPECT_GT(firstOpening, 30.0f);
    EXPECT_GT(openSeconds, firstOpening + 1.0f);
    expectFileAlbumTime(data.stats, firstOpening, openSeconds);

    for (const char* name : {"AlbumOpen", "AlbumSticker", "AlbumLocked", "AlbumStage5"}) {
        const vn::test::Screenshot shot = vn::test::readScreenshot(screenshotPath(name));
        ASSERT_TRUE(shot.loaded()) << name;
    }
    const vn::test::Screenshot sticker = vn::test::readScreenshot(screenshotPath("AlbumSticker"));
    const vn::test::Screenshot locked = vn::test::readScreenshot(screenshotPath("AlbumLocked"));
    const vn::test::Screenshot stage = vn::test::readScreenshot(screenshotPath("AlbumStage5"));
    // The unlocked sticker is drawn bright in the middle; the locked one is a dark shape.
    EXPECT_GT(countBright(sticker, 760, 340, 1160, 740, 120),
              2 * countBright(locked, 760, 340, 1160, 740, 120) + 100);
    // The caption top left, none over the locked sticker.
    EXPECT_GT(countBright(sticker, 20, 40, 600, 110, 200), 30) << "the sticker's name";
    EXPECT_LT(countBright(locked, 20, 40, 600, 110, 200), 10) << "no name";
    // The stage name under the tabs.
    EXPECT_GT(countBright(stage, 760, 110, 1160, 190, 200), 30) << "the stage name";
    // The Back button low in the middle.
    EXPECT_GT(countBright(sticker, 860, 970, 1060, 1040, 200), 20) << "Back";
}

TEST_F(AlbumDisplayTest, ByMouseTheTabsAndTheMarginsBrowseAndTheBackButtonCloses) {
    Stats progress;
    albumtest::prepareProgress(progress, true, albumTimeBefore);
    albumtest::writeProgress(progress);

    std::vector<ScriptStep> script = toMainMenu();
    for (ScriptStep& s : openByKeys()) {
        script.push_back(std::move(s));
    }
    script.push_back(albumIdle());
    // The way to the album on the run's fast clock; from here on frames of a few steps at
    // most (a press and its release 0.1 s later never share one): the button is held for
    // the time the script says.
    const float fastClock = options.timeScale;
    script.push_back(menutest::clockStep(options, 1.0f, 2));
    // The pointer moves: the mouse takes over.
    script.push_back(pointStep(0.0f, [](Album*) { return vn::Vector2<float>{960.0f, 600.0f}; }));
    script.push_back({0.0f, [this](vn::Core*) { return data.controls == Controls::Mouse; }});
    // Each tab clicked (the album stands on stage 1); a tab the click misses leaves the
    // stage as it was, noted, and the run goes on.
    for (const int tab : {3, 0, 4, 2, 1}) {
        script.push_back(albumIdle());
        script.push_back(pointStep(0.0f, [tab](Album* album) {
            return album->stageTabs[static_cast<std::size_t>(tab)]->getPosition();
        }));
        script.push_back(buttonStep(0.2f, true));
        script.push_back(buttonStep(0.1f, false));
        ScriptStep clicked = check("a click on the tab shows its stage", [tab](Album* album) {
            return album->stage == tab && album->selectedSlot == tab * 20;
        });
        clicked.wait = 1.0f;
        script.push_back(std::move(clicked));
    }
    // The left button held in the right margin steps right every 0.3 s; in the left
    // margin, left.
    int heldFrom = -1;
    script.push_back(albumIdle());
    script.push_back(pointStep(0.3f, [](Album*) { return vn::Vector2<float>{1800.0f, 540.0f}; }));
    script.push_back({0.1f, [&heldFrom](vn::Core* core) {
                          heldFrom = albumOf(core)->selectedSlot;
                          return true;
                      }});
    script.push_back(buttonStep(0.0f, true));
    script.push_back(buttonStep(1.0f, false));
    // The release arrives through the display server a frame or more later (frames of
    // up to 0.6 game seconds on a busy machine): the step waits for it.
    script.push_back({0.0f, [&heldFrom](vn::Core* core) {
                          const Album* album = albumOf(core);
                          if (album->scrollDirection != 0) {
                              return false;
                          }
                          EXPECT_GE(album->selectedSlot - heldFrom, 2) << "held right";
                          EXPECT_LE(album->selectedSlot - heldFrom, 12) << "held right";
                          return true;
                      }});
    script.push_back(albumIdle());
    script.push_back(pointStep(0.3f, [](Album*) { return vn::Vector2<float>{120.0f, 540.0f}; }));
    script.push_back({0.1f, [&heldFrom](vn::Core* core) {
                          heldFrom = albumOf(core)->selectedSlot;
                          return true;
                      }});
    script.push_back(buttonStep(0.0f, true));
    script.push_back(buttonStep(1.0f, false));
    // The release arrives through the display server a frame or more later (frames of
    // up to 0.6 game seconds on a busy machine): the step waits for it.
    script.push_back({0.0f, [&heldFrom](vn::Core* core) {
                          const Album* album = albumOf(core);
                          if (album->scrollDirection != 0) {
                              return false;
                          }
                          EXPECT_GE(heldFrom - album->selectedSlot, 2) << "held left";
                          EXPECT_LE(heldFrom - album->selectedSlot, 12) << "held left";
                          return true;
                      }});
    // Then nothing moves while the button is up.
    script.push_back({0.0f, [&heldFrom](vn::Core* core) {
                          heldFrom = albumOf(core)->selectedSlot;
                          return true;
                      }});
    ScriptStep released = check("released", [&heldFrom](Album* album) {
        return album->selectedSlot == heldFrom && album->scrollDirection == 0;
    });
    released.wait = 1.0f;
    script.push_back(std::move(released));
    // The Back button, clicked.
    script.push_back(albumIdle());
    script.push_back(
        pointStep(0.3f, [](Album* album) { return album->backButton->getPosition(); }));
    script.push_back(buttonStep(0.3f, true));
    script.push_back(buttonStep(0.1f, false));
    script.push_back(closed());
    script.push_back(menutest::clockStep(options, fastClock));
    script.push_back(quitStep(1.0f));

    ASSERT_TRUE(runScript(data, std::move(script), options));
    Stats stored;
    albumtest::readProgress(stored);
    EXPECT_EQ(stored.stickers[albumtest::firstNewSticker - 1], Stats::stickerSeen);
    for (int sticker = 12; sticker <= 19; ++sticker) {
        EXPECT_EQ(stored.stickers[static_cast<std::size_t>(sticker - 1)], Stats::stickerLocked)
            << "sticker " << sticker;
    }
    EXPECT_GT(openSeconds, 5.0f);
    expectFileAlbumTime(data.stats, 0.0f, openSeconds);
}

} // namespace

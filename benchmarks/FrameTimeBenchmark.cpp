// The main thread's CPU time per frame (CLOCK_THREAD_CPUTIME_ID, from one drawn frame to
// the next: the pass's simulation, the redraw and the renderer's own work on this thread)
// through a player's way at normal speed in a 1920 x 1080 window, by scene and what it
// shows:
//
//   the splash logos; the title; the menu pages (main menu, a stats page); the album;
//   level 1 with its first-visit tutorial, read for about twenty seconds (Select on each
//   tooltip after a few seconds, then its Skip); the level won, its outro and its end
//   screen; level 20 won, its outro and end screen, whose Continue starts the chapter
//   ending, watched to its end; the closing screen the ending leaves on
//
// through the real main loop and the game's own transitions (the steps a player's keys
// would start are called directly; a level is won as the turn that solves it ends it). At
// normal speed every pass simulates the time its frame took, as on a player's machine.
// Prints a Markdown table: frames, median, 99th percentile and worst in ms, and the
// busiest frame of each scene named by the last thing that happened before it (a scene's
// first frame, a page opening, a shape of the chapter ending...), with its number in the
// run and the game time. SIGINT or SIGTERM ends the run early with the table so far; a
// scene with no frames fails the run. Run under xvfb-run (four minutes of game time, more
// where frames take over the main loop's 50 ms pass limit):
//     xvfb-run -a -s "-screen 0 1920x1080x24 -noreset"
//         build/benchmarks/benchmarks/FrameTimeBenchmark
//
// The chapter ending's skip prompt is a hold (GameData::inputHeld for 2.25 s), not the
// "Skip" event: the run watches the ending to its finale instead, which is also where its
// busiest frames are.
//
// Figures (benchmarks preset, Xvfb with llvmpipe on 8 cores under a load of 11 to 14 from
// other builds; 7,265 frames, 237 s of game time in 13 minutes; ms of main-thread CPU,
// median / 99th percentile / worst, and the worst frame):
//   Logos           1.23 / 2.63 / 14.5   second frame of the logos
//   Title           2.44 / 7.46 / 16.8   second frame of the menu scene
//   Menu pages      2.58 / 10.4 / 11.2   10 frames after the title was left
//   Game scene      2.51 / 4.66 / 13.7   second frame of level 20
//   Tutorial        2.22 / 3.10 / 7.40   570 frames after level 1's tutorial opened
//   Level outro     3.25 / 10.2 / 13.7   38 frames after level 20 was won
//   End screen      1.60 / 4.56 / 5.36   109 frames after level 1's end screen came in
//   Chapter ending  4.14 / 8.94 / 18.7   its 10,000 particles made
//   Album           2.60 / 71.2 / 71.2   album opening
//   Closing screen  2.33 / 3.40 / 88.9   second frame of the menu scene after the ending

#include "benchmarks/support/SceneRun.h"
#include "game/menus/Submenu.h"
#include "game/menus/menu/Menu.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/end/EndScreen.h"
#include "game/puzzle/tutorial/Tutorial.h"
#include "game/shell/GameData.h"
#include "game/shell/input/WaitingScenes.h"
#include "game/shell/transitions/Transition.h"
#include "game/story/Logo.h"
#include "game/story/Outro.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Set by SIGINT or SIGTERM: the run ends at its next update and prints what it measured.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) {
    stopRequested = 1;
}

// The rows of the table, in the order a player meets them.
const std::array<const char*, 10> sceneKinds{
    "Logos",       "Title",      "Menu pages",     "Game scene", "Tutorial",
    "Level outro", "End screen", "Chapter ending", "Album",      "Closing screen"};

struct Frame {
    double ms = 0.0;
    int number = 0;
    float time = 0.0f;
    std::string moment; // the last thing that happened, and how many frames ago
};

// What a frame shows that the report tells apart; a change between two frames is a
// moment the frames after it are named by.
struct Snapshot {
    vn::Scene* scene = nullptr;
    Submenu* page = nullptr;
    bool startWaiting = false;
    bool tutorial = false;
    bool ended = false;
    bool endShown = false;
    bool endMenu = false;
    bool boardLanded = false;
    bool boardActive = false;
    bool ending = false;
    bool endingObjects = false;
    int endingSet = 0;
    bool finale = false;
};

std::string pageName(const scenes::Menu& menu, const Submenu* page) {
    if (page == menu.mainSubmenu) {
        return "main menu";
    }
    if (page == menu.albumSubmenu) {
        return "album";
    }
    if (page == menu.demoSubmenu) {
        return "closing screen";
    }
    if (std::find(menu.statsPages.begin(), menu.statsPages.end(), page) != menu.statsPages.end()) {
        return "stats page";
    }
    return "menu page";
}

// The way through the game, one stage after another.
enum class Stage {
    Title,
    MainMenu,
    Stats,
    Album,
    BackToMain,
    LevelOne,
    LevelOneEnd,
    LevelTwenty,
    LevelTwentyEnd,
    Ending,
    Closing,
    Done
};

// Seconds a player reads each tutorial tooltip before Select, and the tutorial's whole
// stay before its Skip.
constexpr float tutorialReading = 4.0f;
constexpr float tutorialStay = 20.0f;

class Tour {
public:
    explicit Tour(GameData& data) : data(data) {}

    void update(vn::Core* core, float step) {
        time += step;
        stageTime += step;
        if (time > 600.0f || stopRequested != 0) {
            std::fprintf(stderr, "stuck at stage %d\n", static_cast<int>(stage));
            stuck = true;
            core->exit();
            return;
        }
        vn::Scene* scene = core->getScene();
        auto* menu = dynamic_cast<scenes::Menu*>(scene);
        auto* game = dynamic_cast<scenes::Game*>(scene);
        const bool pageReady = menu != nullptr && menu->currentSubmenu != nullptr &&
                               menu->currentSubmenu->active && menu->currentSubmenu->interactive &&
                               !data.menuStartWaiting;
        switch (stage) {
        case Stage::Title:
            // The logos hand over to the title, which waits for a key: a few seconds on it.
            if (!data.menuStartWaiting) {
                stageTime = 0.0f;
            } else if (stageTime > 2.0f) {
                leaveStartScreen(core);
                next(Stage::MainMenu);
            }
            break;
        case Stage::MainMenu:
            if (pageReady && stageTime > 1.5f) {
                menu->openSubmenu(0.0f, menu->statsPages[0], false, 1.0f, false);
                next(Stage::Stats);
            }
            break;
        case Stage::Stats:
            if (stageTime > 2.0f) {
                menu->openSubmenu(0.0f, menu->albumSubmenu, false, 1.0f, false);
                next(Stage::Album);
            }
            break;
        case Stage::Album:
            if (stageTime > 3.0f) {
                menu->openSubmenu(0.0f, menu->mainSubmenu, true, 1.0f, false);
                next(Stage::BackToMain);
            }
            break;
        case Stage::BackToMain:
            if (pageReady && stageTime > 1.0f &&
                transition(menu, new scenes::Game(true, 1, core), 0.0f, 0.5f, 0.5f)) {
                next(Stage::LevelOne);
            }
            break;
        case Stage::LevelOne:
            playLevel(core, game, Stage::LevelOneEnd);
            break;
        case Stage::LevelOneEnd:
            if (game != nullptr && game->endScreen != nullptr && game->endScreen->menuShown &&
                stageTime > 3.0f) {
                data.stats.last = 20;
                data.failures = 1; // a retry: the board is in place at once
                if (transition(game, new scenes::Game(false, 20, core), 0.0f, 0.5f, 0.5f)) {
                    next(Stage::LevelTwenty);
                }
            }
            break;
        case Stage::LevelTwenty:
            playLevel(core, game, Stage::LevelTwentyEnd);
            break;
        case Stage::LevelTwentyEnd:
            if (game != nullptr && game->endScreen != nullptr && game->endScreen->menuShown &&
                stageTime > 3.0f) {
                next(Stage::Ending);
            }
            break;
        case Stage::Ending:
            // Continue, the first row, takes the chapter's ending; as a player would, Select
            // again until it does (the first key may only bring the keys' selection in).
            endingStarted = endingStarted || (game != nullptr && game->outro != nullptr);
            if (!endingStarted && game != nullptr && stageTime - lastPress > 0.5f) {
                if (stageTime > 10.0f) {
                    std::fprintf(stderr, "Continue did not start the chapter ending\n");
                    stuck = true;
                    core->exit();
                    return;
                }
                pressSelect(core);
                lastPress = stageTime;
            }
            // Watched to its end: the finale hands over to the menu's closing screen.
            if (menu != nullptr && menu->currentSubmenu == menu->demoSubmenu &&
                menu->getChild("Demo") != nullptr) {
                next(Stage::Closing);
            }
            break;
        case Stage::Closing:
            // A player reading the closing screen for a while.
            if (stageTime > 8.0f) {
                core->exit();
                next(Stage::Done);
            }
            break;
        case Stage::Done:
            break;
        }
    }

    void frameDrawn(vn::Core* core) {
        const double now = threadCpuSeconds();
        noteMoment(core);
        if (frameCount > 0) {
            const std::string kind = frameKind(core->getScene());
            frames[kind].push_back({(now - last) * 1000.0, frameCount, time, momentName()});
        }
        ++frameCount;
        last = threadCpuSeconds();
    }

    // The table; false when a scene has no frames.
    bool print() const {
        std::printf("| scene | frames | median ms | 99th percentile ms | worst ms | busiest frame "
                    "|\n|---|---:|---:|---:|---:|---|\n");
        bool complete = true;
        for (const char* kind : sceneKinds) {
            const auto found = frames.find(kind);
            if (found == frames.end() || found->second.empty()) {
                std::printf("| %s | 0 | - | - | - | not reached |\n", kind);
                complete = false;
                continue;
            }
            const std::vector<Frame>& list = found->second;
            std::vector<double> ms;
            for (const Frame& f : list) {
                ms.push_back(f.ms);
            }
            std::sort(ms.begin(), ms.end());
            const auto n = ms.size();
            const double median = n % 2 == 1 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2.0;
            const auto p99 = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(n))) - 1;
            const Frame& worst =
                *std::max_element(list.begin(), list.end(),
                                  [](const Frame& a, const Frame& b) { return a.ms < b.ms; });
            std::printf("| %s | %zu | %.2f | %.2f | %.2f | %s (frame %d, %.1f s) |\n", kind, n,
                        median, ms[p99], worst.ms, worst.moment.c_str(), worst.number,
                        static_cast<double>(worst.time));
        }
        for (const auto& [kind, list] : frames) {
            if (std::find(sceneKinds.begin(), sceneKinds.end(), kind) == sceneKinds.end()) {
                std::printf("(%zu frames of another scene: %s)\n", list.size(), kind.c_str());
            }
        }
        return complete;
    }

    [[nodiscard]] bool finished() const { return stage == Stage::Done && !stuck; }

private:
    // What the frame showed, as the table names it.
    [[nodiscard]] std::string frameKind(vn::Scene* scene) const {
        if (dynamic_cast<scenes::Logo*>(scene) != nullptr) {
            return "Logos";
        }
        if (auto* menu = dynamic_cast<scenes::Menu*>(scene)) {
            if (data.menuStartWaiting) {
                return "Title";
            }
            if (menu->currentSubmenu == nullptr) {
                // Loading before its first page: the page the run is going to.
                if (stage >= Stage::Ending) {
                    return "Closing screen";
                }
                return stage == Stage::Title ? "Title" : "Menu pages";
            }
            if (menu->currentSubmenu == menu->demoSubmenu) {
                return "Closing screen";
            }
            if (menu->currentSubmenu == menu->albumSubmenu) {
                return "Album";
            }
            return "Menu pages";
        }
        if (auto* game = dynamic_cast<scenes::Game*>(scene)) {
            if (game->outro != nullptr) {
                return "Chapter ending";
            }
            if (game->endScreen != nullptr && game->endScreen->showStarted) {
                return "End screen";
            }
            if (game->tutorial != nullptr) {
                return "Tutorial";
            }
            if (game->ended) {
                return "Level outro";
            }
            return "Game scene";
        }
        return "Other";
    }

    // Names the change from the last frame, if any, as the moment from now on.
    void noteMoment(vn::Core* core) {
        Snapshot now;
        now.scene = core->getScene();
        now.startWaiting = data.menuStartWaiting;
        auto* menu = dynamic_cast<scenes::Menu*>(now.scene);
        auto* game = dynamic_cast<scenes::Game*>(now.scene);
        if (menu != nullptr) {
            now.page = menu->currentSubmenu;
        }
        if (game != nullptr) {
            now.tutorial = game->tutorial != nullptr;
            now.ended = game->ended;
            now.endShown = game->endScreen != nullptr && game->endScreen->showStarted;
            now.endMenu = game->endScreen != nullptr && game->endScreen->menuShown;
            now.boardLanded = game->boardLanded;
            now.boardActive = game->boardActive;
            if (const auto* outro = dynamic_cast<const Outro*>(game->outro)) {
                now.ending = true;
                now.endingObjects = !outro->particles.empty();
                now.endingSet = outro->currentSet;
                now.finale = outro->shapes.ended;
            }
        }
        std::string change;
        if (now.scene != seen.scene) {
            if (dynamic_cast<scenes::Logo*>(now.scene) != nullptr) {
                change = "the logos";
            } else if (menu != nullptr) {
                change = stage >= Stage::Ending  ? "the menu scene after the chapter ending"
                         : data.menuStartWaiting ? "the menu scene (title)"
                                                 : "the menu scene";
            } else if (game != nullptr) {
                change = fmt::format("level {}", game->level);
            } else {
                change = "a scene";
            }
        } else if (now.startWaiting != seen.startWaiting) {
            change = now.startWaiting ? "title shown" : "title left";
        } else if (menu != nullptr && now.page != seen.page && now.page != nullptr) {
            change = pageName(*menu, now.page) + " opening";
        } else if (now.ending != seen.ending) {
            change = "chapter ending's start";
        } else if (now.endingObjects != seen.endingObjects) {
            change = "chapter ending's particles made";
        } else if (now.finale != seen.finale) {
            change = "chapter ending's finale (zoom-out)";
        } else if (now.ending && now.endingSet != seen.endingSet) {
            ++endingShapes;
            change = fmt::format("chapter ending's shape {}", endingShapes);
        } else if (now.tutorial != seen.tutorial) {
            change = fmt::format("level {}'s tutorial {}", game->level,
                                 now.tutorial ? "opening" : "ending, the board falling");
        } else if (now.ended != seen.ended) {
            change = fmt::format("level {} won, its outro starting", game->level);
        } else if (now.endShown != seen.endShown) {
            change = fmt::format("level {}'s end screen coming in", game->level);
        } else if (now.endMenu != seen.endMenu) {
            change = fmt::format("level {}'s end screen buttons in", game->level);
        } else if (now.boardLanded != seen.boardLanded && now.boardLanded) {
            change = fmt::format("level {}'s board landed", game->level);
        } else if (now.boardActive != seen.boardActive && now.boardActive) {
            change = fmt::format("level {}'s board taking moves", game->level);
        }
        if (!change.empty()) {
            moment = change;
            momentFrame = frameCount;
            sceneMoment = now.scene != seen.scene;
        }
        seen = now;
    }

    // The frame as the last moment names it: "second frame of level 20", "the frame after
    // album opening", "12 frames after level 1's board landed".
    [[nodiscard]] std::string momentName() const {
        const int since = frameCount - momentFrame;
        if (sceneMoment) {
            static const std::array<const char*, 3> ordinals{"first", "second", "third"};
            return since < 3 ? fmt::format("{} frame of {}",
                                           ordinals[static_cast<std::size_t>(since)], moment)
                             : fmt::format("frame {} of {}", since + 1, moment);
        }
        if (since == 0) {
            return moment;
        }
        return since == 1 ? "the frame after " + moment
                          : fmt::format("{} frames after {}", since, moment);
    }

    // Through a level: a tutorial read for a while, the board won a few seconds after it
    // takes moves, its outro watched until the end screen comes in by itself.
    void playLevel(vn::Core* core, scenes::Game* game, Stage after) {
        if (game == nullptr) {
            return;
        }
        if (stageTime - lastReport > 5.0f) {
            lastReport = stageTime;
            std::fprintf(stderr, "level %d at %.0f s: tutorial %d, landed %d, active %d\n",
                         game->level, static_cast<double>(stageTime), game->tutorial != nullptr,
                         game->boardLanded, game->boardActive);
        }
        if (game->tutorial != nullptr) {
            readTutorial(core, game->tutorial);
            return;
        }
        // A new player's first tooltips hold the landed board until a key.
        if (!game->boardActive && game->boardLanded && !game->ended &&
            stageTime - lastPress > 1.5f) {
            pressSelect(core);
            lastPress = stageTime;
        }
        if (game->boardActive && !game->ended) {
            if (activeAt < 0.0f) {
                activeAt = stageTime;
            } else if (stageTime - activeAt > 2.0f) {
                // As the turn that solves the board ends it: the outro, then the end screen.
                game->end(true, false, true);
                activeAt = -1.0f;
                next(after);
            }
        }
    }

    // A player reading the tutorial: Select once each tooltip has been read, the Skip
    // button after the stay.
    void readTutorial(vn::Core* core, Tutorial* tutorial) {
        if (tutorialAt < 0.0f) {
            tutorialAt = stageTime;
            lastPress = stageTime;
        }
        if (tutorial->ending) {
            return;
        }
        if (stageTime - tutorialAt > tutorialStay) {
            tutorial->end();
        } else if (stageTime - lastPress > tutorialReading) {
            pressSelect(core);
            lastPress = stageTime;
        }
    }

    void next(Stage following) {
        std::fprintf(stderr, "stage %d done at %.1f s, frame %d\n", static_cast<int>(stage),
                     static_cast<double>(time), frameCount);
        stage = following;
        stageTime = 0.0f;
        lastPress = 0.0f;
        lastReport = 0.0f;
        tutorialAt = -1.0f;
    }

    GameData& data;
    Stage stage = Stage::Title;
    float time = 0.0f;      // game seconds since the start
    float stageTime = 0.0f; // game seconds since the stage started
    float lastPress = 0.0f;
    float activeAt = -1.0f;
    float tutorialAt = -1.0f; // stageTime when the tutorial was first seen
    float lastReport = 0.0f;  // stageTime of the last line on the level's state
    bool endingStarted = false;
    bool stuck = false;
    int frameCount = 0;
    double last = 0.0;
    Snapshot seen;
    std::string moment = "the start";
    int momentFrame = 0;
    bool sceneMoment = false; // the moment is a scene's first frame
    int endingShapes = 0;     // the chapter ending's shapes so far
    std::map<std::string, std::vector<Frame>> frames;
};

} // namespace

int main() {
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    GameData data;
    Tour tour(data);
    SceneRunOptions options;
    options.folderName = "GlimmerfallFrameTimes";
    options.update = [&tour](vn::Core* core, float step) { tour.update(core, step); };
    options.frameDrawn = [&tour](vn::Core* core) { tour.frameDrawn(core); };
    runScenes(data, options);
    const bool complete = tour.print();
    if (!tour.finished() || !complete) {
        std::printf("the way through the game did not finish\n");
        return 1;
    }
    return 0;
}

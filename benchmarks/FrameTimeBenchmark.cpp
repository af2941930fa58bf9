// The main thread's CPU time per frame (CLOCK_THREAD_CPUTIME_ID, from one drawn frame to
// the next: the pass's simulation, the redraw and the renderer's own work on this thread)
// through a player's way at normal speed in a 1920 x 1080 window, by scene and what it
// shows:
//
//   the splash logos, the title, the menu pages (main menu, a stats page), the album,
//   level 1 with its first-visit tutorial (skipped after five seconds), the level's outro
//   and end screen, level 20 won and its end screen's Continue into the chapter ending
//   (skipped after twelve seconds), which ends on the closing screen
//
// through the real main loop and the game's own transitions (the steps a player's keys
// would start are called directly). At normal speed every pass simulates the time its
// frame took, as on a player's machine. Prints a Markdown table: frames, median, 99th
// percentile and worst in ms, and the busiest frame of each (its number in the run and
// the game time). SIGINT or SIGTERM ends the run early with the table so far. Run under
// xvfb-run:
//     xvfb-run -a -s "-screen 0 1920x1080x24 -noreset"
//         build/benchmarks/benchmarks/FrameTimeBenchmark
//
// Figures (benchmarks preset, Xvfb with llvmpipe, load about 20; ended by SIGTERM in the
// chapter ending, whose Skip did not reach the closing screen; ms of main-thread CPU):
//   Logos 1.26 / 1.98 / 12.5, Title 2.45 / 9.46 / 19.7, Menu pages 2.56 / 3.82 / 4.91,
//   Album 2.66 / 83.8 / 83.8 (its first frame), Game scene 2.39 / 5.72 / 68.5 (level 20's
//   first frame), Tutorial 2.40 / 4.62 / 4.62 (7 frames), End screen 2.59 / 6.18 / 12.3,
//   Chapter ending 2.32 / 8.88 / 26.9 (median / 99th percentile / worst).

#include "benchmarks/support/SceneRun.h"
#include "game/menus/Submenu.h"
#include "game/menus/menu/Menu.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/end/EndScreen.h"
#include "game/puzzle/tutorial/Tutorial.h"
#include "game/shell/GameData.h"
#include "game/shell/input/GameEvents.h"
#include "game/shell/input/WaitingScenes.h"
#include "game/shell/transitions/Transition.h"
#include "game/story/Logo.h"

#include <algorithm>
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

// What the frame showed, as the report names it.
std::string frameKind(const GameData& data, vn::Scene* scene) {
    if (dynamic_cast<scenes::Logo*>(scene) != nullptr) {
        return "Logos";
    }
    if (auto* menu = dynamic_cast<scenes::Menu*>(scene)) {
        if (data.menuStartWaiting || menu->currentSubmenu == nullptr) {
            return "Title";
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
        if (game->endScreen != nullptr) {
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

struct Frame {
    double ms = 0.0;
    int number = 0;
    float time = 0.0f;
};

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
                               menu->currentSubmenu->active &&
                               menu->currentSubmenu->interactive && !data.menuStartWaiting;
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
                pressSelect(core); // Continue: the chapter's ending
                next(Stage::Ending);
            }
            break;
        case Stage::Ending:
            if (game != nullptr && game->outro == nullptr && stageTime > 3.0f) {
                game->playOutro(0); // Continue was not taken
            }
            // Its first twelve seconds (the text coming in), then Skip.
            if (game != nullptr && game->outro != nullptr && stageTime > 12.0f &&
                stageTime - lastPress > 2.5f) {
                gameEvents::skip(core)->dispatch();
                lastPress = stageTime;
            }
            if (menu != nullptr && menu->currentSubmenu == menu->demoSubmenu) {
                next(Stage::Closing);
            }
            break;
        case Stage::Closing:
            if (stageTime > 3.0f) {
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
        if (frameCount > 0) {
            const std::string kind = frameKind(data, core->getScene());
            frames[kind].push_back({(now - last) * 1000.0, frameCount, time});
            if (std::find(order.begin(), order.end(), kind) == order.end()) {
                order.push_back(kind);
            }
        }
        ++frameCount;
        last = threadCpuSeconds();
    }

    void print() const {
        std::printf("| scene | frames | median ms | 99th percentile ms | worst ms | busiest frame "
                    "|\n|---|---:|---:|---:|---:|---|\n");
        for (const std::string& kind : order) {
            std::vector<Frame> list = frames.at(kind);
            std::vector<double> ms;
            for (const Frame& f : list) {
                ms.push_back(f.ms);
            }
            std::sort(ms.begin(), ms.end());
            const auto n = ms.size();
            const double median = n % 2 == 1 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2.0;
            const auto p99 = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(n))) - 1;
            const Frame& worst = *std::max_element(
                list.begin(), list.end(), [](const Frame& a, const Frame& b) { return a.ms < b.ms; });
            std::printf("| %s | %zu | %.2f | %.2f | %.2f | %s frame %d, at %.2f s |\n",
                        kind.c_str(), n, median, ms[p99], worst.ms, kind.c_str(), worst.number,
                        static_cast<double>(worst.time));
        }
    }

    bool finished() const { return stage == Stage::Done && !stuck; }

private:
    // Through a level: the tutorial taken away by Select, the board won a few seconds after
    // it lands, on to the end screen.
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
            // A player who has seen it takes its Skip button.
            if (stageTime > 5.0f && !tutorialEnded) {
                game->tutorial->end();
                tutorialEnded = true;
            }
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
                game->end(true, false, false);
                activeAt = -1.0f;
                next(after);
            }
        }
    }

    void next(Stage following) {
        std::fprintf(stderr, "stage %d done at %.1f s, frame %d\n", static_cast<int>(stage),
                     static_cast<double>(time), frameCount);
        stage = following;
        stageTime = 0.0f;
        lastPress = 0.0f;
        lastReport = 0.0f;
    }

    GameData& data;
    Stage stage = Stage::Title;
    float time = 0.0f;      // game seconds since the start
    float stageTime = 0.0f; // game seconds since the stage started
    float lastPress = 0.0f;
    float activeAt = -1.0f;
    bool tutorialEnded = false;
    float lastReport = 0.0f; // stageTime of the last line on the level's state
    bool stuck = false;
    int frameCount = 0;
    double last = 0.0;
    std::map<std::string, std::vector<Frame>> frames;
    std::vector<std::string> order; // the kinds in the order they were first drawn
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
    tour.print();
    if (!tour.finished()) {
        std::printf("the way through the game did not finish\n");
        return 1;
    }
    return 0;
}

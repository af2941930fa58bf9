// A long session in one process: 1,000 scene changes through the real main loop under the
// display server, each cycle of ten
//
//   menu -> level n (won, its outro, the end screen) -> menu -> level n + 1 -> menu
//   -> intro -> menu -> credits -> menu -> level 20 with the chapter ending -> menu
//
// through the game's own transitions, at twelve times normal speed in a 640 x 360 window
// (the size changes what is drawn, not what is kept). After every hundred changes (or the
// interval given), one second into the menu, it prints the resident memory
// (/proc/self/statm) and the objects alive in the core's pools; the first line, before the
// first change, is the baseline. The check: from the line after the first interval (the
// warm-up) to every later line, resident memory may grow by at most 8 MiB (the allocator's
// and the driver's caches settling) and the pooled objects by at most 1% (the menu's
// backdrop does not always hold the same number of orbs); beyond that the program exits
// with 1. Run under xvfb-run:
//     xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" build/benchmarks/benchmarks/SoakBenchmark
// Optional arguments: the number of changes, and the changes between two lines (100
// unless given; the number of changes a multiple of it, at least two lines after the
// baseline). The benchmarks build runs it as the test SoakShortRun, 50 changes with a line
// every 10: the warm-up is then the first cycle, which visits every scene once, and four
// more cycles are compared with it.
//
// Figures (benchmarks preset, Xvfb with llvmpipe on an 8-core machine under a load of 5 to
// 12 from other builds; 1,000 changes in three and a half minutes):
//   changes        0    100    200    300 ... 800    900   1000
//   resident MiB  196.8  218.1  218.4  218.8 ... 219.3  219.4  219.4
//   pooled objects 1111   1119   1119   1119 ...  1119   1119   1119
// The growth is in the first hundred changes (the first visit of every scene); after them
// the resident memory moves by 1.3 MiB and the pooled objects not at all (an earlier run:
// 218.9 to 220.5 MiB, 1119 objects throughout).

#include "benchmarks/support/SceneRun.h"
#include "game/menus/menu/Menu.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/end/EndScreen.h"
#include "game/shell/GameData.h"
#include "game/shell/transitions/Transition.h"
#include "game/story/Credits.h"
#include "game/story/Intro.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr long memoryAllowanceKib = 8 * 1024;
constexpr double pooledAllowance = 0.01;
// A scene takes at most a few real seconds even on two loaded cores.
constexpr double maxRealSceneSeconds = 60.0;

struct Reading {
    int changes = 0;
    long residentKib = 0;
    int pooled = 0;
};

const char* sceneName(vn::Scene* scene) {
    if (dynamic_cast<scenes::Menu*>(scene) != nullptr) {
        return "menu";
    }
    if (auto* game = dynamic_cast<scenes::Game*>(scene)) {
        return game->level == 20 ? "level 20 (chapter ending)" : "level";
    }
    if (dynamic_cast<scenes::Intro*>(scene) != nullptr) {
        return "intro";
    }
    return dynamic_cast<scenes::Credits*>(scene) != nullptr ? "credits" : "other";
}

// The cycle's steps; each ends in a scene change (the level ones after the end screen).
enum class Step { FirstLevel, SecondLevel, Intro, Credits, Ending };

class Soak {
public:
    Soak(GameData& data, int changes, int changesPerReport)
        : data(data), changeGoal(changes), changesPerReport(changesPerReport) {}

    void update(vn::Core* core, float step) {
        vn::Scene* scene = core->getScene();
        if (scene != lastScene) {
            if (lastScene != nullptr) {
                ++changes;
                std::fprintf(stderr, "change %d at %.1f s: %s\n", changes,
                             static_cast<double>(total), sceneName(scene));
                if (dynamic_cast<scenes::Menu*>(scene) != nullptr) {
                    advance();
                }
            }
            lastScene = scene;
            sceneStarted = std::chrono::steady_clock::now();
            age = 0.0f;
            acted = false;
            return;
        }
        age += step;
        total += step;
        if (acted && age - actedAt > 10.0f) {
            acted = false; // the change was refused (a transition was running): again
        }
        // Game seconds, or real ones: a scene whose clock barely moves is stuck too.
        const double realAge =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - sceneStarted).count();
        if (age > 120.0f || realAge > maxRealSceneSeconds) {
            std::fprintf(stderr,
                         "stuck in a scene after %d changes: %.1f game s in %.1f real s\n",
                         changes, static_cast<double>(age), realAge);
            stuck = true;
            core->exit();
            return;
        }
        if (auto* menu = dynamic_cast<scenes::Menu*>(scene)) {
            onMenu(core, menu);
        } else if (auto* game = dynamic_cast<scenes::Game*>(scene)) {
            onGame(core, game);
        } else if (age > 4.0f) {
            leave(core, scene); // the intro or the credits, a few seconds in
        }
    }

    std::vector<Reading> readings;
    bool stuck = false;

private:
    void onMenu(vn::Core* core, scenes::Menu* menu) {
        if (age < 1.0f || acted) {
            return;
        }
        if (stage == Step::FirstLevel && changes % changesPerReport == 0 &&
            (readings.empty() || readings.back().changes != changes)) {
            readings.push_back({changes, residentKib(), core->getPooledObjectCount()});
            const Reading& r = readings.back();
            std::printf("| %d | %.1f | %d |\n", r.changes,
                        static_cast<double>(r.residentKib) / 1024.0, r.pooled);
            std::fflush(stdout);
            if (changes >= changeGoal) {
                core->exit();
                acted = true;
                return;
            }
        }
        vn::Scene* next = nullptr;
        switch (stage) {
        case Step::FirstLevel:
        case Step::SecondLevel:
            data.failures = 0;
            next = new scenes::Game(true, level, core);
            break;
        case Step::Intro:
            next = new scenes::Intro(core);
            break;
        case Step::Credits:
            next = new scenes::Credits(core);
            break;
        case Step::Ending:
            data.stats.last = 20;
            data.failures = 1; // a retry: the board is in place at once
            next = new scenes::Game(false, 20, core);
            break;
        }
        acted = transition(menu, next, 0.0f, 0.25f, 0.25f);
        actedAt = age;
    }

    void onGame(vn::Core* core, scenes::Game* game) {
        if (stage == Step::Ending) {
            if (game->outro == nullptr && (game->boardActive || age > 3.0f) && age > 1.0f) {
                game->playOutro(0);
            } else if (game->outro != nullptr && age > 8.0f) {
                leave(core, game);
            }
            return;
        }
        if (!game->ended) {
            if ((game->boardActive && age > 1.0f) || age > 6.0f) {
                game->end(true, false, false);
            }
            return;
        }
        if (game->endScreen != nullptr && !game->endScreen->menuShown) {
            game->endScreen->skip();
        } else if (game->endScreen != nullptr && !acted) {
            game->openMenu(0.0f, 0.25f, 0.25f);
            acted = true;
            actedAt = age;
        }
    }

    // Back to the menu from the intro, the credits or the chapter ending.
    void leave(vn::Core* core, vn::Scene* scene) {
        if (!acted && transition(scene, new scenes::Menu(core), 0.0f, 0.25f, 0.25f)) {
            acted = true;
            actedAt = age;
        }
    }

    void advance() {
        switch (stage) {
        case Step::FirstLevel:
            stage = Step::SecondLevel;
            level = level % 20 + 1;
            break;
        case Step::SecondLevel:
            stage = Step::Intro;
            level = level % 20 + 1;
            break;
        case Step::Intro:
            stage = Step::Credits;
            break;
        case Step::Credits:
            stage = Step::Ending;
            break;
        case Step::Ending:
            stage = Step::FirstLevel;
            break;
        }
    }

    GameData& data;
    int changeGoal;
    int changesPerReport;
    int changes = 0;
    int level = 1;
    Step stage = Step::FirstLevel;
    vn::Scene* lastScene = nullptr;
    std::chrono::steady_clock::time_point sceneStarted;
    float age = 0.0f;   // game seconds since the current scene started
    float total = 0.0f; // game seconds since the start
    float actedAt = 0.0f;
    bool acted = false; // the current scene has been told to leave
};

} // namespace

int main(int argc, char** argv) {
    const int goal = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int every = argc > 2 ? std::atoi(argv[2]) : 100;
    // Readings come one second into the menu before a cycle's first level, so the
    // interval is a whole number of ten-change cycles.
    if (every < 10 || every % 10 != 0 || goal % every != 0 || goal < 2 * every) {
        std::fprintf(stderr,
                     "usage: SoakBenchmark [changes [changes between readings]]: the readings "
                     "every 10, 20, ... changes, the changes a multiple of them and at least "
                     "twice as many\n");
        return 2;
    }
    GameData data;
    data.stats.tooltips = {true, true, true, true};
    data.stats.tutorials.fill(true);
    Soak soak(data, goal, every);

    SceneRunOptions options;
    options.size = {640, 360};
    options.timeScale = 12.0f;
    options.logos = false;
    options.folderName = "GlimmerfallSoak";
    options.update = [&soak](vn::Core* core, float step) { soak.update(core, step); };
    std::printf("| scene changes | resident MiB | pooled objects |\n|---:|---:|---:|\n");
    runScenes(data, options);

    if (soak.stuck || soak.readings.size() < 3) {
        std::printf("the run did not finish\n");
        return 1;
    }
    const Reading& first = soak.readings[1]; // after the warm-up
    bool grew = false;
    for (std::size_t i = 2; i < soak.readings.size(); ++i) {
        const Reading& r = soak.readings[i];
        const long memory = r.residentKib - first.residentKib;
        const int pooled = r.pooled - first.pooled;
        if (memory > memoryAllowanceKib ||
            static_cast<double>(pooled) > pooledAllowance * static_cast<double>(first.pooled)) {
            std::printf("growth at %d changes: %+.1f MiB resident, %+d pooled objects\n", r.changes,
                        static_cast<double>(memory) / 1024.0, pooled);
            grew = true;
        }
    }
    if (grew) {
        std::printf("FAILED: memory or pooled objects grew beyond the allowance\n");
    } else {
        std::printf("passed: no growth beyond %.0f MiB resident and 1%% pooled objects\n",
                    static_cast<double>(memoryAllowanceKib) / 1024.0);
    }
    return grew ? 1 : 0;
}

/*
 * These helpers run the whole game program under the display server and drive it with a list of
 * scripted steps. runScript fixes the video settings, then on each core a pass makes it attaches
 * an update handler and a post-render handler. The update handler advances the script one step at
 * a time and keeps the clock and frame limit in line with the options. The post-render handler
 * counts frames and logs timing. The step builders wrap key presses, screenshots, waits and checks
 * as ScriptStep values. KeyPacer reads the shared frame counter to space keys by drawn frames.
 */
#include "tests/game/menus/menu/MenuRun.h"

#include "game/app/FirstScene.h"
#include "game/menus/Submenu.h"
#include "game/menus/menu/Menu.h"
#include "game/shell/app/Program.h"
#include "game/shell/transitions/SaveIcon.h"
#include "tests/game/shell/ShellAssets.h"
#include "tests/support/DisplaySuite.h"
#include "tests/support/KeyStroke.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace menutest {

namespace {

// At file scope so drawnFrames and KeyPacer can read it. runScript resets it, and the per-core
// set-up does not, so the count spans every pass of one run.
long framesOfScript = 0; // frames drawn since the running script began

} // namespace

// The handler is keyed on this clock and captures it, so the clock must outlive the run. It
// returns true at once, so the next step follows on a later update.
ScriptStep ScriptClock::start() {
    return {0.0f, [this](vn::Core* core) {
                core->getEventDispatcher()->update.attach(this, [this](float step) {
                    time += step;
                    return true;
                });
                return true;
            }};
}

// Returning false makes the runner retry on each update; at receives the clock's time on the first
// update the condition holds and must stay valid until then.
ScriptStep ScriptClock::when(std::function<bool(vn::Core*)> condition, float* at) {
    return {0.0f, [this, condition = std::move(condition), at](vn::Core* core) {
                if (condition(core)) {
                    *at = time;
                    return true;
                }
                return false;
            }};
}

bool runScript(GameData& data, std::vector<ScriptStep> script, const RunOptions& options) {
    data.config.video.fullscreen = false;
    data.config.video.x = options.size.x;
    data.config.video.y = options.size.y;
    data.config.video.minimize = false;
    data.config.video.noise = false;
    data.config.video.vsync = false;
    constexpr int frameRate = 60;
    data.config.video.framerate = frameRate;
    data.stats.showSaveIcon = showSaveIcon;

    // next is the step to run, waited the game time since the previous step finished, total the
    // game time of the whole run.
    std::size_t next = 0;
    float waited = 0.0f;
    float total = 0.0f;
    bool finished = false;
    int frames = 0;
    framesOfScript = 0;
    const auto started = std::chrono::steady_clock::now();
    auto lastFrame = started;
    double longestFrame = 0.0; // real seconds between two drawn frames, at most
    const vn::Scene* lastScene = nullptr;
    int rate = frameRate; // the core's frame rate limit
    // The callback runs once per core the program makes; firstPass goes to the shell's first
    // scene.
    const ProgramSetup setup{
        shelltest::packedAssetFiles(options.folder), [&](vn::Core* core, bool firstPass) {
            rate = frameRate; // a new core, as the settings made it
            core->getEventDispatcher()->update.attach(&script, [&, core](float step) {
                // A zero or negative value counts as 1.
                const int perFrame = std::max(1, options.stepsPerFrame);
                // The limit is set only when it changes. For example stepsPerFrame 4 raises it to
                // 240 and the time scale to 4 times the options' scale.
                if (rate != frameRate * perFrame) {
                    rate = frameRate * perFrame;
                    core->setFramerateLimit(rate);
                }
                core->setTimeScale(options.timeScale * static_cast<float>(perFrame));
                waited += step;
                total += step;
                // Past the limit the run fails and exits; finished stays false because the last
                // step never completed.
                if (total > options.limit) {
                    ADD_FAILURE() << "the script stopped at step " << next;
                    core->exit();
                    return true;
                }
                // At most one step acts per update. waited is reset only when a step completes, so
                // a step that keeps returning false does not restart the next step's wait.
                if (next < script.size() && waited >= script[next].wait) {
                    if (script[next].act(core)) {
                        std::fprintf(stderr, "step %zu done at %.2f, frame %d, %.1f real s\n", next,
                                     total, frames,
                                     std::chrono::duration<double>(
                                         std::chrono::steady_clock::now() - started)
                                         .count());
                        ++next;
                        waited = 0.0f;
                        finished = next == script.size();
                    }
                }
                return true;
            });
            // The handler is keyed on &waited, a second key distinct from the update handler's.
            core->getEventDispatcher()->postRender.attach(&waited, [&, core]() {
                const auto now = std::chrono::steady_clock::now();
                const double gap = std::chrono::duration<double>(now - lastFrame).count();
                lastFrame = now;
                // The first frame's gap is skipped because it includes start-up, not a frame.
                if (frames > 0 && gap > longestFrame) {
                    longestFrame = gap;
                }
                // The frame that first draws a new scene took its making and set-up.
                if (core->getScene() != lastScene) {
                    lastScene = core->getScene();
                    std::fprintf(stderr, "a new scene drawn after a frame of %.3f s\n", gap);
                }
                ++framesOfScript;
                if (++frames == 1) {
                    std::fprintf(
                        stderr, "first frame after %.2f s\n",
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
                            .count());
                }
                return true;
            });
            // An empty firstScene in the options leaves the shell's own first scene.
            return options.firstScene ? options.firstScene(core) : makeFirstScene(core, firstPass);
        }};
    {
        const vn::test::LeakCheckPause pause;
        runPasses(data, setup);
    }
    vn::setAssetStorageData({});
    std::fprintf(stderr, "%d frames, %.2f game s, %.2f real s, longest frame %.3f s\n", frames,
                 total,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                 longestFrame);
    // True only if the final step completed before the limit.
    return finished;
}

long drawnFrames() {
    return framesOfScript;
}

bool KeyPacer::ready(vn::Core* core) const {
    // keyFrame starts at -1, so the first key may go at once. After that a frame must be drawn
    // since the last key, and no "Key" task may still be scheduled.
    return keyFrame != drawnFrames() && !core->getScheduler()->isScheduled("Key", core);
}

// Returning false lets the step it backs be retried on the next update.
bool KeyPacer::press(vn::Core* core, int key) {
    if (!ready(core)) {
        return false;
    }
    keyFrame = drawnFrames();
    pressKey(core, key);
    return true;
}

ScriptStep KeyPacer::step(float wait, int key) {
    return {wait, [this, key](vn::Core* core) { return press(core, key); }};
}

ScriptStep pageReady() {
    return {0.0f, [](vn::Core* core) {
                const auto* menu = dynamic_cast<scenes::Menu*>(core->getScene());
                return menu != nullptr && menu->currentSubmenu != nullptr &&
                       menu->currentSubmenu->active && menu->currentSubmenu->interactive;
            }};
}

// A null menu gives a null page, so the step keeps waiting instead of dereferencing.
ScriptStep pageOn(Submenu* scenes::Menu::*page) {
    return {0.0f, [page](vn::Core* core) {
                const auto* menu = dynamic_cast<scenes::Menu*>(core->getScene());
                const Submenu* shown = menu != nullptr ? menu->*page : nullptr;
                return shown != nullptr && menu->currentSubmenu == shown && shown->active &&
                       shown->interactive && shown->getOpacity() > 0.125f;
            }};
}

ScriptStep menuShown() {
    return {0.0f, [](vn::Core* core) {
                return dynamic_cast<scenes::Menu*>(core->getScene()) != nullptr;
            }};
}

std::string screenshotPath(const std::string& name) {
    // The folder is made on every call, so a path is usable before anything is written.
    std::filesystem::create_directories(GLIMMERFALL_SCREENSHOTS);
    return std::string(GLIMMERFALL_SCREENSHOTS) + "/" + name + ".png";
}

// Press and release go in one call, so the key is never left down.
void pressKey(vn::Core* core, int key) {
    vn::test::sendKey(core->getWindow(), key, true);
    vn::test::sendKey(core->getWindow(), key, false);
}

ScriptStep shootStep(float wait, const std::string& name) {
    const std::string path = screenshotPath(name);
    // The old file is removed when the step is built, not when it runs, so a later read cannot
    // pick up a screenshot from an earlier run.
    std::filesystem::remove(path);
    return {wait, [path](vn::Core* core) {
                core->saveScreenshot(path);
                return true;
            }};
}

ScriptStep keyStep(float wait, int glfwKey) {
    // Unlike KeyPacer this presses at once, whether or not the game took the key before.
    return {wait, [glfwKey](vn::Core* core) {
                pressKey(core, glfwKey);
                return true;
            }};
}

ScriptStep waitUntil(std::function<bool(vn::Core*)> condition) {
    return {0.0f, std::move(condition)};
}

ScriptStep checkStep(std::function<void(vn::Core*)> body) {
    // The body's checks report through the test framework; the step returns true in any case, so a
    // failed check never stalls the script.
    return {0.1f, [body = std::move(body)](vn::Core* core) {
                body(core);
                return true;
            }};
}

ScriptStep clockStep(RunOptions& options, float scale, int stepsPerFrame) {
    // The options are held by reference, and the change takes effect on the next update only if
    // this is the same object passed to runScript.
    return {0.0f, [&options, scale, stepsPerFrame](vn::Core*) {
                options.timeScale = scale;
                options.stepsPerFrame = stepsPerFrame;
                return true;
            }};
}

ScriptStep quitStep(float wait) {
    return {wait, [](vn::Core* core) {
                core->exit();
                return true;
            }};
}

// Only every second pixel each way is sampled, and each channel must be strictly above level. For
// example a 370 x 780 region samples 185 x 390 = 72150 pixels.
int countBright(const vn::test::Screenshot& shot, int x0, int y0, int x1, int y1, int level) {
    int count = 0;
    for (int y = y0; y < y1; y += 2) {
        for (int x = x0; x < x1; x += 2) {
            const vn::test::Pixel p = shot.at(x, y);
            count += p.r > level && p.g > level && p.b > level ? 1 : 0;
        }
    }
    return count;
}

} // namespace menutest

#pragma once

#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "tests/support/Pixels.h"

#include <functional>
#include <string>
#include <vector>

class Submenu;
namespace scenes {
class Menu;
}

namespace menutest {

// One step of a scripted run of the game: after `wait` seconds of game time since the
// previous step, `act` runs inside the main loop's update. A step that returns false is
// run again on the next update (it waits for something).
struct ScriptStep {
    float wait = 0.0f;
    std::function<bool(vn::Core* core)> act;
};

struct RunOptions {
    vn::Vector2<int> size{1920, 1080};
    // Game seconds per second of frame time: a pass then simulates up to 0.6 s, so that
    // the software renderer draws few frames. Read on every update, so a step may change
    // it in the options the run was given (a faster clock where the script only waits).
    float timeScale = 12.0f;
    // Update steps (each as long as the time scale makes it) per drawn frame at the most,
    // in units of the game's own: more where the script only waits on a chain of timed
    // links, so that fewer frames are drawn while every link ends on the same steps. The
    // core's frame rate limit is raised by it and its time scale with it. Read on every
    // update, as the time scale is.
    int stepsPerFrame = 1;
    float limit = 240.0f; // game seconds before the run is ended as stuck
    std::string folder;   // where the data files are put (the suite's data folder)
    // The scene each pass opens with, in place of the shell's first scene (empty: the
    // shell's).
    std::function<vn::Scene*(vn::Core* core)> firstScene;
};

// Runs the game program's restart loop under the display server as the game runs it: a
// window of the size, the archive and content the build packed (two stand-in sound
// banks: the game is silent), the input handlers, and the shell's first scene. The
// script drives it; its last step ends the pass (vn::Core::exit). Returns whether the
// script ran to its end before the limit. data must have its texts loaded and the
// engine must have been started (vn::test::DisplaySuite).
bool runScript(GameData& data, std::vector<ScriptStep> script, const RunOptions& options);

// Waits until the menu is the scene and its current page takes input.
[[nodiscard]] ScriptStep pageReady();
// Waits until the menu shows the page and it takes every key: it is the current page, active
// and interactive, and it has faded in far enough for Enter and Backspace (arrows act from
// its first frame on, those two only above an opacity of 0.125).
[[nodiscard]] ScriptStep pageOn(Submenu* scenes::Menu::*page);
// Waits until the menu is the scene (after the splash logos of a first pass, the step
// after the switch to the menu).
[[nodiscard]] ScriptStep menuShown();

// Game time since a script's first step, for steps that note when something happened.
class ScriptClock {
public:
    // The first step of a script: the clock starts counting the game's update steps.
    [[nodiscard]] ScriptStep start();
    // Waits until the condition holds and notes the time at which it first did.
    [[nodiscard]] ScriptStep when(std::function<bool(vn::Core*)> condition, float* at);

    float time = 0.0f;
};

// build/tests/screenshots/<name>.png, the folder made.
[[nodiscard]] std::string screenshotPath(const std::string& name);

// Presses and releases a key (a GLFW key code) through the display server.
void pressKey(vn::Core* core, int key);

// The frames drawn since the running script began, over all its passes.
[[nodiscard]] long drawnFrames();

// Presses a script's keys one at a time, each once the game has taken the one before: a
// frame has been drawn since it was pressed (the game reads its window's events at the start
// of each pass) and no arrow waits to move (the shell moves 0.05 s of game time after the
// press, so that arrows pressed together make one diagonal move). Keys that reach the game
// in one pass act in one step, an Enter before the arrow pressed ahead of it, and one that
// arrives as a page is replaced goes to a page that does not take it yet; on a loaded machine
// a pass spans many update steps, so a wait of game time between two keys does not keep
// them apart.
class KeyPacer {
public:
    // Whether a key may go now.
    [[nodiscard]] bool ready(vn::Core* core) const;
    // Presses the key if a key may go now; whether it did.
    bool press(vn::Core* core, int key);
    // A step that presses the key as soon as one may go, from wait game seconds on.
    [[nodiscard]] ScriptStep step(float wait, int key);

private:
    long keyFrame = -1; // drawnFrames() when the last key went
};

// Steps: a screenshot to screenshotPath(name) (an older one removed first), and a key
// pressed and released.
[[nodiscard]] ScriptStep shootStep(float wait, const std::string& name);
[[nodiscard]] ScriptStep keyStep(float wait, int glfwKey);
// A step that ends the pass (vn::Core::exit).
[[nodiscard]] ScriptStep quitStep(float wait);
// The core's clock from here on (the options' timeScale and stepsPerFrame, which the run
// reads on every update): fast where the script only waits, slower where a key or a button
// is held for a time or a tween must be met closely. The options must outlive the run.
[[nodiscard]] ScriptStep clockStep(RunOptions& options, float scale, int stepsPerFrame = 1);
// Waits until the condition holds (a key has arrived and acted).
[[nodiscard]] ScriptStep waitUntil(std::function<bool(vn::Core*)> condition);
// A check inside the run; a failed one is reported and the run goes on.
[[nodiscard]] ScriptStep checkStep(std::function<void(vn::Core*)> body);

// How many pixels of a region [x0, x1) x [y0, y1), every second one each way, are
// brighter than level in every channel.
[[nodiscard]] int countBright(const vn::test::Screenshot& shot, int x0, int y0, int x1, int y1,
                              int level);

} // namespace menutest

#pragma once

#include "game/shell/Config.h"
#include "game/shell/assets/LoadAssets.h"

#include <functional>
#include <optional>
#include <string>

class GameData;

namespace vn {
class Core;
class Scene;
} // namespace vn

// The game program: start-up, the restart loop and shutdown.
//
// main starts the engine, builds the one GameData record of the process and calls
// startUp, runPasses and shutDown. Each pass of the restart loop makes a core, opens the
// window with the current video settings, loads the assets and effects, attaches the
// input handlers, shows the first scene and runs until the window closes or the video
// options ask for a restart (GameData::restartRequested, then the core is told to exit).
// Everything tied to the core is rebuilt by the next pass; GameData (settings, progress,
// texts, audio) survives. Main thread.

// What the restart loop takes from outside: where the data files are and which scene a
// pass opens with (firstPass: the first pass of the process).
struct ProgramSetup {
    AssetFiles assets = shippedAssetFiles();
    std::function<vn::Scene*(vn::Core* core, bool firstPass)> firstScene;
};

// What the restart loop keeps from one pass to the next.
struct PassState {
    bool firstPass = true;    // until the first scene has been made once
    bool audioLoaded = false; // the sound banks are loaded once per process
    // The video settings the last window opened with: the fallback when new ones are
    // refused.
    std::optional<VideoSettings> lastWindow;
};

// First claims the data folder for this process (DataFolderLock.h). When another copy of
// the game holds it, says so (reportAlreadyRunning) and returns false, having written
// nothing: no log, settings, progress or report. Otherwise logging, the version line, the
// settings, audio, GameData::returnTo = "Start", the texts of the chosen language, and the
// save icon for the progress writer; true. What of the claim could not be taken is
// logged (DataFolderLock::logWhatIsNotLocked) and the game goes on.
[[nodiscard]] bool startUp(GameData& data);

// Passes until one ends without a restart request, or with a close that the system
// requested (vn::isCloseRequested): then no further pass starts, nor a first one when the
// request came before it. A display that goes away under a pass ends the process from
// there through shutDownWithoutDisplay (vn::setDisplayLostAction), which stays the engine's
// action until shutDown has closed the windowing library.
void runPasses(GameData& data, const ProgramSetup& setup);

// The steps of one pass, for runPasses and for tests that drive a core themselves.
//
// openWindow: the window and the core's subsystems from the settings of the window in use
//   (GameData::windowSettings).
// preparePass: gamma, noise, letterbox, assets, input handlers, window sizes, audio, the
//   pointer; returns the first scene, not yet running.
// endPass: the render targets deleted, rumble stopped, the window destroyed, audio and
//   progress let go of the core.
void openWindow(vn::Core* core, GameData& data);

// openWindow after chooseWindowSettings, remembering the settings the window opened with
// (PassState::lastWindow).
void openWindow(vn::Core* core, GameData& data, PassState& state);

// Why the displays there are now cannot take a window with these settings (a display
// that is not connected, a window larger than its display, both in pixels), or empty when
// they can.
[[nodiscard]] std::string checkWindowSettings(vn::Core* core, const VideoSettings& video);

// When checkWindowSettings refuses the player's video settings (config.video), the window
// opens with a fallback (GameData::windowFallback): the window part (display, mode, size,
// low resolution) of the last window opened, or of the defaults when that is refused too
// or there was none, with the player's live options (camera, frame rate, gamma, vsync,
// noise, minimize); the reason is logged as a warning. Otherwise there is no fallback.
// config.video is left as it is: the player's choice is kept, and used again once the
// displays can take it. A pass thus always opens a window, and a refused Apply never
// restarts again.
void chooseWindowSettings(vn::Core* core, GameData& data, const PassState& state);
[[nodiscard]] vn::Scene* preparePass(vn::Core* core, GameData& data, const ProgramSetup& setup,
                                     PassState& state);
void endPass(vn::Core* core, GameData& data);

// Progress saved (without the icon), the settings files saved where what they would hold
// changed (Config::saveChanges: a change on an option page still open is not lost, and a
// file that cannot be written is not tried when nothing in it changed), audio released, the
// engine and the log stopped, and the data folder let go. A close that the system requested
// is logged first, with its signal.
void shutDown(GameData& data);

// The way out once the display is lost, where no window, box or windowing call can be
// made: the progress (without the icon) and the settings saved (as shutDown saves them),
// failures reported as lost on quitting (to the log and the terminal), the log stopped,
// and the data folder let go. A record whose failed save this thread is telling in a box
// (isShowingSaveBox) was just written as far as it could be and is not saved again: that
// save holds its lock. Audio is left to the end of the process: its thread may wait for
// the scene lock, which the thread that found the loss may hold. Any thread that found the
// loss.
void shutDownWithoutDisplay(GameData& data);

// The rules that turn settings into engine settings.
// The frame-rate limit: 30, 60, 120 and 144 as they are, anything else no limit (0).
[[nodiscard]] int getFramerateLimit(int setting);
// The renderer's gamma for a gamma step, which is first clamped to [-10, 10] in place:
// -10 gives 0.75, 0 gives 1, 10 gives 1.5.
[[nodiscard]] float applyGammaSetting(int& setting);
// Whether the engine renders at half size: on screens at least 2560 wide with the
// low-resolution setting.
[[nodiscard]] bool useHalfResolution(int screenWidth, bool lowResolution);

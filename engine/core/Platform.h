#pragma once

#include "engine/core/Vector.h"

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

struct GLFWwindow;
struct GLFWmonitor;

namespace vn {

class Core;

// Process start-up: stores the game name (the caption of every message box) and
// initialises the windowing library; failing that, a fatal error box.
void initialize(std::string gameName);
// Terminates the windowing library.
void deinitialize();

[[nodiscard]] const std::string& getGameName();
// The folder of the game's data files, ending with a separator: "Assets/" beside the
// program when there is one, else "Assets/" below the working folder. Fixed for the
// process at the first call.
[[nodiscard]] const std::string& getAssetsPath();

// base + folder + file, where base is the user's data folder ($XDG_DATA_HOME, or
// ~/.local/share) without a trailing slash. Creates base + folder, with any missing
// parents; a failure is not reported (the caller's file operation fails later).
// folder and file begin with a slash: getWritablePath("/Glimmerfall", "/Stats").
// Paths are UTF-8. Any thread.
[[nodiscard]] std::string getWritablePath(const std::string& folder, const std::string& file);

// True when path names a regular file that can be opened for reading.
[[nodiscard]] bool fileExists(const std::string& path);

// Replaces out with the whole file. With raw false one zero byte is appended, so
// the text is terminated. A missing, unreadable or empty file leaves out unchanged.
void readFile(std::vector<char>& out, const std::string& path, bool raw);

// Logs the message at Error level under category (marking the run), shows an error
// box captioned with the game name and, when fatal, ends the process with exit
// code -1 (status 255). window, when given, gets its cursor back during the box
// (fatal: the window is destroyed) and its cursor hidden again afterwards. After a
// non-fatal box the active window (window, else the registered core's window) is
// restored when it is iconified, else focused again.
void showError(const std::string& category, const std::string& message, bool fatal,
               GLFWwindow* window);
// An information box; nothing is logged. The active window gets the focus back.
void showMessage(const std::string& category, const std::string& message);

// Opens the URL with the desktop's default handler. Nothing is reported.
void openURL(const std::string& url);

// {display size, usable size} of the current video mode of monitor number
// `monitor`; outside the monitor list, of the monitor the core's window is full
// screen on, else of the primary monitor. Both members are the same size here.
// (0, 0) when there is no monitor at all.
[[nodiscard]] std::pair<Vector2<int>, Vector2<int>> getCurrentVideoModes(Core* core, int monitor);
// The monitor's vertical content scale; 1.0 when none is known.
[[nodiscard]] float getDisplayContentScale(GLFWmonitor* monitor);
// What the GPU layer draws into: the GLFW window itself.
[[nodiscard]] void* getNativeWindow(GLFWwindow* window);

void setCore(Core* core);
[[nodiscard]] Core* getCore();

// Runs task(nullptr) on the calling thread and returns when it has returned.
void performBlockingAsyncTask(const std::function<void(void*)>& task);

// The engine-wide generator, seeded at load with the calendar time. Not locked:
// main thread only.
[[nodiscard]] std::mt19937& getGenerator();
// Reseeds from the calendar time in seconds (truncated to 32 bits).
void seed();
void seed(unsigned value);

// value < min ? min : (max < value ? max : value)
[[nodiscard]] float clamp(float value, float min, float max);
// (1 - t) * a + b * t
[[nodiscard]] float lerp(float a, float b, float t);

} // namespace vn

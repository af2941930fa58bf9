// The portable half of the platform functions; the operating-system half (paths,
// files, boxes, URLs, monitors, uname) lives in platform/<system>/ and platform/posix/.
#include "engine/core/Platform.h"

#include "engine/core/Log.h"
#include "engine/core/detail/DisplayWatch.h"
#include "engine/core/detail/MainThread.h"

#include <GLFW/glfw3.h>

#include <atomic>
#include <ctime>
#include <thread>

namespace vn {

namespace {

std::string& gameName() {
    static std::string name;
    return name;
}

Core* currentCore = nullptr;

// Set when the engine is loaded, which happens on the process's first thread, and again
// by vn::initialize.
std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};

unsigned calendarSeconds() {
    return static_cast<unsigned>(std::time(nullptr));
}

void onWindowingError(int code, const char* description) {
    log<LogLevel::Error>("Platform", "An error occurred ({}): \"{}\".", code,
                         description != nullptr ? description : "");
}

} // namespace

namespace detail {

bool onMainThread() {
    return std::this_thread::get_id() == mainThread.load();
}

} // namespace detail

void initialize(std::string name) {
    mainThread = std::this_thread::get_id();
    gameName() = std::move(name);
    detail::watchDisplayLoss();
    glfwSetErrorCallback(onWindowingError);
    if (glfwInit() != GLFW_TRUE) {
        showError("Platform", "GLFW initialization failed.", true, nullptr);
    }
}

void deinitialize() {
    glfwTerminate();
}

const std::string& getGameName() {
    return gameName();
}

void setCore(Core* core) {
    currentCore = core;
}

Core* getCore() {
    return currentCore;
}

void performBlockingAsyncTask(const std::function<void(void*)>& task) {
    task(nullptr);
}

std::mt19937& getGenerator() {
    static std::mt19937 generator(calendarSeconds());
    return generator;
}

void seed() {
    getGenerator().seed(calendarSeconds());
}

void seed(unsigned value) {
    getGenerator().seed(value);
}

float clamp(float value, float min, float max) {
    return value < min ? min : (max < value ? max : value);
}

float lerp(float a, float b, float t) {
    return (1.0f - t) * a + b * t;
}

} // namespace vn

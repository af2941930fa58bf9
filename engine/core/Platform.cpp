// The portable half of the platform functions; the operating-system half (paths,
// files, boxes, URLs, monitors) lives in platform/<system>/.
#include "engine/core/Platform.h"

#include "engine/core/Log.h"

#include <GLFW/glfw3.h>

#include <ctime>

namespace vn {

namespace {

std::string& gameName() {
    static std::string name;
    return name;
}

Core* currentCore = nullptr;

unsigned calendarSeconds() {
    return static_cast<unsigned>(std::time(nullptr));
}

void onWindowingError(int code, const char* description) {
    log<LogLevel::Error>("Platform", "An error occurred ({}): \"{}\".", code,
                         description != nullptr ? description : "");
}

} // namespace

void initialize(std::string name) {
    gameName() = std::move(name);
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

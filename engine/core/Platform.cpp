// The portable half of the platform functions; the operating-system half (paths,
// boxes, URLs, monitors) lives in platform/<system>/.
#include "engine/core/Platform.h"

#include "engine/core/Log.h"

#include <GLFW/glfw3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

bool fileExists(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    struct stat info {};
    const bool regular = ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
    ::close(descriptor);
    return regular;
}

void readFile(std::vector<char>& out, const std::string& path, bool raw) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    // Only a regular file has a size to read; a folder opens too but reads nothing.
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
        ::close(descriptor);
        return;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    // Read aside first, so that a file that shrinks under us leaves out untouched.
    std::vector<char> data(size + (raw ? 0 : 1));
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = ::read(descriptor, data.data() + done, size - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        done += static_cast<std::size_t>(count);
    }
    ::close(descriptor);
    if (done != size) {
        return;
    }
    if (!raw) {
        data.back() = 0;
    }
    out = std::move(data);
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

#include "tests/game/shell/app/GameRun.h"

#include "game/shell/Scrambler.h"
#include "game/shell/Stats.h"
#include "tests/support/XServer.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>

namespace vn::test {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The share of the window's pixels (one in 16, on a grid) that are not black; -1 when the
// window could not be read.
double litShare(Display* display, XWindow window) {
    const Screenshot shot = grabWindow(display, window);
    int lit = 0;
    int seen = 0;
    for (int y = 0; y < shot.height; y += 4) {
        for (int x = 0; x < shot.width; x += 4) {
            const Pixel pixel = shot.at(x, y);
            lit += std::max({pixel.r, pixel.g, pixel.b}) > 24;
            ++seen;
        }
    }
    return seen > 0 ? static_cast<double>(lit) / seen : -1.0;
}

} // namespace

OpenWatch::OpenWatch(const std::string& folder)
    : handle(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (handle < 0 || ::inotify_add_watch(handle, folder.c_str(), IN_OPEN) < 0) {
        ADD_FAILURE() << "cannot watch " << folder;
    }
}

OpenWatch::~OpenWatch() {
    if (handle >= 0) {
        ::close(handle);
    }
}

bool OpenWatch::opened(const std::string& name) {
    alignas(inotify_event) char buffer[4096];
    bool found = false;
    ssize_t count = 0;
    while (handle >= 0 && (count = ::read(handle, buffer, sizeof buffer)) > 0) {
        for (char* at = buffer; at < buffer + count;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            found = found || (event->len > 0 && name == event->name);
            at += sizeof(inotify_event) + event->len;
        }
    }
    return found;
}

GameRunTest::GameRunTest() : display(XOpenDisplay(nullptr)) {
    fs::create_directories(data);
    // A small window, so that the software renderer keeps up.
    folder.write("data/Glimmerfall/Video",
                 R"({ "display" : 0, "fullscreen" : false, "minimize" : false,)"
                 R"( "noise" : false, "vsync" : false, "x" : 640, "y" : 360,)"
                 R"( "camera" : true, "framerate" : 30, "gamma" : 0,)"
                 R"( "lowResolution" : false })");
    folder.write("data/Glimmerfall/Config", R"({ "language" : "english" })");
}

GameRunTest::~GameRunTest() {
    disconnect();
}

void GameRunTest::disconnect() {
    if (display != nullptr) {
        XCloseDisplay(display);
        display = nullptr;
    }
}

void GameRunTest::useServer(const XServer& server) {
    disconnect();
    serverEnvironment = {"DISPLAY=" + server.display(), "XAUTHORITY=" + server.authority()};
    const EnvironmentOverride authority("XAUTHORITY", server.authority().c_str());
    display = XOpenDisplay(server.display().c_str());
}

std::string GameRunTest::progressText(int solved, std::uint32_t index, int last) {
    Stats stats;
    stats.reset(true);
    for (std::size_t i = 0; i < static_cast<std::size_t>(solved); ++i) {
        stats.levels[i] = Stats::levelSolvedWithStar;
        stats.stickers[i] = Stats::stickerSeen;
    }
    stats.levels[static_cast<std::size_t>(solved)] = Stats::levelUnlocked;
    stats.last = last;
    stats.chapters[0] = Stats::chapterIntroSeen;
    stats.tooltips.fill(true);
    stats.tutorials.fill(true);
    stats.time = timeBefore;
    stats.index = index;
    std::string text = stats.text();
    scramble(text.data(), text.size());
    return text;
}

void GameRunTest::writeProgress(int last) {
    folder.write("data/Glimmerfall/Stats", progressText(4, indexBefore, last));
}

std::vector<std::string> GameRunTest::gameEnvironment(const std::vector<std::string>& more) const {
    std::vector<std::string> environment = {
        "HOME=" + folder.path(),
        "XDG_DATA_HOME=" + folder.file("data"),
        "SDL_AUDIODRIVER=dummy",
        // The game's exit is under test here, not what the system's libraries leave
        // behind at it.
        "ASAN_OPTIONS=detect_leaks=0",
    };
    environment.insert(environment.end(), serverEnvironment.begin(), serverEnvironment.end());
    // An entry of more takes the place of one of the same name above.
    for (const std::string& entry : more) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(environment,
                      [&name](const std::string& given) { return given.rfind(name, 0) == 0; });
    }
    environment.insert(environment.end(), more.begin(), more.end());
    return environmentWith(environment);
}

std::string GameRunTest::output() {
    return game ? game->standardError() : std::string();
}

void GameRunTest::start(const std::vector<std::string>& more,
                        ProgramRun::Permissions permissions, ProgramRun::Streams streams) {
    game = std::make_unique<ProgramRun>(GLIMMERFALL_PROGRAM, gameEnvironment(more), permissions,
                                        streams);
    ASSERT_GT(game->pid, 0);
    ASSERT_NE(display, nullptr) << "no X server";
    window = waitForWindowOf(display, game->pid, 60s);
    ASSERT_NE(window, 0u) << "no window; standard error:\n" << output();
}

bool GameRunTest::pressUntil(unsigned long key, Clock::duration limit,
                             const std::function<bool()>& done) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        if (done()) {
            return true;
        }
        pressKey(display, window, key);
        std::this_thread::sleep_for(300ms);
    }
    return false;
}

void GameRunTest::loadProgress(OpenWatch& opens, const std::string& name) {
    ASSERT_TRUE(pressUntil(XK_F1, 90s, [&opens, &name] { return opens.opened(name); }))
        << "the progress was never read; standard error:\n"
        << output();
}

void GameRunTest::enterLevel() {
    ASSERT_TRUE(pressUntil(XK_Return, 60s, [this] {
        const double lit = litShare(display, window);
        return lit >= 0.0 && lit < 0.001;
    })) << "the menu never handed over";
    const auto deadline = Clock::now() + 30s;
    while (litShare(display, window) < 0.004) {
        ASSERT_LT(Clock::now(), deadline) << "the level never showed";
        std::this_thread::sleep_for(100ms);
    }
}

int GameRunTest::endWith(int number) {
    ::kill(game->pid, number);
    return game->waitForEnd(60s);
}

rapidjson::Document GameRunTest::progress(const std::string& name) {
    std::string text = folder.read("data/Glimmerfall/" + name);
    scramble(text.data(), text.size());
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << name;
    return document;
}

std::string GameRunTest::lastLog() const {
    return folder.read("data/Glimmerfall/Logs/Glimmerfall.log");
}

void GameRunTest::expectOrderlyEnd(int status, const std::string& logLine,
                                   const std::vector<std::string>& files) {
    ASSERT_NE(status, -1) << "the game did not end; standard error:\n" << output();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << "; standard error:\n"
        << output();
    const std::string log = lastLog();
    EXPECT_NE(log.find(logLine), std::string::npos) << log;
    int runLogs = 0;
    for (const auto& entry : fs::directory_iterator(data + "/Logs")) {
        runLogs += entry.path().filename().string().rfind("Glimmerfall-", 0) == 0;
    }
    EXPECT_EQ(runLogs, 0) << "the run's own log stayed:\n" << log;
    for (const std::string& name : files) {
        const rapidjson::Document saved = progress(name);
        ASSERT_TRUE(saved.IsObject() && saved.HasMember("index")) << name;
        EXPECT_EQ(saved["index"].GetUint(), indexBefore + 1) << name;
    }
}

} // namespace vn::test

// The game program, started as a player starts it, ended by the signals with which a
// session ends it: SIGTERM (a logout, a shutdown, kill), SIGINT (Ctrl+C in its terminal) and
// SIGHUP (its terminal closed). Each leaves the way the window's close button does: the
// progress that changed since the last save reaches "Stats" in the final save, the log is
// closed as after any orderly run, and the status is 0.
//
// The progress file the game starts from says that the player has played levels 1 to 4
// (each solved with its star) and seen the intro, with every tutorial and tooltip done.
// The SIGTERM run plays: Continue leads into level 5, whose seconds only the final save
// writes. The two others end once the menu has read the progress and made its Continue
// point at a level of the demo (the file names level 45 of the full game as the last one
// played), which is a change only the final save writes too.
//
// The test drives the game from outside, by what the game does: keys sent to its window,
// the opening of "Stats" (the menu's loader reading it), and the window going dark as the
// menu hands over to the level.
#include "game/shell/Scrambler.h"
#include "game/shell/Stats.h"
#include "tests/support/BoxWindow.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TemporaryFolder.h"

// clang-format off
// Before Xlib, whose macros (Bool, None) would rename what the parser declares.
#include <rapidjson/document.h>
// clang-format on

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t timeBefore = 1000; // seconds in levels before the run
constexpr std::uint32_t indexBefore = 7;   // saves before the run

// Which files of a folder are opened, as the system reports it.
class OpenWatch {
public:
    explicit OpenWatch(const std::string& folder)
        : handle(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (handle < 0 || ::inotify_add_watch(handle, folder.c_str(), IN_OPEN) < 0) {
            ADD_FAILURE() << "cannot watch " << folder;
        }
    }
    ~OpenWatch() {
        if (handle >= 0) {
            ::close(handle);
        }
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // Whether the file of that name was opened since the last call.
    bool opened(const std::string& name) {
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

private:
    int handle;
};

// The share of the window's pixels (one in 16, on a grid) that are not black; -1 when the
// window could not be read.
double litShare(Display* display, vn::test::XWindow window) {
    const vn::test::Screenshot shot = vn::test::grabWindow(display, window);
    int lit = 0;
    int seen = 0;
    for (int y = 0; y < shot.height; y += 4) {
        for (int x = 0; x < shot.width; x += 4) {
            const vn::test::Pixel pixel = shot.at(x, y);
            lit += std::max({pixel.r, pixel.g, pixel.b}) > 24;
            ++seen;
        }
    }
    return seen > 0 ? static_cast<double>(lit) / seen : -1.0;
}

class SignalRunTest : public testing::Test {
protected:
    SignalRunTest() : display(XOpenDisplay(nullptr)) {
        fs::create_directories(data);
        // A small window, so that the software renderer keeps up.
        folder.write("data/Glimmerfall/Video",
                     R"({ "display" : 0, "fullscreen" : false, "minimize" : false,)"
                     R"( "noise" : false, "vsync" : false, "x" : 640, "y" : 360,)"
                     R"( "camera" : true, "framerate" : 30, "gamma" : 0,)"
                     R"( "lowResolution" : false })");
        folder.write("data/Glimmerfall/Config", R"({ "language" : "english" })");
    }
    ~SignalRunTest() override {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }

    // The progress the game starts from; last: the level last played.
    void writeProgress(int last) {
        Stats stats;
        stats.reset(true);
        for (std::size_t i = 0; i < 4; ++i) {
            stats.levels[i] = Stats::levelSolvedWithStar;
            stats.stickers[i] = Stats::stickerSeen;
        }
        stats.levels[4] = Stats::levelUnlocked;
        stats.last = last;
        stats.chapters[0] = Stats::chapterIntroSeen;
        stats.tooltips.fill(true);
        stats.tutorials.fill(true);
        stats.time = timeBefore;
        stats.index = indexBefore;
        std::string text = stats.text();
        scramble(text.data(), text.size());
        folder.write("data/Glimmerfall/Stats", text);
    }

    // The game started as from a terminal, its window found.
    void start() {
        game = std::make_unique<vn::test::ProgramRun>(
            GLIMMERFALL_PROGRAM, vn::test::environmentWith({
                                     "HOME=" + folder.path(),
                                     "XDG_DATA_HOME=" + folder.file("data"),
                                     "SDL_AUDIODRIVER=dummy",
                                     // The game's exit is under test here, not what the system's
                                     // libraries leave behind at it.
                                     "ASAN_OPTIONS=detect_leaks=0",
                                 }));
        ASSERT_GT(game->pid, 0);
        window = vn::test::waitForWindowOf(display, game->pid, 60s);
        ASSERT_NE(window, 0u) << "no window; standard error:\n" << game->standardError();
    }

    // Presses key now and then until done says so; false when limit passed first.
    bool pressUntil(unsigned long key, Clock::duration limit, const std::function<bool()>& done) {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            if (done()) {
                return true;
            }
            vn::test::pressKey(display, window, key);
            std::this_thread::sleep_for(300ms);
        }
        return false;
    }

    // Skips the logos and leaves the title with a key that does nothing else (F1), until
    // the menu's loader opens "Stats".
    void loadProgress(OpenWatch& opens) {
        ASSERT_TRUE(pressUntil(XK_F1, 90s, [&opens] { return opens.opened("Stats"); }))
            << "the progress was never read; standard error:\n"
            << game->standardError();
    }

    // Continue, pressed until the menu has faded out; then waits until the level shows its
    // name.
    void enterLevel() {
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

    // Sends the signal; the wait status once the game has ended (-1: it did not).
    int endWith(int number) {
        ::kill(game->pid, number);
        return game->waitForEnd(60s);
    }

    // The progress file's text, unscrambled and parsed.
    rapidjson::Document progress(const std::string& name) {
        std::string text = folder.read("data/Glimmerfall/" + name);
        scramble(text.data(), text.size());
        rapidjson::Document document;
        document.Parse(text.c_str());
        EXPECT_FALSE(document.HasParseError()) << name;
        return document;
    }

    // What an orderly end leaves: status 0, the log closed with the signal named (the
    // run's own log removed, as after any run without an error), and "Stats" and its
    // first backup written once, by the final save.
    void expectOrderlyEnd(int status, const char* signalName) {
        ASSERT_NE(status, -1) << "the game did not end; standard error:\n" << game->standardError();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "status " << status << "; standard error:\n"
            << game->standardError();
        const std::string log = folder.read("data/Glimmerfall/Logs/Glimmerfall.log");
        EXPECT_NE(log.find("| Info    | Glimmerfall | The system asked the game to close (" +
                           std::string(signalName) + ").\n"),
                  std::string::npos)
            << log;
        int runLogs = 0;
        for (const auto& entry : fs::directory_iterator(data + "/Logs")) {
            runLogs += entry.path().filename().string().rfind("Glimmerfall-", 0) == 0;
        }
        EXPECT_EQ(runLogs, 0) << "the run's own log stayed:\n" << log;
        for (const char* name : {"Stats", "Stats.backup.1"}) {
            const rapidjson::Document saved = progress(name);
            ASSERT_TRUE(saved.IsObject() && saved.HasMember("index")) << name;
            EXPECT_EQ(saved["index"].GetUint(), indexBefore + 1) << name;
        }
    }

    vn::test::TemporaryFolder folder;
    const std::string data = folder.file("data/Glimmerfall");
    Display* display;
    std::unique_ptr<vn::test::ProgramRun> game;
    vn::test::XWindow window = 0;
};

TEST_F(SignalRunTest, SigtermAfterAFewSecondsOfALevelSavesThem) {
    ASSERT_NE(display, nullptr) << "no X server";
    writeProgress(5);
    const std::string before = folder.read("data/Glimmerfall/Stats");
    OpenWatch opens(data);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(loadProgress(opens));
    ASSERT_NO_FATAL_FAILURE(enterLevel());
    std::this_thread::sleep_for(3s);
    ASSERT_EQ(folder.read("data/Glimmerfall/Stats"), before) << "saved before the signal";

    expectOrderlyEnd(endWith(SIGTERM), "SIGTERM");
    const rapidjson::Document saved = progress("Stats");
    ASSERT_TRUE(saved.IsObject());
    EXPECT_GT(saved["time"].GetUint(), timeBefore) << "the seconds in level 5";
    EXPECT_EQ(saved["levels"][4].GetInt(), Stats::levelStarted);
    EXPECT_EQ(saved["last"].GetInt(), 5);
}

struct Ending {
    int number;
    const char* name;
};

void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

// The progress read, the menu built, and the signal: Continue now points at level 1.
class SignalRunTestShort : public SignalRunTest, public testing::WithParamInterface<Ending> {};

TEST_P(SignalRunTestShort, SignalOnceTheMenuHasReadTheProgressSavesIt) {
    ASSERT_NE(display, nullptr) << "no X server";
    const auto [number, name] = GetParam();
    writeProgress(45);
    OpenWatch opens(data);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(loadProgress(opens));
    // The pages are built in the frame after the loader has read the file.
    std::this_thread::sleep_for(2s);

    expectOrderlyEnd(endWith(number), name);
    const rapidjson::Document saved = progress("Stats");
    ASSERT_TRUE(saved.IsObject());
    EXPECT_EQ(saved["last"].GetInt(), 1);
    EXPECT_EQ(saved["time"].GetUint(), timeBefore);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalRunTestShort,
                         testing::Values(Ending{SIGINT, "SIGINT"}, Ending{SIGHUP, "SIGHUP"}),
                         [](const auto& info) { return std::string(info.param.name + 3); });

} // namespace

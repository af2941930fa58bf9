/*
 * Helpers that run the game program as a child process on an X display, drive it with key presses
 * and judge its window from screenshots. The constructor seeds the data folder with small-window
 * video settings and a language, and useServer switches both the test's own connection and the
 * environment handed to the game. An OpenWatch has to exist before start, since inotify only
 * reports opens made after the watch is added. loadProgress then presses F1 until the progress
 * file is opened, and waitForPage samples frames until the panel stands still. After the run,
 * progress reads saved files back and expectOrderlyEnd checks the exit status, logs and save
 * indexes.
 */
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
#include <cstdio>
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
    // Sampling every fourth pixel in both directions reads one pixel in 16. A 640 by 360 window
    // gives 160 × 90 = 14400 samples, and a pixel counts as lit once its brightest channel exceeds
    // 24.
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
    // An empty shot gives no samples, and the -1 lets callers tell an unreadable window from a
    // black one.
    return seen > 0 ? static_cast<double>(lit) / seen : -1.0;
}

// Where a wait that failed keeps the window: screenshots/RunFailures/<suite>.<test>.png.
std::string failurePicturePath() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name()
                                       : std::string("unknown");
    // Test names can contain '/', which would otherwise turn the picture's name into a subfolder.
    std::replace(name.begin(), name.end(), '/', '-');
    return std::string(GLIMMERFALL_SCREENSHOTS) + "/RunFailures/" + name + ".png";
}

} // namespace

OpenWatch::OpenWatch(const std::string& folder)
    : handle(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // A failure here is not fatal. If init failed, the handle stays negative and opened() always
    // answers false; if only the watch failed, no events ever arrive.
    if (handle < 0 || ::inotify_add_watch(handle, folder.c_str(), IN_OPEN) < 0) {
        ADD_FAILURE() << "cannot watch " << folder;
    }
}

OpenWatch::~OpenWatch() {
    if (handle >= 0) {
        ::close(handle);
    }
}

// Each call drains every pending event, so an open already reported is not reported again by a
// later call.
bool OpenWatch::opened(const std::string& name) {
    alignas(inotify_event) char buffer[4096];
    bool found = false;
    ssize_t count = 0;
    while (handle >= 0 && (count = ::read(handle, buffer, sizeof buffer)) > 0) {
        for (char* at = buffer; at < buffer + count;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            found = found || (event->len > 0 && name == event->name);
            // The event's len counts its name field, padding included, so the next event starts
            // right after it.
            at += sizeof(inotify_event) + event->len;
        }
    }
    return found;
}

// The connection comes from this process's DISPLAY and may be null; start asserts on it before
// waiting for a window.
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
    // Xlib takes its authority file from XAUTHORITY, so the server's file is put in place around
    // this open.
    const EnvironmentOverride authority("XAUTHORITY", server.authority().c_str());
    display = XOpenDisplay(server.display().c_str());
}

// Levels 0 to solved-1 are solved with a star and level solved is unlocked; with solved 4, levels
// 0–3 are solved and level 4 is open. The text is scrambled as the game keeps it.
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
    // With writeProgress(45), four levels are solved while last points at level 45.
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
        // The name keeps its '=', so "HOME=" removes only HOME and leaves longer names that start
        // with HOME.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(environment,
                      [&name](const std::string& given) { return given.rfind(name, 0) == 0; });
    }
    environment.insert(environment.end(), more.begin(), more.end());
    // The list is merged into this process's environment, which keeps the variables not named
    // here.
    return environmentWith(environment);
}

std::string GameRunTest::output() {
    return game ? game->standardError() : std::string();
}

void GameRunTest::start(const std::vector<std::string>& more, ProgramRun::Permissions permissions,
                        ProgramRun::Streams streams) {
    game = std::make_unique<ProgramRun>(GLIMMERFALL_PROGRAM, gameEnvironment(more), permissions,
                                        streams);
    ASSERT_GT(game->pid, 0);
    ASSERT_NE(display, nullptr) << "no X server";
    const auto started = Clock::now();
    window = waitForWindowOf(display, game->pid, 3min);
    ASSERT_NE(window, 0u) << "no window; standard error:\n" << output();
    std::fprintf(stderr, "the window: after %.1f s\n",
                 std::chrono::duration<double>(Clock::now() - started).count());
}

bool GameRunTest::pressUntil(unsigned long key, Clock::duration limit,
                             const std::function<bool()>& done) {
    // The condition is checked before each press, so no key is sent once it holds; presses come
    // about 300 ms apart.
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
    const auto started = Clock::now();
    ASSERT_TRUE(pressUntil(XK_F1, 3min, [&opens, &name] { return opens.opened(name); }))
        << "the progress was never read; standard error:\n"
        << output();
    std::fprintf(stderr, "the progress read: after %.1f s\n",
                 std::chrono::duration<double>(Clock::now() - started).count());
}

void GameRunTest::enterLevel() {
    ASSERT_TRUE(pressUntil(XK_Return, 3min,
                           [this] {
                               // A failed grab gives -1 and is excluded. A share under 0.001 is
                               // fewer than 15 lit samples in 14400: the black hand-over from the
                               // menu.
                               const double lit = litShare(display, window);
                               return lit >= 0.0 && lit < 0.001;
                           }))
        << "the menu never handed over; standard error:\n"
        << output();
    const auto deadline = Clock::now() + 3min;
    // The level counts as shown once more than 0.4 % of samples are lit, about 58 at 640 by 360.
    while (litShare(display, window) < 0.004) {
        ASSERT_LT(Clock::now(), deadline) << "the level never showed; standard error:\n"
                                          << output();
        std::this_thread::sleep_for(100ms);
    }
}

void GameRunTest::waitForBoard() {
    const auto deadline = Clock::now() + 3min;
    // The board is taken as shown once at least half the sampled pixels are lit.
    while (litShare(display, window) < 0.5) {
        ASSERT_LT(Clock::now(), deadline) << "the level's board never showed; standard error:\n"
                                          << output();
        std::this_thread::sleep_for(100ms);
    }
}

void GameRunTest::waitForPage(const std::string& what, bool unlikeLast, Clock::duration limit) {
    // Frames in a row with the same text on the panel: enough to outlast the slowest of the
    // page's movements (a row's highlight marks slide in over 0.65 s, eased out) at the few
    // steps of game time that one frame may advance.
    constexpr int stillFrames = 4;
    // Text pixels that may differ between two frames of a page that stands still, and that
    // must differ from the page last seen for a change (a highlight or a value is dozens).
    constexpr int jitter = 3;
    constexpr int change = 20;
    // The page held before the call is the reference that unlikeLast must differ from by more than
    // change text pixels.
    const PageView before = page;
    const auto started = Clock::now();
    Screenshot shot;
    PageView last;
    int frames = 0;
    int still = 0;
    while (Clock::now() - started < limit) {
        Screenshot next = grabWindow(display, window);
        PageView seen(next);
        // A grab that shows no newer frame is skipped, so grabbing one frame twice never counts as
        // standing still.
        if (seen.loaded() && (!last.loaded() || seen.newFrameSince(last))) {
            ++frames;
            const bool same = last.loaded() && seen.textDifference(last) <= jitter;
            // The run of still frames resets whenever no page is shown or the text moved by more
            // than jitter; four in a row are needed.
            still = seen.pageShown() && same ? still + 1 : 0;
            last = std::move(seen);
            shot = std::move(next);
            if (still >= stillFrames && (!unlikeLast || last.textDifference(before) > change)) {
                // The page kept here becomes the reference for the next call, such as the one
                // pressOnPage makes.
                page = last;
                std::fprintf(stderr, "%s: after %.1f s, %d frames; %s\n", what.c_str(),
                             std::chrono::duration<double>(Clock::now() - started).count(), frames,
                             page.describe().c_str());
                return;
            }
        }
        // A few looks a second: each new frame shows, as the game draws few on a loaded
        // machine, without taking much of its time or its X server's.
        std::this_thread::sleep_for(200ms);
    }
    // On timeout, the last new frame is saved so the failure can be looked at, and the message
    // reports how many frames came.
    const std::string picture = failurePicturePath();
    const bool kept = shot.loaded() && writeScreenshot(shot, picture);
    FAIL() << "waited " << std::chrono::duration_cast<std::chrono::seconds>(limit).count()
           << " s for " << what << (unlikeLast ? " (a change on the page)" : "") << "; " << frames
           << " new frames seen meanwhile, the last with " << last.describe()
           << (still > 0 ? ", standing still" : "")
           << (kept ? "; the window is kept in " + picture : std::string()) << "; standard error:\n"
           << output();
}

void GameRunTest::reachMainMenu(OpenWatch& opens, const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(loadProgress(opens, name));
    ASSERT_NO_FATAL_FAILURE(waitForPage("the main menu"));
}

void GameRunTest::pressOnPage(unsigned long key, const std::string& effect) {
    // A key is pressed on a page only after a wait has seen one, because waitForPage compares
    // against it.
    ASSERT_TRUE(page.pageShown()) << "no page seen to press " << effect << " on";
    pressKey(display, window, key);
    ASSERT_NO_FATAL_FAILURE(waitForPage(effect, true));
}

int GameRunTest::endWith(int number) {
    ::kill(game->pid, number);
    // Callers treat -1 from the wait as a game that did not end within 60 s.
    return game->waitForEnd(60s);
}

rapidjson::Document GameRunTest::progress(const std::string& name) {
    std::string text = folder.read("data/Glimmerfall/" + name);
    // The file is read back by applying the same scramble call that produced it.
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
    // A log named Glimmerfall- belongs to a running game; after an orderly end only the copied
    // Glimmerfall.log should remain.
    for (const auto& entry : fs::directory_iterator(data + "/Logs")) {
        runLogs += entry.path().filename().string().rfind("Glimmerfall-", 0) == 0;
    }
    EXPECT_EQ(runLogs, 0) << "the run's own log stayed:\n" << log;
    for (const std::string& name : files) {
        const rapidjson::Document saved = progress(name);
        ASSERT_TRUE(saved.IsObject() && saved.HasMember("index")) << name;
        // One save since the seeded progress raises the index by exactly one over indexBefore.
        EXPECT_EQ(saved["index"].GetUint(), indexBefore + 1) << name;
    }
}

} // namespace vn::test

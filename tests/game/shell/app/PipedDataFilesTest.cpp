// The game program started on a plain X server with named pipes in place of its progress
// file "Stats" and its settings "Config", which no one ever opens from the other end:
// neither is waited on, read or replaced. One box says that the settings cannot be saved;
// then the window opens, keys lead past the logos and the title screen to the menu, whose
// loader reads both files again, and closing the window ends the game with status 0. A
// folder stands in place of the lock file "Lock": the game holds the data folder itself,
// so a second copy started meanwhile still shows its "already running" box and ends with
// status 1.
#include "tests/support/BoxWindow.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TemporaryFolder.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The log of the run of process pid in logs ("...-<pid>.log"); empty while there is none.
std::string runLogOf(const std::string& logs, pid_t pid) {
    const std::string ending = "-" + std::to_string(pid) + ".log";
    std::error_code error;
    for (fs::directory_iterator entry(logs, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() > ending.size() && name.ends_with(ending) && entry->is_regular_file()) {
            return contents(entry->path());
        }
    }
    return {};
}

// Calls step every interval until done holds, at most for wait; whether it came to hold.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds wait,
             const std::function<void()>& step = {}, std::chrono::milliseconds interval = 100ms) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        if (step) {
            step();
        }
        std::this_thread::sleep_for(interval);
    }
    return true;
}

TEST(PipedDataFilesTest, TheGameRunsPastPipesInItsFilesAndASecondCopyShowsItsBox) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X server";

    vn::test::TemporaryFolder folder;
    fs::create_directories(folder.file("bin")); // a PATH with no program at all (no zenity)
    const std::string data = folder.file("data/Glimmerfall");
    fs::create_directories(data);
    for (const char* name : {"Stats", "Config"}) {
        ASSERT_EQ(::mkfifo((data + "/" + name).c_str(), 0600), 0) << name;
    }
    fs::create_directories(data + "/Lock");
    // A small window, which the software renderer draws fast enough for the game's clock.
    folder.write("data/Glimmerfall/Video",
                 R"({ "fullscreen" : false, "minimize" : false, "x" : 640, "y" : 360 })");
    const std::vector<std::string> environment = vn::test::environmentWith({
        "PATH=" + folder.file("bin"),
        "HOME=" + folder.path(),
        "XDG_DATA_HOME=" + folder.file("data"),
        "SDL_AUDIODRIVER=dummy",
        // The graphics driver, unloaded by the time LeakSanitizer looks, leaves allocations
        // it cannot name (the game's own memory is checked by the scripted runs in-process).
        "ASAN_OPTIONS=detect_leaks=0",
    });
    vn::test::ProgramRun game(GLIMMERFALL_PROGRAM, environment);
    ASSERT_GT(game.pid, 0);

    // The settings are read before the window opens; their save fails, and the player is
    // told once.
    const vn::test::XWindow notice = vn::test::waitForBoxOf(display, game.pid, 60s);
    ASSERT_NE(notice, 0u) << "no box came; standard error:\n" << game.standardError();
    const vn::test::Screenshot noticeShot = vn::test::grabWindow(display, notice);
    for (const char* text : {"your settings", "pipe,", "file)."}) {
        EXPECT_TRUE(vn::test::showsText(display, noticeShot, text)) << text;
    }
    vn::test::pressKey(display, notice, XK_Return);

    // F5 is any key to the logos and the title screen, and nothing to the menu: it is
    // pressed until the menu's loader has read "Config" a second time.
    const vn::test::XWindow window = vn::test::waitForWindowOf(display, game.pid, 60s);
    ASSERT_NE(window, 0u) << "no window came; standard error:\n" << game.standardError();
    const std::string logs = data + "/Logs";
    const std::string configRefused = "| Warning | Config | \"" + data +
                                      "/Config\" is not a file: it is left as it is, and these "
                                      "settings cannot be saved there.\n";
    const auto timesLogged = [&](const std::string& line) {
        const std::string log = runLogOf(logs, game.pid);
        int count = 0;
        for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
            ++count;
        }
        return count;
    };
    EXPECT_TRUE(waitFor([&] { return timesLogged(configRefused) >= 2; }, 90s,
                        [&] { vn::test::pressKey(display, window, XK_F5); }, 250ms))
        << runLogOf(logs, game.pid);

    // A second copy on the same folder, while the first runs.
    {
        vn::test::ProgramRun second(GLIMMERFALL_PROGRAM, environment);
        ASSERT_GT(second.pid, 0);
        const vn::test::XWindow box = vn::test::waitForBoxOf(display, second.pid, 60s);
        ASSERT_NE(box, 0u) << "no box came; standard error:\n" << second.standardError();
        const vn::test::Screenshot shot = vn::test::grabWindow(display, box);
        for (const char* text : {"already", "running."}) {
            EXPECT_TRUE(vn::test::showsText(display, shot, text)) << text;
        }
        vn::test::pressKey(display, box, XK_Return);
        const int status = second.waitForEnd(30s);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
        EXPECT_NE(second.standardError().find("Glimmerfall: Glimmerfall is already running."),
                  std::string::npos)
            << second.standardError();
    }

    // The loader goes on to the progress, names the pipe in the log, and is done: the
    // window closes as ever.
    const std::string stats = "\"" + data + "/Stats\"";
    EXPECT_TRUE(waitFor(
        [&] {
            const std::string log = runLogOf(logs, game.pid);
            const std::size_t second = log.rfind(configRefused);
            return second != std::string::npos && log.find(stats, second) != std::string::npos;
        },
        30s))
        << runLogOf(logs, game.pid);
    vn::test::requestClose(display, window);
    // The final save writes the progress to its first backup but not to "Stats": a box of
    // its own says so.
    const vn::test::XWindow saved = vn::test::waitForBoxOf(display, game.pid, 60s);
    ASSERT_NE(saved, 0u) << "no box came; its log:\n" << runLogOf(logs, game.pid);
    const vn::test::Screenshot savedShot = vn::test::grabWindow(display, saved);
    for (const char* text : {"Your progress is saved in", "pipe,", "file)."}) {
        EXPECT_TRUE(vn::test::showsText(display, savedShot, text)) << text;
    }
    vn::test::pressKey(display, saved, XK_Return);
    const int status = game.waitForEnd(60s);
    ASSERT_NE(status, -1) << "the game did not end; its log:\n" << runLogOf(logs, game.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << "; standard error:\n"
        << game.standardError();

    for (const char* name : {"Stats", "Config"}) {
        EXPECT_TRUE(fs::is_fifo(data + "/" + name)) << name;
    }
    EXPECT_TRUE(fs::is_directory(data + "/Lock"));
    EXPECT_TRUE(fs::is_empty(data + "/Lock"));
    for (const auto& entry : fs::directory_iterator(data)) {
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
    const std::string log = contents(logs + "/Glimmerfall.log");
    EXPECT_NE(log.find(stats), std::string::npos) << log;
    EXPECT_NE(log.find("| Info    | Glimmerfall | \"" + data +
                       "/Lock\" cannot be locked (Is a directory): it is left as it is, and the "
                       "data folder itself stops a second copy of the game.\n"),
              std::string::npos)
        << log;
    XCloseDisplay(display);
}

} // namespace

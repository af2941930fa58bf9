// The game program, started as a player starts it, on a data folder whose "Stats" the
// player's account may not read (restored from a backup with another owner), beside a whole
// but older "Stats.backup.1". The game names the file and the reason in its log, serves the
// backup's progress, and when it saves, moves the unreadable file aside as it is rather than
// replacing it; nothing is said to be lost. The run ends once the menu's loader has read the
// progress, by closing the window.
//
// Under root the program starts without the capabilities that pass over permission bits,
// as a player's program runs (ProgramRun::Permissions::bits).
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
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The scrambled file text of a progress with the first `won` levels solved with their star.
std::string progressFile(int won, std::uint32_t index) {
    Stats stats;
    stats.reset(true);
    for (int i = 0; i < won; ++i) {
        stats.levels[static_cast<std::size_t>(i)] = Stats::levelSolvedWithStar;
        stats.stickers[static_cast<std::size_t>(i)] = Stats::stickerSeen;
    }
    stats.levels[static_cast<std::size_t>(won)] = Stats::levelUnlocked;
    stats.last = won;
    stats.chapters[0] = Stats::chapterIntroSeen;
    stats.tooltips.fill(true);
    stats.tutorials.fill(true);
    stats.index = index;
    std::string text = stats.text();
    scramble(text.data(), text.size());
    return text;
}

// Whether a file of that name in the watched folder was opened since the last call.
bool opened(int watch, const std::string& name) {
    alignas(inotify_event) char buffer[4096];
    bool found = false;
    ssize_t count = 0;
    while ((count = ::read(watch, buffer, sizeof buffer)) > 0) {
        for (char* at = buffer; at < buffer + count;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            found = found || (event->len > 0 && name == event->name);
            at += sizeof(inotify_event) + event->len;
        }
    }
    return found;
}

TEST(UnreadableStatsRunTest, TheGameServesTheBackupAndKeepsTheFileItCannotRead) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X server";
    vn::test::TemporaryFolder folder;
    const std::string data = folder.file("data/Glimmerfall");
    fs::create_directories(data);
    // A small window, so that the software renderer keeps up.
    folder.write("data/Glimmerfall/Video",
                 R"({ "display" : 0, "fullscreen" : false, "minimize" : false,)"
                 R"( "noise" : false, "vsync" : false, "x" : 640, "y" : 360,)"
                 R"( "camera" : true, "framerate" : 30, "gamma" : 0,)"
                 R"( "lowResolution" : false })");
    folder.write("data/Glimmerfall/Config", R"({ "language" : "english" })");
    const std::string unreadable = progressFile(4, 7);
    folder.write("data/Glimmerfall/Stats", unreadable);
    ASSERT_EQ(::chmod((data + "/Stats").c_str(), 0), 0);
    folder.write("data/Glimmerfall/Stats.backup.1", progressFile(2, 6));

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, data.c_str(), IN_OPEN), 0);
    vn::test::ProgramRun game(GLIMMERFALL_PROGRAM,
                              vn::test::environmentWith({
                                  "HOME=" + folder.path(),
                                  "XDG_DATA_HOME=" + folder.file("data"),
                                  "SDL_AUDIODRIVER=dummy",
                                  // What the system's libraries leave at exit is not under
                                  // test here.
                                  "ASAN_OPTIONS=detect_leaks=0",
                              }),
                              vn::test::ProgramRun::Permissions::bits);
    ASSERT_GT(game.pid, 0);
    const vn::test::XWindow window = vn::test::waitForWindowOf(display, game.pid, 60s);
    ASSERT_NE(window, 0u) << "no window; standard error:\n" << game.standardError();

    // F1 passes the logos and the title screen and does nothing in the menu. "Stats" never
    // opens; the backup does once the loader has passed over "Stats".
    const auto deadline = Clock::now() + 90s;
    while (!opened(watch, "Stats.backup.1")) {
        ASSERT_LT(Clock::now(), deadline) << "the progress was never read; standard error:\n"
                                          << game.standardError();
        vn::test::pressKey(display, window, XK_F1);
        std::this_thread::sleep_for(300ms);
    }
    ::close(watch);
    // The menu's pages are built in the frame after the loader has read the progress.
    std::this_thread::sleep_for(2s);
    vn::test::requestClose(display, window);
    const int status = game.waitForEnd(60s);
    ASSERT_NE(status, -1) << "the game did not end; standard error:\n" << game.standardError();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << "; standard error:\n"
        << game.standardError();

    // The file the game could not read is kept as it was, under its kept name.
    struct stat kept {};
    ASSERT_EQ(::lstat((data + "/Stats.unusable").c_str(), &kept), 0)
        << "no Stats.unusable; standard error:\n"
        << game.standardError();
    EXPECT_TRUE(S_ISREG(kept.st_mode));
    EXPECT_EQ(kept.st_mode & 07777, 0u);
    ASSERT_EQ(::chmod((data + "/Stats.unusable").c_str(), 0600), 0);
    EXPECT_EQ(folder.read("data/Glimmerfall/Stats.unusable"), unreadable);
    EXPECT_FALSE(fs::exists(data + "/Stats.unusable.2"));
    // "Stats" and the backup hold the backup's progress, saved once more.
    for (const char* name : {"Stats", "Stats.backup.1"}) {
        std::string text = folder.read(std::string("data/Glimmerfall/") + name);
        scramble(text.data(), text.size());
        rapidjson::Document saved;
        saved.Parse(text.c_str());
        ASSERT_TRUE(!saved.HasParseError() && saved.IsObject()) << name;
        EXPECT_EQ(saved["index"].GetUint(), 7u) << name;
        EXPECT_EQ(saved["levels"][1].GetInt(), Stats::levelSolvedWithStar) << name;
        EXPECT_NE(saved["levels"][2].GetInt(), Stats::levelSolvedWithStar) << name;
    }

    const std::string log = folder.read("data/Glimmerfall/Logs/Glimmerfall.log");
    const std::string stats = data + "/Stats";
    for (const std::string& line : {
             "| Error   | Stats | The stats in \"" + stats +
                 "\" cannot be read (Permission denied): the file is kept, and moved aside "
                 "before a save replaces it.\n",
             "| Warning | Stats | The progress is taken from \"" + stats + ".backup.1\".\n",
             "| Warning | Stats | \"" + stats + "\" is moved to \"" + stats +
                 ".unusable\" before it is replaced.\n",
         }) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\nnot in the log:\n" << log;
    }
    EXPECT_EQ(log.find("was not saved"), std::string::npos) << log;
    XCloseDisplay(display);
}

} // namespace

// The game program started while another copy holds its data folder: a box says the game is
// already running, the same goes to the terminal, and once the player closes the box the
// program ends with status 1, having written nothing in the data folder.
#include "engine/core/Platform.h"
#include "tests/support/BoxWindow.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TemporaryFolder.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::set<std::string> namesBelow(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.insert(fs::relative(entry.path(), folder).string());
    }
    return names;
}

TEST(SecondCopyBoxTest, ASecondCopySaysTheGameRunsAndEnds) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X server";

    // The program beside the data files it would need to run (it never gets to read them).
    vn::test::TemporaryFolder folder;
    const std::string program = folder.file("Glimmerfall");
    fs::copy_file(GLIMMERFALL_PROGRAM, program);
    fs::create_directories(folder.file("bin"));
    const std::string data = folder.file("data/Glimmerfall");
    fs::create_directories(data);
    folder.write("data/Glimmerfall/Config", R"({ "language" : "english" })");

    // The first copy: this test, holding the folder's lock file as every version of the
    // game does where "Lock" is a file (earlier ones hold nothing else).
    vn::FileLock first;
    ASSERT_EQ(first.tryLock(data + "/Lock"), vn::FileLock::Result::Taken);

    vn::test::ProgramRun game(program, vn::test::environmentWith({
                                           "PATH=" + folder.file("bin"),
                                           "HOME=" + folder.path(),
                                           "XDG_DATA_HOME=" + folder.file("data"),
                                           "SDL_AUDIODRIVER=dummy",
                                       }));
    ASSERT_GT(game.pid, 0);
    const vn::test::XWindow box = vn::test::waitForBoxOf(display, game.pid, 40s);
    ASSERT_NE(box, 0u) << "no box came; standard error:\n" << game.standardError();
    EXPECT_EQ(vn::test::windowTitle(display, box), "Glimmerfall");
    const vn::test::Screenshot shot = vn::test::grabWindow(display, box);
    EXPECT_TRUE(
        vn::test::writeScreenshot(shot, std::string(VN_SCREENSHOT_DIR) + "/SecondCopyBox.png"));
    for (const char* text : {"already", "running.", "OK"}) {
        EXPECT_TRUE(vn::test::showsText(display, shot, text)) << text;
    }

    EXPECT_EQ(game.waitForEnd(300ms), -1) << "the program ended without waiting for the box";
    vn::test::pressKey(display, box, XK_Return);
    const int status = game.waitForEnd(20s);
    ASSERT_NE(status, -1) << "the box did not close";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    const std::string& errors = game.standardError();
    EXPECT_NE(errors.find("| Warning | Glimmerfall | The game is already running on the data "
                          "folder \"" + data + "\""),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("Glimmerfall: Glimmerfall is already running."), std::string::npos)
        << errors;
    EXPECT_EQ(namesBelow(data), (std::set<std::string>{"Config", "Lock"}))
        << "no log, settings, progress or report";
    EXPECT_EQ(folder.read("data/Glimmerfall/Config"), R"({ "language" : "english" })");
    XCloseDisplay(display);
}

} // namespace

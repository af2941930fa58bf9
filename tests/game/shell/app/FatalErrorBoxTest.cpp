// The game started with a damaged archive on a plain X server, without any helper program
// on its PATH: a box holding the message comes up, the message goes to the terminal's
// standard error too, and once the player closes the box the game ends with status 255.
#include "tests/support/BoxWindow.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TemporaryFolder.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(FatalErrorBoxTest, ADamagedArchiveShowsItsMessageInABox) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X server";

    // The program beside an "Assets" folder whose archive is damaged; the banks are there.
    vn::test::TemporaryFolder folder;
    const std::string program = folder.file("Glimmerfall");
    fs::copy_file(GLIMMERFALL_PROGRAM, program);
    fs::create_directories(folder.file("Assets"));
    folder.write("Assets/Assets.1.dat.1", std::string(4096, 'x'));
    folder.write("Assets/Assets.2.dat", "");
    folder.write("Assets/Assets.3.dat", "");
    fs::create_directories(folder.file("bin")); // a PATH with no program at all (no zenity)
    fs::create_directories(folder.file("data"));
    const std::string message = "The data file \"" + folder.file("Assets/Assets.1.dat.1") +
                                "\" is corrupt. Please validate the game files.";

    // This process's environment (the X server and its authority among it), with these
    // in place of its own.
    const std::vector<std::string> environment = vn::test::environmentWith({
        "PATH=" + folder.file("bin"),
        "HOME=" + folder.path(),
        "XDG_DATA_HOME=" + folder.file("data"),
        // A silent sound device, so that no box about sound comes first.
        "SDL_AUDIODRIVER=dummy",
        // The process ends inside exit, with the whole game still alive.
        "ASAN_OPTIONS=detect_leaks=0",
    });
    vn::test::ProgramRun game(program, environment);
    ASSERT_GT(game.pid, 0);

    const vn::test::XWindow box = vn::test::waitForBoxOf(display, game.pid, 40s);
    ASSERT_NE(box, 0u) << "no box came; standard error:\n" << game.standardError();
    EXPECT_EQ(vn::test::windowTitle(display, box), "Glimmerfall");
    const vn::test::Screenshot shot = vn::test::grabWindow(display, box);
    EXPECT_TRUE(
        vn::test::writeScreenshot(shot, std::string(VN_SCREENSHOT_DIR) + "/FatalErrorBox.png"));
    // The message stands in the box (the path is one word, the others are whole words
    // however the lines break), with the red mark of an error.
    for (const char* text : {"The data file", "Assets.1.dat.1\"", "corrupt.", "OK"}) {
        EXPECT_TRUE(vn::test::showsText(display, shot, text)) << text;
    }
    int red = 0;
    for (std::size_t i = 0; i < shot.rgba.size(); i += 4) {
        red += shot.rgba[i] > 0xA0 && shot.rgba[i + 1] < 0x60 && shot.rgba[i + 2] < 0x60;
    }
    EXPECT_GT(red, 200);

    // The game waits for the player, and ends once the box is closed.
    EXPECT_EQ(game.waitForEnd(300ms), -1) << "the game ended without waiting for the box";
    vn::test::pressKey(display, box, XK_Return);
    const int status = game.waitForEnd(20s);
    ASSERT_NE(status, -1) << "the box did not close";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255) << "status " << status;
    EXPECT_NE(game.standardError().find("Glimmerfall: " + message + "\n"), std::string::npos)
        << game.standardError();
    XCloseDisplay(display);
}

} // namespace

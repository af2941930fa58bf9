#pragma once

// clang-format off
// Before Xlib, whose macros (Bool, None) would rename what the parser declares.
#include <rapidjson/document.h>
// clang-format on

#include "tests/game/shell/app/PageView.h"
#include "tests/support/BoxWindow.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vn::test {

class XServer;

// The log line of a close the system asked for, naming its signal ("SIGTERM").
inline std::string closedBy(const std::string& signal) {
    return "| Info    | Glimmerfall | The system asked the game to close (" + signal + ").\n";
}

// Which files of a folder are opened, as the system reports it.
class OpenWatch {
public:
    explicit OpenWatch(const std::string& folder);
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // Whether the file of that name was opened since the last call.
    bool opened(const std::string& name);

private:
    int handle;
};

// The game program, started as a player starts it from a terminal, with a data folder of
// the test's own (small window, English, no sound device) and driven from outside by what
// it does: keys sent to its window, the opening of "Stats" (the menu's loader reading it),
// the menu's pages as the window shows them, the window going dark as the menu hands over
// to a level. Each key waits for what the window or the files show first, never for a
// time: on a loaded machine the game draws few frames a second, and its animations, which
// count the time of the frames it draws, take many times as long as they would on a free
// one. Each wait has a deadline of minutes and fails naming what it waited for.
class GameRunTest : public testing::Test {
protected:
    static constexpr std::uint32_t timeBefore = 1000; // seconds in levels before the run
    static constexpr std::uint32_t indexBefore = 7;   // saves before the run

    GameRunTest();
    ~GameRunTest() override;

    // Runs the game on server (the test's connection with it) instead of the display the
    // test was started with. Before start.
    void useServer(const XServer& server);

    // A progress file's scrambled text: the first `solved` levels solved with their stars,
    // the next one open, the intro seen, every tutorial and tooltip done, timeBefore
    // seconds in levels and `index` saves; last: the level last played.
    static std::string progressText(int solved, std::uint32_t index, int last);

    // The progress the game starts from in "Stats": progressText(4, indexBefore, last).
    void writeProgress(int last);

    // The game started, its window found. more: further environment entries.
    void start(const std::vector<std::string>& more = {},
               ProgramRun::Permissions permissions = ProgramRun::Permissions::asThisProcess,
               ProgramRun::Streams streams = ProgramRun::Streams::piped);

    // Presses key now and then until done says so; false when limit passed first.
    bool pressUntil(unsigned long key, std::chrono::steady_clock::duration limit,
                    const std::function<bool()>& done);

    // Skips the logos and leaves the title with a key that does nothing else (F1), until
    // the menu's loader opens "Stats" (or the file of that name that opens watches).
    void loadProgress(OpenWatch& opens, const std::string& name = "Stats");

    // Continue, pressed until the menu has faded out; then waits until the level shows its
    // name.
    void enterLevel();

    // After enterLevel: waits until the level's board shows, the window lit all over. The
    // cover behind the level's name lifts 5.4 s into the level's own time, which its
    // seconds in the progress count.
    void waitForBoard();

    // Waits until the menu shows a page that has come in and stands still: the panel with
    // text on it, the same over several frames that the game drew (the backdrop moved
    // between them). With unlikeLast, the page must also differ from the one last seen
    // (page): a key's effect, a row highlighted or a value changed or another page. A page
    // that has come in takes keys (the main menu after the title screen takes them before
    // its rows stop moving). Keeps what it saw in page; a test failure naming what, with the
    // window kept as a picture, when limit passes first.
    void waitForPage(const std::string& what, bool unlikeLast = false,
                     std::chrono::steady_clock::duration limit = std::chrono::minutes(3));

    // The title left and the progress read (loadProgress), then waitForPage for the main
    // menu: the menu has made its pages and the changes it makes to the progress as it does.
    void reachMainMenu(OpenWatch& opens, const std::string& name = "Stats");

    // Presses the key once on the page last seen, and waits until the window shows what it
    // did: waitForPage(effect, true).
    void pressOnPage(unsigned long key, const std::string& effect);

    // Sends the signal; the wait status once the game has ended (-1: it did not).
    int endWith(int number);

    // The progress file's text, unscrambled and parsed.
    rapidjson::Document progress(const std::string& name);

    // The copy of the last run's log.
    [[nodiscard]] std::string lastLog() const;

    // What an orderly end leaves: status 0, the log closed, holding logLine (the run's own
    // log removed, as after any run without an error), and each of files written once, by
    // the final save.
    void expectOrderlyEnd(int status, const std::string& logLine,
                          const std::vector<std::string>& files = {"Stats", "Stats.backup.1"});

    // Closes the test's connection to the X server (before the server ends under it).
    void disconnect();

    // The environment the game is started with: the test's data folder, a silent sound
    // device, the X server in use, then more, whose entries take the place of those of the
    // same names.
    [[nodiscard]] std::vector<std::string> gameEnvironment(
        const std::vector<std::string>& more = {}) const;

    // What the game wrote where it was started from, for failure messages.
    [[nodiscard]] virtual std::string output();

    TemporaryFolder folder;
    const std::string data = folder.file("data/Glimmerfall");
    Display* display = nullptr;
    std::unique_ptr<ProgramRun> game;
    XWindow window = 0;
    PageView page; // the menu's page as waitForPage last saw it settled

private:
    std::vector<std::string> serverEnvironment;
};

} // namespace vn::test

#pragma once

// clang-format off
// Before Xlib, whose macros (Bool, None) would rename what the parser declares.
#include <rapidjson/document.h>
// clang-format on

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
// the window going dark as the menu hands over to a level.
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

private:
    std::vector<std::string> serverEnvironment;
};

} // namespace vn::test

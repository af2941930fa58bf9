// The launcher of the sanitizer build's tests (tests/support/run-sanitized-test), run on
// stand-in programs: shell scripts that print what a test program prints and count their
// runs.

#include "tests/support/ShellCommand.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

const char* const tracerCrash = "Tracer caught signal 11: addr=0xf90 pc=0x7f8f47ee80f0\n"
                                "==18726==LeakSanitizer has encountered a fatal error.\n";

struct Outcome {
    int status = -1; // the launcher's exit status
    std::string output;
    int runs = 0; // how often the stand-in ran
};

// Runs the launcher on a stand-in whose runs print out (standard output) and err (standard
// error) and exit with the given status; a stand-in with firstRunOnly prints err and fails
// only in its first run, and passes after.
Outcome launch(const std::string& out, const std::string& err, int status, bool firstRunOnly,
               const std::string& arguments = "") {
    vn::test::TemporaryFolder folder;
    const std::string counter = folder.file("runs");
    folder.write("out", out);
    folder.write("err", err);
    folder.write("program", "#!/bin/sh\n"
                            "runs=$(($(cat '" + counter + "' 2>/dev/null || echo 0) + 1))\n"
                            "echo $runs > '" + counter + "'\n"
                            "echo \"ASAN_OPTIONS=${ASAN_OPTIONS:-}\"\n"
                            "cat '" + folder.file("out") + "'\n" +
                            (firstRunOnly ? "[ $runs -gt 1 ] && exit 0\n" : "") +
                            "cat '" + folder.file("err") + "' >&2\n"
                            "exit " + std::to_string(status) + "\n");
    ::chmod(folder.file("program").c_str(), 0755);

    const std::string command = "ASAN_OPTIONS=halt_on_error=1 '" VN_SOURCE_DIR
                                "/tests/support/run-sanitized-test' '" +
                                folder.file("program") + "' " + arguments + " 2>&1";
    const vn::test::CommandResult run = vn::test::runCommand(command);
    Outcome outcome;
    outcome.status = run.status;
    outcome.output = run.output;
    const std::string runs = folder.read("runs");
    outcome.runs = runs.empty() ? 0 : std::stoi(runs);
    return outcome;
}

const std::string passed = "[  PASSED  ] 1 test.\n";

TEST(RunSanitizedTestTest, ARunWithoutFaultsWhoseTracerCrashedRunsOnceMore) {
    const Outcome once = launch(passed, tracerCrash, 1, true);
    EXPECT_EQ(once.status, 0);
    EXPECT_EQ(once.runs, 2);
    EXPECT_NE(once.output.find("running the program once more"), std::string::npos)
        << once.output;

    // A second crash of the tracer is the result.
    const Outcome twice = launch(passed, tracerCrash, 1, false);
    EXPECT_EQ(twice.status, 1);
    EXPECT_EQ(twice.runs, 2);
}

TEST(RunSanitizedTestTest, AnyOtherFaultStandsAfterOneRun) {
    struct Case {
        const char* what;
        std::string out;
        std::string err;
        int status;
    };
    const Case cases[] = {
        {"a failed test", "[  FAILED  ] Suite.Case\n", tracerCrash, 1},
        {"a leak found", passed, "==1==ERROR: LeakSanitizer: detected memory leaks\n", 23},
        {"a sanitizer error beside the crash", passed,
         std::string("==1==ERROR: AddressSanitizer: heap-use-after-free\n") + tracerCrash, 1},
        {"undefined behaviour", passed, "Block.cpp:12:5: runtime error: shift exponent 40\n", 1},
        {"a failure without the tracer", passed, "something went wrong\n", 1},
        {"the tracer on its own, without LeakSanitizer's line", passed,
         "Tracer caught signal 11: addr=0x0\n", 1},
    };
    for (const Case& c : cases) {
        const Outcome outcome = launch(c.out, c.err, c.status, true);
        EXPECT_EQ(outcome.status, c.status) << c.what;
        EXPECT_EQ(outcome.runs, 1) << c.what;
        // Everything the program wrote reaches the caller.
        EXPECT_NE(outcome.output.find(c.err), std::string::npos) << c.what;
        EXPECT_NE(outcome.output.find(c.out), std::string::npos) << c.what;
    }
    EXPECT_EQ(launch(passed, "", 0, false).status, 0);
}

TEST(RunSanitizedTestTest, ListingTheTestsRunsWithoutTheLeakCheck) {
    const Outcome listing = launch("Suite.\n  Case\n", "", 0, false, "--gtest_list_tests");
    EXPECT_EQ(listing.status, 0);
    EXPECT_NE(listing.output.find("ASAN_OPTIONS=halt_on_error=1:detect_leaks=0\n"),
              std::string::npos)
        << listing.output;

    // A test run keeps the options it was given.
    const Outcome run = launch(passed, "", 0, false, "--gtest_filter=Suite.Case");
    EXPECT_NE(run.output.find("ASAN_OPTIONS=halt_on_error=1\n"), std::string::npos)
        << run.output;
}

} // namespace

// The watchdog of the pipes that tests put in a file's place: code that waits on the pipe
// fails the test and goes on, instead of hanging it.
#include "tests/support/NonFiles.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace std::chrono_literals;

TEST(NonFilesTest, AnOpenThatWaitsOnAPipeFailsTheTestAndReturns) {
    vn::test::TemporaryFolder folder;
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
        {
            const vn::test::NamedPipe pipe(folder.file("pipe"), 200ms);
            // Waits for a reader, which only the watchdog brings; then writes into nothing.
            std::ofstream writer(pipe.path());
            writer << "lost" << std::flush;
            std::ifstream reader(pipe.path());
            EXPECT_TRUE(pipe.waitedOn());
        },
        "something waited on the pipe");
}

} // namespace

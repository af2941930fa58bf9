#include "platform/posix/Uname.h"

#include <gtest/gtest.h>

namespace {

TEST(UnameTest, ReadsTheKernelVersionOfLinuxAndDarwin) {
    struct Case {
        const char* release;
        const char* version;
        vn::SystemVersion expected;
    };
    const Case cases[] = {
        {"6.1.0-18-amd64", "#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01)", {6, 1, 0, 1}},
        {"5.15.153.1-microsoft-standard-WSL2",
         "#1 SMP Fri Mar 29 23:14:13 UTC 2024",
         {5, 15, 153, 1}},
        {"6.8.9-300.fc40.x86_64", "#57-Ubuntu SMP", {6, 8, 9, 57}},
        {"4.19", "#2", {4, 19, 0, 2}},
        {"3", "", {3, 0, 0, 0}},
        {"6.5-rc3", "no build counter", {6, 5, 0, 0}},
        {"", "#", {0, 0, 0, 0}},
        {"99999999999.1.2", "#99999999999", {0, 1, 2, 0}},
        // macOS numbers its kernel apart from the system and gives no build counter.
        {"23.4.0",
         "Darwin Kernel Version 23.4.0: Fri Mar 15 00:10:42 PDT 2024; root:xnu-10063.101.17~1",
         {23, 4, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        const vn::SystemVersion version = platform::posix::parseKernelVersion(c.release, c.version);
        EXPECT_EQ(version.major, c.expected.major);
        EXPECT_EQ(version.minor, c.expected.minor);
        EXPECT_EQ(version.patch, c.expected.patch);
        EXPECT_EQ(version.build, c.expected.build);
    }
}

TEST(UnameTest, ReadsThisMachine) {
    // Every kernel that runs this program is at least 3.x (Linux) or 10.x (Darwin).
    EXPECT_GE(platform::posix::readKernelVersion().major, 3u);
}

} // namespace

#include "platform/linux/OperatingSystem.h"

#include <gtest/gtest.h>

namespace {

TEST(OperatingSystemTest, NamesTheDistribution) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
         "VERSION=\"12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        // Keys may come in any order; comments and blank lines are skipped.
        {"# written by the installer\n\nNAME=Fedora\nPRETTY_NAME='Fedora Linux 40'\n",
         "Fedora Linux 40"},
        {"NAME=\"Arch Linux\"\nVERSION=\"rolling\"\n", "Arch Linux rolling"},
        {"NAME=Alpine\n", "Alpine"},
        {"PRETTY_NAME=\"\"\nNAME=\"Void\"\n", "Void"},
        {"PRETTY_NAME=\"Say \\\"hi\\\" \\\\ \\$HOME\"\n", "Say \"hi\" \\ $HOME"},
        {"PRETTY_NAME=\"Ubuntu 24.04 LTS\"\r\nNAME=Ubuntu\r\n", "Ubuntu 24.04 LTS"},
        {"PRETTY_NAME=\"Unclosed\n", "Unclosed"},
        {"", "Linux"},
        {"garbage without assignments\n=\n", "Linux"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::linux::parseOsRelease(c.text), c.expected);
    }
}

TEST(OperatingSystemTest, ReadsTheKernelVersion) {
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        const vn::SystemVersion version = platform::linux::parseKernelVersion(c.release, c.version);
        EXPECT_EQ(version.major, c.expected.major);
        EXPECT_EQ(version.minor, c.expected.minor);
        EXPECT_EQ(version.patch, c.expected.patch);
        EXPECT_EQ(version.build, c.expected.build);
    }
}

TEST(OperatingSystemTest, ReadsThisMachine) {
    EXPECT_FALSE(platform::linux::readSystemName().empty());
    // Every kernel that runs this program is at least 3.x.
    EXPECT_GE(platform::linux::readSystemVersion().major, 3u);
}

} // namespace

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

TEST(OperatingSystemTest, ReadsThisMachine) {
    EXPECT_FALSE(platform::linux::readSystemName().empty());
}

} // namespace

// vn::getArchitecture, declared with the platform functions, on uname.
#include "engine/core/Platform.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// What the fake system call reports as the hardware name.
std::string fakeMachine;

int fakeSystemName(utsname* names) {
    std::memset(names, 0, sizeof *names);
    std::memcpy(names->machine, fakeMachine.data(),
                std::min(fakeMachine.size(), sizeof names->machine));
    return 0;
}

int failingSystemName(utsname* names) {
    // A failing call may leave anything behind.
    std::memset(names->machine, 0, sizeof names->machine);
    std::memcpy(names->machine, "arm64", 5);
    return -1;
}

TEST(ArchitectureTest, HardwareNamesGiveTheShownArchitecture) {
    const struct {
        std::string machine;
        const char* shown;
    } cases[] = {
        {"x86_64", "x64"},
        {"arm64", "arm64"},
        {"aarch64", "-"},  // Linux's name for the same processors is not macOS's
        {"x86_64h", "-"},
        {"i386", "-"},
        {"ARM64", "-"},
        {"", "-"},
        {std::string(sizeof(utsname::machine), 'x'), "-"}, // no terminator
    };
    for (const auto& c : cases) {
        fakeMachine = c.machine;
        EXPECT_EQ(vn::getArchitecture(fakeSystemName), c.shown) << '"' << c.machine << '"';
    }
}

TEST(ArchitectureTest, FailingSystemCallGivesADash) {
    EXPECT_EQ(vn::getArchitecture(failingSystemName), "-");
    EXPECT_EQ(vn::getArchitecture(nullptr), "-");
}

TEST(ArchitectureTest, ThisMachineAsTheSystemNamesIt) {
    utsname names{};
    ASSERT_EQ(::uname(&names), 0);
    const std::string machine = names.machine;
    const std::string expected = machine == "x86_64" ? "x64" : machine == "arm64" ? "arm64" : "-";
    EXPECT_EQ(vn::getArchitecture(), expected);
}

} // namespace

#include "platform/linux/Processor.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* intelCpuInfo = "processor\t: 0\n"
                                     "vendor_id\t: GenuineIntel\n"
                                     "cpu family\t: 6\n"
                                     "model name\t: Intel(R) Core(TM) i7-8550U CPU @ 1.80GHz\n"
                                     "cpu MHz\t\t: 2000.123\n"
                                     "flags\t\t: fpu vme de pse\n"
                                     "\n"
                                     "processor\t: 1\n"
                                     "vendor_id\t: OtherVendor\n"
                                     "model name\t: Another Processor\n"
                                     "cpu MHz\t\t: 800.000\n"
                                     "\n";

// An ARM board names neither model nor vendor nor clock.
constexpr const char* armCpuInfo = "processor\t: 0\n"
                                   "BogoMIPS\t: 108.00\n"
                                   "Features\t: fp asimd evtstrm crc32 cpuid\n"
                                   "CPU implementer\t: 0x41\n"
                                   "CPU part\t: 0xd08\n"
                                   "\n"
                                   "Hardware\t: BCM2835\n";

TEST(ProcessorTest, ReadsTheFirstProcessorOfCpuInfo) {
    const platform::linux::CpuInfo intel = platform::linux::parseCpuInfo(intelCpuInfo);
    EXPECT_EQ(intel.modelName, "Intel(R) Core(TM) i7-8550U CPU @ 1.80GHz");
    EXPECT_EQ(intel.vendorId, "GenuineIntel");
    EXPECT_DOUBLE_EQ(intel.megahertz, 2000.123);

    const platform::linux::CpuInfo arm = platform::linux::parseCpuInfo(armCpuInfo);
    EXPECT_EQ(arm.modelName, "");
    EXPECT_EQ(arm.vendorId, "");
    EXPECT_EQ(arm.megahertz, 0.0);

    const platform::linux::CpuInfo broken =
        platform::linux::parseCpuInfo("\n\nmodel name:   Spaced   \ncpu MHz : fast\nno colon\n");
    EXPECT_EQ(broken.modelName, "Spaced");
    EXPECT_EQ(broken.megahertz, 0.0);

    EXPECT_EQ(platform::linux::parseCpuInfo("").modelName, "");
}

TEST(ProcessorTest, ReadsKilohertz) {
    EXPECT_DOUBLE_EQ(platform::linux::parseKilohertz("2200000\n"), 2.2e9);
    EXPECT_DOUBLE_EQ(platform::linux::parseKilohertz("  3600000"), 3.6e9);
    EXPECT_EQ(platform::linux::parseKilohertz(""), 0.0);
    EXPECT_EQ(platform::linux::parseKilohertz("<unknown>"), 0.0);
    EXPECT_EQ(platform::linux::parseKilohertz("-5"), 0.0);
}

TEST(ProcessorTest, PrefersTheNominalClock) {
    vn::test::TemporaryFolder folder;
    // Nothing in the folder: the clock of /proc/cpuinfo.
    EXPECT_DOUBLE_EQ(platform::linux::readFrequency(folder.path(), 2096.5), 2.0965e9);
    EXPECT_EQ(platform::linux::readFrequency(folder.path(), 0), 0.0);

    folder.write("cpuinfo_max_freq", "4000000\n");
    EXPECT_DOUBLE_EQ(platform::linux::readFrequency(folder.path(), 2096.5), 4.0e9);

    folder.write("base_frequency", "1800000\n");
    EXPECT_DOUBLE_EQ(platform::linux::readFrequency(folder.path(), 2096.5), 1.8e9);

    // An unreadable value falls through to the next source.
    folder.write("base_frequency", "<unknown>\n");
    EXPECT_DOUBLE_EQ(platform::linux::readFrequency(folder.path(), 2096.5), 4.0e9);
}

TEST(ProcessorTest, ReadsThisMachine) {
    const platform::linux::CpuInfo info = platform::linux::readCpuInfo();
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_FALSE(info.vendorId.empty());
    EXPECT_FALSE(platform::linux::processorVendorString().empty());
    EXPECT_FALSE(info.modelName.empty() && platform::linux::processorBrandString().empty());
#else
    EXPECT_EQ(platform::linux::processorVendorString(), "");
#endif
    const std::string brand = platform::linux::processorBrandString();
    if (!brand.empty()) {
        EXPECT_NE(brand.front(), ' ');
        EXPECT_NE(brand.back(), ' ');
        EXPECT_EQ(brand.find('\0'), std::string::npos);
    }
}

} // namespace

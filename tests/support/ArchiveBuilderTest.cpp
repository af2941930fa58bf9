// The fixtures' archive builder, where it copies from another archive: the scene fixtures
// rely on it to keep the packed archive's entries small.

#include "tests/support/ArchiveBuilder.h"

#include "engine/assets/MemoryArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string readEntry(vn::MemoryArchive& archive, const std::string& name) {
    std::vector<char> bytes;
    EXPECT_TRUE(archive.read(name, 1 << 20, bytes)) << name << ": " << archive.getError();
    return {bytes.begin(), bytes.end()};
}

TEST(ArchiveBuilderTest, AddFromKeepsTheChosenEntriesAsTheyAreStored) {
    std::string text;
    for (int i = 0; i < 4000; ++i) {
        text += "a line that repeats " + std::to_string(i % 7) + "\n";
    }
    const std::vector<char> source = vn::test::ArchiveBuilder()
                                         .add("Keep/Packed", text)
                                         .add("Keep/Stored", "as it is", false)
                                         .add("Drop/Packed", text)
                                         .build();

    const std::vector<char> copy =
        vn::test::ArchiveBuilder()
            .addFrom(source, [](const std::string& path) { return path.starts_with("Keep/"); })
            .add("Extra", "added beside them")
            .build();

    vn::MemoryArchive read(copy.data(), copy.size());
    ASSERT_TRUE(read.isOpen());
    std::vector<std::string> names = read.getNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Extra", "Keep/Packed", "Keep/Stored"}));
    EXPECT_EQ(readEntry(read, "Keep/Packed"), text);
    EXPECT_EQ(readEntry(read, "Keep/Stored"), "as it is");
    EXPECT_EQ(readEntry(read, "Extra"), "added beside them");
    // The compressed entry came over compressed: the copy is a fraction of the text.
    EXPECT_LT(copy.size(), text.size() / 10);
}

TEST(ArchiveBuilderTest, AnImageThatIsNoArchiveIsAnError) {
    const std::vector<char> notAnArchive(64, 'x');
    vn::test::ArchiveBuilder builder;
    builder.addFrom(notAnArchive, [](const std::string&) { return true; });
    EXPECT_THROW(static_cast<void>(builder.build()), std::runtime_error);
}

} // namespace

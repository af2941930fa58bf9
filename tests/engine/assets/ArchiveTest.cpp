#include "engine/assets/Archive.h"

#include "tests/support/ArchiveBuilder.h"
#include "tests/support/StandardErrorCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The entry's bytes as text; "<missing>" for (null, 0).
std::string read(const std::string& name) {
    const auto [data, size] = vn::getAsset(name);
    if (data == nullptr) {
        EXPECT_EQ(size, 0u) << name;
        return "<missing>";
    }
    std::string text(static_cast<const char*>(data), size);
    std::free(data);
    return text;
}

std::vector<char> levelsArchive() {
    return vn::test::ArchiveBuilder()
        .add("Levels/1", "level one")
        .add("Levels/10", "level ten", false)
        .add("Textures/Textures.1.json", "{\"frames\": []}")
        .add("Empty", "")
        .build();
}

// One thread kept alive across steps, so that its reader outlives a replacement.
class Worker {
public:
    Worker() : thread([this] { loop(); }) {}
    ~Worker() {
        run([this] { stopping = true; });
        thread.join();
    }

    // Runs task on the worker and waits for it.
    void run(std::function<void()> task) {
        std::unique_lock lock(mutex);
        pending = std::move(task);
        changed.notify_all();
        changed.wait(lock, [this] { return !pending; });
    }

private:
    void loop() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            changed.wait(lock, [this] { return static_cast<bool>(pending); });
            pending();
            pending = nullptr;
            changed.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> pending;
    bool stopping = false;
    std::thread thread;
};

class ArchiveTest : public testing::Test {
protected:
    void SetUp() override { vn::setAssetStorageData(levelsArchive()); }
    void TearDown() override { vn::setAssetStorageData({}); }
};

TEST_F(ArchiveTest, FindsEntriesByWholePathWithoutRegardToCaseAndWithoutTheAt) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"@Levels/1", "level one"},
        {"levels/1", "level one"},
        {"@LEVELS/1", "level one"},
        {"Levels/10", "level ten"},
        {"@textures/textures.1.JSON", "{\"frames\": []}"},
        {"Levels/2", "<missing>"},
        {"1", "<missing>"},          // the file name alone is not the path
        {"Levels", "<missing>"},     // nor is its folder
        {"@@Levels/1", "<missing>"}, // only one "@" is dropped
        {"@", "<missing>"},
        {"", "<missing>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.name), c.expected) << c.name;
    }
    // A zero inside the name must not cut it short to another entry's path.
    EXPECT_EQ(read(std::string("Levels/1\0x", 10)), "<missing>");
}

TEST_F(ArchiveTest, EmptyEntryIsFoundWithSizeZero) {
    const auto [data, size] = vn::getAsset("@Empty");
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);
    std::free(data);
}

TEST_F(ArchiveTest, ThreadsReadAtOnceEachThroughItsOwnReader) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 200; ++i) {
                const bool one = (i + t) % 2 == 0;
                if (read(one ? "@Levels/1" : "levels/10") != (one ? "level one" : "level ten")) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(ArchiveTest, ReadersFollowAReplacedImage) {
    Worker worker;
    std::string seen;
    worker.run([&] { seen = read("@Levels/1"); });
    EXPECT_EQ(seen, "level one");
    EXPECT_EQ(read("@Levels/1"), "level one");

    // A different size: the image moves.
    vn::setAssetStorageData(vn::test::ArchiveBuilder().add("Levels/1", "another level").build());
    worker.run([&] { seen = read("@Levels/1"); });
    EXPECT_EQ(seen, "another level");
    EXPECT_EQ(read("@Levels/10"), "<missing>");

    // The same size with other entries: the copy stays where it is, but its directory
    // is no longer the one the readers knew.
    const std::vector<char> first =
        vn::test::ArchiveBuilder().add("A", "aaaa", false).add("B", "bbbb", false).build();
    const std::vector<char> second =
        vn::test::ArchiveBuilder().add("B", "BBBB", false).add("A", "AAAA", false).build();
    ASSERT_EQ(first.size(), second.size());
    vn::setAssetStorageData(first);
    worker.run([&] { seen = read("@A") + read("@B"); });
    EXPECT_EQ(seen, "aaaabbbb");
    vn::setAssetStorageData(second);
    worker.run([&] { seen = read("@A") + read("@B"); });
    EXPECT_EQ(seen, "AAAABBBB");
    EXPECT_EQ(read("@A") + read("@B"), "AAAABBBB");
}

TEST_F(ArchiveTest, ImageThatIsNotAnArchiveFindsNothing) {
    const std::vector<char> valid = levelsArchive();
    std::vector<std::vector<char>> images = {
        {},
        std::vector<char>(1000, 'x'),
        std::vector<char>(valid.begin(), valid.begin() + static_cast<long>(valid.size() / 2)),
        std::vector<char>(valid.begin() + 4, valid.end()),
    };
    for (std::size_t i = 0; i < images.size(); ++i) {
        vn::setAssetStorageData(images[i]);
        EXPECT_EQ(read("@Levels/1"), "<missing>") << "image " << i;
    }
}

TEST_F(ArchiveTest, DamagedEntryIsNotReturned) {
    const std::string content = "stored content that the checksum covers";
    std::vector<char> image =
        vn::test::ArchiveBuilder().add("Damaged", content, false).add("Intact", "fine").build();
    const std::string text(image.begin(), image.end());
    const std::size_t at = text.find(content);
    ASSERT_NE(at, std::string::npos);
    image[at + 3] ^= 0x20;
    vn::setAssetStorageData(image);
    EXPECT_EQ(read("@Damaged"), "<missing>");
    EXPECT_EQ(read("@Intact"), "fine");
}

// Writes value as the little-endian 32-bit field at offset bytes into the first record
// with the signature (a local header "PK\3\4" or a directory entry "PK\1\2").
void patch32(std::vector<char>& image, const std::string& signature, std::size_t offset,
             std::uint32_t value) {
    const std::string text(image.begin(), image.end());
    const std::size_t at = text.find(signature);
    ASSERT_NE(at, std::string::npos);
    for (int i = 0; i < 4; ++i) {
        image[at + offset + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    }
}

// A directory that claims a size the archive cannot hold used to be believed: 4 GiB were
// asked for before the first byte was read. Such an entry is refused at once.
TEST_F(ArchiveTest, EntryClaimingMoreThanTheArchiveCanHoldIsRefusedUnread) {
    struct Case {
        const char* what;
        bool compressed;
        std::size_t localOffset;     // of the size field in the local header
        std::size_t directoryOffset; // and in the directory entry
    };
    const Case cases[] = {
        {"stored, unpacked size above its packed size", false, 22, 24},
        {"deflated, unpacked size beyond what deflate can give", true, 22, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char> image = vn::test::ArchiveBuilder()
                                      .add("Huge", "small content", c.compressed)
                                      .add("Intact", "fine")
                                      .build();
        patch32(image, "PK\x03\x04", c.localOffset, 0xFFFFFFF0u);
        patch32(image, "PK\x01\x02", c.directoryOffset, 0xFFFFFFF0u);
        vn::setAssetStorageData(image);
        const vn::test::StandardErrorCapture log;
        EXPECT_EQ(read("@Huge"), "<missing>");
        EXPECT_NE(log.str().find("| Asset Manager | The archive entry Huge cannot be read."),
                  std::string::npos)
            << log.str();
        EXPECT_EQ(read("@Intact"), "fine");
    }
}

} // namespace

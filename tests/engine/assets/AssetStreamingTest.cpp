#include "engine/assets/AssetManager.h"

#include "engine/assets/Frame.h"
#include "engine/assets/Texture.h"
#include "engine/core/Core.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/ImageFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// A loader thread streams sprite sheets into the registry (deferred textures decoded on
// that thread) while the main thread looks frames up, removes the sheets it no longer
// needs and adds and removes other assets: the sticker album's pattern of use.
namespace {

constexpr int sheetCount = 6;
constexpr int framesPerSheet = 4;

// Sheet p is "@Sheets/{p + 1}" with the frames "#Part{p * framesPerSheet + i + 1}.png".
std::string sheetName(int sheet) { return "@Sheets/" + std::to_string(sheet + 1); }
std::string frameName(int sheet, int i) {
    return "#Part" + std::to_string(sheet * framesPerSheet + i + 1) + ".png";
}

std::string sheetJson(int sheet) {
    std::string json = R"({"frames": [)";
    for (int i = 0; i < framesPerSheet; ++i) {
        json += (i == 0 ? "" : ",");
        json += R"({"filename": "Part)" + std::to_string(sheet * framesPerSheet + i + 1) +
                R"(.png", "frame": {"x": )" + std::to_string(i * 16) +
                R"(, "y": 0, "w": 16, "h": 16}})";
    }
    return json + "]}";
}

class AssetStreamingTest : public testing::Test {
protected:
    void SetUp() override {
        vn::test::ArchiveBuilder archive;
        for (int sheet = 0; sheet < sheetCount; ++sheet) {
            const std::string entry = "Sheets/" + std::to_string(sheet + 1);
            archive.add(entry + ".json", sheetJson(sheet));
            archive.add(entry + ".ktx",
                        vn::test::makeKtx(vn::test::glRgba8, 64, 16,
                                          std::vector<std::uint8_t>(64 * 16 * 4, 0x40))
                            .bytes());
        }
        for (const char* picture : {"Pictures/Other.ktx", "Pictures/Extra.ktx"}) {
            archive.add(picture, vn::test::makeKtx(vn::test::glRgba8, 4, 4,
                                                   std::vector<std::uint8_t>(64, 0x10))
                                     .bytes());
        }
        vn::setAssetStorageData(archive.build());
    }
    void TearDown() override { vn::setAssetStorageData({}); }

    // Every frame of the sheet is registered and points into the sheet's texture.
    void expectSheet(int sheet) {
        vn::Texture* texture = assets.get<vn::Texture>(sheetName(sheet) + ".ktx", true, true);
        for (int i = 0; i < framesPerSheet; ++i) {
            ASSERT_TRUE(assets.isAssetLoaded(frameName(sheet, i)));
            vn::Frame* frame = assets.get<vn::Frame>(frameName(sheet, i));
            EXPECT_EQ(frame->getTexture(), texture) << frameName(sheet, i);
        }
        EXPECT_EQ(texture->getSize().x, 64);
    }

    vn::AssetManager assets;
};

// The album's hand-over: the main thread asks for one sheet at a time, the loader loads
// it, and the main thread takes it over and drops the sheet that left its window of
// three, looking frames up and adding other assets all the while.
TEST_F(AssetStreamingTest, LoaderThreadStreamsSheetsWhileTheMainThreadLooksUpAndRemoves) {
    std::atomic<bool> running{true};
    std::atomic<int> requested{-1};
    std::atomic<bool> loaded{false};
    std::thread loader([&] {
        while (running.load()) {
            // The loader takes the request, so that it answers each exactly once.
            const int sheet = requested.exchange(-1);
            if (sheet == -1) {
                std::this_thread::yield();
                continue;
            }
            assets.loadFrames(sheetName(sheet), true, true);
            loaded.store(true);
        }
    });

    // The window starts on the main thread: sheets 0, 1, 2.
    for (int sheet = 0; sheet < 3; ++sheet) {
        assets.loadFrames(sheetName(sheet), true, true);
    }
    vn::Texture* other = assets.get<vn::Texture>("@Pictures/Other.ktx", true, true);
    constexpr int rounds = 60;
    int lookups = 0;
    for (int round = 0; round < rounds; ++round) {
        const int oldest = round % sheetCount;
        const int next = (round + 3) % sheetCount;
        requested.store(next);
        // While the loader works: the window's frames, other assets coming and going,
        // and the oldest sheet of the window removed.
        const int middle = (round + 1) % sheetCount;
        const int newest = (round + 2) % sheetCount;
        assets.removeFrames(sheetName(oldest));
        while (!loaded.load()) {
            EXPECT_NE(assets.get<vn::Frame>(frameName(middle, lookups % framesPerSheet)),
                      nullptr);
            EXPECT_TRUE(assets.isAssetLoaded(frameName(newest, 0)));
            EXPECT_EQ(assets.get<vn::Texture>("@Pictures/Other.ktx", true, true), other);
            assets.add<vn::Texture>("@Pictures/Extra.ktx", true, true);
            assets.remove<vn::Texture>("@Pictures/Extra.ktx");
            EXPECT_FALSE(assets.isAssetLoaded(frameName(oldest, 0)));
            ++lookups;
        }
        expectSheet(next);
        loaded.store(false);
    }
    running.store(false);
    loader.join();
    EXPECT_GT(lookups, 0);

    // Exactly the last window is left, once each.
    for (int sheet = 0; sheet < sheetCount; ++sheet) {
        const bool inWindow = sheet == rounds % sheetCount || sheet == (rounds + 1) % sheetCount ||
                              sheet == (rounds + 2) % sheetCount;
        EXPECT_EQ(assets.isAssetLoaded(sheetName(sheet) + ".ktx"), inWindow) << sheet;
        assets.removeFrames(sheetName(sheet));
        EXPECT_FALSE(assets.isAssetLoaded(frameName(sheet, 0))) << sheet;
    }
}

// Both threads load at once (the album loads its window on the main thread while a late
// sheet may still be on the loader): the main thread loads and removes its own sheets
// and looks up a resident one while the loader registers sheets of its own, twice over.
TEST_F(AssetStreamingTest, BothThreadsLoadSheetsAtOnce) {
    assets.loadFrames(sheetName(4), true, true);
    vn::Frame* resident = assets.get<vn::Frame>(frameName(4, 2));
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int i = 0; i < 100; ++i) {
            assets.loadFrames(sheetName(i % 2), true, true);
        }
        done.store(true);
    });
    int rounds = 0;
    while (!done.load() || rounds < 20) {
        const int sheet = 2 + rounds % 2;
        assets.loadFrames(sheetName(sheet), true, true);
        expectSheet(sheet);
        EXPECT_EQ(assets.get<vn::Frame>(frameName(4, 2)), resident);
        assets.removeFrames(sheetName(sheet));
        EXPECT_FALSE(assets.isAssetLoaded(frameName(sheet, 0)));
        ++rounds;
    }
    loader.join();
    // The loader's 100 sheets are registered once each (sharing one texture per name);
    // a removal per load empties the registry of them.
    EXPECT_TRUE(assets.isAssetLoaded(frameName(0, 3)));
    EXPECT_TRUE(assets.isAssetLoaded(frameName(1, 3)));
    for (int copy = 0; copy < 50; ++copy) {
        assets.removeFrames(sheetName(0));
        assets.removeFrames(sheetName(1));
    }
    for (int sheet = 0; sheet < 2; ++sheet) {
        EXPECT_FALSE(assets.isAssetLoaded(sheetName(sheet) + ".ktx"));
        for (int i = 0; i < framesPerSheet; ++i) {
            EXPECT_FALSE(assets.isAssetLoaded(frameName(sheet, i)));
        }
    }
    expectSheet(4);
}

} // namespace

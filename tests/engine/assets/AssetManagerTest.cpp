/*
 * Tests the asset registry: how a name's leading "@" or "#" picks the source, how lookups match
 * both name and dynamic type, and how sprite sheets register and later remove a texture and its
 * frames. The test assets `Record` and `Named` note which `load` overload the manager calls and
 * with what arguments. Each fixture test gets a fresh `AssetManager` and an archive image that
 * `SetUp` installs and `TearDown` clears. The threaded test and the lifetime tests check that
 * lookups stay consistent while another thread loads, and in what order the registry deletes its
 * assets.
 */
#include "engine/assets/AssetManager.h"

#include "engine/assets/Frame.h"
#include "engine/assets/Texture.h"
#include "engine/core/Core.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// An asset read from the archive or a file: remembers what it was given.
class Record : public vn::Asset {
public:
    // True, so the manager may call the file overload of `load` for names without a leading "@".
    static constexpr bool AllowLoadingFromFile = true;
    using Asset::load;
    // Called for file names; the tests read `fromFile` and `argument` to see which path was taken.
    virtual void load(const std::string& name, int number) {
        Asset::load(name);
        fromFile = true;
        argument = number;
    }
    // Called for "@" names even when the entry is absent; `bytes` stays empty when `data.first` is
    // null, which is what the missing-entry check relies on.
    virtual void load(const std::string& name, const std::pair<const void*, unsigned>& data,
                      int number) {
        Asset::load(name);
        fromArchive = true;
        argument = number;
        if (data.first != nullptr) {
            bytes.assign(static_cast<const char*>(data.first), data.second);
        }
    }
    bool fromFile = false;
    bool fromArchive = false;
    int argument = 0;
    std::string bytes;
};

// An asset that is never read from the archive or a file (as shaders and programs).
class Named : public vn::Asset {
public:
    // False, so the manager passes the name unchanged to the plain `load`, whether or not it
    // starts with "@".
    static constexpr bool AllowLoadingFromFile = false;
    using Asset::load;
    virtual void load(const std::string& name, int number) {
        Asset::load(name);
        argument = number;
    }
    // Appends the name to `deleted` when a test has set it, which lets the lifetime test observe
    // deletion order.
    ~Named() override {
        if (deleted != nullptr) {
            deleted->push_back(getName());
        }
    }
    int argument = 0;
    std::vector<std::string>* deleted = nullptr;
};

// Widening `width` to `size_t` before multiplying keeps the RGBA byte count from overflowing 32
// bits; for example, 64 x 40 gives 10240 bytes.
std::string rgbaKtx(std::uint32_t width, std::uint32_t height) {
    return vn::test::makeKtx(vn::test::glRgba8, width, height,
                             std::vector<std::uint8_t>(std::size_t{width} * height * 4, 0x80))
        .bytes();
}

// Against the 64x40 sheet texture, "Outside" spans x 60..76 and so reaches past the width.
// "Broken" has no frame rectangle. Both must be skipped, while "Corners" is rotated and "Star" is
// not.
const char* const sheetJson = R"({"frames": [
    {"filename": "Corners.png", "frame": {"x": 0, "y": 0, "w": 40, "h": 20}, "rotated": true},
    {"filename": "Star.png", "frame": {"x": 20, "y": 0, "w": 16, "h": 16}},
    {"filename": "Broken.png"},
    {"filename": "Outside.png", "frame": {"x": 60, "y": 0, "w": 16, "h": 16}}
]})";

class AssetManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // "Bare" has JSON without frames, "Bad" has truncated JSON, and "Lone" has only a texture.
        // The PNG is 3x2 with one channel, so it needs 6 bytes.
        vn::setAssetStorageData(
            vn::test::ArchiveBuilder()
                .add("Textures/Sheet.json", sheetJson)
                .add("Textures/Sheet.ktx", rgbaKtx(64, 40))
                .add("Textures/Bare.json", R"({"meta": {}})")
                .add("Textures/Bare.ktx", rgbaKtx(4, 4))
                .add("Textures/Bad.json", R"({"frames": [)")
                .add("Textures/Bad.ktx", rgbaKtx(4, 4))
                .add("Textures/Lone.ktx", rgbaKtx(8, 8))
                .add("Pictures/One.png", vn::test::makePng(3, 2, 1, std::vector<std::uint8_t>(6)))
                .add("Levels/1", "level one")
                .build());
    }
    void TearDown() override { vn::setAssetStorageData({}); }

    vn::AssetManager assets;
};

// Only the first character decides "@" and "#". An empty name is neither. The ".vnf" suffix is
// matched case-sensitively, so ".VNF" does not count.
TEST(AssetNamesTest, AtMeansArchiveHashMeansFrameAndVnfMeansScrambled) {
    EXPECT_TRUE(vn::detail::isArchiveName("@Levels/1"));
    EXPECT_FALSE(vn::detail::isArchiveName("Levels/@1"));
    EXPECT_FALSE(vn::detail::isArchiveName(""));
    EXPECT_TRUE(vn::detail::isFrameName("#Corners.png"));
    EXPECT_FALSE(vn::detail::isFrameName("@#Corners.png"));
    EXPECT_FALSE(vn::detail::isFrameName(""));

    struct Case {
        const char* name;
        bool scrambled;
    };
    const Case cases[] = {{"@Fonts/TitleFont.1.vnf", true},
                          {"@Fonts/Text.otf", false},
                          {"@Fonts/Text.VNF", false},
                          {".vnf", true},
                          {"vnf", false},
                          {"", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(vn::detail::isScrambledFontName(c.name), c.scrambled) << c.name;
    }
}

// The archive lookup ignores case, yet the asset keeps the name exactly as it was requested.
TEST_F(AssetManagerTest, AtNamesLoadFromTheArchiveAndOtherNamesFromFiles) {
    Record* entry = assets.get<Record>("@levels/1", 5);
    EXPECT_TRUE(entry->fromArchive);
    EXPECT_EQ(entry->bytes, "level one");
    EXPECT_EQ(entry->argument, 5);
    EXPECT_EQ(entry->getName(), "@levels/1");

    Record* missing = assets.get<Record>("@Levels/2", 6);
    EXPECT_TRUE(missing->fromArchive);
    EXPECT_EQ(missing->bytes, "");

    Record* file = assets.get<Record>("Levels/1", 7);
    EXPECT_TRUE(file->fromFile);
    EXPECT_FALSE(file->fromArchive);

    // Assets that never load from files get the name as it is, "@" or not.
    Named* named = assets.get<Named>("@Levels/1", 8);
    EXPECT_EQ(named->getName(), "@Levels/1");
    EXPECT_EQ(named->argument, 8);

    vn::test::TemporaryFolder folder;
    // 5 x 4 pixels x 4 channels gives 80 bytes. The archive PNG's single channel is expected to
    // become `Format::A8`.
    folder.write("Two.png", vn::test::makePng(5, 4, 4, std::vector<std::uint8_t>(80)));
    vn::Texture* fromFile = assets.get<vn::Texture>(folder.file("Two.png"), true, true);
    EXPECT_EQ(fromFile->getSize(), vn::Vector2<int>(5, 4));
    vn::Texture* fromArchive = assets.get<vn::Texture>("@Pictures/One.png", true, true);
    EXPECT_EQ(fromArchive->getSize(), vn::Vector2<int>(3, 2));
    EXPECT_EQ(fromArchive->getFormat(), vn::Texture::Format::A8);
}

// A name registered under one type does not satisfy a request for another type. Instead, the
// request creates and registers a new asset of the requested type, and later requests return that
// one.
TEST_F(AssetManagerTest, LookupsMatchNameAndDynamicType) {
    vn::Texture* texture = assets.get<vn::Texture>("@Pictures/One.png", true, true);
    EXPECT_EQ(assets.get<vn::Texture>("@Pictures/One.png", true, true), texture);

    // The texture is not a frame: a new, empty frame of that name.
    vn::Frame* frame = assets.get<vn::Frame>("@Pictures/One.png");
    EXPECT_NE(static_cast<vn::Asset*>(frame), static_cast<vn::Asset*>(texture));
    EXPECT_EQ(frame->getTexture(), nullptr);
    EXPECT_EQ(frame->getRect(), vn::Rect<int>());
    EXPECT_EQ(assets.get<vn::Frame>("@Pictures/One.png"), frame);

    vn::Frame* unknown = assets.get<vn::Frame>("#Unknown.png");
    EXPECT_EQ(unknown->getTexture(), nullptr);
    EXPECT_EQ(unknown->getName(), "#Unknown.png");

    EXPECT_TRUE(assets.isAssetLoaded("@Pictures/One.png"));
    EXPECT_TRUE(assets.isAssetLoaded("#Unknown.png"));
    // The registry compares names exactly, even though the archive lookup does not.
    EXPECT_FALSE(assets.isAssetLoaded("@pictures/one.png"));

    // Removal by type: the frame goes, the texture stays.
    assets.remove<vn::Frame>("@Pictures/One.png");
    EXPECT_EQ(assets.get<vn::Texture>("@Pictures/One.png", true, true), texture);
    assets.remove<vn::Texture>("@Pictures/One.png");
    EXPECT_FALSE(assets.isAssetLoaded("@Pictures/One.png"));
    // This second removal finds nothing of that name, and it is expected simply to return.
    assets.remove<vn::Texture>("@Pictures/One.png");
}

// `add` never reuses an existing asset. `get` returns the earliest of the duplicates, and `remove`
// drops that earliest one first, which exposes the next.
TEST_F(AssetManagerTest, AddRegistersDuplicatesAndLookupsReturnTheFirst) {
    Named* first = assets.add<Named>("Program", 1);
    Named* second = assets.add<Named>("Program", 2);
    EXPECT_NE(first, second);
    EXPECT_EQ(assets.get<Named>("Program", 3), first);
    assets.remove<Named>("Program");
    EXPECT_EQ(assets.get<Named>("Program", 3), second);
    assets.remove<Named>("Program");
    EXPECT_FALSE(assets.isAssetLoaded("Program"));
}

TEST_F(AssetManagerTest, SheetRegistersItsTextureAndFramesAndRemovesThem) {
    // The base name is extended with ".json" and ".ktx". The first flag is checked through
    // `isLinear`, as the `Bare` test shows with false.
    assets.loadFrames("@Textures/Sheet", true, true);
    ASSERT_TRUE(assets.isAssetLoaded("@Textures/Sheet.ktx"));
    vn::Texture* texture = assets.get<vn::Texture>("@Textures/Sheet.ktx");
    EXPECT_TRUE(texture->isDeferred());
    EXPECT_TRUE(texture->isLinear());
    EXPECT_EQ(texture->getSize(), vn::Vector2<int>(64, 40));

    ASSERT_TRUE(assets.isAssetLoaded("#Corners.png"));
    vn::Frame* corners = assets.get<vn::Frame>("#Corners.png");
    EXPECT_EQ(corners->getTexture(), texture);
    EXPECT_EQ(corners->getRect(), vn::Rect<int>(0, 0, 40, 20));
    EXPECT_TRUE(corners->isRotated());
    vn::Frame* star = assets.get<vn::Frame>("#Star.png");
    EXPECT_EQ(star->getTexture(), texture);
    EXPECT_FALSE(star->isRotated());
    // An element without a rectangle, and one reaching outside the texture, are left out.
    EXPECT_FALSE(assets.isAssetLoaded("#Broken.png"));
    EXPECT_FALSE(assets.isAssetLoaded("#Outside.png"));

    // One call removes every frame the sheet registered and its texture as well.
    assets.removeFrames("@Textures/Sheet");
    for (const char* name : {"#Corners.png", "#Star.png", "@Textures/Sheet.ktx"}) {
        EXPECT_FALSE(assets.isAssetLoaded(name)) << name;
    }
}

// A texture without frames is still registered. A sheet whose JSON fails to parse or is absent
// registers nothing at all, not even its texture.
TEST_F(AssetManagerTest, SheetWithoutFramesRegistersTheTextureAndNotJsonRegistersNothing) {
    assets.loadFrames("@Textures/Bare", false, true);
    EXPECT_TRUE(assets.isAssetLoaded("@Textures/Bare.ktx"));
    EXPECT_FALSE(assets.get<vn::Texture>("@Textures/Bare.ktx")->isLinear());
    assets.removeFrames("@Textures/Bare");
    EXPECT_FALSE(assets.isAssetLoaded("@Textures/Bare.ktx"));

    assets.loadFrames("@Textures/Bad", true, true);
    EXPECT_FALSE(assets.isAssetLoaded("@Textures/Bad.ktx"));
    assets.loadFrames("@Textures/Missing", true, true);
    EXPECT_FALSE(assets.isAssetLoaded("@Textures/Missing.ktx"));
}

// With no sheet loaded under that base name, `removeFrames` drops only the matching texture. For a
// base with neither a sheet nor a texture, it leaves everything else in place.
TEST_F(AssetManagerTest, RemovingAnUnknownSheetRemovesOnlyItsTexture) {
    vn::Texture* lone = assets.get<vn::Texture>("@Textures/Lone.ktx", true, true);
    assets.loadFrames("@Textures/Sheet", true, true);
    EXPECT_EQ(assets.get<vn::Texture>("@Textures/Lone.ktx"), lone);
    assets.removeFrames("@Textures/Lone");
    EXPECT_FALSE(assets.isAssetLoaded("@Textures/Lone.ktx"));
    EXPECT_TRUE(assets.isAssetLoaded("#Corners.png"));
    assets.removeFrames("@Textures/Nothing");
    EXPECT_TRUE(assets.isAssetLoaded("@Textures/Sheet.ktx"));
}

// Loading twice adds a second set of frames that shares the first load's texture. Lookups keep
// returning the first set until it is removed.
TEST_F(AssetManagerTest, SheetLoadedTwiceRegistersDuplicateFrames) {
    assets.loadFrames("@Textures/Sheet", true, true);
    vn::Frame* first = assets.get<vn::Frame>("#Star.png");
    assets.loadFrames("@Textures/Sheet", true, true);
    EXPECT_EQ(assets.get<vn::Frame>("#Star.png"), first);
    // The first sheet's frames go, with the one texture both sheets share; the second
    // sheet's frames stay registered.
    assets.removeFrames("@Textures/Sheet");
    EXPECT_FALSE(assets.isAssetLoaded("@Textures/Sheet.ktx"));
    EXPECT_TRUE(assets.isAssetLoaded("#Star.png"));
    EXPECT_NE(assets.get<vn::Frame>("#Star.png"), first);
}

TEST_F(AssetManagerTest, SheetFromAFile) {
    vn::test::TemporaryFolder folder;
    folder.write("Sheet.json", sheetJson);
    folder.write("Sheet.ktx", rgbaKtx(64, 40));
    assets.loadFrames(folder.file("Sheet"), true, true);
    EXPECT_EQ(assets.get<vn::Frame>("#Star.png")->getTexture(),
              assets.get<vn::Texture>(folder.file("Sheet.ktx")));
}

// The loader thread repeats load and remove 40 times, then loads the sheet once more. Meanwhile
// the main thread performs at least 100 rounds of lookups and adds and removes its own assets, so
// registry access on both threads overlaps.
TEST_F(AssetManagerTest, LoaderThreadLoadsSheetsWhileTheMainThreadLooksUp) {
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int i = 0; i < 40; ++i) {
            assets.loadFrames("@Textures/Sheet", true, true);
            assets.removeFrames("@Textures/Sheet");
        }
        assets.loadFrames("@Textures/Sheet", true, true);
        done = true;
    });
    vn::Texture* picture = assets.get<vn::Texture>("@Pictures/One.png", true, true);
    int lookups = 0;
    // `done` alone could end the loop before any lookups happen, so `lookups < 100` guarantees a
    // minimum amount of overlap.
    while (!done || lookups < 100) {
        EXPECT_EQ(assets.get<vn::Texture>("@Pictures/One.png", true, true), picture);
        (void)assets.isAssetLoaded("#Corners.png");
        assets.add<Named>("Added", lookups);
        assets.remove<Named>("Added");
        ++lookups;
    }
    loader.join();
    EXPECT_EQ(assets.get<vn::Frame>("#Star.png")->getTexture(),
              assets.get<vn::Texture>("@Textures/Sheet.ktx"));
}

// The expected order "C", "A", "B" is not alphabetical, so it can only match the order in which
// the assets were added.
TEST(AssetManagerLifetimeTest, DestructorDeletesInRegistrationOrder) {
    std::vector<std::string> deleted;
    {
        vn::AssetManager assets;
        for (const char* name : {"C", "A", "B"}) {
            assets.add<Named>(name, 0)->deleted = &deleted;
        }
    }
    EXPECT_EQ(deleted, (std::vector<std::string>{"C", "A", "B"}));
}

// A headless core is enough to create the manager, and that manager starts out with no assets
// registered.
TEST(AssetManagerLifetimeTest, CoreCreatesAnEmptyAssetManager) {
    vn::Core core;
    core.initializeHeadless({640, 360});
    ASSERT_NE(core.getAssetManager(), nullptr);
    EXPECT_FALSE(core.getAssetManager()->isAssetLoaded("Default"));
}

} // namespace

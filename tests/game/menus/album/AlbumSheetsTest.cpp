// The album's sheet window on a headless menu scene: which slots carry stickers, what the
// loader is asked for and hands over (also after a load that stalled), unloading,
// releasing, and stopping the loader. The sticker sheets are small stand-ins with the
// real names and frame layout.
#include "game/menus/album/Album.h"
#include "tests/game/menus/menu/MenuFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Releases every node below node, deepest first (a released node keeps its children).
void releaseBelow(vn::Node* node) {
    while (!node->getChildren().empty()) {
        vn::Node* child = node->getChildren().back();
        releaseBelow(child);
        child->detachSelf(true);
    }
}

class AlbumSheetsTest : public menutest::MenuFixture {
protected:
    AlbumSheetsTest() : MenuFixture({1920, 1080}, menutest::menuArchive()) {}

    void SetUp() override {
        open("");
        album = dynamic_cast<Album*>(menu->getChild("Album"));
        ASSERT_NE(album, nullptr);
        assets = core->getAssetManager();
    }

    // The slots that carry a sticker sprite.
    std::set<int> slotsWithStickers() const {
        std::set<int> found;
        for (std::size_t k = 0; k < album->slots.size(); ++k) {
            if (!album->slots[k]->getChildren().empty()) {
                found.insert(static_cast<int>(k));
            }
        }
        return found;
    }
    static std::set<int> slotsOf(std::initializer_list<int> sheets) {
        std::set<int> found;
        for (const int sheet : sheets) {
            for (int k = album::firstSlotOfSheet(sheet); k < album::endSlotOfSheet(sheet); ++k) {
                found.insert(k);
            }
        }
        return found;
    }
    std::set<int> sheetsInMemory() const {
        std::set<int> found;
        for (int sheet = 0; sheet < album::sheetCount; ++sheet) {
            if (assets->isAssetLoaded(album::sheetName(sheet) + ".ktx")) {
                found.insert(sheet);
            }
        }
        return found;
    }
    // Moves the selection one slot as select does around loadPages.
    void stepTo(int slot) {
        album->previousSlot = album->selectedSlot;
        album->selectedSlot = slot;
        album->loadPages(slot, false);
    }

    Album* album = nullptr;
    vn::AssetManager* assets = nullptr;
};

TEST_F(AlbumSheetsTest, OpeningAtSlotZeroBuildsTheStickersOfItsThreeSheets) {
    EXPECT_TRUE(slotsWithStickers().empty());
    album->loadPages(0, true);
    EXPECT_EQ(album->loadedPages, (album::SheetWindow{21, 0, 1}));
    EXPECT_EQ(slotsWithStickers(), slotsOf({21, 0, 1}));
    EXPECT_EQ(sheetsInMemory(), (std::set<int>{21, 0, 1}));
    EXPECT_EQ(album->loader.getRequestedPage(), -1);

    // Each sticker shows its slot's frame; locked ones are black silhouettes.
    auto* first = dynamic_cast<vn::Sprite*>(album->slots[0]->getChildren().front());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getFrame(), assets->get<vn::Frame>("#Sticker1.png"));
    EXPECT_EQ(first->getColor().r, 0); // sticker 20, locked after a reset
    EXPECT_NE(first->getTween(4), nullptr);
    EXPECT_NE(first->getTween(5), nullptr);
}

TEST_F(AlbumSheetsTest, UnlockedStickersKeepTheirColour) {
    gameData.stats.stickers[19] = album::stickerSeen; // slot 0
    gameData.stats.stickers[10] = 7;                  // slot 1: an edited value
    gameData.stats.stickers[75] = album::stickerSeen; // slot 2: cannot be unlocked
    album->loadPages(0, true);
    const auto colour = [this](int slot) {
        return album->slots[static_cast<std::size_t>(slot)]->getChildren().front()->getColor();
    };
    EXPECT_EQ(colour(0).r, 255);
    EXPECT_EQ(colour(1).r, 0);
    EXPECT_EQ(colour(2).r, 0);
    EXPECT_FLOAT_EQ(album->slots[0]->getChildren().front()->getOpacity(), 0.375f);
    EXPECT_FLOAT_EQ(album->slots[1]->getChildren().front()->getOpacity(), 0.25f);
}

TEST_F(AlbumSheetsTest, SteppingRightRequestsTheNextSheetAndUpdateBuildsIt) {
    album->loadPages(0, true);
    album->active = true;
    for (int slot = 1; slot <= 3; ++slot) {
        stepTo(slot);
        EXPECT_EQ(album->loader.getRequestedPage(), -1) << slot;
    }
    stepTo(4);
    EXPECT_EQ(album->loadedPages, (album::SheetWindow{0, 1, 2}));
    EXPECT_EQ(album->loader.getRequestedPage(), 2);
    // The oldest sheet went at once; the requested one shows nothing until handed over.
    EXPECT_EQ(slotsWithStickers(), slotsOf({0, 1}));
    EXPECT_EQ(sheetsInMemory().count(21), 0u);

    ASSERT_TRUE(album->loader.waitLoaded(5s));
    EXPECT_EQ(slotsWithStickers(), slotsOf({0, 1}));
    album->update(0.0f);
    EXPECT_EQ(slotsWithStickers(), slotsOf({0, 1, 2}));
    EXPECT_EQ(sheetsInMemory(), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(album->loader.getRequestedPage(), -1);

    // On to slot 8, without a frame stepped between: the wait for sheet 3 hands it over.
    for (int slot = 5; slot <= 8; ++slot) {
        stepTo(slot);
    }
    EXPECT_EQ(album->loadedPages, (album::SheetWindow{1, 2, 3}));
    EXPECT_EQ(album->loader.getRequestedPage(), 3);
    stepTo(9);
    stepTo(10);
    stepTo(11);
    stepTo(12);
    stepTo(13); // the window moves on: sheet 3 must have been handed over first
    EXPECT_EQ(album->loadedPages, (album::SheetWindow{2, 3, 4}));
    EXPECT_EQ(slotsWithStickers(), slotsOf({2, 3}));
    EXPECT_EQ(album->loader.getRequestedPage(), 4);
    ASSERT_TRUE(album->loader.waitLoaded(5s));
    album->update(0.0f);
    EXPECT_EQ(slotsWithStickers(), slotsOf({2, 3, 4}));
    EXPECT_EQ(sheetsInMemory(), (std::set<int>{2, 3, 4}));

    // On to slot 23, the last of sheet 4: the window runs one sheet ahead, (4, 5, 6).
    for (int slot = 14; slot <= 23; ++slot) {
        stepTo(slot);
        if (album->loader.getRequestedPage() != -1) {
            ASSERT_TRUE(album->loader.waitLoaded(5s));
            album->update(0.0f);
        }
    }
    EXPECT_EQ(album->loadedPages, (album::SheetWindow{4, 5, 6}));
    EXPECT_EQ(slotsWithStickers(), slotsOf({4, 5, 6}));

    // Back again: from 23 to 22 (the last slot but one of sheet 4) the window centres on
    // sheet 4: sheet 6 goes, sheet 3 is asked for.
    stepTo(22);
    EXPECT_EQ(album->loadedPages, (album::SheetWindow{3, 4, 5}));
    EXPECT_EQ(album->loader.getRequestedPage(), 3);
    EXPECT_EQ(slotsWithStickers(), slotsOf({4, 5}));
    EXPECT_EQ(sheetsInMemory().count(6), 0u);
    ASSERT_TRUE(album->loader.waitLoaded(5s));
    album->update(0.0f);
    EXPECT_EQ(slotsWithStickers(), slotsOf({3, 4, 5}));
    EXPECT_EQ(sheetsInMemory(), (std::set<int>{3, 4, 5}));
}

// A load function for a second album that can hold the loader inside a load until the
// test opens its gate, as a stalled read would.
class Gate {
public:
    void enter(int sheet) {
        std::unique_lock lock(mutex);
        started.push_back(sheet);
        changed.notify_all();
        // Never for ever: the album's destructor joins the loader.
        changed.wait_for(lock, 10s, [this] { return open; });
    }
    void close() {
        const std::lock_guard lock(mutex);
        open = false;
    }
    void release() {
        const std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    // Whether the loader has entered the load of sheet (within two seconds).
    bool waitEntered(int sheet) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 2s, [&] {
            return std::find(started.begin(), started.end(), sheet) != started.end();
        });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    std::vector<int> started;
};

struct StallCase {
    const char* name;
    int lastSlot;             // the player steps right from slot 0 to here while it stalls
    std::set<int> keptSheets; // the window then, which must end up whole and alone
};

void PrintTo(const StallCase& c, std::ostream* out) {
    *out << c.name;
}

class AlbumStallTest : public AlbumSheetsTest, public testing::WithParamInterface<StallCase> {
protected:
    // Replaces the fixture's album by a second one whose loader passes the gate first.
    void useStallingAlbum() {
        auto* assets = core->getAssetManager();
        album = menu->create<Album>(static_cast<vn::Node*>(menu), 3, static_cast<AlbumHost*>(menu),
                                    [gate = gate, assets](int sheet) {
                                        gate->enter(sheet);
                                        assets->loadFrames(album::sheetName(sheet), true, true);
                                    });
        album->loaderLimit = 100ms;
    }

    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
};

TEST_P(AlbumStallTest, ASheetLoadedAfterItsWaitGaveUpIsHandedOverOrReleased) {
    const StallCase& c = GetParam();
    useStallingAlbum();
    album->loadPages(0, true);
    album->active = true;
    gate->close();
    for (int slot = 1; slot <= 4; ++slot) {
        stepTo(slot);
    }
    ASSERT_TRUE(gate->waitEntered(2)) << "the loader is stuck in sheet 2";
    // The waits give up; the window moves on and asks for other sheets meanwhile.
    for (int slot = 5; slot <= c.lastSlot; ++slot) {
        stepTo(slot);
    }
    const album::SheetWindow window = album->loadedPages;
    EXPECT_EQ(std::set<int>(window.begin(), window.end()), c.keptSheets);

    gate->release();
    // Steps as the game takes them until the loader has nothing left to do.
    for (int round = 0; round < 12; ++round) {
        static_cast<void>(album->loader.waitLoaded(2s));
        album->update(0.0f);
        if (album->loader.getRequestedPage() == -1 && album->loader.getLoadingPage() == -1 &&
            slotsWithStickers() == slotsOf({window[0], window[1], window[2]})) {
            break;
        }
    }
    EXPECT_EQ(slotsWithStickers(), slotsOf({window[0], window[1], window[2]}));
    EXPECT_EQ(sheetsInMemory(), c.keptSheets) << "no sheet is left behind in memory";

    // Closing lets go of everything.
    album->active = false;
    album->loadPages(-1, true);
    EXPECT_TRUE(sheetsInMemory().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Stalls, AlbumStallTest,
    testing::Values(
        // Sheet 3 is asked for in place of sheet 2, which is still in the window.
        StallCase{"StillInTheWindow", 8, {1, 2, 3}},
        // Sheets 3, 4 and 5 are asked for in turn; sheet 2 has left the window.
        StallCase{"LeftTheWindow", 19, {3, 4, 5}}),
    [](const testing::TestParamInfo<StallCase>& info) { return std::string(info.param.name); });

TEST_F(AlbumSheetsTest, UnloadingRemovesEveryStickerAndTheSheets) {
    album->loadPages(0, true);
    album->loadPages(-1, true);
    EXPECT_TRUE(slotsWithStickers().empty());
    EXPECT_TRUE(sheetsInMemory().empty());
    EXPECT_FALSE(assets->isAssetLoaded("#Sticker1.png"));
    EXPECT_FALSE(assets->isAssetLoaded("#Sticker100.png"));
    // The window keeps its numbers; a second unload finds nothing to remove.
    EXPECT_EQ(album->loadedPages, (album::SheetWindow{21, 0, 1}));
    album->loadPages(-1, true);
    EXPECT_TRUE(sheetsInMemory().empty());
}

TEST_F(AlbumSheetsTest, UnloadingWaitsForASheetInFlightAndRemovesItToo) {
    album->loadPages(0, true);
    album->active = true;
    for (int slot = 1; slot <= 4; ++slot) {
        stepTo(slot);
    }
    ASSERT_EQ(album->loader.getRequestedPage(), 2);
    album->active = false;
    album->loadPages(-1, true);
    EXPECT_EQ(album->loader.getRequestedPage(), -1);
    EXPECT_TRUE(slotsWithStickers().empty());
    EXPECT_TRUE(sheetsInMemory().empty());
    EXPECT_FALSE(assets->isAssetLoaded("#Sticker10.png"));
}

TEST_F(AlbumSheetsTest, ASheetLoadedTwiceGoesWhole) {
    album->loadPages(0, true);
    album->active = true;
    for (int slot = 1; slot <= 4; ++slot) {
        stepTo(slot);
    }
    // A closing forgets that the sheet was loaded: the loader loads it a second time.
    ASSERT_TRUE(album->loader.waitLoaded(5s));
    album->loader.clearLoaded();
    ASSERT_TRUE(album->loader.waitLoaded(5s));
    album->active = false;
    album->loadPages(-1, true);
    EXPECT_TRUE(sheetsInMemory().empty());
    EXPECT_FALSE(assets->isAssetLoaded("#Sticker10.png"));
}

TEST_F(AlbumSheetsTest, ReleaseStickersLetsGoOfTheSlotsAndSheets) {
    album->loadPages(0, true);
    album->releaseStickers();
    EXPECT_TRUE(album->slots.empty());
    EXPECT_TRUE(album->strip->getChildren().empty());
    EXPECT_TRUE(sheetsInMemory().empty());
    // Without slots, nothing the album does reaches one.
    album->active = true;
    album->loadPages(0, true);
    album->update(1.0f / 60.0f);
    album->createSticker(0);
    album->loadPages(-1, true);
    EXPECT_TRUE(sheetsInMemory().empty());
}

TEST_F(AlbumSheetsTest, NoWaitOnceTheLoaderWasStopped) {
    album->loadPages(0, true);
    album->active = true;
    album->loader.stop();
    for (int slot = 1; slot <= 4; ++slot) {
        stepTo(slot);
    }
    EXPECT_EQ(album->loader.getRequestedPage(), 2);
    const auto start = Clock::now();
    // The pending sheet can never come: moving on and unloading go on without it.
    for (int slot = 5; slot <= 13; ++slot) {
        stepTo(slot);
    }
    album->waitForLoader();
    album->loadPages(-1, true);
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.0);
    EXPECT_TRUE(sheetsInMemory().empty());
}

TEST_F(AlbumSheetsTest, DestroyingTheAlbumMidLoadReturnsPromptly) {
    album->loadPages(0, true);
    album->active = true;
    for (int slot = 1; slot <= 4; ++slot) {
        stepTo(slot);
    }
    const auto start = Clock::now();
    // As a language change lets the album go: its sheets, every node below it, then it.
    album->releaseStickers();
    releaseBelow(album);
    album->detachSelf(true);
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.0);
    EXPECT_EQ(menu->getChild("Album"), nullptr);
    step(0.1f);
}

TEST_F(AlbumSheetsTest, SlotsFarOffScreenAreHidden) {
    album->active = true;
    step(0.1f);
    // Slot 0 in the middle, slot 1 at the right edge; slot 2 lies a whole width out.
    EXPECT_TRUE(album->slots[0]->isVisible());
    EXPECT_TRUE(album->slots[1]->isVisible());
    EXPECT_FALSE(album->slots[2]->isVisible());
    EXPECT_FALSE(album->slots[99]->isVisible());
    album->strip->setPosition(vn::Vector2<float>{-960.0f * 50.0f, 0.0f});
    step(0.1f);
    for (const int slot : {49, 50, 51}) {
        EXPECT_TRUE(album->slots[static_cast<std::size_t>(slot)]->isVisible()) << slot;
    }
    for (const int slot : {0, 48, 52}) {
        EXPECT_FALSE(album->slots[static_cast<std::size_t>(slot)]->isVisible()) << slot;
    }
}

} // namespace

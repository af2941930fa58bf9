// The album's sheet window on a headless menu scene: which slots carry stickers, what the
// loader is asked for and hands over, unloading, releasing, and stopping the loader. The
// sticker sheets are small stand-ins with the real names and frame layout.
#include "game/menus/album/Album.h"
#include "tests/game/menus/menu/MenuFixture.h"

#include <gtest/gtest.h>

#include <chrono>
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

    // Back again: from 23 to 22 the window centres on sheet 4.
    album->loadPages(23, true);
    EXPECT_EQ(album->loadedPages, (album::SheetWindow{3, 4, 5}));
    album->selectedSlot = 23;
    stepTo(22);
    EXPECT_EQ(album->loadedPages, (album::SheetWindow{3, 4, 5}));
}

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

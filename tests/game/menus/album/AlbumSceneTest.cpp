// The sticker album in the menu scene on a headless core with the packed sticker sheets:
// what it keeps in memory while the player browses, what a language change releases, and
// progress records edited by hand.
#include "game/menus/album/Album.h"

#include "game/menus/Submenu.h"
#include "tests/game/menus/album/AlbumFixture.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using albumtest::AlbumFixture;
using albumtest::findAlbum;
using albumtest::stickerFrames;
using albumtest::stickerSprites;
using albumtest::stickerTextures;

// Nodes in the tree below node, node included.
int countNodes(const vn::Node* node) {
    int count = 1;
    for (const vn::Node* child : node->getChildren()) {
        count += countNodes(child);
    }
    return count;
}

// Releases node and every node below it, deepest first.
void releaseWhole(vn::Node* node) {
    while (!node->getChildren().empty()) {
        releaseWhole(node->getChildren().back());
    }
    node->detachSelf(true);
}

class AlbumSceneTest : public AlbumFixture {
protected:
    // The nodes of the demo edition's closing screen, which a language change rebuilds as
    // well; 0 when there is none.
    [[nodiscard]] int demoNodes() const {
        const vn::Node* demo = menu->getChild("Demo");
        return demo != nullptr ? countNodes(demo) : 0;
    }
    // The closing screen released whole before a language change: the change detaches it
    // and builds another, but leaves the nodes below it behind (see the report on
    // Menu::onLanguageChanged); the album's count must not depend on that.
    void releaseDemoScreen() {
        if (vn::Node* demo = menu->getChild("Demo")) {
            releaseWhole(demo);
        }
    }

    // The language changes as the options page changes it, without the config's save.
    void changeLanguage(int language) {
        const std::string oldFont = gameData.fontName;
        const std::string oldTitleFont = gameData.titleFontName;
        const std::string oldSecondTitleFont = gameData.secondTitleFontName;
        gameData.config.language = language;
        gameData.texts.load(&gameData, language);
        menu->onLanguageChanged(oldFont, oldTitleFont, oldSecondTitleFont);
    }

    // Listeners of every event the album listens to.
    [[nodiscard]] std::vector<std::size_t> listenerCounts() const {
        vn::EventDispatcher* events = core->getEventDispatcher();
        return {events->windowClose.getListenerCount(),
                events->mouseButtonPressed.getListenerCount(),
                events->mouseButtonReleased.getListenerCount(),
                events->mouseMoved.getListenerCount(),
                events->update.getListenerCount(),
                events->get<Controls>("Controls")->getListenerCount(),
                events->get("Cancel")->getListenerCount(),
                events->get<Direction>("ChangeSection")->getListenerCount(),
                events->get<Direction, bool>("Move")->getListenerCount(),
                events->get("Pause")->getListenerCount(),
                events->get<bool>("Select")->getListenerCount(),
                events->get("Skip")->getListenerCount()};
    }

    // Whether the sticker in the middle is a black silhouette without a name.
    [[nodiscard]] bool middleShowsLocked() const {
        const vn::Node* slot = album->slots[static_cast<std::size_t>(album->selectedSlot)];
        if (slot->getChildren().empty()) {
            ADD_FAILURE() << "no sticker in slot " << album->selectedSlot;
            return false;
        }
        const vn::Color color = slot->getChildren().front()->getColor();
        return color.r == 0 && color.g == 0 && color.b == 0 && album->captionLabel == nullptr;
    }
    // The options page changes the language while the album is closed: the old album
    // (opened and browsed first, and closed afterClose seconds before, when opened) is
    // released whole, listeners included, and events reach the new one alone.
    void checkLanguageRoundTrip(bool opened, float afterClose) {
        openMenu();
        if (opened) {
            openAlbum();
            for (int move = 0; move < 6; ++move) {
                stepRight();
            }
            changeSection(Direction::Right);
            step(1.0f);
            cancel();
            step(afterClose);
        }
        Album* old = findAlbum(menu);
        ASSERT_NE(old, nullptr);
        const int oldNodes = countNodes(old);
        EXPECT_GT(oldNodes, album::slotCount) << "the strip and its slots hang from the album";
        const int pooledBefore = core->getPooledObjectCount();
        const std::vector<std::size_t> listenersBefore = listenerCounts();
        const int demoBefore = demoNodes();

        // No step in between: the backdrop's pooled objects stay as they are.
        releaseDemoScreen();
        changeLanguage(1);
        ASSERT_NE(findAlbum(menu), nullptr);
        EXPECT_EQ(stickerTextures(core.get()), 0) << "the old album's sheets went with it";
        releaseDemoScreen();
        changeLanguage(0);
        Album* fresh = findAlbum(menu);
        ASSERT_NE(fresh, nullptr);
        const auto& children = menu->getChildren();
        EXPECT_EQ(std::count_if(children.begin(), children.end(),
                                [](const vn::Node* child) {
                                    return dynamic_cast<const Album*>(child) != nullptr;
                                }),
                  1)
            << "one album in the scene";

        // The rest of the scene was rebuilt in the same language: all that changed is
        // the old album, released whole, and the new one in its place.
        EXPECT_EQ(core->getPooledObjectCount() - pooledBefore,
                  countNodes(fresh) - oldNodes + demoNodes() - demoBefore);
        EXPECT_EQ(listenerCounts(), listenersBefore);
        EXPECT_EQ(stickerTextures(core.get()), 0);

        // Events reach the new album alone (a listener of the old one would run on a
        // released node).
        step(1.5f);
        album = nullptr;
        // The rebuilt rows keep the cursor's index but none is lit (the options page
        // lights its language row itself): the cursor goes down and back.
        move(Direction::Down);
        move(Direction::Up);
        openAlbum();
        EXPECT_EQ(album, fresh);
        const int stage = fresh->stage;
        changeSection(Direction::Right);
        step(1.0f);
        EXPECT_EQ(fresh->stage, (stage + 1) % album::stageCount);
        stepRight();
        closeAlbum();
    }
    // The album closes while the loader works on a sheet, or (handedOver) once it has
    // loaded the sheet but before the album took it over, the loader having finished
    // between two steps: either way the closing's unload leaves nothing registered, and
    // the next opening holds its window of three sheets and no more.
    void checkClosingDuringALoad(bool handedOver) {
        openMenu();
        openAlbum();
        // From slot 27 (sheet 5) a step to 28, the sheet's last, moves the window on: one
        // sheet is asked of the loader.
        move(Direction::Right);
        ASSERT_EQ(album->selectedSlot, 28);
        ASSERT_TRUE(album->loader.isPending() || album->loader.isLoaded());
        if (handedOver) {
            // No step: the loader finishes meanwhile and nothing takes its sheet.
            for (int wait = 0; wait < 100 && !album->loader.isLoaded(); ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            ASSERT_TRUE(album->loader.isLoaded());
        }
        closeAlbum();
        step(1.0f);
        EXPECT_EQ(stickerTextures(core.get()), 0) << albumtest::stickersLoaded(core.get());
        EXPECT_EQ(stickerFrames(core.get()), 0) << albumtest::stickersLoaded(core.get());

        // Opened again, it shows its window and nothing more, and the stickers of the
        // sheet it had asked for draw from that sheet's new texture.
        openAlbum();
        step(0.5f);
        EXPECT_EQ(stickerTextures(core.get()), 3)
            << albumtest::stickersLoaded(core.get()) << "; window " << album->loadedPages[0]
            << " " << album->loadedPages[1] << " " << album->loadedPages[2];
        while (album->selectedSlot != 38) {
            stepRight();
        }
        closeAlbum();
        EXPECT_EQ(stickerTextures(core.get()), 0) << albumtest::stickersLoaded(core.get());
        EXPECT_EQ(stickerFrames(core.get()), 0) << albumtest::stickersLoaded(core.get());
    }
};

TEST_F(AlbumSceneTest, ALanguageChangeReleasesANeverOpenedAlbumWhole) {
    checkLanguageRoundTrip(false, 0.0f);
}

TEST_F(AlbumSceneTest, ALanguageChangeReleasesABrowsedAlbumWhole) {
    checkLanguageRoundTrip(true, 1.0f);
}

TEST_F(AlbumSceneTest, ALanguageChangeBeforeTheClosingsUnloadReleasesTheSheetsToo) {
    checkLanguageRoundTrip(true, 0.2f);
}


TEST_F(AlbumSceneTest, BrowsingAllSheetsTwiceKeepsThreeInMemoryAndClosingReleasesThem) {
    openMenu();
    EXPECT_EQ(stickerTextures(core.get()), 0) << "no sheet before the first opening";
    openAlbum();
    ASSERT_EQ(album->selectedSlot, albumtest::firstNewSlot);
    EXPECT_EQ(stickerTextures(core.get()), 3);

    std::set<int> sheetsSeen;
    int most = 0;
    for (int move = 0; move < 2 * album::slotCount; ++move) {
        stepRight();
        ASSERT_EQ(album->selectedSlot, (albumtest::firstNewSlot + move + 1) % album::slotCount)
            << "move " << move;
        const int textures = stickerTextures(core.get());
        most = std::max(most, textures);
        ASSERT_LE(textures, 3) << "at slot " << album->selectedSlot;
        ASSERT_LE(stickerSprites(album), 15) << "only the slots of three sheets";
        for (int sheet = 0; sheet < album::sheetCount; ++sheet) {
            if (core->getAssetManager()->isAssetLoaded(album::sheetName(sheet) + ".ktx")) {
                sheetsSeen.insert(sheet);
            }
        }
        // The sheet of the slot in the middle is always in memory with its sticker built.
        ASSERT_EQ(album->slots[static_cast<std::size_t>(album->selectedSlot)]->getChildren().size(),
                  1u)
            << "at slot " << album->selectedSlot;
    }
    EXPECT_EQ(sheetsSeen.size(), static_cast<std::size_t>(album::sheetCount));
    EXPECT_EQ(most, 3);

    closeAlbum();
    EXPECT_FALSE(album->active);
    EXPECT_EQ(stickerTextures(core.get()), 0) << albumtest::stickersLoaded(core.get());
    EXPECT_EQ(stickerFrames(core.get()), 0) << albumtest::stickersLoaded(core.get());
    EXPECT_EQ(stickerSprites(album), 0);
    // The loader has nothing left to bring back.
    step(1.0f);
    EXPECT_EQ(stickerTextures(core.get()), 0) << "a second after the unload";
}

TEST_F(AlbumSceneTest, ClosingWhileASheetIsBeingLoadedLeavesNoSheetBehind) {
    checkClosingDuringALoad(false);
}

TEST_F(AlbumSceneTest, ClosingAfterTheLoaderFinishedButBeforeTheHandOverLeavesNoSheetBehind) {
    checkClosingDuringALoad(true);
}

// The tabs are drawn from the "#Stage.png" frame; without it they neither show nor take
// clicks (a click finds a tab by its box).
TEST_F(AlbumSceneTest, TheStageTabsHaveAPictureAndABoxToClick) {
    openMenu();
    openAlbum();
    for (vn::Sprite* tab : album->stageTabs) {
        const vn::Rect<float> box = tab->getBoundingBox(true);
        EXPECT_GT(box.width, 0.0f) << "the sheets hold no \"#Stage.png\"";
        EXPECT_GT(box.height, 0.0f);
    }
}

// Edited progress: states outside new, seen and locked count as locked, stickers above 20
// stay locked whatever is stored, and nothing reads outside the album's tables.
TEST_F(AlbumSceneTest, EditedStickerStatesShowLockedAndBrowseSafely) {
    Stats& stats = gameData.stats;
    const std::pair<int, int> edited[] = {{1, -1}, {3, 3}, {7, 7}, {11, 99}, {50, 0}};
    for (const auto& [sticker, state] : edited) {
        stats.stickers[static_cast<std::size_t>(sticker - 1)] = state;
    }
    openMenu();
    openAlbum();
    // Sticker 3 is no longer new: the first new sticker is 20, in slot 0.
    EXPECT_EQ(album->selectedSlot, 0);

    // Every stage by ChangeSection, then every slot from the first stage on.
    for (int stage = 1; stage <= album::stageCount; ++stage) {
        changeSection(Direction::Right);
        step(1.0f);
        EXPECT_EQ(album->stage, stage % album::stageCount);
        EXPECT_EQ(album->selectedSlot, (stage % album::stageCount) * album::slotsPerStage);
    }
    std::set<int> lockedSeen;
    for (int move = 0; move < album::slotCount; ++move) {
        const int slot = album->selectedSlot;
        const int sticker = album::slotStickers[static_cast<std::size_t>(slot)];
        for (const auto& [edit, state] : edited) {
            if (sticker == edit) {
                EXPECT_TRUE(middleShowsLocked()) << "sticker " << sticker;
                lockedSeen.insert(sticker);
            }
        }
        stepRight();
    }
    EXPECT_EQ(lockedSeen.size(), std::size(edited));
    closeAlbum();

    // The album writes no state it did not set: the edited values stay as they were.
    for (const auto& [sticker, state] : edited) {
        EXPECT_EQ(stats.stickers[static_cast<std::size_t>(sticker - 1)], state)
            << "sticker " << sticker;
    }
    EXPECT_EQ(stats.stickers[19], Stats::stickerSeen);
}

// The same file read by the game: the values out of range are skipped on reading, and the
// album shows the stickers locked.
TEST_F(AlbumSceneTest, AnEditedProgressFileOpensWithThoseStickersLocked) {
    Stats edited;
    albumtest::prepareProgress(edited, true);
    for (const auto& [sticker, state] :
         std::initializer_list<std::pair<int, int>>{{1, -1}, {3, 3}, {7, 7}, {11, 99}, {50, 0}}) {
        edited.stickers[static_cast<std::size_t>(sticker - 1)] = state;
    }
    albumtest::writeProgress(edited);
    gameData.stats.reset(true);
    gameData.stats.load();
    openMenu();
    openAlbum();
    EXPECT_EQ(album->selectedSlot, 0) << "sticker 20 is the only new one";
    for (const int sticker : {1, 3, 7, 11, 50}) {
        const int slot = album::slotOfSticker(sticker);
        EXPECT_EQ(album::shownState(gameData.stats.stickers, sticker), album::stickerLocked)
            << "sticker " << sticker;
        // Brought to the middle by stepping there from the start of its stage.
        const int target = slot;
        while (album->stage != target / album::slotsPerStage) {
            changeSection(Direction::Right);
            step(1.0f);
        }
        for (int guard = 0; album->selectedSlot != target && guard < album::slotCount; ++guard) {
            stepRight();
        }
        ASSERT_EQ(album->selectedSlot, target);
        EXPECT_TRUE(middleShowsLocked()) << "sticker " << sticker;
    }
    closeAlbum();
}

} // namespace

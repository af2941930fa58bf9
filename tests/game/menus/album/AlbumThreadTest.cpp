// The album's loader thread against a player who browses as fast as the album accepts
// steps, and against the ways an album can go while a sheet is being loaded: closed, the
// window closed, the scene destroyed. Nothing may hang: every action must be over within
// a second (run under ThreadSanitizer too).
#include "game/menus/album/Album.h"

#include "tests/game/menus/album/AlbumFixture.h"

#include <chrono>

namespace {

using albumtest::AlbumFixture;
using albumtest::stickerTextures;
using std::chrono::seconds;

constexpr float frame = 1.0f / 60.0f;

class AlbumThreadTest : public AlbumFixture {
protected:
    // Whether the album takes a step now: the last one's pause is over, no stage change
    // and no wrap-around runs, and the sticker in the middle is not being revealed.
    [[nodiscard]] bool accepts() const {
        return album->repeatTimer <= 0.0f && album->ready && album->strip->getTween(2) == nullptr &&
               album->slots[static_cast<std::size_t>(album->selectedSlot)]->getOpacity() >= 1.0f;
    }
    // Steps frame by frame until the album accepts the next step (at most a second).
    void stepUntilAccepted() {
        for (int frames = 0; frames < 60 && !accepts(); ++frames) {
            step(frame);
        }
    }
    // A move to the right right after the previous one was accepted, and its frames.
    void quickStepRight() {
        EXPECT_LT(timed([this] {
                      move(Direction::Right);
                      stepUntilAccepted();
                  }),
                  seconds(1))
            << "at slot " << album->selectedSlot;
    }
    // Moves on until a sheet is asked of the loader and not yet there.
    void stepUntilASheetIsPending() {
        for (int moves = 0; moves < 10 && !album->loader.isPending(); ++moves) {
            move(Direction::Right);
            if (!album->loader.isPending()) {
                stepUntilAccepted();
            }
        }
        ASSERT_TRUE(album->loader.isPending()) << "a sheet is being loaded";
    }
};

TEST_F(AlbumThreadTest, BrowsingAsFastAsTheAlbumAcceptsWhileSheetsStream) {
    openMenu();
    openAlbum();
    // Every slot twice round, each step taken at the first frame the album accepts it.
    const int start = album->selectedSlot;
    for (int move = 1; move <= 2 * album::slotCount; ++move) {
        quickStepRight();
        ASSERT_EQ(album->selectedSlot, (start + move) % album::slotCount);
    }
    // Then back to the left across the wrap, and every stage by ChangeSection both ways.
    for (int move = 0; move < 30; ++move) {
        EXPECT_LT(timed([this] {
                      this->move(Direction::Left);
                      stepUntilAccepted();
                  }),
                  seconds(1));
    }
    for (const Direction direction : {Direction::Right, Direction::Left}) {
        for (int stage = 0; stage < 2 * album::stageCount; ++stage) {
            const int before = album->stage;
            EXPECT_LT(timed([this, direction] {
                          changeSection(direction);
                          step(frame);
                          stepUntilAccepted();
                      }),
                      seconds(1));
            EXPECT_EQ(album->stage, (before + (direction == Direction::Right ? 1 : 4)) %
                                        album::stageCount);
            // A step right away, while the stage fades in and its sheets stream.
            quickStepRight();
        }
    }
    EXPECT_LE(stickerTextures(core.get()), 3);
    EXPECT_LT(timed([this] { closeAlbum(); }), seconds(2));
    EXPECT_EQ(stickerTextures(core.get()), 0);
}

TEST_F(AlbumThreadTest, ClosingWhileASheetLoads) {
    openMenu();
    openAlbum();
    stepUntilASheetIsPending();
    EXPECT_LT(timed([this] {
                  cancel();
                  step(frame);
              }),
              seconds(1));
    EXPECT_FALSE(album->active);
    // The closing's unload, half a second later, with the request still out.
    EXPECT_LT(timed([this] { step(0.6f); }), seconds(1));
    step(0.5f);
    EXPECT_EQ(stickerTextures(core.get()), 0);
    // Opened again at once, it loads its window and takes steps.
    openAlbum();
    quickStepRight();
    EXPECT_LT(timed([this] { closeWindow(); }), seconds(1));
}

TEST_F(AlbumThreadTest, TheWindowClosingWhileASheetLoadsLeavesNoWaitBehind) {
    openMenu();
    openAlbum();
    stepUntilASheetIsPending();
    EXPECT_LT(timed([this] { core->getEventDispatcher()->windowClose.dispatch(); }), seconds(1));
    EXPECT_FALSE(album->loader.isRunning());
    // The loader has stopped: steps that would wait for its sheet, a stage change (which
    // waits for a pending sheet), the closing and its unload all go on at once.
    for (int move = 0; move < 12; ++move) {
        quickStepRight();
    }
    EXPECT_LT(timed([this] {
                  changeSection(Direction::Right);
                  step(1.0f);
              }),
              seconds(1));
    EXPECT_LT(timed([this] {
                  cancel();
                  step(0.6f);
              }),
              seconds(1));
    EXPECT_FALSE(album->active);
    // Then the album goes with the scene and the core.
    EXPECT_LT(timed([this] {
                  core->setScene(nullptr);
                  closeWindow();
              }),
              seconds(1));
}

TEST_F(AlbumThreadTest, DestroyingTheMenuWhileASheetLoadsJoinsTheLoaderPromptly) {
    openMenu();
    openAlbum();
    stepUntilASheetIsPending();
    EXPECT_LT(timed([this] {
                  core->setScene(nullptr);
                  closeWindow();
              }),
              seconds(1));
}

TEST_F(AlbumThreadTest, DestroyingTheMenuWhileItsAlbumIsOpenAndIdle) {
    openMenu();
    openAlbum();
    step(1.0f);
    EXPECT_LT(timed([this] {
                  core->setScene(nullptr);
                  closeWindow();
              }),
              seconds(1));
}

} // namespace

// The sticker album's navigation in the menu scene, on a headless core with the packed
// archive: where an opening starts and what it marks seen, the steps of the carousel and
// their sounds, the held margin, the welcome tooltip, what a closing saves and how it
// gives the main menu's rows back their room, and how a sticker beyond the first chapter
// shows.
#include "game/menus/Tooltip.h"
#include "game/menus/album/Album.h"
#include "game/menus/album/AlbumLogic.h"
#include "game/shell/audio/AudioNames.h"
#include "tests/game/menus/menu/MenuFixture.h"
#include "tests/support/SoundBanks.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <ostream>

namespace {

using menutest::MenuFixture;
using Sounds = std::vector<std::string>;

constexpr float frame = 1.0f / 60.0f;

class AlbumNavigationTest : public MenuFixture {
protected:
    AlbumNavigationTest() {
        // The sound player reads its banks from "Assets/" in the working folder.
        static const vn::test::TemporaryFolder banks;
        static const bool written = [] {
            vn::test::writeGameBanks(banks.path());
            return true;
        }();
        static_cast<void>(written);
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(banks.path());
        Audio& audio = gameData.audio;
        if (audio.available) {
            audio.system->setVirtualClock([] { return 0.0; });
            audio.load();
        }
        // Every sticker locked, the welcome tooltip seen: tests that want them say so.
        gameData.stats.stickers.fill(Stats::stickerLocked);
        gameData.stats.tooltips[3] = true;
    }
    ~AlbumNavigationTest() override { std::filesystem::current_path(previousFolder); }

    [[nodiscard]] Album* album() const { return dynamic_cast<Album*>(menu->getChild("Album")); }

    // The main menu's row that leads to the album.
    [[nodiscard]] int albumRow() const {
        const auto& rows = menu->mainSubmenu->buttons;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i]->properties.target == menu->albumSubmenu) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // The menu on its main page, then the album through its row; the carousel has settled.
    void openAlbum() {
        if (menu == nullptr) {
            open("");
        }
        ASSERT_EQ(menu->currentSubmenu, menu->mainSubmenu);
        ASSERT_NE(albumRow(), -1);
        choose(albumRow());
        ASSERT_EQ(menu->currentSubmenu, menu->albumSubmenu);
        ASSERT_TRUE(album()->active);
        step(0.5f);
        clearSounds();
    }

    // The sounds started since the last call, by name ("Album/Move Left").
    Sounds takeSounds() {
        Sounds names;
        if (gameData.audio.system == nullptr) {
            return names;
        }
        const std::string prefix(soundPrefix);
        for (const std::string& call : gameData.audio.system->getRecordedCalls()) {
            // "event:/Sounds/Album/Move Left#1 start": names may hold spaces.
            const std::size_t space = call.rfind(' ');
            if (call.rfind(prefix, 0) == 0 && call.substr(space + 1) == "start") {
                names.push_back(call.substr(prefix.size(), call.find('#') - prefix.size()));
            }
        }
        gameData.audio.system->clearRecordedCalls();
        return names;
    }
    void clearSounds() { static_cast<void>(takeSounds()); }

    [[nodiscard]] float slotX(int slot) const {
        return album()->slots[static_cast<std::size_t>(slot)]->getPosition(vn::Axis::X);
    }
    [[nodiscard]] float stripX() const { return album()->strip->getPosition(vn::Axis::X); }
    [[nodiscard]] float half() const { return gameData.resolution.x / 2.0f; }

    void pointAt(vn::Vector2<float> point) {
        gameData.cursorPosition = point;
        core->getEventDispatcher()->mouseMoved.dispatch(point + gameData.letterbox);
    }

    std::filesystem::path previousFolder;
};

TEST_F(AlbumNavigationTest, OpeningStartsAtTheFirstNewStickerOfTheChapterAndMarksOnlyIt) {
    Stats& stats = gameData.stats;
    stats.levels[0] = Stats::levelSolved;
    stats.stickers[6] = Stats::stickerNew;
    stats.stickers[2] = Stats::stickerNew;
    stats.stickers[0] = Stats::stickerSeen;
    openAlbum();
    Album* opened = album();
    EXPECT_EQ(album::slotStickers[27], 3);
    EXPECT_EQ(opened->selectedSlot, 27);
    EXPECT_EQ(opened->stage, 1);
    EXPECT_NEAR(stripX(), -27.0f * half(), 0.5f);
    EXPECT_EQ(stats.stickers[2], Stats::stickerSeen);
    EXPECT_EQ(stats.stickers[6], Stats::stickerNew) << "only the sticker in view is looked at";
    EXPECT_EQ(stats.stickers[0], Stats::stickerSeen);
    EXPECT_EQ(opened->focusRow, 0);
    EXPECT_TRUE(opened->ready);
    EXPECT_FLOAT_EQ(opened->getOpacity(), 1.0f);
    EXPECT_TRUE(opened->backButton->properties.enabled);
    ASSERT_NE(opened->captionLabel, nullptr);
    EXPECT_EQ(opened->captionLabel->getString(), "Corn Rose");
}

TEST_F(AlbumNavigationTest, OpeningWithoutANewStickerStartsAtTheFirstSlot) {
    gameData.stats.levels[0] = Stats::levelSolved;
    gameData.stats.stickers[30] = Stats::stickerNew; // beyond the chapter: not looked for
    openAlbum();
    EXPECT_EQ(album()->selectedSlot, 0);
    EXPECT_EQ(album()->stage, 0);
    EXPECT_EQ(gameData.stats.stickers[30], Stats::stickerNew);
}

TEST_F(AlbumNavigationTest, StepsWrapAroundBothEndsWithTheirSounds) {
    openAlbum();
    Album* opened = album();
    ASSERT_EQ(opened->selectedSlot, 0);
    move(Direction::Left);
    EXPECT_EQ(takeSounds(), Sounds{"Album/Move Left"});
    step(0.5f);
    EXPECT_EQ(opened->selectedSlot, 99);
    EXPECT_EQ(opened->stage, 4);
    EXPECT_NEAR(stripX(), -99.0f * half(), 0.5f) << "slot 99 in the middle";
    EXPECT_FLOAT_EQ(slotX(0), 101.0f * half()) << "slot 0 stands right of slot 99";
    EXPECT_FLOAT_EQ(slotX(1), 102.0f * half());
    EXPECT_FLOAT_EQ(slotX(99), 100.0f * half());

    move(Direction::Right);
    EXPECT_EQ(takeSounds(), Sounds{"Album/Move Right"}) << "from 99 to 0 is a move right";
    step(0.5f);
    EXPECT_EQ(opened->selectedSlot, 0);
    EXPECT_EQ(opened->stage, 0);
    EXPECT_NEAR(stripX(), 0.0f, 0.5f) << "slot 0 in the middle";
    EXPECT_FLOAT_EQ(slotX(99), 0.0f) << "slots 99 and 98 stand left of slot 0";
    EXPECT_FLOAT_EQ(slotX(98), -half());
    EXPECT_FLOAT_EQ(slotX(0), half());

    move(Direction::DownRight);
    EXPECT_EQ(takeSounds(), Sounds{"Album/Move Right"});
    step(0.5f);
    EXPECT_EQ(opened->selectedSlot, 1);
    move(Direction::UpLeft);
    EXPECT_EQ(takeSounds(), Sounds{"Album/Move Left"});
    step(0.5f);
    EXPECT_EQ(opened->selectedSlot, 0);
}

TEST_F(AlbumNavigationTest, ASecondStepWithinAStepsTimeIsDropped) {
    openAlbum();
    Album* opened = album();
    move(Direction::Right);
    ASSERT_EQ(opened->selectedSlot, 1);
    step(0.2f);
    move(Direction::Right, true);
    EXPECT_EQ(opened->selectedSlot, 1);
    EXPECT_EQ(takeSounds(), Sounds{"Album/Move Right"}) << "one sound, for the first step";
    step(0.15f);
    move(Direction::Right, true);
    EXPECT_EQ(opened->selectedSlot, 2);
}

TEST_F(AlbumNavigationTest, APressInAMarginStepsAtOnceAndHeldStepsEveryThreeTenthsOfASecond) {
    gameData.stats.stickers[2] = Stats::stickerNew; // starts at slot 27
    gameData.stats.levels[0] = Stats::levelSolved;
    openAlbum();
    Album* opened = album();
    ASSERT_EQ(opened->selectedSlot, 27);
    switchControls(Controls::Mouse);
    const vn::Vector2<float> left{100.0f * gameData.scale, gameData.resolution.y / 2.0f};
    const vn::Vector2<float> right{gameData.resolution.x - left.x, left.y};
    vn::EventDispatcher* events = core->getEventDispatcher();

    // Held in the left margin: one step with the press, then one every 0.3 s.
    pointAt(left);
    events->mouseButtonPressed.dispatch(0);
    EXPECT_EQ(opened->selectedSlot, 26) << "the press steps at once";
    std::vector<int> steps; // frames after the press at which the selection moved
    int slot = opened->selectedSlot;
    for (int f = 1; f <= 60; ++f) {
        step(frame);
        if (opened->selectedSlot != slot) {
            EXPECT_EQ(opened->selectedSlot, slot - 1) << "frame " << f;
            slot = opened->selectedSlot;
            steps.push_back(f);
        }
    }
    ASSERT_GE(steps.size(), 3u);
    EXPECT_GE(steps.front(), 18) << "the second step waits 0.3 s: not twice at the start";
    EXPECT_LE(steps.front(), 19);
    for (std::size_t i = 1; i < steps.size(); ++i) {
        const int gap = steps[i] - steps[i - 1];
        EXPECT_GE(gap, 18) << "0.3 s apart";
        EXPECT_LE(gap, 19) << "0.3 s apart";
    }
    events->mouseButtonReleased.dispatch(0);
    const int released = opened->selectedSlot;
    step(1.0f);
    EXPECT_EQ(opened->selectedSlot, released) << "nothing moves once the button is up";

    // A press and its release delivered in one frame (a tap on a touchpad, a click on a
    // slow frame) step once, either way; a tap in the middle does not step.
    struct Tap {
        const char* name;
        vn::Vector2<float> at;
        int step;
    };
    for (const Tap& tap : {Tap{"right margin", right, 1}, Tap{"left margin", left, -1},
                           Tap{"middle", {gameData.resolution.x / 2.0f, left.y}, 0}}) {
        SCOPED_TRACE(tap.name);
        pointAt(tap.at);
        const int before = opened->selectedSlot;
        events->mouseButtonPressed.dispatch(0);
        events->mouseButtonReleased.dispatch(0);
        step(1.0f);
        EXPECT_EQ(opened->selectedSlot, before + tap.step);
    }
}

TEST_F(AlbumNavigationTest, TheWelcomeTooltipShowsTwoLinesAndHoldsTheAlbumMeanwhile) {
    gameData.stats.tooltips[3] = false;
    openAlbum();
    Album* opened = album();
    const std::vector<std::string>& lines = gameData.texts.tooltipTexts[3];
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_NE(opened->tooltip, nullptr);
    EXPECT_TRUE(gameData.stats.tooltips[3]);
    EXPECT_FALSE(menu->backAllowed);
    step(0.5f);
    ASSERT_TRUE(opened->tooltip->shown);
    EXPECT_EQ(opened->tooltip->label->getString(), lines[0]);

    // Held meanwhile: no step, no stage change, no going back.
    move(Direction::Right);
    core->getEventDispatcher()->get<Direction>("ChangeSection")->dispatch(Direction::Right);
    cancel();
    step(0.5f);
    EXPECT_EQ(opened->selectedSlot, 0);
    EXPECT_EQ(opened->stage, 0);
    EXPECT_EQ(menu->currentSubmenu, menu->albumSubmenu);
    ASSERT_NE(opened->tooltip, nullptr);
    EXPECT_TRUE(opened->tooltip->shown) << "not dismissable before its tab is out";

    // Hovering the tabs does nothing either.
    switchControls(Controls::Mouse);
    const vn::Rect<float> tab = opened->stageTabs[3]->getBoundingBox(true);
    pointAt({tab.x + tab.width / 2.0f, tab.y + tab.height / 2.0f});
    EXPECT_EQ(opened->hoveredStage, -1);
    EXPECT_EQ(opened->focusRow, 0);
    switchControls(Controls::Keyboard);

    step(2.5f);
    cancel();
    EXPECT_FALSE(opened->tooltip->shown);
    EXPECT_EQ(menu->currentSubmenu, menu->albumSubmenu);
    step(1.0f);
    ASSERT_NE(opened->tooltip, nullptr);
    EXPECT_TRUE(opened->tooltip->shown);
    EXPECT_EQ(opened->tooltip->label->getString(), lines[1]);
    EXPECT_FALSE(menu->backAllowed);

    step(3.0f);
    select();
    step(1.0f);
    EXPECT_EQ(opened->tooltip, nullptr);
    EXPECT_TRUE(menu->backAllowed);
    EXPECT_EQ(opened->getChild("TooltipLabel"), nullptr) << "the tooltip's text went with it";

    move(Direction::Right);
    EXPECT_EQ(opened->selectedSlot, 1);
    cancel();
    step(1.0f);
    EXPECT_EQ(menu->currentSubmenu, menu->mainSubmenu);
}

TEST_F(AlbumNavigationTest, CancelAndTheBackButtonReturnToTheMainMenu) {
    gameData.stats.levels[0] = Stats::levelSolved;
    openAlbum();
    cancel();
    step(1.0f);
    EXPECT_EQ(menu->currentSubmenu, menu->mainSubmenu);
    EXPECT_FALSE(album()->active);
    EXPECT_FALSE(album()->backButton->properties.enabled);
    EXPECT_EQ(menu->mainSubmenu->index, albumRow()) << "the cursor is back on Album";

    choose(albumRow());
    step(0.5f);
    Album* opened = album();
    ASSERT_TRUE(opened->active);
    move(Direction::Down);
    EXPECT_EQ(opened->focusRow, 1);
    EXPECT_TRUE(opened->backButton->active);
    move(Direction::Down);
    EXPECT_EQ(opened->focusRow, 1) << "Back is the lowest row";
    select();
    step(1.0f);
    EXPECT_EQ(menu->currentSubmenu, menu->mainSubmenu);
    EXPECT_FALSE(opened->active);
}

TEST_F(AlbumNavigationTest, TheTabRowChangesTheStageAndShowsItsName) {
    openAlbum();
    Album* opened = album();
    move(Direction::Up);
    EXPECT_EQ(opened->focusRow, -1);
    EXPECT_EQ(opened->shownName, 0) << "the name stays while the focus is on the tabs";
    EXPECT_EQ(takeSounds(), Sounds{"Button/Select"});
    move(Direction::Left);
    EXPECT_EQ(takeSounds(), Sounds{"Button/Update"});
    EXPECT_EQ(opened->stage, 4);
    EXPECT_FALSE(opened->ready);
    move(Direction::Left);
    EXPECT_EQ(opened->stage, 4) << "not ready during the change";
    step(0.6f);
    EXPECT_TRUE(opened->ready);
    EXPECT_EQ(opened->selectedSlot, 80);
    EXPECT_NEAR(stripX(), -80.0f * half(), 0.5f);
    EXPECT_EQ(opened->nameLabel->getString(), gameData.texts.stageNames[4]);
    step(1.0f);
    for (int i = 0; i < album::stageCount; ++i) {
        EXPECT_FLOAT_EQ(opened->stageTabs[static_cast<std::size_t>(i)]->getOpacity(), 1.0f)
            << "every tab lit while the keys are on the tab row";
    }

    move(Direction::Down);
    EXPECT_EQ(opened->focusRow, 0);
    step(1.0f);
    EXPECT_EQ(opened->shownName, -1) << "the name leaves with the focus";
    for (int i = 0; i < album::stageCount; ++i) {
        EXPECT_FLOAT_EQ(opened->stageTabs[static_cast<std::size_t>(i)]->getOpacity(),
                        i == 4 ? 1.0f : 0.375f);
    }
    core->getEventDispatcher()->get<Direction>("ChangeSection")->dispatch(Direction::Right);
    step(0.6f);
    EXPECT_EQ(opened->stage, 0) << "the shoulders wrap too";
    EXPECT_EQ(opened->selectedSlot, 0);
    EXPECT_TRUE(takeSounds().empty()) << "no sound for the shoulders";
}

TEST_F(AlbumNavigationTest, ClosingSavesTheSeenStickersAndCountsWholeSeconds) {
    Stats& stats = gameData.stats;
    stats.levels[0] = Stats::levelSolved;
    stats.stickers[2] = Stats::stickerNew;
    stats.albumTime = 100;
    open("");
    const auto openFor = [this](float seconds) {
        menu->openSubmenu(0.4f, menu->albumSubmenu, false, 1.0f, false);
        step(seconds);
        menu->openSubmenu(0.4f, menu->mainSubmenu, true, 1.0f, false);
        step(1.0f);
    };

    openFor(2.5f);
    const std::uint32_t first = stats.albumTime - 100;
    EXPECT_TRUE(first == 2 || first == 3) << first << " (2.5 s and what an earlier album left)";
    Stats reread;
    reread.gameData = &gameData;
    reread.load();
    EXPECT_EQ(reread.stickers[2], Stats::stickerSeen) << "saved at the closing";
    EXPECT_EQ(reread.albumTime, 100u) << "the seconds are added after the save";

    // Two short visits: the fractions carry over.
    const std::uint32_t before = stats.albumTime;
    openFor(0.6f);
    openFor(0.6f);
    const std::uint32_t gained = stats.albumTime - before;
    EXPECT_GE(gained, 1u);
    EXPECT_LE(gained, 2u);
}

struct BadgeCase {
    const char* name;
    bool continueRow;
    bool newLevel;
    std::vector<int> newStickers;
    // Spacing of the rows above Album after the closing, nearest first, in layout units.
    std::vector<float> spacingAbove;
    bool badgeLeft;
};

void PrintTo(const BadgeCase& c, std::ostream* out) {
    *out << c.name;
}

class AlbumBadgeTest : public AlbumNavigationTest, public testing::WithParamInterface<BadgeCase> {};

TEST_P(AlbumBadgeTest, GoesOnceNoNewStickerIsLeft) {
    const BadgeCase& c = GetParam();
    Stats& stats = gameData.stats;
    if (c.continueRow) {
        stats.levels[0] = Stats::levelSolved;
    }
    if (c.newLevel) {
        stats.levels[1] = Stats::levelUnlocked;
    }
    for (int n : c.newStickers) {
        stats.stickers[static_cast<std::size_t>(n - 1)] = Stats::stickerNew;
    }
    open("");
    const int row = albumRow();
    ASSERT_EQ(row, c.continueRow ? 2 : 1);
    const auto& rows = menu->mainSubmenu->buttons;
    ASSERT_NE(rows[static_cast<std::size_t>(row)]->properties.header, nullptr);

    openAlbum();
    cancel();
    step(1.0f);
    ASSERT_EQ(menu->currentSubmenu, menu->mainSubmenu);
    const Button* albumButton = rows[static_cast<std::size_t>(row)];
    EXPECT_EQ(albumButton->properties.header != nullptr, c.badgeLeft);
    if (!c.badgeLeft) {
        EXPECT_FLOAT_EQ(albumButton->properties.spacing, 0.0f);
    }
    // The badges are labels on the page; the album's went with its header.
    const auto& onPage = menu->mainSubmenu->getChildren();
    const auto badges = std::count_if(onPage.begin(), onPage.end(), [](const vn::Node* node) {
        const auto* label = dynamic_cast<const vn::Label*>(node);
        return label != nullptr && label->getString() == "New!";
    });
    EXPECT_EQ(badges, (c.newLevel ? 1 : 0) + (c.badgeLeft ? 1 : 0));
    for (std::size_t i = 0; i < c.spacingAbove.size(); ++i) {
        const Button* above = rows[static_cast<std::size_t>(row) - 1 - i];
        EXPECT_FLOAT_EQ(above->properties.spacing, c.spacingAbove[i] * gameData.scale)
            << above->getOptionText();
    }

    if (c.badgeLeft) {
        // The next opening shows the last new sticker: then the badge goes.
        choose(row);
        step(0.5f);
        cancel();
        step(1.0f);
        EXPECT_EQ(albumButton->properties.header, nullptr);
        EXPECT_FLOAT_EQ(rows[static_cast<std::size_t>(row) - 1]->properties.spacing, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    MainMenu, AlbumBadgeTest,
    testing::Values(BadgeCase{"one new sticker", true, false, {3}, {0, 0}, false},
                    BadgeCase{"with the Play badge", true, true, {3}, {30, 36}, false},
                    BadgeCase{"a second new sticker is left", true, false, {3, 7}, {36, 0}, true},
                    BadgeCase{"without the Continue row", false, false, {3}, {0}, false}),
    [](const testing::TestParamInfo<BadgeCase>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

} // namespace

namespace {

TEST_F(AlbumNavigationTest, ClosingTheWindowStopsTheLoader) {
    openAlbum();
    ASSERT_TRUE(album()->loader.isRunning());
    core->getEventDispatcher()->windowClose.dispatch();
    EXPECT_FALSE(album()->loader.isRunning());
    // Browsing on waits for nothing.
    move(Direction::Right);
    step(0.5f);
    EXPECT_EQ(album()->selectedSlot, 1);
}

} // namespace

namespace {

// The shown state: only the first chapter's stickers can be unlocked in this edition.
TEST_F(AlbumNavigationTest, AStoredUnlockedStickerBeyondTheChapterStaysASilhouetteWithoutAName) {
    gameData.stats.stickers[49] = Stats::stickerSeen;
    openAlbum();
    Album* opened = album();
    const int slot = album::slotOfSticker(50);
    ASSERT_EQ(slot, 68);
    for (int i = 0; i < 3; ++i) {
        core->getEventDispatcher()->get<Direction>("ChangeSection")->dispatch(Direction::Right);
        step(0.8f);
    }
    ASSERT_EQ(opened->selectedSlot, 60);
    while (opened->selectedSlot < slot) {
        move(Direction::Right);
        step(0.35f);
    }
    step(0.5f);
    ASSERT_EQ(opened->selectedSlot, slot);
    const auto& children = opened->slots[static_cast<std::size_t>(slot)]->getChildren();
    ASSERT_FALSE(children.empty()) << "its sheet is loaded";
    vn::Node* sticker = children.front();
    const vn::Color color = sticker->getColor();
    EXPECT_EQ(std::vector<int>({color.r, color.g, color.b}), std::vector<int>({0, 0, 0}));
    EXPECT_EQ(opened->captionLabel, nullptr) << "a silhouette has no name";
    EXPECT_FLOAT_EQ(sticker->getOpacity(), 0.375f) << "in the middle as a locked sticker";

    // The focus fades go by the stored state: in the middle it reaches full opacity, black.
    move(Direction::Up);
    step(0.6f);
    EXPECT_FLOAT_EQ(sticker->getOpacity(), 0.675f);
    move(Direction::Down);
    step(0.6f);
    EXPECT_FLOAT_EQ(sticker->getOpacity(), 1.0f);
    EXPECT_EQ(sticker->getColor().r, 0);
    EXPECT_EQ(gameData.stats.stickers[49], Stats::stickerSeen);
}

// A closing unloads its sheets half a second later; an opening before that must not leave
// them behind.
TEST_F(AlbumNavigationTest, AReopeningRightAfterAClosingLeavesNoSheetBehind) {
    gameData.stats.levels[0] = Stats::levelSolved;
    gameData.stats.stickers[2] = Stats::stickerNew; // the first opening starts at slot 27
    open("");
    vn::AssetManager* assets = core->getAssetManager();
    const auto loadedSheets = [assets]() {
        std::vector<int> sheets;
        for (int p = 0; p < album::sheetCount; ++p) {
            if (assets->isAssetLoaded(album::sheetName(p) + ".ktx")) {
                sheets.push_back(p);
            }
        }
        return sheets;
    };
    const int first = album::sheetOfSlot(27);
    menu->openSubmenu(0.4f, menu->albumSubmenu, false, 1.0f, false);
    step(1.5f);
    ASSERT_EQ(album()->selectedSlot, 27);
    const std::vector<int> window = loadedSheets();
    ASSERT_NE(std::find(window.begin(), window.end(), first), window.end());

    menu->openSubmenu(0.4f, menu->mainSubmenu, true, 1.0f, false);
    step(0.2f);
    menu->openSubmenu(0.4f, menu->albumSubmenu, false, 1.0f, false);
    step(1.5f);
    ASSERT_EQ(album()->selectedSlot, 0);
    EXPECT_EQ(loadedSheets(), (std::vector<int>{0, 1, 21})) << "the window around slot 0 only";

    menu->openSubmenu(0.4f, menu->mainSubmenu, true, 1.0f, false);
    step(1.0f);
    EXPECT_EQ(loadedSheets(), std::vector<int>{}) << "a closing unloads every sheet";
}

} // namespace

namespace {

// A sheet the loader finished while the album closed is taken by the unload, not read again.
TEST_F(AlbumNavigationTest, ClosingRightAfterTheLoaderFinishedASheetLeavesNoFrameBehind) {
    openAlbum();
    Album* opened = album();
    for (int i = 0; i < 3; ++i) {
        move(Direction::Right);
        step(0.35f);
    }
    ASSERT_EQ(opened->selectedSlot, 3);
    ASSERT_EQ(opened->loader.getRequestedPage(), -1);
    move(Direction::Right); // slot 4, the last of sheet 0: sheet 2 is asked for
    ASSERT_EQ(opened->loader.getRequestedPage(), 2);
    ASSERT_TRUE(opened->loader.waitLoaded(std::chrono::seconds(10)));
    cancel();
    step(1.0f);
    ASSERT_FALSE(opened->active);
    vn::AssetManager* assets = core->getAssetManager();
    std::vector<int> left;
    for (int slot = 0; slot < album::slotCount; ++slot) {
        if (assets->isAssetLoaded(album::frameName(slot))) {
            left.push_back(slot);
        }
    }
    EXPECT_EQ(left, std::vector<int>{}) << "frames of slots still registered";
    for (int sheet = 0; sheet < album::sheetCount; ++sheet) {
        EXPECT_FALSE(assets->isAssetLoaded(album::sheetName(sheet) + ".ktx")) << sheet;
    }
}

} // namespace

namespace {

TEST_F(AlbumNavigationTest, ThePointerOnATabShowsItsNameAndAClickChangesTheStage) {
    openAlbum();
    Album* opened = album();
    switchControls(Controls::Mouse);
    clearSounds();
    const auto tabCentre = [opened](int tab) {
        const vn::Rect<float> box =
            opened->stageTabs[static_cast<std::size_t>(tab)]->getBoundingBox(true);
        return vn::Vector2<float>{box.x + box.width / 2.0f, box.y + box.height / 2.0f};
    };
    pointAt(tabCentre(3));
    EXPECT_EQ(opened->hoveredStage, 3);
    EXPECT_EQ(opened->focusRow, -1);
    EXPECT_EQ(opened->shownName, 3);
    EXPECT_TRUE(takeSounds().empty()) << "the hover sound waits for the pointer to rest";
    step(0.2f);
    EXPECT_EQ(takeSounds(), Sounds{"Button/Select"});

    core->getEventDispatcher()->mouseButtonPressed.dispatch(0);
    core->getEventDispatcher()->mouseButtonReleased.dispatch(0);
    EXPECT_EQ(takeSounds(), Sounds{"Button/Update"});
    step(1.0f);
    EXPECT_EQ(opened->stage, 3);
    EXPECT_EQ(opened->selectedSlot, 60);
    EXPECT_EQ(opened->scrollDirection, 0) << "a tab is not a margin";

    pointAt({gameData.resolution.x / 2.0f, gameData.resolution.y / 2.0f});
    EXPECT_EQ(opened->hoveredStage, -1);
    EXPECT_EQ(opened->focusRow, 0);
    step(1.0f);
    EXPECT_EQ(opened->shownName, -1) << "the name follows the pointer";
}

} // namespace

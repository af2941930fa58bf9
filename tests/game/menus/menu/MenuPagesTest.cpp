// The menu's page tree: where each return-to marker opens, the links back along the
// tree, going back with "Cancel" and "Pause", and the panel behind the current page.
#include "game/menus/menu/Menu.h"
#include "tests/game/menus/menu/MenuFixture.h"

#include <cmath>
#include <functional>

namespace {

using menutest::MenuFixture;
using PagePicker = std::function<Submenu*(const scenes::Menu&)>;

// Wraps a member pointer into a picker, so a case can name a page before any menu exists.
PagePicker page(Submenu* scenes::Menu::*member) {
    return [member](const scenes::Menu& menu) { return menu.*member; };
}

// Reads stagePages[k] only when called, on whichever menu is passed.
PagePicker stage(std::size_t k) {
    return [k](const scenes::Menu& menu) { return menu.stagePages[k]; };
}

// The progress of a player well into the first chapter: levels 1 to 15 solved, 16 to 20
// open, the second chapter's first level open.
void playedFirstChapter(Stats& stats) {
    // Indices 0–14 are solved and 15–19 started; index 20 is unlocked on the next line.
    for (std::size_t i = 0; i < 20; ++i) {
        stats.levels[i] = i < 15 ? Stats::levelSolved : Stats::levelStarted;
    }
    stats.levels[20] = Stats::levelUnlocked;
}

// One marker scenario. The marker goes into gameData.returnTo, and fromCredits and last are set
// before the scene starts. expected picks the page that must open, and row is the cursor's row on
// it.
struct MarkerCase {
    const char* marker;
    bool fromCredits;
    int last;
    PagePicker expected;
    int row; // -1: the first enabled row
};

class MenuMarkerTest : public MenuFixture, public testing::WithParamInterface<MarkerCase> {};

TEST_P(MenuMarkerTest, OpensItsPageOnItsRowAndClearsTheMarker) {
    const MarkerCase& c = GetParam();
    playedFirstChapter(gameData.stats);
    gameData.stats.last = c.last;
    gameData.returnTo = c.marker;
    // The menu is built by hand instead of through open(), so that fromCredits can be set before
    // setScene consumes the marker.
    menu = new scenes::Menu(core.get());
    menu->fromCredits = c.fromCredits;
    core->setScene(menu);
    // The marker is already cleared by setScene itself, before any frame is stepped.
    EXPECT_TRUE(gameData.returnTo.empty()) << "cleared once the first page is set";
    // 1.5 s lets the first page finish fading in, so that its opacity can be checked near 1.
    step(1.5f);

    Submenu* expected = c.expected(*menu);
    ASSERT_EQ(menu->currentSubmenu, expected) << c.marker;
    EXPECT_TRUE(expected->active);
    EXPECT_TRUE(expected->isVisible());
    EXPECT_NEAR(expected->getOpacity(), 1.0f, 1e-4f);
    int row = c.row;
    // For -1, the expected row is the first enabled row of the page.
    if (row == -1) {
        row = 0;
        while (!expected->buttons[static_cast<std::size_t>(row)]->properties.enabled) {
            ++row;
        }
    }
    EXPECT_EQ(expected->index, row) << c.marker;
    EXPECT_TRUE(expected->buttons[static_cast<std::size_t>(row)]->active)
        << "the cursor's row is lit";
    // fromCredits is used up once the first page has been chosen.
    EXPECT_FALSE(menu->fromCredits);
    EXPECT_TRUE(menu->ready);
    EXPECT_TRUE(gameData.returnTo.empty());
}

// For the level-list markers, the row follows last. On the second list, last 15 gives row 4 and
// last 18 gives row 7; on the first list, last 3 gives row 2. Marker "2" with last -1 and marker
// "5" with last 35 both fall back to the first list, on row 0.
INSTANTIATE_TEST_SUITE_P(
    Markers, MenuMarkerTest,
    testing::Values(MarkerCase{"", false, 3, page(&scenes::Menu::mainSubmenu), -1},
                    MarkerCase{"Play", false, 3, page(&scenes::Menu::playSubmenu), 5},
                    MarkerCase{"Stage 0", false, 3, page(&scenes::Menu::playSubmenu), 0},
                    MarkerCase{"Stage 1", false, 3, page(&scenes::Menu::playSubmenu), 1},
                    MarkerCase{"Extras", true, 3, page(&scenes::Menu::extrasSubmenu), 0},
                    MarkerCase{"Extras", false, 3, page(&scenes::Menu::extrasSubmenu), 1},
                    MarkerCase{"1", false, 15, stage(1), 4}, MarkerCase{"0", false, 3, stage(0), 2},
                    MarkerCase{"1", false, 18, stage(1), 7},
                    // The Continue row's check has made an impossible last level 1.
                    MarkerCase{"2", false, -1, stage(0), 0},
                    MarkerCase{"5", false, 35, stage(0), 0},
                    // After a restart for new video settings: the video page, on Back
                    // ("Demo": DemoScreenTest).
                    MarkerCase{"Video", false, 3, page(&scenes::Menu::videoSubmenu), 9}));

// Every page, the page it goes back to and the row that gets the cursor there, for a
// player whose level 1 is open (the main menu starts with Continue).
struct LinkCase {
    // name is shown by SCOPED_TRACE; previous null means the page has no page to go back to.
    const char* name;
    PagePicker page;
    PagePicker previous; // null: none
    int returnIndex;
};

// The confirmation and demo pages have no previous page, so only their stored links are checked.
// Every other page is also opened and cancelled.
const LinkCase links[] = {
    {"confirmation", page(&scenes::Menu::confirmationSubmenu), nullptr, 0},
    {"main", page(&scenes::Menu::mainSubmenu), page(&scenes::Menu::confirmationSubmenu), 1},
    {"album", page(&scenes::Menu::albumSubmenu), page(&scenes::Menu::mainSubmenu), 2},
    {"play", page(&scenes::Menu::playSubmenu), page(&scenes::Menu::mainSubmenu), 1},
    {"demo", page(&scenes::Menu::demoSubmenu), nullptr, -1},
    {"difficulty", page(&scenes::Menu::difficultySubmenu), page(&scenes::Menu::mainSubmenu), 1},
    {"extras", page(&scenes::Menu::extrasSubmenu), page(&scenes::Menu::mainSubmenu), 4},
    {"tutorials", page(&scenes::Menu::tutorialsSubmenu), page(&scenes::Menu::extrasSubmenu), 3},
    {"options", page(&scenes::Menu::optionsSubmenu), page(&scenes::Menu::mainSubmenu), 3},
    {"audio", page(&scenes::Menu::audioSubmenu), page(&scenes::Menu::optionsSubmenu), 0},
    {"controls", page(&scenes::Menu::controlsSubmenu), page(&scenes::Menu::optionsSubmenu), 1},
    {"controls detail", page(&scenes::Menu::controlsDetailSubmenu),
     page(&scenes::Menu::controlsSubmenu), 1},
    {"game", page(&scenes::Menu::gameSubmenu), page(&scenes::Menu::optionsSubmenu), 2},
    {"video", page(&scenes::Menu::videoSubmenu), page(&scenes::Menu::optionsSubmenu), 3},
    {"stats 0", [](const scenes::Menu& m) { return m.statsPages[0]; },
     page(&scenes::Menu::extrasSubmenu), 2},
    {"stats 2", [](const scenes::Menu& m) { return m.statsPages[2]; },
     page(&scenes::Menu::extrasSubmenu), 2},
    {"stage 0", stage(0), page(&scenes::Menu::playSubmenu), 0},
    {"stage 5", stage(5), page(&scenes::Menu::playSubmenu), 2},
    {"stage 9", stage(9), page(&scenes::Menu::playSubmenu), 4},
};

TEST_F(MenuFixture, EveryPageGoesBackAlongTheTreeWithCancel) {
    gameData.stats.levels[0] = Stats::levelStarted;
    // The album's welcome tooltip, on its first opening, holds "Cancel" back.
    gameData.stats.tooltips[3] = true;
    open("");
    for (const LinkCase& link : links) {
        SCOPED_TRACE(link.name);
        Submenu* target = link.page(*menu);
        // A null previous picker stands for a page with no previous page.
        Submenu* previous = link.previous ? link.previous(*menu) : nullptr;
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->previous, previous);
        EXPECT_EQ(target->returnIndex, link.returnIndex);
        // Pages without a previous page are checked only for their fields; Cancel is not tried on
        // them.
        if (previous == nullptr) {
            continue;
        }
        // Opens the target directly, without walking down to it through the rows.
        menu->openSubmenu(0.4f, target, false, 1.0f, false);
        // 1.25 s lets the page fade in fully; Cancel is ignored while a page is still nearly
        // transparent, as CancelAndPauseGoBackOnlyWhenTheyMay shows.
        step(1.25f);
        ASSERT_EQ(menu->currentSubmenu, target);
        cancel();
        step(1.25f);
        EXPECT_EQ(menu->currentSubmenu, previous);
        EXPECT_TRUE(previous->active);
        EXPECT_FALSE(target->active);
        // The previous page's cursor lands on the returnIndex that the table gives for the target
        // page.
        EXPECT_EQ(previous->index, link.returnIndex);
    }
}

TEST_F(MenuFixture, TheRowsLeadDownTheTreeAndBackToTheRowTheyCameFrom) {
    playedFirstChapter(gameData.stats);
    open("");
    struct Step {
        int row;
        PagePicker reached;
    };
    // Main: Continue, Play, Album, Options, Extras, Quit Game.
    const std::vector<std::vector<Step>> walks = {
        {{1, page(&scenes::Menu::playSubmenu)}, {0, stage(0)}},
        {{3, page(&scenes::Menu::optionsSubmenu)}, {1, page(&scenes::Menu::controlsSubmenu)}},
        {{3, page(&scenes::Menu::optionsSubmenu)}, {0, page(&scenes::Menu::audioSubmenu)}},
        {{3, page(&scenes::Menu::optionsSubmenu)}, {2, page(&scenes::Menu::gameSubmenu)}},
        {{3, page(&scenes::Menu::optionsSubmenu)}, {4, page(&scenes::Menu::confirmationSubmenu)}},
        {{4, page(&scenes::Menu::extrasSubmenu)}},
        {{5, page(&scenes::Menu::confirmationSubmenu)}},
    };
    for (const std::vector<Step>& walk : walks) {
        // Each walk starts and ends on the main page, which is the first entry of visited.
        std::vector<Submenu*> visited{menu->mainSubmenu};
        for (const Step& s : walk) {
            choose(s.row);
            ASSERT_EQ(menu->currentSubmenu, s.reached(*menu)) << "row " << s.row;
            visited.push_back(menu->currentSubmenu);
        }
        // Back along the same way; each page's cursor on the row that led on.
        for (std::size_t i = walk.size(); i > 0; --i) {
            // Each Cancel goes back one page; the step lets the transition finish before the next
            // Cancel.
            cancel();
            step(1.25f);
            ASSERT_EQ(menu->currentSubmenu, visited[i - 1]);
            // The cursor is back on the row that was chosen on that page on the way down.
            EXPECT_EQ(menu->currentSubmenu->index, walk[i - 1].row);
        }
    }

    // A chapter's two level lists lead to each other.
    choose(1);
    choose(0);
    ASSERT_EQ(menu->currentSubmenu, menu->stagePages[0]);
    // Row 10 of the first level list opens the second list, whose row 10 reads "Previous" and
    // leads back.
    choose(10);
    ASSERT_EQ(menu->currentSubmenu, menu->stagePages[1]);
    EXPECT_EQ(rowTexts(menu->stagePages[1])[10], "Previous");
    choose(10);
    ASSERT_EQ(menu->currentSubmenu, menu->stagePages[0]);
    // Cancel follows the tree's link back to the play page, not the route just taken through the
    // second list.
    cancel();
    step(1.25f);
    EXPECT_EQ(menu->currentSubmenu, menu->playSubmenu);
    EXPECT_EQ(menu->playSubmenu->index, 0);
}

TEST_F(MenuFixture, TheExtrasMakeTheirSceneOnlyWhenItsTransitionCanStart) {
    // The intro counts as seen once made, so a refused one must never be made.
    int made = 0;
    // Counts how many scenes were made; the same maker is used for both the intro and the credits.
    sceneMakers().intro = [&made](vn::Core* on) {
        ++made;
        return new menutest::LevelScene(on, 0);
    };
    sceneMakers().credits = sceneMakers().intro;
    open("Extras");
    ASSERT_EQ(menu->currentSubmenu, menu->extrasSubmenu);
    // Without fromCredits, the Extras marker puts the cursor on row 1, Intro.
    ASSERT_EQ(menu->extrasSubmenu->index, 1) << "the cursor opens on Intro";
    select();
    step(0.5f);
    EXPECT_EQ(made, 1);
    // The intro run sets the Extras marker, so the menu reopens on the extras page afterwards.
    EXPECT_EQ(gameData.returnTo, "Extras");
    ASSERT_NE(menu->getChild("TransitionIn"), nullptr);
    // Calls the Credits and Intro handlers directly while the transition runs; neither may make a
    // second scene.
    for (std::size_t row : {0U, 1U}) {
        menu->extrasSubmenu->buttons[row]->properties.onSelect(); // while the menu fades out
    }
    EXPECT_EQ(made, 1);
    step(1.5f);
    // After the transition, the scene made by the counted maker is the current scene.
    EXPECT_NE(dynamic_cast<menutest::LevelScene*>(core->getScene()), nullptr);
}

TEST_F(MenuFixture, CancelAndPauseGoBackOnlyWhenTheyMay) {
    gameData.stats.levels[0] = Stats::levelStarted;
    open("");
    menu->openSubmenu(0.4f, menu->optionsSubmenu, false, 1.0f, false);
    step(0.3f);
    // After 0.3 s of a 0.4 s opening, the options page's opacity is at most 0.125.
    EXPECT_LE(menu->optionsSubmenu->getOpacity(), 0.125f);
    cancel();
    step(1.0f);
    // Cancel was refused because the page was still almost transparent.
    EXPECT_EQ(menu->currentSubmenu, menu->optionsSubmenu) << "still almost transparent";

    switchControls(Controls::Gamepad);
    pausePressed();
    step(1.0f);
    EXPECT_EQ(menu->currentSubmenu, menu->optionsSubmenu) << "Pause on a pad never goes back";
    // With keyboard controls, Pause goes back like Cancel.
    switchControls(Controls::Keyboard);
    pausePressed();
    step(1.25f);
    EXPECT_EQ(menu->currentSubmenu, menu->mainSubmenu);

    // With backAllowed false, Cancel is ignored even on a fully shown page.
    menu->backAllowed = false;
    cancel();
    step(1.25f);
    EXPECT_EQ(menu->currentSubmenu, menu->mainSubmenu);
    menu->backAllowed = true;
    // Cancel on the main page has no parent page to go to, so it opens the quit question.
    cancel();
    step(1.25f);
    EXPECT_EQ(menu->currentSubmenu, menu->confirmationSubmenu);
    EXPECT_EQ(menu->confirmationSubmenu->index, 1) << "the cursor waits on Yes";
    // The quit question stores the main-menu row where Cancel was pressed, and "No" or a second
    // Cancel returns there.
    const int left = menu->confirmationSubmenu->returnIndex; // the row Cancel left
    EXPECT_GE(left, 0);
    cancel();
    step(1.25f);
    EXPECT_EQ(menu->currentSubmenu, menu->mainSubmenu) << "back where the question came from";
    EXPECT_EQ(menu->mainSubmenu->index, left);
}

// Each parameter is a window resolution, given to the fixture's constructor.
class MenuPanelTest : public MenuFixture, public testing::WithParamInterface<vn::Vector2<int>> {
protected:
    MenuPanelTest() : MenuFixture(GetParam()) {}

    // The panel's width, its edges' places and the rows' hit areas for a page.
    void expectPanelFor(Submenu* target, float contentWidth, float margin, bool shown) {
        const float s = gameData.scale;
        const float width = 2.0f * margin * s + contentWidth;
        EXPECT_NEAR(menu->panel->getScale(vn::Axis::X), width, 0.01f);
        EXPECT_NEAR(menu->panel->getOpacity(), shown ? 0.75f : 0.0f, 1e-3f);
        // gameData.submenuBackgroundCenter is expected to equal the panel's full width.
        EXPECT_NEAR(gameData.submenuBackgroundCenter, width, 0.01f);
        const vn::Vector2<float> p = menu->panel->getPosition();
        EXPECT_NEAR(p.x, 0.175f * gameData.resolution.x, 1e-3f);
        for (int side = 0; side < 2; ++side) {
            const float sign = side == 0 ? -1.0f : 1.0f;
            const vn::Sprite* edge = menu->panelCorners[static_cast<std::size_t>(side)];
            // The corners sit 24·scale inside each edge and are rounded to whole pixels. With p.x
            // = 336, width 560 and scale 1, the right corner is at 336 + 256 = 592.
            EXPECT_NEAR(edge->getPosition().x, std::round(p.x + sign * (width / 2.0f - 24.0f * s)),
                        0.01f);
            EXPECT_NEAR(edge->getOpacity(), shown ? 1.0f : 0.0f, 1e-3f);
            // The left corner uses a negative X scale, which mirrors the same sprite.
            EXPECT_FLOAT_EQ(edge->getScale(vn::Axis::X), sign * gameData.interfaceScale);
        }
        if (target != nullptr) {
            for (const Button* row : target->buttons) {
                // Each row's hit area spans the whole panel, centred on gameData.submenuCenter.
                EXPECT_NEAR(row->hitArea.width, width, 0.01f);
                EXPECT_NEAR(row->hitArea.x, gameData.submenuCenter - width / 2.0f, 0.01f);
            }
        }
    }

    // Widest maximum width among the page's rows; 0 for a page without buttons.
    static float widest(const Submenu* page) {
        float width = 0.0f;
        for (Button* row : page->buttons) {
            width = std::max(width, row->getMaxWidth());
        }
        return width;
    }
};

TEST_P(MenuPanelTest, FitsTheWidestRowWithItsMargins) {
    open("");
    const float s = gameData.scale;
    EXPECT_NEAR(gameData.submenuCenter, 0.175f * gameData.resolution.x, 1e-3f);
    // The panel's height is the screen height plus 6.
    EXPECT_NEAR(menu->panel->getScale(vn::Axis::Y), gameData.resolution.y + 6.0f, 1e-3f);
    expectPanelFor(menu->mainSubmenu, widest(menu->mainSubmenu), 80.0f, true);

    // The difficulty page keeps a margin of 70, so its panel is 20 narrower.
    menu->openSubmenu(0.4f, menu->difficultySubmenu, false, 1.0f, false);
    step(2.0f);
    expectPanelFor(menu->difficultySubmenu, widest(menu->difficultySubmenu), 70.0f, true);

    // The third stats page is measured 270 wide whatever its rows.
    menu->openSubmenu(0.4f, menu->statsPages[2], false, 1.0f, false);
    step(2.0f);
    // The third stats page uses a fixed content width of 270·scale instead of its measured rows.
    expectPanelFor(menu->statsPages[2], 270.0f * s, 80.0f, true);

    // No page (a level starts, the album): the panel folds to 210 and fades out.
    menu->updateSubmenuBackground(true, nullptr, 0.0f, false, 1.0f, 0.0f, true);
    step(2.0f);
    // Content 50·scale with margins 80 gives 160·scale + 50·scale = 210·scale.
    expectPanelFor(nullptr, 50.0f * s, 80.0f, false);
    EXPECT_NEAR(menu->blurSprite->getOpacity(), 1.0f, 1e-3f)
        << "the blurred copy covers the scenery";

    // The backdrop glides to make room for the panel.
    menu->openSubmenu(0.4f, menu->mainSubmenu, false, 1.0f, false);
    step(2.5f);
    // The main page's width with its margins of 80.
    const float width = 160.0f * s + widest(menu->mainSubmenu);
    // The backdrop's x is 0.5875·resolution.x + width/4. At 1920 wide, with scale 1 and a widest
    // row of 400, width is 560 and x is 1128 + 140 = 1268.
    EXPECT_NEAR(menu->backgroundNode->getPosition().x,
                0.5875f * gameData.resolution.x + width / 4.0f, 0.05f);
    EXPECT_NEAR(menu->blurSprite->getOpacity(), 0.0f, 1e-3f);
}

TEST_P(MenuPanelTest, WithoutAnimationSettlesAtOnce) {
    open("");
    // The first argument false asks for no animation, so a single short step must already show the
    // final layout.
    menu->updateSubmenuBackground(false, menu->optionsSubmenu, 0.0f, false, 1.0f, 0.0f, true);
    step(0.05f);
    expectPanelFor(menu->optionsSubmenu, widest(menu->optionsSubmenu), 80.0f, true);
}

// The resolutions cover one 16:9 size and two 16:10 sizes, so the panel is checked at three
// scales.
INSTANTIATE_TEST_SUITE_P(AspectRatios, MenuPanelTest,
                         testing::Values(vn::Vector2<int>{1920, 1080}, vn::Vector2<int>{1280, 800},
                                         vn::Vector2<int>{2560, 1600}));

} // namespace

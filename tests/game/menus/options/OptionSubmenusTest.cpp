/*
 * Drives the audio, controls and game option pages built by the OptionSubmenus initializers inside
 * a menu host scene. Each test checks what the rows show when a page opens, what a change stores
 * in gameData.config, and what is written to the Config file or reported to the host. The fixture
 * creates pages as scene children, and show and leave toggle them with setActive so that the
 * pages' open and leave handling runs. The host records opened pages and language changes for the
 * assertions. A last group covers the layout of addLabelButton rows and parsePercent.
 */
#include "game/menus/options/OptionSubmenus.h"

#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/options/MenuRows.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/game/support/HostScenes.h"
#include "tests/game/support/InterfaceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using uitest::InterfaceFixture;

// Option pages in a scene standing in for the menu, with settings that may be written.
class OptionSubmenusTest : public InterfaceFixture {
protected:
    OptionSubmenusTest() {
        // The menu host replaces the fixture's scene, so later pages are created in it and its
        // records stay reachable through menu.
        menu = useScene<uitest::MenuHostScene>();
        gameData.config.loaded = true;
    }
    // previous and returnIndex say which page the back row opens and which row the cursor lands on
    // there.
    Submenu* page(Submenu* previous = nullptr, int returnIndex = -1) {
        return scene->create<Submenu>(static_cast<vn::Node*>(scene), 0, previous, returnIndex);
    }
    // Row texts are checked only after show, because activating a page refreshes its rows from the
    // config.
    static void show(Submenu* submenu) { submenu->setActive(true, 0, false, -1, 0.0f, 1.0f, 1.0f); }
    // Deactivating runs the page's leave handling; for the audio page this writes Config and
    // restores the fade.
    static void leave(Submenu* submenu) {
        submenu->setActive(false, 0, true, -1, 0.0f, 1.0f, 1.0f);
    }
    // The row's current option text.
    static std::string shown(const Button* row) { return row->label->getString(); }

    // The folder whose Config file the pages write; data.file and data.read reach it.
    shelltest::DataFolder data;
    uitest::MenuHostScene* menu = nullptr;
};

TEST_F(OptionSubmenusTest, VolumeRowsShowTheSettingInFivePercentStepsAndStoreTheChoice) {
    // 0.37 shows as the nearest 5% step, 35%. One step right gives 0.4, and two steps left from
    // 100% give 90%.
    gameData.config.music = 0.37f;
    gameData.config.sound = 1.0f;
    Submenu* audio = page();
    initializeAudioSubmenu(menu, audio);
    ASSERT_EQ(audio->buttons.size(), 4u) << "music, sound effects, mute, back";
    show(audio);
    EXPECT_EQ(shown(audio->buttons[0]), "35%");
    EXPECT_EQ(shown(audio->buttons[1]), "100%");
    EXPECT_EQ(shown(audio->buttons[2]), gameData.texts.menu.no);
    auto* caption = dynamic_cast<vn::Label*>(audio->buttons[0]->properties.header);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), gameData.texts.menu.music);
    EXPECT_EQ(caption->getPosition().y, -46.0f) << "the caption stands 46 pixels above";
    // Audio calls made while building and showing the page are cleared, so the mute checks below
    // look only at calls caused by the row changes.
    clearAudio();

    // The sound player takes each new volume at once.
    audio->buttons[0]->changeOption(1, false, false);
    EXPECT_EQ(gameData.config.music, 0.4f);
    EXPECT_EQ(gameData.audio.musicVolume, 0.4f);
    EXPECT_EQ(gameData.audio.soundVolume, 1.0f);
    audio->buttons[1]->changeOption(-2, false, false);
    EXPECT_EQ(gameData.config.sound, 0.9f);
    EXPECT_EQ(gameData.audio.soundVolume, 0.9f);

    // Mute goes through the master channel group.
    audio->buttons[2]->changeOption(1, false, false);
    EXPECT_TRUE(gameData.config.mute);
    const auto muted = takeAudioCalls();
    EXPECT_NE(std::find(muted.begin(), muted.end(), "master setMute true"), muted.end());
    audio->buttons[2]->changeOption(-1, false, false);
    EXPECT_FALSE(gameData.config.mute);
    const auto unmuted = takeAudioCalls();
    EXPECT_NE(std::find(unmuted.begin(), unmuted.end(), "master setMute false"), unmuted.end());
}

TEST_F(OptionSubmenusTest, LeavingTheAudioPageWritesTheSettingsAndRestoresTheFadeInTheGame) {
    // The music rises to full "Fade" on the page; the game lowers it again on leaving.
    const struct {
        bool inGame;
        float fadeAfter;
    } cases[] = {{false, 1.0f}, {true, 0.5f}};
    for (const auto& c : cases) {
        if (c.inGame) {
            useScene<uitest::GameHostScene>();
        }
        Submenu* audio = page();
        // The scene is cast to PageHost so that the same initializer serves both hosts.
        initializeAudioSubmenu(dynamic_cast<PageHost*>(scene), audio);
        gameData.audio.setParameter(Parameter::Fade, 0.2f);
        show(audio);
        step(0.25f);
        // The fade starts at 0.2 and reaches 1 within 0.55 s. Near 0.6 at 0.25 s fits a steady
        // rise of 0.8 over 0.5 s.
        EXPECT_NEAR(parameter(Parameter::Fade), 0.6f, 0.03f) << "halfway after 0.25 s";
        step(0.3f);
        EXPECT_EQ(parameter(Parameter::Fade), 1.0f);
        gameData.config.music = 0.25f;
        // The file is removed first, so the find below succeeds only if leaving writes it again.
        std::filesystem::remove(data.file("Config"));
        // Zeroed so that the check below sees only what the write sets.
        core.skipFrames = 0;
        leave(audio);
        EXPECT_NE(data.read("Config").find("\"music\" : 0.25"), std::string::npos);
        EXPECT_EQ(core.skipFrames, 1) << "the time spent writing does not show as a jump";
        step(0.6f);
        EXPECT_EQ(parameter(Parameter::Fade), c.fadeAfter);
    }
}

TEST_F(OptionSubmenusTest, VibrationRowStepsInQuartersAndTheGamepadRowNeedsAPad) {
    // Vibration is stored in quarters: 3 shows 75%. The steps below move one quarter per unit of
    // delta, 3+1=4, 4-2=2, then 1 and 0.
    gameData.config.vibration = 3;
    // With padIndex -1 the gamepad row is disabled, as the checks further down show.
    gameData.padIndex = -1;
    Submenu* controls = page();
    Submenu* legend = page();
    initializeControlsSubmenu(menu, controls, legend);
    ASSERT_EQ(controls->buttons.size(), 3u) << "vibration, gamepad, back";
    show(controls);
    Button* vibration = controls->buttons[0];
    Button* gamepad = controls->buttons[1];
    EXPECT_EQ(shown(vibration), "75%");
    // Initialization links the legend back to the controls page at row 1, the gamepad row.
    EXPECT_EQ(legend->previous, controls);
    EXPECT_EQ(legend->returnIndex, 1);

    const struct {
        int delta;
        int stored;
    } steps[] = {{1, 4}, {-2, 2}, {-1, 1}, {-1, 0}};
    for (const auto& s : steps) {
        vibration->changeOption(s.delta, false, false);
        EXPECT_EQ(gameData.config.vibration, s.stored) << shown(vibration);
    }

    // Without a pad the legend cannot be opened.
    EXPECT_FALSE(gamepad->properties.enabled);
    gamepad->select();
    EXPECT_TRUE(menu->opened.empty());
    move(Direction::Down);
    EXPECT_EQ(controls->index, 2) << "the cursor passes the gamepad row";

    leave(controls);
    // Reopening with a pad and a new vibration value shows both, so the rows are refreshed on each
    // show and not only when they are built.
    gameData.padIndex = 0;
    gameData.config.vibration = 1;
    show(controls);
    EXPECT_TRUE(gamepad->properties.enabled);
    EXPECT_EQ(shown(vibration), "25%") << "the page shows the setting again";
    gamepad->select();
    ASSERT_EQ(menu->opened.size(), 1u);
    EXPECT_EQ(menu->opened[0].target, legend);
}

TEST_F(OptionSubmenusTest, LegendRowsCannotBeSelectedAndShowThePadButtonsTinted) {
    Submenu* controls = page();
    Submenu* legend = page(controls, 1);
    initializeControlsSubmenu(menu, controls, legend);
    ASSERT_EQ(legend->buttons.size(), 5u);
    show(legend);
    // All four legend rows are disabled, so the cursor starts on the back row and cannot move off
    // it.
    EXPECT_EQ(legend->index, 4) << "only the back row can be selected";
    move(Direction::Up);
    EXPECT_EQ(legend->index, 4);

    const struct {
        std::size_t row;
        std::string caption;
        std::string text;
        vn::Color tint;
    } rows[] = {
        {0, gameData.texts.menu.move, gameData.texts.menu.leftStick, vn::Color()},
        {1, gameData.texts.menu.activate, "\u2DE0", {60, 235, 80, 255}},
        {2, gameData.texts.menu.backUndo, "\u2DE1", {255, 60, 60, 255}},
        {3, gameData.texts.menu.pause, "\u2DEB", vn::Color()},
    };
    for (const auto& r : rows) {
        const Button* row = legend->buttons[r.row];
        EXPECT_FALSE(row->properties.enabled);
        EXPECT_EQ(dynamic_cast<vn::Label*>(row->properties.header)->getString(), r.caption);
        EXPECT_EQ(shown(row), r.text) << "the bars are gone";
        // The tint is read from the first text segment when the label has segments, otherwise from
        // the label's colour. Alpha is forced to 255 so that only the RGB parts are compared.
        const vn::Color color = row->label->getSegments().empty()
                                    ? row->label->getColor()
                                    : row->label->getSegments()[0].color;
        EXPECT_EQ(vn::Color(color.r, color.g, color.b, 255), r.tint) << r.caption;
    }
    // These match addLabelButton's spacing kinds in the last test: 80 for kind 1 and 70 for kind
    // 0.
    EXPECT_FLOAT_EQ(legend->buttons[0]->properties.spacing, 80.0f);
    EXPECT_FLOAT_EQ(legend->buttons[3]->properties.spacing, 70.0f);
}

TEST_F(OptionSubmenusTest, DifficultyIsStoredAndWrittenAtOnce) {
    // Difficulty 2 shows as Expert. Moving -2 stores 0, and the Config file holds it straight
    // after the change, before the page is left.
    gameData.config.difficulty = 2;
    Submenu* game = page();
    initializeGameSubmenu(menu, game);
    ASSERT_EQ(game->buttons.size(), 3u) << "difficulty, language, back";
    show(game);
    Button* difficulty = game->buttons[0];
    EXPECT_EQ(shown(difficulty), "Expert");
    difficulty->changeOption(-2, false, false);
    EXPECT_EQ(gameData.config.difficulty, 0);
    EXPECT_NE(data.read("Config").find("\"difficulty\" : 0"), std::string::npos);

    // The page shows the setting each time it opens.
    leave(game);
    gameData.config.difficulty = 1;
    show(game);
    EXPECT_EQ(shown(difficulty), "Normal");
}

TEST_F(OptionSubmenusTest, LanguageChangeReloadsTheTextsAndHasTheMenuRelabelItself) {
    gameData.config.language = 5; // "system": shown as the first language
    gameData.titleFontName = "@Fonts/TitleFont.1.vnf";
    gameData.secondTitleFontName = "@Fonts/TitleFont.1.vnf";
    const std::string textFont = gameData.fontName;

    // With gameOptionsFlag false, the language row is built disabled.
    gameData.gameOptionsFlag = false;
    Submenu* locked = page();
    initializeGameSubmenu(menu, locked);
    EXPECT_FALSE(locked->buttons[1]->properties.enabled);

    gameData.gameOptionsFlag = true;
    Submenu* game = page();
    initializeGameSubmenu(menu, game);
    show(game);
    Button* language = game->buttons[1];
    EXPECT_TRUE(language->properties.enabled);
    EXPECT_EQ(shown(language), "English");
    language->changeOption(-1, false, false); // wraps to the last language
    // The change sets the language in both config and texts, clears gameOptionsFlag and writes
    // Config. It also asks the host once to relabel, passing the text font and the two title
    // fonts.
    EXPECT_EQ(gameData.config.language, 1);
    EXPECT_EQ(gameData.texts.language, 1);
    EXPECT_FALSE(gameData.gameOptionsFlag);
    EXPECT_NE(data.read("Config").find("\"language\""), std::string::npos);
    ASSERT_EQ(menu->languageChanges.size(), 1u);
    EXPECT_EQ(
        menu->languageChanges[0],
        (std::vector<std::string>{textFont, "@Fonts/TitleFont.1.vnf", "@Fonts/TitleFont.1.vnf"}));
}

// A language text the code does not know leaves config.language at 5 and sends no relabel request,
// yet gameOptionsFlag ends up false.
TEST_F(OptionSubmenusTest, UnknownLanguageTextChangesNothing) {
    Submenu* game = page();
    initializeGameSubmenu(menu, game);
    Button* language = game->buttons[1];
    language->properties.options.push_back("Klingon");
    language->properties.index = 1;
    language->changeOption(1, false, false);
    EXPECT_EQ(gameData.config.language, 5);
    EXPECT_TRUE(menu->languageChanges.empty());
    EXPECT_FALSE(gameData.gameOptionsFlag) << "the row is used up all the same";
}

// The back row reads previous when it is selected, not when it is built, so reassigning previous
// redirects it. The open request is marked as a back move.
TEST_F(OptionSubmenusTest, BackRowReturnsToThePreviousPageOfTheMoment) {
    Submenu* options = page();
    Submenu* audio = page(options, 2);
    initializeAudioSubmenu(menu, audio);
    Submenu* elsewhere = page();
    audio->previous = elsewhere;
    audio->buttons.back()->select();
    ASSERT_EQ(menu->opened.size(), 1u);
    EXPECT_EQ(menu->opened[0].target, elsewhere);
    EXPECT_TRUE(menu->opened[0].back);
    EXPECT_EQ(audio->buttons.back()->getOptionText(), gameData.texts.menu.back);
}

TEST_F(OptionSubmenusTest, LabelRowsCanBeSelectedOnlyWithAnAction) {
    // addLabelButton rows are enabled only when given an action. Spacing kinds 0, 1 and 2 give 70,
    // 80 and 686, and a non-default highlight colour turns on highlight markup. Selecting all
    // three rows runs the single action once, so runs ends at 1.
    Submenu* submenu = page();
    int runs = 0;
    const struct {
        int spacingKind;
        bool withAction;
        vn::Color highlight;
        float spacing;
    } cases[] = {{0, false, vn::Color(), 70.0f},
                 {1, true, vn::Color(), 80.0f},
                 {2, false, {255, 60, 60, 255}, 686.0f}};
    for (const auto& c : cases) {
        Button* row =
            addLabelButton(submenu, "Caption", "Text", c.spacingKind,
                           c.withAction ? std::function<void()>([&runs] { ++runs; }) : nullptr,
                           c.highlight, vn::Color());
        EXPECT_EQ(row->properties.enabled, c.withAction);
        EXPECT_EQ(row->properties.disabledColor, vn::Color()) << "not greyed out";
        EXPECT_EQ(row->properties.highlightMarkup, c.highlight != vn::Color());
        EXPECT_FLOAT_EQ(row->properties.spacing, c.spacing);
        EXPECT_FLOAT_EQ(row->properties.headerOffset, -54.0f);
        EXPECT_EQ(dynamic_cast<vn::Label*>(row->properties.header)->getCharacterSize(), 24u);
        row->select();
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(submenu->buttons.size(), 3u);
}

TEST(ParsePercentTest, ReadsTheNumberBeforeThePercentSign) {
    // parsePercent divides the number before the sign by 100, so "40%" gives 0.4. Text without a
    // number throws std::invalid_argument.
    EXPECT_EQ(parsePercent("75%"), 0.75f);
    EXPECT_EQ(parsePercent("0%"), 0.0f);
    EXPECT_EQ(parsePercent("100%"), 1.0f);
    EXPECT_EQ(parsePercent("40%"), 0.4f);
    EXPECT_THROW(static_cast<void>(parsePercent("Max")), std::invalid_argument);
    EXPECT_THROW(static_cast<void>(parsePercent("")), std::invalid_argument);
}

} // namespace

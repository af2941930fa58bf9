/*
 * Drives the menu row Button through the shared interface fixture. Rows are built from Properties
 * and given a hit area, then driven by changeOption, setActive, select, setEnabled and pointer
 * events, while the fixture's step advances running actions and collects the sounds they play.
 * After each call the expectations read the row's side sprites, label, header, callbacks and
 * colours, so the order of calls within a test is itself part of what is checked. Most tests build
 * a free row placed straight in the host scene; two put the row under a Submenu to show how a page
 * takes part.
 */
#include "game/menus/Button.h"

#include "game/menus/Submenu.h"
#include "tests/game/support/HostScenes.h"
#include "tests/game/support/InterfaceFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using uitest::InterfaceFixture;
using Names = std::vector<std::string>;

class ButtonTest : public InterfaceFixture {
protected:
    // A free row (no submenu) at (600, 400) with a hit area around it.
    Button* freeRow(std::vector<std::string> options,
                    const std::function<void(Button::Properties&)>& setUp = {}) {
        // The setUp callback edits Properties before the row is created from them, so every option
        // it sets is in place from construction on.
        Button::Properties properties(std::move(options), nullptr, nullptr);
        if (setUp) {
            setUp(properties);
        }
        // z-order 5 under the scene; the side sprites are then expected at z 6 and the headers at
        // z 7.
        auto* button = scene->create<Button>(static_cast<vn::Node*>(scene), 5, properties);
        button->setPosition({600.0f, 400.0f});
        button->refresh(true, false);
        // Left, top, width and height, as the pointer test shows: (401, 381) is inside, while
        // (400, 400) and (600, 420) are not.
        button->hitArea = {400.0f, 380.0f, 400.0f, 40.0f};
        return button;
    }
    // Alpha is forced to 255 so comparisons check only the tint and ignore fades.
    static vn::Color colorOf(vn::Node* node) {
        vn::Color color = node->getColor();
        color.a = 255;
        return color;
    }
};

// Cases: a single option gets boxes even with arrows on, two options with arrows off get boxes,
// and a frame replaces both sides whatever the options.
TEST_F(ButtonTest, SideSpritesAreArrowsForSeveralOptionsAndBoxesOtherwise) {
    const struct {
        std::vector<std::string> options;
        bool arrows;
        std::string frame;
        const char* left;
        const char* right;
    } cases[] = {
        {{"On"}, true, "", "#Box.png", "#Box.png"},
        {{"Off", "On"}, true, "", "#ArrowLeft.png", "#ArrowRight.png"},
        {{"Off", "On"}, false, "", "#Box.png", "#Box.png"},
        {{"Off", "On"}, true, "#Selection.png", "#Selection.png", "#Selection.png"},
    };
    vn::AssetManager* assets = core.getAssetManager();
    for (const auto& c : cases) {
        Button* button = freeRow(c.options, [&c](Button::Properties& p) {
            p.arrows = c.arrows;
            p.frame = c.frame;
        });
        // Frames are compared by identity with the asset manager's frame of that name.
        EXPECT_EQ(button->sideSprites[0]->getFrame(), assets->get<vn::Frame>(c.left));
        EXPECT_EQ(button->sideSprites[1]->getFrame(), assets->get<vn::Frame>(c.right));
        for (vn::Sprite* sprite : button->sideSprites) {
            // Beside the row, not under it, so that the row's bump does not scale them.
            EXPECT_EQ(sprite->getParent(), scene);
            EXPECT_EQ(sprite->getZOrder(), 6);
            // Side sprites start transparent; they appear only when the row is highlighted.
            EXPECT_EQ(sprite->getOpacity(), 0.0f);
            // They share the row's y, the row being at (600, 400).
            EXPECT_EQ(sprite->getPosition().y, 400.0f);
        }
    }
}

TEST_F(ButtonTest, RowLabelIsSizedByTheLayoutScale) {
    Button* plain = freeRow({"Play"});
    Button* large = freeRow({"Play"}, [](Button::Properties& p) { p.textScale = 1.5f; });
    // The base size is 28 and textScale multiplies it: 28 * 1.5 = 42.
    EXPECT_EQ(plain->label->getCharacterSize(), 28u);
    EXPECT_EQ(large->label->getCharacterSize(), 42u);
    EXPECT_EQ(plain->label->getParent(), plain);
    EXPECT_EQ(plain->label->getName(), "Label");
    EXPECT_TRUE(plain->label->isShadowEnabled());
    EXPECT_EQ(plain->label->getString(), "Play");
}

TEST_F(ButtonTest, ClampedRowStopsSilentlyAtItsEndsAndGreysTheArrowThere) {
    std::vector<std::string> changes;
    Button* row = freeRow({"Low", "Mid", "High"}, [&changes](Button::Properties& p) {
        p.onChange = [&changes](const std::string& text) { changes.push_back(text); };
    });
    row->setActive(true);
    step(1.0f);
    // At index 0 the left arrow is grey and the right one plain; step lets the colour actions
    // finish first.
    EXPECT_EQ(colorOf(row->sideSprites[0]), greyColor);
    EXPECT_EQ(colorOf(row->sideSprites[1]), vn::Color());
    // Drops the highlight sound, so only sounds from option changes are counted.
    clearAudio();

    // Each step gives a delta, the expected index, whether the update sound plays and the arrow
    // colours that follow. A step past an end leaves the index and is silent, while -2 from index
    // 2 lands exactly on 0.
    const struct {
        int delta;
        int index;
        bool sound;
        vn::Color left;
        vn::Color right;
    } steps[] = {
        {-1, 0, false, greyColor, vn::Color()}, // already at the start: nothing at all
        {1, 1, true, vn::Color(), vn::Color()}, {1, 2, true, vn::Color(), greyColor},
        {1, 2, false, vn::Color(), greyColor},  {-2, 0, true, greyColor, vn::Color()},
    };
    std::vector<std::string> expected;
    for (const auto& s : steps) {
        row->changeOption(s.delta, false, true);
        step(0.5f);
        EXPECT_EQ(row->properties.index, s.index);
        EXPECT_EQ(takeSounds(), s.sound ? Names{"Button/Update"} : Names{});
        EXPECT_EQ(colorOf(row->sideSprites[0]), s.left);
        EXPECT_EQ(colorOf(row->sideSprites[1]), s.right);
        // Only steps that moved call onChange, with the new option's text, so expected is built
        // from those steps alone.
        if (s.sound) {
            expected.push_back(row->properties.options[static_cast<std::size_t>(s.index)]);
        }
    }
    EXPECT_EQ(changes, expected);
}

TEST_F(ButtonTest, WrappingRowGoesRoundAndNeverGreysItsArrows) {
    Button* row = freeRow({"English", "Czech"}, [](Button::Properties& p) {
        p.wrap = true;
        p.index = 1;
    });
    row->setActive(true);
    step(1.0f);
    clearAudio();
    // With wrap on, +1 from the last index goes to 0, and -1 from 0 returns to the last.
    row->changeOption(1, false, true);
    EXPECT_EQ(row->properties.index, 0);
    EXPECT_EQ(takeSounds(), Names{"Button/Update"});
    row->changeOption(-1, false, true);
    EXPECT_EQ(row->properties.index, 1);
    step(1.0f);
    // Neither arrow greys on a wrapping row, whatever the index.
    EXPECT_EQ(colorOf(row->sideSprites[0]), vn::Color());
    EXPECT_EQ(colorOf(row->sideSprites[1]), vn::Color());
}

TEST_F(ButtonTest, DisabledRowsAndSingleOptionRowsDoNotStep) {
    Button* single = freeRow({"Back"});
    Button* disabled = freeRow({"A", "B"}, [](Button::Properties& p) { p.enabled = false; });
    // A single-option row has nothing to step to and a disabled row ignores the step; neither
    // plays a sound.
    single->changeOption(1, true, true);
    disabled->changeOption(1, true, true);
    EXPECT_EQ(single->properties.index, 0);
    EXPECT_EQ(disabled->properties.index, 0);
    EXPECT_TRUE(takeSounds().empty());
}

TEST_F(ButtonTest, AnimatedStepLeavesAFadingGhostOfTheOldText) {
    Button* row = freeRow({"Old", "New"});
    const std::size_t before = row->getChildren().size();
    row->changeOption(1, true, false);
    ASSERT_EQ(row->getChildren().size(), before + 1);
    // The ghost is inserted as the first child, so it draws beneath the label.
    auto* ghost = dynamic_cast<vn::Label*>(row->getChildren().front());
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->getString(), "Old");
    EXPECT_EQ(row->getChildren().back(), row->label) << "the label draws above the ghost";
    EXPECT_EQ(row->label->getString(), "New");
    EXPECT_EQ(row->label->getOpacity(), 0.0f) << "the new text fades in";
    // After 0.25 s the ghost has removed itself and the new label is fully opaque.
    step(0.25f);
    EXPECT_EQ(row->getChildren().size(), before) << "the ghost removed itself";
    EXPECT_EQ(row->label->getOpacity(), 1.0f);
}

TEST_F(ButtonTest, HeadersFollowTheRowAndTakeTheirColours) {
    auto* plain = scene->create<vn::Label>(std::string("Music"), gameData.fontName, 24u,
                                           static_cast<vn::Node*>(scene), 0);
    Button* row = freeRow({"50%"}, [plain](Button::Properties& p) {
        p.header = plain;
        p.headerOffset = -54.0f;
        p.headerColor = {10, 20, 30, 255};
    });
    // The header stays a child of the scene at z 7 but moves with the row, which is its
    // transformational parent.
    EXPECT_EQ(plain->getParent(), scene);
    EXPECT_EQ(plain->getZOrder(), 7);
    EXPECT_EQ(plain->getTransformationalParent(), row);
    EXPECT_TRUE(plain->isShadowEnabled());
    EXPECT_EQ(row->properties.headerText, "Music");
    // An offset of -54 places the header at y -46 in the row's space.
    EXPECT_EQ(plain->getPosition().y, -46.0f);
    EXPECT_EQ(colorOf(plain), vn::Color(10, 20, 30, 255));

    // A marked header loses its bars; only the marked part takes the header colour.
    auto* marked = scene->create<vn::Label>(std::string("Press |A| now"), gameData.fontName, 24u,
                                            static_cast<vn::Node*>(scene), 0);
    freeRow({"x"}, [marked](Button::Properties& p) {
        p.header = marked;
        p.headerColor = {60, 235, 80, 255};
    });
    // The bars are removed from the text, and the part they enclosed becomes the one coloured
    // segment.
    EXPECT_EQ(marked->getString(), "Press A now");
    ASSERT_EQ(marked->getSegments().size(), 1u);

    // Header style 1: the accent colour, dimmed on a disabled row.
    auto* title = scene->create<vn::Label>(std::string("Title"), gameData.fontName, 24u,
                                           static_cast<vn::Node*>(scene), 0);
    Button* styled = freeRow({"x"}, [title](Button::Properties& p) {
        p.header = title;
        p.headerStyle = 1;
    });
    // Style 1 ignores headerColor and takes the accent colour.
    EXPECT_EQ(colorOf(title), accentColor);
    // Disabling through properties alone shows only after a refresh; disabled, the accent is
    // merged halfway with grey.
    styled->properties.enabled = false;
    styled->refresh(true, false);
    EXPECT_EQ(colorOf(title), vn::Color::merge(accentColor, greyColor, 0.5f));
}

TEST_F(ButtonTest, MarkedOptionShowsItsTextWithoutBarsAndOnlyTheSegmentHighlighted) {
    const vn::Color green{60, 235, 80, 255};
    Button* row = freeRow({"Use |Move| now |x|"}, [green](Button::Properties& p) {
        p.highlightMarkup = true;
        p.highlightColor = green;
    });
    // Only the first pair of bars is taken as markup.
    EXPECT_EQ(row->label->getString(), "Use Move now |x|") << "a second pair of bars stays";
    ASSERT_EQ(row->label->getSegments().size(), 1u);
    EXPECT_EQ(row->label->getSegments()[0].color.g, green.g);

    Button* unmarked = freeRow({"Plain"}, [green](Button::Properties& p) {
        p.highlightMarkup = true;
        p.highlightColor = green;
    });
    // With no bars at all, the whole label takes the highlight colour.
    EXPECT_EQ(colorOf(unmarked->label), green) << "without bars the whole text is highlighted";
}

TEST_F(ButtonTest, CallbacksRunInOrderAndSeeTheNewState) {
    std::vector<std::string> events;
    Button* row = nullptr;
    row = freeRow({"A", "B"}, [&events, &row](Button::Properties& p) {
        p.onActive = [&events](bool on) { events.push_back(on ? "active" : "inactive"); };
        p.onChange = [&events, &row](const std::string& text) {
            // Records the label's text at call time, which shows that onChange runs after the
            // label already shows the new option.
            events.push_back("change " + text + " shown " + row->label->getString());
        };
        p.onSelect = [&events] { events.push_back("select"); };
    });
    row->setActive(true);
    // A second setActive(true) on a highlighted row fires no second event.
    row->setActive(true); // already highlighted: nothing
    row->changeOption(1, false, false);
    row->select();
    row->setActive(false);
    // The row is already inactive here, so disabling it adds no event.
    row->setEnabled(false);
    row->select(); // disabled: nothing
    EXPECT_EQ(events,
              (std::vector<std::string>{"active", "change B shown B", "select", "inactive"}));
}

TEST_F(ButtonTest, RowWithoutActionOpensItsTargetPage) {
    // The host scene records each page a row asks it to open, with its back flag.
    auto* menu = useScene<uitest::MenuHostScene>();
    auto* target = menu->create<Submenu>(static_cast<vn::Node*>(menu), 0, nullptr, -1);
    Button::Properties properties({"Options"}, target, nullptr);
    auto* row = menu->create<Button>(static_cast<vn::Node*>(menu), 0, properties);
    row->select();
    ASSERT_EQ(menu->opened.size(), 1u);
    EXPECT_EQ(menu->opened[0].target, target);
    // Opening a target is a forward move, not a step back.
    EXPECT_FALSE(menu->opened[0].back);

    // An action takes precedence; a row without either does nothing.
    bool ran = false;
    // With onSelect set, select runs it instead of opening the target.
    row->properties.onSelect = [&ran] { ran = true; };
    row->select();
    EXPECT_TRUE(ran);
    EXPECT_EQ(menu->opened.size(), 1u);
    row->properties.onSelect = nullptr;
    row->properties.target = nullptr;
    // With neither an action nor a target, select opens nothing.
    row->select();
    EXPECT_EQ(menu->opened.size(), 1u);
}

TEST_F(ButtonTest, HighlightSlidesTheSideSpritesInAndPlaysItsSoundAfterABeat) {
    Button* row = freeRow({"Low", "High"}, [](Button::Properties& p) { p.index = 1; });
    // Half the label's width; the side sprites sit this far from the row's centre at x 600, plus a
    // gap.
    const float reach = row->label->getSize().x * 0.5f;
    row->setActive(true);
    // They start 66 px beyond the label's edges and slide in to 18 px: a 100 px label puts the
    // left one at 600 - 50 - 66 = 484 at first and at 532 once at rest.
    EXPECT_FLOAT_EQ(row->sideSprites[0]->getPosition().x, 600.0f - reach - 66.0f);
    EXPECT_FLOAT_EQ(row->sideSprites[1]->getPosition().x, 600.0f + reach + 66.0f);
    step(1.0f / 60.0f);
    // After 1/60 s nothing has played; by 3/60 s, which is past 0.0375 s, the select sound has
    // played.
    EXPECT_TRUE(takeSounds().empty()) << "the sound waits 0.0375 s";
    step(2.0f / 60.0f);
    // With no soundPosition the pan is 0, the second word of the recorded name.
    EXPECT_EQ(takePannedSounds(), Names{"Button/Select 0"});
    step(1.0f);
    EXPECT_FLOAT_EQ(row->sideSprites[0]->getPosition().x, 600.0f - reach - 18.0f);
    EXPECT_FLOAT_EQ(row->sideSprites[1]->getPosition().x, 600.0f + reach + 18.0f);
    EXPECT_FLOAT_EQ(row->sideSprites[0]->getOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(row->getScale(vn::Axis::X), 1.0f) << "the bump is over";

    // Unhighlighted, they fade out while moving 20 pixels outwards.
    row->setActive(false);
    step(1.0f);
    // From 18 px out they move 20 further, to 38, while fading to zero.
    EXPECT_FLOAT_EQ(row->sideSprites[0]->getPosition().x, 600.0f - reach - 38.0f);
    EXPECT_FLOAT_EQ(row->sideSprites[1]->getOpacity(), 0.0f);

    // A given pan is used; a disabled row is silent.
    Button* panned = freeRow({"x"}, [](Button::Properties& p) { p.soundPosition = 0.5f; });
    panned->setActive(true);
    Button* disabled = freeRow({"x"}, [](Button::Properties& p) { p.enabled = false; });
    disabled->setActive(true);
    step(0.1f);
    // Only the panned row's sound plays, at pan 0.5; the disabled row stays silent.
    EXPECT_EQ(takePannedSounds(), Names{"Button/Select 0.5"});
}

TEST_F(ButtonTest, RowOfAFadedPageHighlightsSilently) {
    auto* page = scene->create<Submenu>(static_cast<vn::Node*>(scene), 0, nullptr, -1);
    Button::Properties properties({"Resume"}, nullptr, page);
    auto* row = scene->create<Button>(static_cast<vn::Node*>(page), 0, properties);
    page->buttons.push_back(row);
    // At a quarter opacity the page is still fading in, and its row highlights without the select
    // sound.
    page->setOpacity(0.25f);
    row->setActive(true);
    step(0.1f);
    EXPECT_TRUE(takeSounds().empty());
    // Highlighting the row makes it the page's current button.
    EXPECT_EQ(page->index, 0) << "the page made the row current";
}

TEST_F(ButtonTest, PointerLightsTheRowInsideItsHitAreaAndClicksStepOrRun) {
    switchControls(Controls::Mouse);
    // Clicks right of x 600 step forward and clicks left of it step back.
    gameData.submenuCenter = 600.0f;
    int selected = 0;
    Button* row = freeRow({"A", "B", "C"}, [](Button::Properties& p) { p.index = 1; });
    Button* single = freeRow(
        {"Go"}, [&selected](Button::Properties& p) { p.onSelect = [&selected] { ++selected; }; });
    // The single row is moved down to y 500-540 so its hit area does not overlap the stepping
    // row's.
    single->hitArea = {400.0f, 500.0f, 400.0f, 40.0f};

    const struct {
        vn::Vector2<float> at;
        bool lit;
    } points[] = {{{600, 400}, true}, {{400, 400}, false}, {{401, 381}, true}, {{600, 420}, false}};
    for (const auto& p : points) {
        pointAt(p.at);
        EXPECT_EQ(row->active, p.lit) << p.at.x << ", " << p.at.y;
    }

    // Right of the submenus' centre line steps forward, left of it back.
    pointAt({700, 400});
    click();
    // One click right of centre: index 1 to 2.
    EXPECT_EQ(row->properties.index, 2);
    pointAt({500, 400});
    click();
    click();
    // Two clicks left of centre: 2, then 1, then 0.
    EXPECT_EQ(row->properties.index, 0);
    pointAt({600, 520});
    // The pointer lights the single row, whose one option runs onSelect; the unlit stepping row
    // ignores the click.
    click();
    EXPECT_EQ(selected, 1) << "a row of one option runs";
    EXPECT_EQ(row->properties.index, 0) << "only the lit row takes the click";

    // Other buttons, other schemes and disabled rows take no clicks or hovers.
    core.getEventDispatcher()->mouseButtonPressed.dispatch(1);
    single->properties.enabled = false;
    pointAt({600, 400});
    pointAt({600, 520});
    // Once disabled, the row under the pointer is neither unlit nor relit.
    EXPECT_TRUE(single->active) << "a disabled row keeps its state under the pointer";
    single->setActive(false);
    // Disabled and unlit, hovering does not light it again.
    pointAt({600, 521});
    EXPECT_FALSE(single->active);
    EXPECT_EQ(selected, 1);
}

TEST_F(ButtonTest, SuppressedRowLightsOnlyAfterThePointerLeftIt) {
    switchControls(Controls::Mouse);
    Button* row = freeRow({"Resume"});
    // A suppressed row ignores the pointer until it leaves the hit area, which clears the flag.
    row->hoverSuppressed = true;
    pointAt({600, 400});
    EXPECT_FALSE(row->active);
    pointAt({600, 300});
    EXPECT_FALSE(row->hoverSuppressed);
    pointAt({600, 400});
    EXPECT_TRUE(row->active);
}

TEST_F(ButtonTest, DisablingALitRowUnlightsItAndTintsItGrey) {
    Button* row = freeRow({"Skip"}, [](Button::Properties& p) {
        p.header = nullptr;
        p.activeColor = vn::Color(250, 250, 250, 255);
    });
    row->setActive(true);
    // Disabling a lit row also unlights it; step then tints the label and the side sprites grey.
    row->setEnabled(false);
    EXPECT_FALSE(row->active);
    EXPECT_FALSE(row->properties.enabled);
    step(1.0f);
    EXPECT_EQ(colorOf(row->label), greyColor);
    EXPECT_EQ(colorOf(row->sideSprites[0]), greyColor);
    row->setEnabled(true);
    step(1.0f);
    // Re-enabled, the label's tint after step matches the activeColor given in the properties.
    EXPECT_EQ(colorOf(row->label), vn::Color(250, 250, 250, 255));
}

TEST_F(ButtonTest, ChangeCallbackMayDestroyItsRow) {
    // The language row's callback rebuilds the page, destroying the row that called it.
    Button* row = nullptr;
    std::string seen;
    row = freeRow({"English", "Czech"}, [&row, &seen](Button::Properties& p) {
        p.onChange = [&row, &seen](const std::string& text) {
            // Detaches the row from inside its own onChange.
            row->detachSelf(true);
            seen = text;
        };
    });
    row->changeOption(1, true, true);
    EXPECT_EQ(seen, "Czech");
    // Time runs on after the row is gone, so any actions still pending run without it.
    step(0.5f);
}

TEST_F(ButtonTest, WidestOptionOrHeaderSizesThePanel) {
    auto* header = scene->create<vn::Label>(std::string("A much longer caption"), gameData.fontName,
                                            24u, static_cast<vn::Node*>(scene), 0);
    Button* row = freeRow({"Off", "Unlimited", "On"}, [](Button::Properties& p) { p.index = 2; });
    // A label at the row's size of 28 with the same font measures the widest option.
    vn::Label probe(std::string("Unlimited"), gameData.fontName, 28u, &core);
    EXPECT_FLOAT_EQ(row->getMaxWidth(), probe.getSize().x);
    // Measuring each option leaves the label back on the option at index 2.
    EXPECT_EQ(row->label->getString(), "On") << "the current option is shown again";

    Button* captioned = freeRow({"x"}, [header](Button::Properties& p) { p.header = header; });
    // A header wider than every option sets the width instead.
    EXPECT_FLOAT_EQ(captioned->getMaxWidth(), header->getSize().x);
}

} // namespace

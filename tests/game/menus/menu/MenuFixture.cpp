/*
 * Sets up the menu tests. The archive helpers take the packed asset archive, drop entries by name
 * and add generated sticker sheets. MenuFixture builds a headless core around GameData, loads that
 * archive, and swaps the game and intro scene makers for recording lambdas that the destructor
 * puts back. Tests then drive the menu through open, step and the input helpers, which repeat the
 * main loop's order: scheduler, tweener, update, draw, post-render, then clearing actionTaken. The
 * fake pad and the user data are set before the core is initialised, and teardown releases the
 * render targets before the core.
 */
#include "tests/game/menus/menu/MenuFixture.h"

#include "game/menus/album/AlbumLogic.h"
#include "game/shell/Scrambler.h"
#include "game/shell/assets/LoadAssets.h"
#include "platform/gamepad/Gamepad.h"
#include "tests/game/shell/ShellAssets.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/ImageFiles.h"

#include <cctype>
#include <cmath>

namespace menutest {

// Anything under Levels/ counts as level data whatever follows.
bool isLevelEntry(const std::string& name) {
    if (name.starts_with("Levels/")) {
        return true;
    }
    // A folder only counts when a digit follows its prefix, so "Backgrounds/12.ktx" matches and
    // "Backgrounds/Menu.ktx" or a bare "Backgrounds/" does not. "Points/Outline/" is listed on its
    // own because under the "Points/" prefix the next character is 'O' and fails the digit test.
    for (const char* folder :
         {"Backgrounds/", "Backgrounds.Blurred/", "Lights/", "Points/Outline/", "Points/"}) {
        const std::string prefix = folder;
        // The cast to unsigned char keeps std::isdigit defined for bytes above 127.
        if (name.starts_with(prefix) && name.size() > prefix.size() &&
            std::isdigit(static_cast<unsigned char>(name[prefix.size()])) != 0) {
            return true;
        }
    }
    return false;
}

std::vector<char> repackArchive(const std::function<bool(const std::string& name)>& leaveOut,
                                const std::vector<std::pair<std::string, std::string>>& extra) {
    std::vector<char> image;
    vn::readFile(image, GLIMMERFALL_ARCHIVE, true);
    // The packed file is run through scramble before its entries are read, and the built result is
    // not scrambled again.
    scramble(image.data(), image.size());
    vn::test::ArchiveBuilder builder;
    // addFrom receives the negated predicate, so every entry leaveOut accepts is dropped. The
    // extra entries are appended afterwards.
    builder.addFrom(image, [&leaveOut](const std::string& name) { return !leaveOut(name); });
    for (const auto& [name, bytes] : extra) {
        builder.add(name, bytes, false);
    }
    return builder.build();
}

bool isStickerEntry(const std::string& name) {
    return name.starts_with("Stickers/");
}

std::vector<std::pair<std::string, std::string>> standInStickerSheets() {
    constexpr int side = 16;
    constexpr int mostFrames = 8;
    std::vector<std::pair<std::string, std::string>> sheets;
    // Sheet n (0-based) becomes the entries "Stickers/n+1.json" and "Stickers/n+1.ktx". Its JSON
    // lists one frame per slot from firstSlotOfSheet to endSlotOfSheet.
    for (int sheet = 0; sheet < album::sheetCount; ++sheet) {
        std::string json = R"({"frames": [)";
        const int first = album::firstSlotOfSheet(sheet);
        for (int k = first; k < album::endSlotOfSheet(sheet); ++k) {
            json += k == first ? "" : ",";
            // Frame k is named "Sticker(k+1).png" and sits at x = (k - first) * 16, y = 0. For
            // example, the third slot of a sheet is at x = 32.
            json += R"({"filename": "Sticker)" + std::to_string(k + 1) +
                    R"(.png", "frame": {"x": )" + std::to_string((k - first) * side) +
                    R"(, "y": 0, "w": 16, "h": 16}})";
        }
        const std::string entry = "Stickers/" + std::to_string(sheet + 1);
        sheets.emplace_back(entry + ".json", json + "]}");
        // The texture is always eight frames wide and 16 high, and every RGBA byte is 0xc0,
        // whatever the number of slots.
        sheets.emplace_back(
            entry + ".ktx",
            vn::test::makeKtx(vn::test::glRgba8, mostFrames * side, side,
                              std::vector<std::uint8_t>(mostFrames * side * side * 4, 0xc0))
                .bytes());
    }
    return sheets;
}

const std::vector<char>& menuArchive() {
    // Built once on the first call as a function-local static. Every fixture using the default
    // argument then shares the same bytes.
    static const std::vector<char> archive = repackArchive(
        [](const std::string& name) { return isLevelEntry(name) || isStickerEntry(name); },
        standInStickerSheets());
    return archive;
}

MenuFixture::MenuFixture(vn::Vector2<int> resolution, const std::vector<char>& archive)
    : core(std::make_unique<vn::Core>()), previousScenes(sceneMakers()) {
    // The fake pad is installed before the core starts, so the system's controllers are never
    // read.
    platform::gamepad::setDevice(&pad);
    core->setUserData(&gameData);
    core->initializeHeadless(resolution, resolution);
    gameData.texts.load(&gameData, 0);
    loadAssets(core.get(), true, shelltest::writeAssetFiles(assetFolder.path() + "/", archive));
    gameData.stats.reset(true);
    // A player who has seen the intro: levels start at once (the tests of the intro's own
    // way clear it).
    gameData.stats.chapters[0] = Stats::chapterIntroSeen;
    gameData.controls = Controls::Keyboard;
    gameData.returnTo = "";
    // Both makers capture this. The destructor therefore restores previousScenes, which was copied
    // before these replacements.
    sceneMakers().game = [this](vn::Core* on, int level) {
        levelsStarted.push_back(level);
        return new LevelScene(on, level);
    };
    sceneMakers().intro = [this](vn::Core* on) {
        ++introsStarted;
        return new LevelScene(on, 0);
    };
}

MenuFixture::~MenuFixture() {
    // core is null here if the test already called closeWindow.
    if (core != nullptr) {
        // A scene still on its way in belongs to the transition until the switch.
        if (const vn::Scene* current = core->getScene();
            current != nullptr && current->getChild("TransitionIn") != nullptr) {
            // Up to five seconds are stepped so the incoming scene completes its switch. Whether
            // it does is ignored.
            static_cast<void>(stepUntilSceneChanges(5.0f));
        }
        // The scene is cleared before the core and its render targets go.
        core->setScene(nullptr);
        closeWindow();
    }
    sceneMakers() = previousScenes;
    // Clears the asset data so the next test loads its own archive.
    vn::setAssetStorageData({});
    platform::gamepad::setDevice(nullptr);
}

void MenuFixture::closeWindow() {
    // Render targets are released while the core that made them still exists.
    gameData.releaseRenderTargets();
    core.reset();
}

scenes::Menu* MenuFixture::open(const std::string& marker, float seconds) {
    // The marker is set before the Menu is constructed, so the new menu sees it.
    gameData.returnTo = marker;
    menu = new scenes::Menu(core.get());
    core->setScene(menu);
    step(seconds);
    return menu;
}

void MenuFixture::step(float seconds) {
    constexpr float length = 1.0f / 60.0f;
    // Rounds to whole 60 Hz frames, with at least one. For example, 2.0 s gives 120 frames, 0.25 s
    // gives 15, and a tiny duration still gives 1.
    const int steps = std::max(1, static_cast<int>(std::lround(seconds / length)));
    vn::EventDispatcher* events = core->getEventDispatcher();
    for (int i = 0; i < steps; ++i) {
        core->getScheduler()->tick(length);
        core->getTweener()->tick(length);
        events->update.dispatch(length);
        core->redraw();
        events->postRender.dispatch();
        // Cleared at each frame's end so the next frame can take an action again.
        gameData.actionTaken = false;
    }
    // Removed tweens are deleted once after all the frames, not per frame.
    vn::deleteRemovedTweens();
}

bool MenuFixture::stepUntilSceneChanges(float seconds) {
    const vn::Scene* before = core->getScene();
    // Checks after every 0.1 s (six frames). A 4 s limit gives roughly forty checks, and
    // comparison is by scene pointer.
    for (float t = 0.0f; t < seconds; t += 0.1f) {
        step(0.1f);
        if (core->getScene() != before) {
            return true;
        }
    }
    return false;
}

void MenuFixture::switchControls(Controls scheme) {
    // The Controls event fires only on a real change, and gameData.controls is updated after
    // listeners ran.
    if (scheme != gameData.controls) {
        core->getEventDispatcher()->get<Controls>("Controls")->dispatch(scheme);
    }
    gameData.controls = scheme;
}

void MenuFixture::move(Direction direction, bool repeat) {
    core->getEventDispatcher()->get<Direction, bool>("Move")->dispatch(direction, repeat);
    // Each input helper clears actionTaken as step does, so consecutive calls act like separate
    // frames.
    gameData.actionTaken = false;
}

void MenuFixture::select() {
    auto* event = core->getEventDispatcher()->get<bool>("Select");
    // A press followed by a release.
    event->dispatch(true);
    event->dispatch(false);
    gameData.actionTaken = false;
}

void MenuFixture::cancel() {
    core->getEventDispatcher()->get("Cancel")->dispatch();
    gameData.actionTaken = false;
}

void MenuFixture::pausePressed() {
    core->getEventDispatcher()->get("Pause")->dispatch();
    gameData.actionTaken = false;
}

void MenuFixture::choose(int row) {
    Submenu* page = menu->currentSubmenu;
    // These ASSERTs return from choose on failure, so nothing is selected.
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(row >= 0 && row < static_cast<int>(page->buttons.size())) << row;
    ASSERT_TRUE(page->buttons[static_cast<std::size_t>(row)]->properties.enabled) << row;
    // At most twenty moves, so a page whose cursor skips the row cannot loop forever.
    for (int guard = 0; page->index != row && guard < 20; ++guard) {
        move(page->index < row ? Direction::Down : Direction::Up);
    }
    ASSERT_EQ(page->index, row);
    select();
    step(1.5f);
}

std::vector<std::string> MenuFixture::rowTexts(const Submenu* page) {
    std::vector<std::string> texts;
    for (const Button* row : page->buttons) {
        texts.push_back(row->getOptionText());
    }
    return texts;
}

std::vector<bool> MenuFixture::rowsEnabled(const Submenu* page) {
    std::vector<bool> enabled;
    for (const Button* row : page->buttons) {
        enabled.push_back(row->properties.enabled);
    }
    return enabled;
}

} // namespace menutest

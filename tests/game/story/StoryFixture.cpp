/*
 * Builds the content archive for the story tests and a fixture that shows story scenes and steps
 * them at 60 Hz. storyArchive gives menutest::repackArchive a filter on entry names plus extra
 * entries: those from standInStickerSheets, a white logo sheet and its JSON frame list. It keeps
 * the result in a function-local static, so it is built once per run. The fixture empties the
 * waiting-scene hooks when built and when destroyed. It keeps `elapsed`, which show resets and
 * stepTo advances.
 */
#include "tests/game/story/StoryFixture.h"

#include "game/shell/input/Input.h"
#include "game/shell/input/WaitingScenes.h"
#include "tests/support/ImageFiles.h"

#include <fmt/format.h>

#include <cstdint>

namespace storytest {

namespace {

constexpr int sheetWidth = 1024;
constexpr int sheetHeight = 256;

struct Placed {
    LogoFrame frame;
    int x;
};
// The frames sit side by side along the top row. The team frame spans 0–400, the engine frame
// 400–720 and the sound frame 720–976, all inside the 1024-pixel width.
constexpr Placed placed[] = {{teamFrame, 0}, {engineFrame, 400}, {soundFrame, 720}};

std::pair<std::string, std::string> sheetDescription() {
    std::string frames;
    for (const Placed& p : placed) {
        // name + 1 skips the first character, so "#TeamLogo.png" is listed as "TeamLogo.png".
        // Doubled braces are fmt's escape for a literal brace. Every entry but the first is
        // preceded by a comma.
        frames += fmt::format(
            R"({}{{"filename": "{}", "frame": {{"x": {}, "y": 0, "w": {}, "h": {}}}}})",
            frames.empty() ? "" : ",", p.frame.name + 1, p.x, p.frame.width, p.frame.height);
    }
    return {"Textures/Logos.json", R"({"frames": [)" + frames + "]}"};
}

std::pair<std::string, std::string> sheetTexture() {
    // Every byte is 255, so every pixel is opaque white: 1024 × 256 × 4 = 1,048,576 bytes.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(sheetWidth * sheetHeight * 4), 255);
    return {
        "Textures/Logos.ktx",
        vn::test::makeKtx(vn::test::glRgba8, sheetWidth, sheetHeight, std::move(pixels)).bytes()};
}

} // namespace

const std::vector<char>& storyArchive() {
    static const std::vector<char> archive = menutest::repackArchive(
        [](const std::string& name) {
            return menutest::isLevelEntry(name) || menutest::isStickerEntry(name) ||
                   name.starts_with("Textures/Logos.");
        },
        [] {
            auto extra = menutest::standInStickerSheets();
            extra.push_back(sheetDescription());
            extra.push_back(sheetTexture());
            return extra;
        }());
    return archive;
}

StoryFixture::StoryFixture(vn::Vector2<int> resolution)
    : menutest::MenuFixture(resolution, storyArchive()) {
    waitingScenes() = WaitingScenes();
}

StoryFixture::~StoryFixture() {
    waitingScenes() = WaitingScenes();
}

// Runs at least one step, then continues while elapsed plus half a step is below the target, which
// absorbs rounding error. From 0, stepTo(0.1) runs 6 steps: after 5, 0.0833 + 0.0083 < 0.1.
void StoryFixture::stepTo(double seconds) {
    constexpr double length = 1.0 / 60.0;
    do {
        step(static_cast<float>(length));
        elapsed += length;
    } while (elapsed + length / 2.0 < seconds);
}

void StoryFixture::attachInput() {
    initializeEvents(core.get());
}

// Press and release go out in the same call, with no step between them.
void StoryFixture::pressKey(int key) {
    core->getEventDispatcher()->keyPressed.dispatch(key);
    core->getEventDispatcher()->keyReleased.dispatch(key);
}

} // namespace storytest

/*
 * Sets up a headless core for interface tests with a small generated sprite sheet and the test
 * sound banks. interfaceArchive draws each frame listed in sheetFrames onto a 512 × 512 canvas and
 * packs it with a JSON frame list. The fixture's constructor readies the core, GameData, a render
 * target, that archive, its frames and a scene, then moves into a shared banks folder and loads
 * audio; the destructor undoes the folder and the archive. Input helpers send game events or raw
 * mouse events. The take methods drain the recorded audio calls, so each returns only what came
 * since the previous take.
 */
#include "tests/game/support/InterfaceFixture.h"

#include "game/shell/input/GameEvents.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/SoundBanks.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestFonts.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>

namespace uitest {

namespace {

constexpr int sheetWidth = 512;
constexpr int sheetHeight = 512;

struct SheetFrame {
    const char* file; // without the "#"
    int x, y, width, height;
};

// Where each frame lies in the sheet.
constexpr SheetFrame sheetFrames[] = {
    {"Point.png", 1, 1, 1, 1},            // inside a white 3 x 3 block
    {"ArrowLeft.png", 8, 0, 24, 32},      //
    {"ArrowRight.png", 40, 0, 24, 32},    //
    {"Box.png", 72, 0, 32, 32},           //
    {"Selection.png", 112, 0, 96, 96},    //
    {"TooltipArrow.png", 216, 0, 32, 20}, //
    {"TooltipTop.png", 256, 0, 33, 14},   //
    {"TooltipLeft.png", 296, 0, 14, 14},  //
    {"Tooltip.png", 316, 0, 1, 14},       //
    {"TooltipRotated.png", 320, 0, 14, 1},
    {"TooltipNext.png", 340, 0, 14, 14},
    {"Clouds.png", 0, 256, 512, 128},
};

// RGBA pixels, top row first.
class Canvas {
public:
    // Every byte is 0, so all pixels start fully transparent and unpainted areas are invisible.
    Canvas() : pixels(static_cast<std::size_t>(sheetWidth * sheetHeight * 4), 0) {}

    // Writes a white pixel with the given alpha and does no bounds check, so x and y must lie in
    // the sheet. For example, (1, 1) lands at byte (1 × 512 + 1) × 4 = 2052.
    void set(int x, int y, std::uint8_t alpha) {
        const auto at = static_cast<std::size_t>((y * sheetWidth + x) * 4);
        pixels[at] = pixels[at + 1] = pixels[at + 2] = 255;
        pixels[at + 3] = alpha;
    }
    void fill(int x, int y, int width, int height) {
        for (int j = y; j < y + height; ++j) {
            for (int i = x; i < x + width; ++i) {
                set(i, j, 255);
            }
        }
    }
    // KTX rows go bottom row first.
    [[nodiscard]] std::vector<std::uint8_t> ktxRows() const {
        std::vector<std::uint8_t> rows;
        rows.reserve(pixels.size());
        for (int y = sheetHeight - 1; y >= 0; --y) {
            const auto begin = pixels.begin() + static_cast<std::ptrdiff_t>(y * sheetWidth * 4);
            rows.insert(rows.end(), begin, begin + sheetWidth * 4);
        }
        return rows;
    }

private:
    std::vector<std::uint8_t> pixels;
};

std::string sheetTexture() {
    Canvas canvas;
    canvas.fill(0, 0, 3, 3);
    // Arrows: triangles pointing left and right.
    for (int y = 0; y < 32; ++y) {
        // reach is 16 at row 16 and falls to 0 at rows 0 and 32, so each row is reach + 4 pixels
        // wide. The left arrow runs from x 29 leftward into its frame at 8–31, and the right arrow
        // from x 42 rightward into its frame at 40–63.
        const int reach = 16 - std::abs(y - 16);
        for (int x = 0; x < reach + 4; ++x) {
            canvas.set(8 + 23 - x - 2, y, 255);
            canvas.set(40 + x + 2, y, 255);
        }
    }
    // A check box: a frame two pixels wide.
    canvas.fill(72, 0, 32, 2);
    canvas.fill(72, 30, 32, 2);
    canvas.fill(72, 0, 2, 32);
    canvas.fill(102, 0, 2, 32);
    // The selection frame: a ring.
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            // A ring between radius 38 and 46 around the frame's centre, which still ends inside
            // the 96-pixel frame (47.5 + 46 = 93.5).
            const double d = std::hypot(x - 47.5, y - 47.5);
            if (d > 38.0 && d < 46.0) {
                canvas.set(112 + x, y, 255);
            }
        }
    }
    // The tooltip's pieces are drawn tinted black: solid shapes.
    for (int y = 0; y < 20; ++y) {
        // The half width shrinks with y through integer division: at row 0 the whole 32 pixels are
        // filled, at row 10 columns 8–23, and row 19 is empty, so the triangle narrows downward.
        for (int x = 16 - (20 - y) * 16 / 20; x < 16 + (20 - y) * 16 / 20; ++x) {
            canvas.set(216 + x, y, 255);
        }
    }
    canvas.fill(256, 0, 33, 14);
    canvas.fill(296, 0, 14, 14);
    canvas.fill(316, 0, 1, 14);
    canvas.fill(320, 0, 14, 1);
    canvas.fill(340, 0, 14, 14);
    // Clouds: a soft band whose alpha swells and fades along x.
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 512; ++x) {
            // across makes three sine periods over the 512 columns, scaled into the range 0–1.
            const double across = std::sin(x / 512.0 * 6.2831853 * 3.0) * 0.5 + 0.5;
            // band is 1 at row 64 and drops linearly toward the top and bottom edges. The alpha is
            // the rounded 255 × across × band.
            const double band = 1.0 - std::abs(y - 64) / 64.0;
            canvas.set(x, 256 + y, static_cast<std::uint8_t>(std::lround(255.0 * across * band)));
        }
    }
    return vn::test::makeKtx(vn::test::glRgba8, sheetWidth, sheetHeight, canvas.ktxRows()).bytes();
}

std::string sheetDescription() {
    std::ostringstream json;
    json << R"({"frames": [)";
    bool first = true;
    // Entries are comma-separated and named without "#", in the order of sheetFrames.
    for (const SheetFrame& frame : sheetFrames) {
        json << (first ? "" : ",")
             << fmt::format(
                    R"({{"filename": "{}", "frame": {{"x": {}, "y": {}, "w": {}, "h": {}}}}})",
                    frame.file, frame.x, frame.y, frame.width, frame.height);
        first = false;
    }
    json << "]}";
    return json.str();
}

} // namespace

std::vector<char> interfaceArchive() {
    return vn::test::ArchiveBuilder()
        .add("Textures/Interface.json", sheetDescription())
        .add("Textures/Interface.ktx", sheetTexture())
        .build();
}

void loadInterfaceFrames(vn::Core* core) {
    core->getAssetManager()->loadFrames("@Textures/Interface", true, true);
}

void prepareGameData(GameData& gameData, vn::Vector2<float> resolution) {
    gameData.texts.load(&gameData, 0);
    gameData.fontName = vn::test::sansFont;
    gameData.resolution = resolution;
    gameData.scale = resolution.x / 1920.0f;
    gameData.interfaceScale = resolution.x / 1920.0f;
}

InterfaceFixture::InterfaceFixture(vn::Vector2<int> resolution) {
    core.initializeHeadless(resolution, resolution);
    core.setUserData(&gameData);
    prepareGameData(gameData, {static_cast<float>(resolution.x), static_cast<float>(resolution.y)});
    gameData.renderTarget3 = std::make_unique<vn::RenderTexture>(
        &core, vn::Resolution::Full, true, vn::Color(0, 0), 3, vn::Texture::Format::RGBA16, false);
    // The archive must be in storage before loadInterfaceFrames, which reads "@Textures/Interface"
    // from it.
    vn::setAssetStorageData(interfaceArchive());
    loadInterfaceFrames(&core);
    scene = new vn::Scene(&core);
    core.setScene(scene);

    // The sound player reads its banks from "Assets/" in the working folder.
    static const vn::test::TemporaryFolder banks;
    // The static folder and flag write the banks once per process. Every later fixture reuses the
    // same folder.
    static const bool written = [] {
        vn::test::writeGameBanks(banks.path());
        return true;
    }();
    static_cast<void>(written);
    // Saved so the destructor can return to the starting working folder.
    previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(banks.path());
    Audio& audio = gameData.audio;
    EXPECT_TRUE(audio.available) << "the virtual sound output";
    if (audio.available) {
        audio.system->setVirtualClock([] { return 0.0; });
        audio.load();
        EXPECT_TRUE(audio.available) << "the test banks";
    }
    clearAudio();
}

InterfaceFixture::~InterfaceFixture() {
    std::filesystem::current_path(previousFolder);
    // Empties asset storage, so the next fixture does not start with this archive.
    vn::setAssetStorageData({});
}

void InterfaceFixture::step(float seconds) {
    constexpr float length = 1.0f / 60.0f;
    // Rounds to the nearest whole step with at least one, so step(0) still runs one step. Unlike
    // the display suite, every step also redraws.
    const int steps = std::max(1, static_cast<int>(std::lround(seconds / length)));
    vn::EventDispatcher* events = core.getEventDispatcher();
    for (int i = 0; i < steps; ++i) {
        core.getScheduler()->tick(length);
        core.getTweener()->tick(length);
        events->update.dispatch(length);
        redraw();
        events->postRender.dispatch();
    }
    vn::deleteRemovedTweens();
}

void InterfaceFixture::redraw() {
    core.refillRequests();
    core.redraw();
}

void InterfaceFixture::switchControls(Controls controls) {
    // The controls event goes out only on a change, but the field is always set.
    if (controls != gameData.controls) {
        gameEvents::controls(&core)->dispatch(controls);
    }
    gameData.controls = controls;
}

void InterfaceFixture::move(Direction direction, bool repeat) {
    gameEvents::move(&core)->dispatch(direction, repeat);
}

void InterfaceFixture::select(bool release) {
    auto* event = gameEvents::select(&core);
    // A press is always sent. The release follows at once only when asked for.
    event->dispatch(true);
    if (release) {
        event->dispatch(false);
    }
}

void InterfaceFixture::cancel() {
    gameEvents::cancel(&core)->dispatch();
}

void InterfaceFixture::pausePressed() {
    gameEvents::pause(&core)->dispatch();
}

void InterfaceFixture::pointAt(vn::Vector2<float> view) {
    gameData.cursorPosition = view;
    // Stores the view position, but the mouse event carries it shifted by gameData.letterbox.
    core.getEventDispatcher()->mouseMoved.dispatch(view + gameData.letterbox);
}

void InterfaceFixture::click() {
    core.getEventDispatcher()->mouseButtonPressed.dispatch(0);
}

std::vector<std::string> InterfaceFixture::takeAudioCalls() {
    // Without an audio system there is nothing recorded, so the result is empty.
    if (gameData.audio.system == nullptr) {
        return {};
    }
    std::vector<std::string> calls = gameData.audio.system->getRecordedCalls();
    gameData.audio.system->clearRecordedCalls();
    return calls;
}

std::vector<std::string> InterfaceFixture::takePannedSounds() {
    // An instance's pan is recorded before it starts: "<event>#<n> set3DAttributes <x>".
    std::map<std::string, std::string> pans;
    std::vector<std::string> sounds;
    const std::string prefix(soundPrefix);
    for (const std::string& call : takeAudioCalls()) {
        if (call.rfind(prefix, 0) != 0) {
            continue;
        }
        const std::size_t space = call.find(' ');
        const std::string instance = call.substr(0, space);
        const std::string what = call.substr(space + 1);
        if (what.rfind("set3DAttributes ", 0) == 0) {
            // 16 is the length of "set3DAttributes ", so the rest of the string is the pan.
            pans[instance] = what.substr(16);
        } else if (what == "start") {
            const std::string name =
                instance.substr(prefix.size(), instance.find('#') - prefix.size());
            // The name is the part between the prefix and the "#" of the instance number.
            sounds.push_back(name + " " + pans[instance]);
        }
    }
    return sounds;
}

std::vector<std::string> InterfaceFixture::takeSounds() {
    std::vector<std::string> names;
    for (const std::string& sound : takePannedSounds()) {
        // Keeps only what comes before the first space, dropping the pan.
        names.push_back(sound.substr(0, sound.find(' ')));
    }
    return names;
}

float InterfaceFixture::parameter(Parameter which) const {
    // The parameter's enum value is used as the index into the recorded parameter values.
    return gameData.audio.parameters[static_cast<std::size_t>(which)];
}

void InterfaceFixture::playFallingBlock() {
    gameData.audio.playSound(Sound::BlockFall, 0.0f, std::nanf(""), 1.0f);
    clearAudio();
}

} // namespace uitest

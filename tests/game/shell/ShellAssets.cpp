/*
 * Builds the test asset archive and a core without a window that loads it. shellArchive draws
 * sprite sheets with their JSON frame lists, a background texture and disc pictures for each
 * level, all as KTX images. writeAssetFiles scrambles the built archive into the shipped file
 * layout and returns its CRC, while packedAssetFiles copies the archive the build packed.
 * HeadlessPass builds the archive once per process, loads it into a headless core and tears the
 * core down in a fixed order; advance and frame then drive the tweens and the drawing as the
 * game's loop would.
 */
#include "tests/game/shell/ShellAssets.h"

#include "engine/vn.h"
#include "game/shell/ArchiveCrc32.h"
#include "game/shell/Crc32.h"
#include "game/shell/Scrambler.h"
#include "tests/support/ImageFiles.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace shelltest {

// Each sheet is as wide as its frames together and as tall as its tallest: this one is 32+64+8+64
// = 168 by 128.
const std::vector<TestFrame> sheetFrames1 = {{"Collectable.png", 32, 32},
                                             {"Corners.png", 64, 128},
                                             {"Point.png", 8, 8},
                                             {"Clouds.png", 64, 32}};
const std::vector<TestFrame> sheetFrames2 = {
    {"Cursor.png", 16, 24}, {"Cursor1-5x.png", 24, 36}, {"Cursor2x.png", 32, 48}};
const std::vector<TestFrame> sheetFrames3 = {{"Particle.png", 8, 8}};

namespace {

// Frames side by side in one RGBA sheet: each a white disc whose alpha falls off from its
// middle, so that every frame has visible pixels and a soft edge (premultiplied, as the
// sprites blend them).
void addSheet(vn::test::ArchiveBuilder& archive, const std::string& name,
              const std::vector<TestFrame>& frames) {
    int width = 0;
    int height = 0;
    for (const TestFrame& frame : frames) {
        width += frame.width;
        height = std::max(height, frame.height);
    }
    // Zeroed, so the pixels below a shorter frame stay transparent.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height) * 4, 0);
    std::string description = R"({"frames": [)";
    int left = 0;
    for (const TestFrame& frame : frames) {
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                // dx and dy measure each pixel's centre from the frame's middle in fractions of
                // its size, and alpha = 1 - 2r reaches 0 at r = 0.5. In an 8x8 frame, pixel (3,3)
                // has r ≈ 0.088, giving alpha 0.823 and the value 210, while corner pixel (0,0)
                // has r ≈ 0.62, giving 0.
                const float dx =
                    (static_cast<float>(x) + 0.5f) / static_cast<float>(frame.width) - 0.5f;
                const float dy =
                    (static_cast<float>(y) + 0.5f) / static_cast<float>(frame.height) - 0.5f;
                const float alpha =
                    std::clamp(1.0f - 2.0f * std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                // The file holds the bottom row first.
                const std::size_t at =
                    (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(left + x)) *
                    4;
                const auto value = static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
                // The same value in all four channels makes premultiplied white.
                pixels[at] = pixels[at + 1] = pixels[at + 2] = pixels[at + 3] = value;
            }
        }
        // Each frame sits at x = left, y = 0; the first frame (left 0) gets no leading comma, and
        // the doubled braces are literal braces for fmt.
        description +=
            fmt::format(R"({}{{"filename": "{}", "frame": {{"x": {}, "y": 0, "w": {}, "h": {}}}}})",
                        left == 0 ? "" : ", ", frame.name, left, frame.width, frame.height);
        left += frame.width;
    }
    description += "]}";
    archive.add(name + ".json", description);
    archive.add(name + ".ktx",
                vn::test::makeKtx(vn::test::glRgba8, static_cast<std::uint32_t>(width),
                                  static_cast<std::uint32_t>(height), pixels)
                    .bytes());
}

// A one-channel picture of size x size: a disc of radius `radius` (a fraction of the size)
// with a soft rim.
std::string disc(std::uint32_t size, float radius) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size);
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) - 0.5f;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) - 0.5f;
            // edge falls from 1 to 0 over the last 0.05 of the size inside the radius: for size
            // 256 and radius 0.3, full up to r = 0.25, a rim about 13 pixels wide.
            const float edge = (radius - std::sqrt(dx * dx + dy * dy)) * 20.0f;
            pixels[static_cast<std::size_t>(y) * size + x] =
                static_cast<std::uint8_t>(std::lround(std::clamp(edge, 0.0f, 1.0f) * 255.0f));
        }
    }
    return vn::test::makeKtx(vn::test::glAlpha8, size, size, pixels).bytes();
}

// A grey cloudy texture of 1024 x 768, as the background texture is made.
std::string backgroundTexture() {
    constexpr std::uint32_t width = 1024;
    constexpr std::uint32_t height = 768;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const float wave =
                std::sin(static_cast<float>(x) * 0.013f) * std::cos(static_cast<float>(y) * 0.017f);
            // wave lies in [-1, 1], so the grey stays within 32 to 160; alpha is always 255.
            const auto grey = static_cast<std::uint8_t>(std::lround(96.0f + 64.0f * wave));
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
            pixels[at] = pixels[at + 1] = pixels[at + 2] = grey;
            pixels[at + 3] = 255;
        }
    }
    return vn::test::makeKtx(vn::test::glRgba8, width, height, pixels).bytes();
}

} // namespace

vn::test::ArchiveBuilder shellArchive() {
    vn::test::ArchiveBuilder archive;
    addSheet(archive, "Textures/Textures.1", sheetFrames1);
    addSheet(archive, "Textures/Textures.2", sheetFrames2);
    addSheet(archive, "Textures/Textures.3", sheetFrames3);
    archive.add("Textures/Background.ktx", backgroundTexture());
    for (const char* name : {"Menu", "1", "2", "3"}) {
        archive.add(fmt::format("Backgrounds/{}.ktx", name), disc(256, 0.3f));
        archive.add(fmt::format("Backgrounds.Blurred/{}.ktx", name), disc(64, 0.28f));
        archive.add(fmt::format("Lights/{}.ktx", name), disc(128, 0.45f));
    }
    return archive;
}

AssetFiles writeAssetFiles(const std::string& folder, const std::vector<char>& archive) {
    // The caller's archive is left as it is. The CRC is taken over the scrambled bytes, the ones
    // written to disk.
    std::vector<char> scrambled = archive;
    scramble(scrambled.data(), scrambled.size());
    std::ofstream(folder + "Assets.1.dat.1", std::ios::binary)
        .write(scrambled.data(), static_cast<std::streamsize>(scrambled.size()));
    std::ofstream(folder + "Assets.2.dat", std::ios::binary) << "bank 2";
    std::ofstream(folder + "Assets.3.dat", std::ios::binary) << "bank 3";
    return {folder, crc32(scrambled.data(), scrambled.size())};
}

AssetFiles packedAssetFiles(const std::string& folder) {
    const std::string place = folder + "/Assets";
    std::filesystem::create_directories(place);
    // Overwriting lets a test call this again in the same folder. The CRC returned is
    // archiveCrc32, not one computed from the copied file.
    std::filesystem::copy_file(GLIMMERFALL_ASSETS_DIR "/Assets.1.dat.1", place + "/Assets.1.dat.1",
                               std::filesystem::copy_options::overwrite_existing);
    for (const char* bank : {"/Assets.2.dat", "/Assets.3.dat"}) {
        std::ofstream(place + bank) << "bank";
    }
    return {place + "/", archiveCrc32};
}

HeadlessPass::HeadlessPass(vn::Vector2<int> resolution) : core(std::make_unique<vn::Core>()) {
    // Static, so the archive is built once per process and every pass loads the same bytes.
    static const std::vector<char> archive = shellArchive().build();
    core->setUserData(&data);
    core->initializeHeadless(resolution, resolution);
    loadAssets(core.get(), true, writeAssetFiles(folder.path() + "/", archive));
}

HeadlessPass::~HeadlessPass() {
    // The scene is dropped and the render targets are released while the core still exists; the
    // asset storage is emptied last, so the next pass starts without this pass's data.
    core->setScene(nullptr);
    data.releaseRenderTargets();
    core.reset();
    vn::setAssetStorageData({});
}

void HeadlessPass::advance(float seconds) {
    constexpr float tick = 1.0f / 120.0f;
    // Steps are seconds x 120 rounded: 0.5 s gives 60 ticks, and anything under half a tick gives
    // none.
    for (int steps = static_cast<int>(std::lround(seconds / tick)); steps > 0; --steps) {
        core->getTweener()->tick(tick);
    }
}

void HeadlessPass::frame() {
    core->redraw();
    core->getEventDispatcher()->postRender.dispatch();
}

} // namespace shelltest

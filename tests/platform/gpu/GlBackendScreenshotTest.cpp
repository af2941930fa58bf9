/*
 * Checks the screenshot, capture and profiler hooks of the GL backend through the fixture's
 * recording callback. Each test sets view clears or quads, asks for a screenshot or a capture, and
 * runs frames with gputest::runFrame. It then reads what the callback stored: the shots with their
 * BGRA bytes and row-order flag, the capture begin, frame and end strings, and the profiler begin
 * and end counts. The first test also writes a real PNG through writePng and reads it back, so the
 * row flip is carried from the backend's flag into the file.
 */
#include "platform/gpu/GlBackend.h"
#include "tests/platform/gpu/GlFixture.h"
#include "tests/support/Pixels.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

namespace gpu = platform::gpu;
using gputest::Quad;

using GlBackendScreenshotTest = gputest::GlTest;

// What the engine's callback does with a screenshot: BGRA to RGBA, then a PNG with the rows
// in the order the flag gives.
void writePng(const gputest::Shot& shot) {
    // Copied so the recorded shot keeps its BGRA bytes; swapping bytes 0 and 2 of each 4-byte
    // pixel turns B, G, R, A into R, G, B, A, and the i + 3 bound stops before a trailing partial
    // pixel.
    std::vector<std::uint8_t> rgba(shot.bgra);
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        std::swap(rgba[i], rgba[i + 2]);
    }
    // stb keeps this flip as a global setting, so it is set for every shot rather than left over
    // from an earlier one.
    stbi_flip_vertically_on_write(shot.yFlip ? 1 : 0);
    stbi_write_png(shot.path.c_str(), int(shot.width), int(shot.height), 4, rgba.data(),
                   int(shot.pitch));
}

TEST_F(GlBackendScreenshotTest, PngHasTheDrawnColoursTheRightWayUp) {
    const vn::test::TemporaryFolder folder;
    callback.onScreenShot = writePng;
    gpu::setViewClear(0, gpu::ClearColor, 0x0000FFFF);
    // A red 24 x 16 quad at the top-left of a blue clear; the probes below sit just inside it at
    // (23, 15) and just outside its edges at (24, 2) and (2, 16).
    const Quad corner[] = {{0, 0, 24, 16, 0xFF0000FF}};
    drawQuads(0, colored, corner);
    const std::string path = folder.file("shot.png");
    gpu::requestScreenShot(path.c_str());
    gputest::runFrame();

    ASSERT_EQ(callback.shots.size(), 1u);
    EXPECT_EQ(callback.shots[0].path, path);
    // The backend hands rows bottom first, so the PNG reads the right way up only because writePng
    // flips on this flag.
    EXPECT_TRUE(callback.shots[0].yFlip);
    const vn::test::Screenshot png = vn::test::readScreenshot(path);
    ASSERT_TRUE(png.loaded());
    ASSERT_EQ(png.width, Width);
    ASSERT_EQ(png.height, Height);
    const vn::test::Pixel red{255, 0, 0};
    const vn::test::Pixel blue{0, 0, 255};
    EXPECT_EQ(png.at(2, 2), red); // the red corner: top left
    EXPECT_EQ(png.at(23, 15), red);
    EXPECT_EQ(png.at(24, 2), blue);
    EXPECT_EQ(png.at(2, 16), blue);
    EXPECT_EQ(png.at(90, 60), blue);
}

TEST_F(GlBackendScreenshotTest, ARequestIsServedOnceByTheNextFrame) {
    gpu::setViewClear(0, gpu::ClearColor, 0x00FF00FF);
    gpu::touch(0);
    gpu::requestScreenShot("a.png");
    // Two requests before one frame: the first frame serves a.png and b.png waits for the second
    // frame, so each frame answers one request.
    gpu::requestScreenShot("b.png");
    gputest::runFrame();
    gpu::touch(0);
    gputest::runFrame();

    ASSERT_EQ(callback.shots.size(), 2u);
    EXPECT_EQ(callback.shots[0].path, "a.png");
    EXPECT_EQ(callback.shots[1].path, "b.png");
    // 96 pixels x 4 bytes gives a pitch of 384, and 96 x 64 x 4 = 24576 bytes in all.
    EXPECT_EQ(callback.shots[1].pitch, Width * 4u);
    EXPECT_EQ(callback.shots[1].bgra.size(), std::size_t(Width) * Height * 4);
    EXPECT_EQ(callback.shots[1].at(5, 5), (gputest::Rgba{0, 255, 0, 255}));
}

TEST_F(GlBackendScreenshotTest, CaptureRunsWhileTheResetFlagIsSet) {
    gpu::reset(Width, Height, gpu::ResetCapture);
    gpu::touch(0);
    gputest::runFrame();
    gpu::touch(0);
    gputest::runFrame();
    gpu::reset(Width, Height, gpu::ResetNone);
    gpu::touch(0);
    gputest::runFrame();
    gpu::reset(Width, Height, gpu::ResetCapture);
    gputest::runFrame();
    gpu::shutdown();

    // Each captured frame reports its byte count, 96 x 64 x 4 = 24576; the frame run after
    // ResetNone adds nothing, and the second capture's end comes after shutdown.
    const std::string frame = "frame " + std::to_string(Width * Height * 4);
    const std::vector<std::string> expected = {"begin 96x64", frame, frame, "end",
                                               "begin 96x64", frame, "end"};
    EXPECT_EQ(callback.captures, expected);
}

TEST_F(GlBackendScreenshotTest, ProfilerHearsTheFrameAndEachView) {
    // Views 1 and 2 are left untouched and add no profiler pairs.
    gpu::touch(0);
    gpu::touch(3);
    gputest::runFrame();
    EXPECT_EQ(callback.profilerBegins, 3); // the frame, view 0, view 3
    EXPECT_EQ(callback.profilerEnds, 3);
}

} // namespace

/*
 * Checks the callback object the GPU layer reports to. It covers a program binary cache held by
 * id, screenshots written as PNG files, and the logging of screenshots that cannot be written. It
 * also covers fatal errors, which are only logged while starting and otherwise end the process
 * with exit code 255. Screen builds one padded, bottom-row-first BGRA image that the screenshot
 * tests share.
 */
#include "engine/render/detail/RendererCallback.h"

#include "tests/support/Pixels.h"
#include "tests/support/StandardErrorCapture.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

namespace gpu = platform::gpu;
using vn::detail::RendererCallback;

TEST(RendererCallbackTest, CachesProgramBinariesByIdAndReplacesThem) {
    RendererCallback callback;
    // An id that was never written reports size 0 and cannot be read.
    EXPECT_EQ(callback.cacheReadSize(7), 0u);
    std::uint8_t buffer[4] = {};
    EXPECT_FALSE(callback.cacheRead(7, buffer, 4));

    const std::uint8_t first[] = {1, 2, 3};
    callback.cacheWrite(7, first, 3);
    EXPECT_EQ(callback.cacheReadSize(7), 3u);
    // A read succeeds only for the exact stored size: 3 bytes work, 4 do not.
    ASSERT_TRUE(callback.cacheRead(7, buffer, 3));
    EXPECT_EQ(buffer[2], 3);
    EXPECT_FALSE(callback.cacheRead(7, buffer, 4)) << "a size that does not match";

    const std::uint8_t second[] = {9, 8, 7, 6};
    // Writing again under id 7 replaces the entry, so a 4-byte read now works, while id 8 stays
    // empty.
    callback.cacheWrite(7, second, 4);
    ASSERT_TRUE(callback.cacheRead(7, buffer, 4));
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(callback.cacheReadSize(8), 0u);
}

// A 3 x 2 image as the GPU layer hands it over: blue, green, red, alpha, rows padded to 16
// bytes, bottom row first.
struct Screen {
    static constexpr std::uint32_t pitch = 16;
    // The fill value remains in the last 4 bytes of each row (12 pixel bytes, then 4 of 0xEE), so
    // a writer that read padding as pixels would fail the checks.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(pitch * 2, 0xEE);

    Screen() {
        // Bottom row (first): red, green, blue; top row: white, black, half-transparent grey.
        const std::uint8_t bgra[2][3][4] = {
            {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}},
            {{255, 255, 255, 255}, {0, 0, 0, 255}, {128, 128, 128, 128}}};
        for (int row = 0; row < 2; ++row) {
            for (int x = 0; x < 3; ++x) {
                for (int c = 0; c < 4; ++c) {
                    // Row r, pixel x, channel c sits at r * 16 + x * 4 + c, so the grey pixel of
                    // the top row starts at 16 + 8 = 24.
                    bytes[row * pitch + x * 4 + c] = bgra[row][x][c];
                }
            }
        }
    }
};

TEST(RendererCallbackTest, ScreenshotsAreWrittenAsPngTopRowFirst) {
    vn::test::TemporaryFolder folder;
    const Screen screen;
    RendererCallback callback;
    for (const bool yFlip : {true, false}) {
        const std::string path = folder.file(yFlip ? "flipped.png" : "plain.png");
        callback.screenShot(path.c_str(), 3, 2, Screen::pitch, screen.bytes.data(),
                            static_cast<std::uint32_t>(screen.bytes.size()), yFlip);
        const vn::test::Screenshot png = vn::test::readScreenshot(path);
        ASSERT_EQ(png.width, 3);
        ASSERT_EQ(png.height, 2);
        const std::vector<unsigned char>& rgba = png.rgba;
        // With yFlip the first row handed over is the bottom one.
        const int top = yFlip ? 0 : 1;
        const std::uint8_t topRow[3][4] = {
            {255, 255, 255, 255}, {0, 0, 0, 255}, {128, 128, 128, 128}};
        const std::uint8_t bottomRow[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
        for (int x = 0; x < 3; ++x) {
            for (int c = 0; c < 4; ++c) {
                // The bytes come in as blue, green, red, alpha and the PNG holds red, green, blue,
                // alpha, so the first handed-over pixel (0, 0, 255, 255) must read back as red.
                // Without yFlip the rows keep their order, so the handed-over bottom row becomes
                // the PNG's first.
                EXPECT_EQ(rgba[(top * 3 + x) * 4 + c], topRow[x][c]) << yFlip << x << c;
                EXPECT_EQ(rgba[((1 - top) * 3 + x) * 4 + c], bottomRow[x][c]) << yFlip << x << c;
            }
        }
    }
}

TEST(RendererCallbackTest, ScreenshotsThatCannotBeWrittenAreLogged) {
    vn::test::TemporaryFolder folder;
    const Screen screen;
    vn::test::StandardErrorCapture log;
    // Too few bytes for the size, a pitch shorter than a row, no pixels, no folder.
    EXPECT_FALSE(vn::detail::writeScreenshot(folder.file("a.png"), 3, 3, Screen::pitch,
                                             screen.bytes.data(), 32, false));
    // Three 4-byte pixels need 12 bytes a row, more than the pitch of 8; a.png above needs 3 * 16
    // = 48 bytes but is given 32.
    EXPECT_FALSE(
        vn::detail::writeScreenshot(folder.file("b.png"), 3, 2, 8, screen.bytes.data(), 32, false));
    EXPECT_FALSE(
        vn::detail::writeScreenshot(folder.file("c.png"), 3, 2, Screen::pitch, nullptr, 32, false));
    EXPECT_FALSE(vn::detail::writeScreenshot(folder.file("missing/d.png"), 3, 2, Screen::pitch,
                                             screen.bytes.data(), 32, false));
    EXPECT_NE(log.str().find("Error   | Renderer | The screenshot"), std::string::npos);
    // The first failed write leaves no file behind.
    EXPECT_TRUE(folder.read("a.png").empty());
}

TEST(RendererCallbackTest, FatalErrorsWhileStartingAreOnlyLogged) {
    RendererCallback callback;
    // While starting, fatal only logs, and the call returns normally.
    callback.setStarting(true);
    vn::test::StandardErrorCapture log;
    callback.fatal("Gpu.cpp", 1, gpu::FatalCode::UnableToInitialize, "No context");
    // The message carries the fatal code as a number (2 for UnableToInitialize) and the quoted
    // text.
    EXPECT_NE(log.str().find("Error   | Renderer | An error occurred (2): \"No context\"."),
              std::string::npos)
        << log.str();
}

TEST(RendererCallbackDeathTest, AFatalErrorEndsTheProcessThroughTheErrorBox) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Outside starting, fatal exits with code 255 after logging; the pattern escapes the regex
    // characters |, (, ) and . of the log line.
    EXPECT_EXIT(
        {
            RendererCallback callback;
            callback.fatal("GlProgram.cpp", 1, gpu::FatalCode::InvalidShader, "0:1: syntax");
        },
        testing::ExitedWithCode(255),
        "Error   \\| Renderer \\| An error occurred \\(1\\): \"0:1: syntax\"\\.");
}

} // namespace

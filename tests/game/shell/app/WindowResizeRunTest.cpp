// The game program, started as a player starts it, in a level when its window's framebuffer
// changes size under it: here the window is resized from outside, as a tiling window manager
// does under X; on a Mac the same change comes when the window goes to a screen of another
// density. The level goes on, and the window shows the whole picture at its new size.
#include "tests/game/shell/app/GameRun.h"
#include "tests/support/Pixels.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace {

using namespace std::chrono_literals;
using vn::test::Screenshot;

// The mean colour of each cell of a 32 x 18 grid over the picture, whatever its size.
std::vector<double> cellMeans(const Screenshot& shot) {
    constexpr int columns = 32;
    constexpr int rows = 18;
    std::vector<double> means;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int x0 = shot.width * column / columns;
            const int x1 = shot.width * (column + 1) / columns;
            const int y0 = shot.height * row / rows;
            const int y1 = shot.height * (row + 1) / rows;
            double sum[3] = {0.0, 0.0, 0.0};
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const vn::test::Pixel pixel = shot.at(x, y);
                    sum[0] += pixel.r;
                    sum[1] += pixel.g;
                    sum[2] += pixel.b;
                }
            }
            const double count = std::max((x1 - x0) * (y1 - y0), 1);
            for (const double channel : sum) {
                means.push_back(channel / count);
            }
        }
    }
    return means;
}

// How far two pictures lie apart once both are brought to the same grid: the mean difference
// of their cells' channels (0..255).
double difference(const Screenshot& a, const Screenshot& b) {
    const std::vector<double> first = cellMeans(a);
    const std::vector<double> second = cellMeans(b);
    double sum = 0.0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        sum += std::abs(first[i] - second[i]);
    }
    return sum / static_cast<double>(first.size());
}

class WindowResizeRunTest : public vn::test::GameRunTest {
protected:
    // The window resized from outside, its picture half a second after it has the size, when
    // the game has drawn at it.
    Screenshot grabAt(int width, int height) {
        XResizeWindow(display, window, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
        XFlush(display);
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        Screenshot shot;
        do {
            std::this_thread::sleep_for(100ms);
            shot = vn::test::grabWindow(display, window);
        } while ((shot.width != width || shot.height != height) &&
                 std::chrono::steady_clock::now() < deadline);
        std::this_thread::sleep_for(500ms);
        return vn::test::grabWindow(display, window);
    }
};

TEST_F(WindowResizeRunTest, ALevelGoesOnWithItsWholePictureInAWindowOfAnotherSize) {
    writeProgress(3);
    vn::test::OpenWatch opens(data);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(loadProgress(opens));
    ASSERT_NO_FATAL_FAILURE(enterLevel());
    // The board has fallen into place and the level's first tooltip has come: what moves from
    // then on changes the picture by about 1 a second (difference, below).
    std::this_thread::sleep_for(20s);

    // Half and twice the pixels, and back to the size the game opened with.
    Screenshot before = vn::test::grabWindow(display, window);
    ASSERT_EQ(before.width, 640);
    for (const auto& [width, height] : {std::pair{320, 180}, {1280, 720}, {640, 360}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        Screenshot after = grabAt(width, height);
        ASSERT_EQ(after.width, width);
        ASSERT_EQ(after.height, height);
        // The same picture, apart from what moved in the level meanwhile and the scaling (2 or
        // 3 apart); a picture left at the size it was drawn for is 30 or more apart.
        EXPECT_LT(difference(after, before), 10.0);
        before = std::move(after);
    }
    ASSERT_EQ(game->waitForEnd(0s), -1) << "the game ended\n" << output();
    vn::test::requestClose(display, window);
    expectOrderlyEnd(game->waitForEnd(60s), "| Info    | Glimmerfall | Version 1.1.0 (Demo)\n");
}

} // namespace

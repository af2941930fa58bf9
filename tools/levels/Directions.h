#pragma once

namespace levels {

// The four directions of an arrow (its angle / 90) as steps on the grid, y down.
inline constexpr int stepX[4] = {0, 1, 0, -1};
inline constexpr int stepY[4] = {-1, 0, 1, 0};

// The direction (angle / 90) into which the map (X', Y') = (xx X + xy Y, yx X + yy Y), a
// turn or a mirror image of the grid, takes direction `angle`; `angle` itself when the image
// is no step of the grid.
constexpr int mapDirection(int xx, int xy, int yx, int yy, int angle) {
    const int x = xx * stepX[angle] + xy * stepY[angle];
    const int y = yx * stepX[angle] + yy * stepY[angle];
    for (int a = 0; a < 4; ++a) {
        if (stepX[a] == x && stepY[a] == y) {
            return a;
        }
    }
    return angle;
}

} // namespace levels

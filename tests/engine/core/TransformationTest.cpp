#include "engine/core/Transformation.h"

#include <gtest/gtest.h>

namespace {

using vn::Transformation;

// Rows 0..2 of a matrix given row by row; row 3 stays zero.
Transformation fromRows(std::initializer_list<float> values) {
    Transformation t;
    int i = 0;
    for (float v : values) {
        t[4 * (i % 4) + i / 4] = v;
        ++i;
    }
    return t;
}

TEST(TransformationTest, StoresColumnMajor) {
    const Transformation t = fromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    EXPECT_EQ(t[0], 1);
    EXPECT_EQ(t[4], 2);
    EXPECT_EQ(t[12], 4);
    EXPECT_EQ(t[1], 5);
    EXPECT_EQ(t[13], 8);
    EXPECT_EQ(t[14], 12);
    EXPECT_EQ(t[3], 0);
}

TEST(TransformationTest, TwoDimensionalProductKeepsOnlyTheAffinePart) {
    const Transformation parent = fromRows({2, 1, 9, 10, 3, 4, 9, 20, 9, 9, 9, 9});
    const Transformation local = fromRows({1, 2, 9, 5, 3, 1, 9, 6, 9, 9, 9, 9});
    Transformation out;
    out[2] = 99.0f; // stale contents must be overwritten
    vn::multiply(out, parent, local, false);

    EXPECT_EQ(out[0], 2 * 1 + 1 * 3);
    EXPECT_EQ(out[1], 3 * 1 + 4 * 3);
    EXPECT_EQ(out[4], 2 * 2 + 1 * 1);
    EXPECT_EQ(out[5], 3 * 2 + 4 * 1);
    EXPECT_EQ(out[12], 2 * 5 + 1 * 6 + 10);
    EXPECT_EQ(out[13], 3 * 5 + 4 * 6 + 20);
    for (int i : {2, 3, 6, 7, 8, 9, 10, 11, 14, 15}) {
        EXPECT_EQ(out[i], 0.0f) << i;
    }
}

TEST(TransformationTest, ThreeDimensionalProductTreatsRowThreeAsIdentity) {
    const Transformation parent = fromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    Transformation local = fromRows({2, 0, 1, 1, 0, 3, 0, 2, 1, 0, 1, 3});
    // Garbage in local's row 3 must not reach the product.
    local[3] = 50.0f;
    local[15] = 70.0f;
    Transformation out;
    vn::multiply(out, parent, local, true);

    const float expected[3][4] = {
        {1 * 2 + 2 * 0 + 3 * 1, 1 * 0 + 2 * 3 + 3 * 0, 1 * 1 + 2 * 0 + 3 * 1,
         1 * 1 + 2 * 2 + 3 * 3 + 4},
        {5 * 2 + 6 * 0 + 7 * 1, 5 * 0 + 6 * 3 + 7 * 0, 5 * 1 + 6 * 0 + 7 * 1,
         5 * 1 + 6 * 2 + 7 * 3 + 8},
        {9 * 2 + 10 * 0 + 11 * 1, 9 * 0 + 10 * 3 + 11 * 0, 9 * 1 + 10 * 0 + 11 * 1,
         9 * 1 + 10 * 2 + 11 * 3 + 12},
    };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(out[4 * column + row], expected[row][column]) << row << "," << column;
        }
    }
    for (int i : {3, 7, 11, 15}) {
        EXPECT_EQ(out[i], 0.0f) << i;
    }
}

TEST(TransformationTest, PointProduct) {
    const Transformation m = fromRows({2, 1, 0, 10, 0, 3, 0, 20, 4, 5, 1, 30});
    const vn::Vector3<float> flat = vn::multiply(m, {1.0f, 2.0f}, false);
    EXPECT_EQ(flat, vn::Vector3<float>(2 + 2 + 10, 6 + 20, 0));
    vn::Vector3<float> deep;
    vn::multiply(deep, m, {1.0f, 2.0f}, true);
    EXPECT_EQ(deep, vn::Vector3<float>(14, 26, 4 + 10 + 30));
}

} // namespace

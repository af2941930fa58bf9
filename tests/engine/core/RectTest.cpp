#include "engine/core/Rect.h"

#include <gtest/gtest.h>

namespace {

TEST(RectTest, ContainsIsStrictOnEveryEdge) {
    const vn::Rect<float> rect(10.0f, 20.0f, 30.0f, 40.0f);
    struct Case {
        vn::Vector2<float> point;
        bool inside;
    };
    const Case cases[] = {
        {{25.0f, 40.0f}, true},     {{10.0f, 40.0f}, false}, {{40.0f, 40.0f}, false},
        {{25.0f, 20.0f}, false},    {{25.0f, 60.0f}, false}, {{10.001f, 20.001f}, true},
        {{39.999f, 59.999f}, true}, {{9.0f, 40.0f}, false},  {{25.0f, 61.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(rect.contains(c.point), c.inside);
    }
}

TEST(RectTest, EmptyRectangleContainsNothing) {
    const vn::Rect<int> rect(5, 5, 0, 0);
    EXPECT_FALSE(rect.contains({5, 5}));
}

} // namespace

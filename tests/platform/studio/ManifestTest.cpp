#include "platform/studio/detail/Manifest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace platform::studio::detail;

namespace {

const std::string valid = R"({"format": 1,
  "parameters": [{"name": "Fade", "minimum": 0, "maximum": 1, "initial": 0.5}],
  "samples": [{"entry": "a.ogg", "frames": 4800, "channels": 1, "stream": false},
              {"entry": "b.ogg", "frames": 96000, "channels": 2, "stream": true}],
  "events": [{"path": "event:/Sounds/A", "length": 100, "loop": false, "volume": 0.5,
              "spatial": true, "pick": "random",
              "parameters": [{"name": "Blocks", "minimum": 0, "maximum": 100, "initial": 0}],
              "modulations": [{"parameter": "Fade", "target": "pitch", "points": [[0, 1], [1, 2]]}],
              "layers": [{"sample": 0, "gain": 1, "start": 0,
                          "modulations": [{"parameter": "Blocks", "target": "filter",
                                           "points": [[0, 500], [10, 20000]]}]},
                         {"sample": 1, "gain": 0.25, "start": 50, "modulations": []}]}]})";

std::string replaced(const std::string& from, const std::string& to) {
    std::string text = valid;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

} // namespace

TEST(ManifestTest, ReadsEveryField) {
    std::string error;
    const auto manifest = parseManifest(valid, error);
    ASSERT_TRUE(manifest) << error;
    ASSERT_EQ(manifest->parameters.size(), 1u);
    EXPECT_EQ(manifest->parameters[0].initial, 0.5f);
    ASSERT_EQ(manifest->samples.size(), 2u);
    EXPECT_TRUE(manifest->samples[1].stream);
    EXPECT_EQ(manifest->samples[1].channels, 2);
    const EventDeclaration& event = manifest->events.at(0);
    EXPECT_EQ(event.path, "event:/Sounds/A");
    EXPECT_EQ(event.lengthMs, 100u);
    EXPECT_TRUE(event.spatial);
    EXPECT_TRUE(event.pickRandom);
    EXPECT_EQ(event.modulations.at(0).target, Target::Pitch);
    EXPECT_EQ(event.layers.at(0).modulations.at(0).target, Target::Filter);
    EXPECT_EQ(event.layers.at(1).startMs, 50u);
}

// Each fault in an otherwise valid manifest is refused, with a reason that names it.
TEST(ManifestTest, RefusesEveryFault) {
    struct Case {
        const char* from;
        const char* to;
        const char* reason;
    };
    const Case cases[] = {
        {R"("format": 1)", R"("format": 2)", "format"},
        {R"("loop": false,)", "", "loop"},
        {R"("loop": false)", R"("loop": false, "extra": 1)", "unknown members"},
        {R"("length": 100)", R"("length": 0)", "length"},
        {R"("length": 100)", R"("length": 4000000000)", "length"},
        {R"("length": 100)", R"("length": 1.5)", "length"},
        {R"("volume": 0.5)", R"("volume": -1)", "volume"},
        {R"("volume": 0.5)", R"("volume": "loud")", "volume"},
        {R"("path": "event:/Sounds/A")", R"("path": "Sounds/A")", "path"},
        {R"("path": "event:/Sounds/A")", R"("path": "")", "path"},
        {R"("pick": "random")", R"("pick": "some")", "pick"},
        {R"("sample": 1)", R"("sample": 2)", "sample"},
        {R"("sample": 1)", R"("sample": -1)", "sample"},
        {R"("start": 50)", R"("start": 100)", "start"},
        {R"("channels": 2)", R"("channels": 3)", "channels"},
        {R"("frames": 4800)", R"("frames": 2000000)", "frames"}, // too long to decode whole
        {R"("frames": 4800)", R"("frames": 0)", "frames"},
        {R"("entry": "b.ogg")", R"("entry": "a.ogg")", "a second sample"},
        {R"("target": "pitch")", R"("target": "speed")", "target"},
        {R"("target": "filter")", R"("target": "pitch")", "whole events"},
        {R"([[0, 500], [10, 20000]])", R"([[0, 500], [0, 600]])", "previous point"},
        {R"([[0, 500], [10, 20000]])", R"([[0, 5]])", "out of range"},
        {R"([[0, 1], [1, 2]])", "[]", "empty"},
        {R"("parameter": "Blocks")", R"("parameter": "Turns")", "not declared"},
        {R"("initial": 0.5)", R"("initial": 2)", "initial"},
        {R"("maximum": 100)", R"("maximum": -1)", "maximum"},
        {R"("layers": [{"sample": 0)", R"("layers": [], "x": [{"sample": 0)", "unknown"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseManifest(replaced(c.from, c.to), error)) << c.from << " -> " << c.to;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.to << ": " << error;
    }
}

TEST(ManifestTest, RefusesDuplicatesTrailingTextAndDeepNesting) {
    std::string error;
    const std::string twoEvents =
        valid.substr(0, valid.size() - 2) + ", " +
        valid.substr(valid.find("{\"path\""), valid.size() - 2 - valid.find("{\"path\"")) + "]}";
    EXPECT_FALSE(parseManifest(twoEvents, error));
    EXPECT_NE(error.find("a second event"), std::string::npos) << error;
    EXPECT_FALSE(parseManifest(valid + "x", error));
    // Nesting deep enough to exhaust a recursive parser's stack.
    EXPECT_FALSE(parseManifest(std::string(200000, '['), error));
    EXPECT_FALSE(parseManifest(std::string(maxManifestBytes + 1, ' '), error));
    EXPECT_NE(error.find("larger"), std::string::npos);
}

TEST(ManifestTest, CurvesAreLinearBetweenPointsAndHeldBeyond) {
    Curve curve;
    curve.points = {{0.0f, 1.0f}, {1.0f, 3.0f}, {2.0f, 3.0f}};
    const std::pair<float, float> cases[] = {{-5.0f, 1.0f}, {0.0f, 1.0f}, {0.25f, 1.5f},
                                             {1.0f, 3.0f},  {1.5f, 3.0f}, {9.0f, 3.0f},
                                             {NAN, 1.0f}};
    for (const auto& [x, y] : cases) {
        EXPECT_FLOAT_EQ(curve.at(x), y) << x;
    }
}

#pragma once

#include "platform/gpu/Gpu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct GLFWwindow;

// What the GPU layer's tests share: a callback that records everything, screenshots read by
// pixel, the engine's vertex, quads, and a fixture with a hidden window and test programs.
namespace gputest {

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgba& colour);

// True when every colour channel (not alpha) is within tolerance.
[[nodiscard]] bool near(const Rgba& actual, const Rgba& expected, int tolerance);

// A back buffer as Callback::screenShot delivered it.
struct Shot {
    std::string path;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t pitch = 0;
    bool yFlip = false;
    std::vector<std::uint8_t> bgra;

    // The pixel at x, y counted from the top-left corner.
    [[nodiscard]] Rgba at(int x, int y) const;
};

class RecordingCallback : public platform::gpu::Callback {
public:
    struct Fatal {
        platform::gpu::FatalCode code;
        std::string text;
    };

    void fatal(const char*, std::uint16_t, platform::gpu::FatalCode code,
               const char* text) override {
        fatals.push_back({code, text});
    }
    void trace(const char*, std::uint16_t, const char* text) override { traces.emplace_back(text); }
    void profilerBegin(const char*, std::uint32_t, const char*, std::uint16_t) override {
        ++profilerBegins;
    }
    void profilerBeginLiteral(const char*, std::uint32_t, const char*, std::uint16_t) override {
        ++profilerBegins;
    }
    void profilerEnd() override { ++profilerEnds; }
    std::uint32_t cacheReadSize(std::uint64_t id) override;
    bool cacheRead(std::uint64_t id, void* data, std::uint32_t size) override;
    void cacheWrite(std::uint64_t id, const void* data, std::uint32_t size) override;
    void screenShot(const char* path, std::uint32_t width, std::uint32_t height,
                    std::uint32_t pitch, const void* data, std::uint32_t size, bool yFlip) override;
    void captureBegin(std::uint32_t width, std::uint32_t height, std::uint32_t, bool) override {
        captures.push_back("begin " + std::to_string(width) + "x" + std::to_string(height));
    }
    void captureEnd() override { captures.push_back("end"); }
    void captureFrame(const void*, std::uint32_t size) override {
        captures.push_back("frame " + std::to_string(size));
    }

    // Called with every screenshot after it was recorded, when set.
    std::function<void(const Shot&)> onScreenShot;

    // Whether some trace contains the text.
    [[nodiscard]] bool traced(std::string_view text) const;

    std::vector<Fatal> fatals;
    std::vector<std::string> traces;
    std::vector<Shot> shots;
    std::vector<std::string> captures;
    std::map<std::uint64_t, std::vector<std::uint8_t>> cache;
    int cacheReads = 0; // successful cacheRead calls
    int cacheWrites = 0;
    int profilerBegins = 0;
    int profilerEnds = 0;
};

// The engine's vertex and its layout (stride 20).
struct Vertex {
    std::uint8_t rgba[4];
    float x, y, z;
    std::int16_t u, v;
};
[[nodiscard]] const platform::gpu::VertexLayout& vertexLayout();

// A rectangle in pixels from the top-left corner of its target, in one colour 0xRRGGBBAA.
struct Quad {
    float x0, y0, x1, y1;
    std::uint32_t rgba;
};

// Four vertices a quad: top-left, top-right, bottom-right, bottom-left, with texture v = 1
// at the top (textures go bottom row first).
void writeQuads(platform::gpu::TransientVertexBuffer& buffer, std::span<const Quad> quads);

// platform::gpu::frame(), run where LeakSanitizer looks away: Mesa's llvmpipe allocates from
// its JIT-compiled code while drawing and never frees it, and such code has no module name a
// suppression could match. Display tests call this instead of frame().
std::uint32_t runFrame();

// A copy of an embedded test shader blob ("Quad.vert", "Colored.frag", ...).
[[nodiscard]] const platform::gpu::Memory* shaderBlob(std::string_view name);

inline constexpr int WindowWidth = 96;
inline constexpr int WindowHeight = 64;

// How GlTest::drawQuads and GlTest::drawBuffer draw.
struct DrawOptions {
    std::uint64_t state = platform::gpu::StateWriteMask;
    std::uint32_t blendFactor = 0; // 0xRRGGBBAA for StateBlendFactor
    int width = WindowWidth;       // of the target, for the orthographic projection
    int height = WindowHeight;
};

// A hidden window with the layer running on it, and the test programs.
class GlTest : public ::testing::Test {
protected:
    static constexpr int Width = WindowWidth;
    static constexpr int Height = WindowHeight;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A hidden Width x Height window with the layer's hints.
    [[nodiscard]] static GLFWwindow* openWindow();
    [[nodiscard]] bool startLayer(GLFWwindow* target,
                                  std::uint32_t reset = platform::gpu::ResetNone);
    void createPrograms();
    void destroyPrograms();

    // Allocates the quads and draws them with one indexed draw, transformed by an
    // orthographic projection over the target.
    platform::gpu::TransientVertexBuffer drawQuads(platform::gpu::ViewId view,
                                                   platform::gpu::ProgramHandle program,
                                                   std::span<const Quad> quads,
                                                   const DrawOptions& options = {});
    // Draws `count` quads of an earlier allocation again.
    void drawBuffer(platform::gpu::ViewId view, platform::gpu::ProgramHandle program,
                    const platform::gpu::TransientVertexBuffer& buffer, std::uint32_t count,
                    const DrawOptions& options = {});
    // Asks for a screenshot, runs a frame and returns what the callback got.
    Shot snapshot();

    RecordingCallback callback;
    GLFWwindow* window = nullptr;
    std::vector<platform::gpu::ShaderHandle> shaders;
    platform::gpu::ProgramHandle colored;
    platform::gpu::ProgramHandle textured;
    platform::gpu::ProgramHandle tinted;
    platform::gpu::ProgramHandle viewTexel;
    platform::gpu::UniformHandle texture0;
    platform::gpu::UniformHandle tint;
    platform::gpu::IndexBufferHandle quadIndices;
};

} // namespace gputest

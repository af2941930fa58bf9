/*
 * Implements the shared GPU test support: the recording callback, pixel lookups on screenshots,
 * the vertex layout and quad writer, and the GlTest fixture. SetUp opens a hidden window, starts
 * the layer on it, and creates the test programs, uniforms and quad index buffer; TearDown
 * destroys these before shutting the layer down. Tests draw through drawQuads, which allocates a
 * transient buffer and writes four vertices per quad. It then calls drawBuffer to set the
 * transform, state and buffers and submit. snapshot requests a screenshot and runs a frame, and
 * the callback's screenShot stores the copy that it returns.
 */
#include "tests/platform/gpu/GlFixture.h"

#include "GpuTestShaders.h"
#include "tests/support/LeakCheckPause.h"

#include <cstdlib>
#include <cstring>

#include <GLFW/glfw3.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace gputest {

namespace gpu = platform::gpu;

std::ostream& operator<<(std::ostream& out, const Rgba& colour) {
    return out << "(" << int(colour.r) << ", " << int(colour.g) << ", " << int(colour.b) << ", "
               << int(colour.a) << ")";
}

// The channels promote to int before subtracting, so a difference can go negative for std::abs;
// alpha is not compared.
bool near(const Rgba& actual, const Rgba& expected, int tolerance) {
    return std::abs(actual.r - expected.r) <= tolerance &&
           std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

Rgba Shot::at(int x, int y) const {
    // With yFlip the rows arrive bottom first, so y counts back from the last row: for height 64,
    // y 0 reads row 63.
    const int row = yFlip ? static_cast<int>(height) - 1 - y : y;
    // pitch is the bytes per row; x and y must lie inside the shot.
    const std::uint8_t* pixel = bgra.data() + std::size_t(row) * pitch + std::size_t(x) * 4;
    // The bytes are B, G, R, A and are reordered here to red, green, blue, alpha.
    return {pixel[2], pixel[1], pixel[0], pixel[3]};
}

std::uint32_t RecordingCallback::cacheReadSize(std::uint64_t id) {
    const auto found = cache.find(id);
    // An unknown id reports size 0.
    return found != cache.end() ? static_cast<std::uint32_t>(found->second.size()) : 0;
}

bool RecordingCallback::cacheRead(std::uint64_t id, void* data, std::uint32_t size) {
    const auto found = cache.find(id);
    // A missing entry, or a size other than the stored one, fails without touching data; only
    // successful reads count in cacheReads.
    if (found == cache.end() || found->second.size() != size) {
        return false;
    }
    std::memcpy(data, found->second.data(), size);
    ++cacheReads;
    return true;
}

void RecordingCallback::cacheWrite(std::uint64_t id, const void* data, std::uint32_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // A second write under the same id replaces the earlier bytes.
    cache[id].assign(bytes, bytes + size);
    ++cacheWrites;
}

void RecordingCallback::screenShot(const char* path, std::uint32_t width, std::uint32_t height,
                                   std::uint32_t pitch, const void* data, std::uint32_t size,
                                   bool yFlip) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The bytes are copied into the stored Shot, so the hook sees the recorded copy and data is
    // not kept.
    shots.push_back({path, width, height, pitch, yFlip, {bytes, bytes + size}});
    if (onScreenShot) {
        onScreenShot(shots.back());
    }
}

bool RecordingCallback::traced(std::string_view text) const {
    for (const std::string& line : traces) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

const gpu::VertexLayout& vertexLayout() {
    // Built once on first use. Color0 as 4 normalized bytes, Position as 3 floats and TexCoord0 as
    // 2 normalized int16 give 4 + 12 + 4 = 20 bytes, in the order and size of Vertex.
    static const gpu::VertexLayout layout = [] {
        gpu::VertexLayout made;
        made.begin()
            .add(gpu::Attrib::Color0, 4, gpu::AttribType::Uint8, true)
            .add(gpu::Attrib::Position, 3, gpu::AttribType::Float)
            .add(gpu::Attrib::TexCoord0, 2, gpu::AttribType::Int16, true)
            .end();
        return made;
    }();
    return layout;
}

void writeQuads(gpu::TransientVertexBuffer& buffer, std::span<const Quad> quads) {
    // The buffer must already hold four Vertex entries per quad, laid out as vertexLayout
    // declares.
    auto* vertex = reinterpret_cast<Vertex*>(buffer.data);
    for (const Quad& quad : quads) {
        // High byte first: 0xFF0000FF gives r 255, g 0, b 0, a 255.
        const std::uint8_t rgba[4] = {
            static_cast<std::uint8_t>(quad.rgba >> 24), static_cast<std::uint8_t>(quad.rgba >> 16),
            static_cast<std::uint8_t>(quad.rgba >> 8), static_cast<std::uint8_t>(quad.rgba)};
        const float corners[4][2] = {
            {quad.x0, quad.y0}, {quad.x1, quad.y0}, {quad.x1, quad.y1}, {quad.x0, quad.y1}};
        // 0x7FFF is the largest int16, which normalizes to 1, so v is 1 on the top two corners.
        const std::int16_t uv[4][2] = {{0, 0x7FFF}, {0x7FFF, 0x7FFF}, {0x7FFF, 0}, {0, 0}};
        for (int corner = 0; corner < 4; ++corner, ++vertex) {
            std::memcpy(vertex->rgba, rgba, 4);
            vertex->x = corners[corner][0];
            vertex->y = corners[corner][1];
            vertex->z = 0.0f;
            vertex->u = uv[corner][0];
            vertex->v = uv[corner][1];
        }
    }
}

std::uint32_t runFrame() {
    const vn::test::LeakCheckPause driverAllocations;
    return gpu::frame();
}

const gpu::Memory* shaderBlob(std::string_view name) {
    struct Blob {
        std::string_view name;
        const unsigned char* data;
        std::size_t size;
    };
    const Blob blobs[] = {
        {"Quad.vert", shaders::Quad_vert, shaders::Quad_vert_size},
        {"Colored.frag", shaders::Colored_frag, shaders::Colored_frag_size},
        {"Textured.frag", shaders::Textured_frag, shaders::Textured_frag_size},
        {"Tinted.frag", shaders::Tinted_frag, shaders::Tinted_frag_size},
        {"ViewTexel.frag", shaders::ViewTexel_frag, shaders::ViewTexel_frag_size},
    };
    for (const Blob& blob : blobs) {
        if (blob.name == name) {
            return gpu::copy(blob.data, static_cast<std::uint32_t>(blob.size));
        }
    }
    // An unknown name records a non-fatal failure and returns an empty block, so the test goes on
    // to its own checks.
    ADD_FAILURE() << "no test shader " << name;
    return gpu::alloc(0);
}

void GlTest::SetUpTestSuite() {
    ASSERT_EQ(glfwInit(), GLFW_TRUE);
}

void GlTest::TearDownTestSuite() {
    glfwTerminate();
}

GLFWwindow* GlTest::openWindow() {
    // Hints are reset first so that ones left by an earlier window do not carry over; the layer's
    // hints come next and the hidden flag last.
    glfwDefaultWindowHints();
    gpu::setWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    return glfwCreateWindow(Width, Height, "gpu test", nullptr, nullptr);
}

bool GlTest::startLayer(GLFWwindow* target, std::uint32_t reset) {
    gpu::Init init;
    init.type = gpu::RendererType::OpenGL;
    init.resolution.width = Width;
    init.resolution.height = Height;
    init.resolution.reset = reset;
    // The same limit that GlCapsTest expects to find in the caps.
    init.limits.transientVbSize = 873760;
    init.platformData.nativeWindow = target;
    // Every test reads what the layer reports through this callback.
    init.callback = &callback;
    return gpu::init(init);
}

void GlTest::SetUp() {
    window = openWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(startLayer(window));
    createPrograms();
}

void GlTest::TearDown() {
    // The handles belong to the running layer, so they are destroyed before shutdown.
    destroyPrograms();
    gpu::shutdown();
    if (window != nullptr) {
        glfwDestroyWindow(window);
        window = nullptr;
    }
}

void GlTest::createPrograms() {
    // One vertex shader is shared by all four programs; every shader handle is kept in shaders for
    // destroyPrograms.
    const gpu::ShaderHandle vertex = gpu::createShader(shaderBlob("Quad.vert"));
    shaders.push_back(vertex);
    const auto link = [&](std::string_view fragmentName) {
        const gpu::ShaderHandle fragment = gpu::createShader(shaderBlob(fragmentName));
        shaders.push_back(fragment);
        const gpu::ProgramHandle program = gpu::createProgram(vertex, fragment);
        EXPECT_TRUE(gpu::isValid(program)) << fragmentName;
        return program;
    };
    colored = link("Colored.frag");
    textured = link("Textured.frag");
    tinted = link("Tinted.frag");
    viewTexel = link("ViewTexel.frag");
    texture0 = gpu::createUniform("texture0", gpu::UniformType::Sampler);
    tint = gpu::createUniform("u_tint", gpu::UniformType::Vec4);

    // Two triangles a quad: (0, 1, 2) and (2, 3, 0).
    std::vector<std::uint16_t> indices;
    // 64 quads of 6 indices each make 384 indices, or 768 bytes, so one draw covers at most 64
    // quads, and quad k's indices start at 6k.
    for (std::uint16_t quad = 0; quad < 64; ++quad) {
        const auto a = static_cast<std::uint16_t>(quad * 4);
        for (const int offset : {0, 1, 2, 2, 3, 0}) {
            indices.push_back(static_cast<std::uint16_t>(a + offset));
        }
    }
    quadIndices = gpu::createIndexBuffer(
        gpu::copy(indices.data(), static_cast<std::uint32_t>(indices.size() * 2)));
}

void GlTest::destroyPrograms() {
    for (const gpu::ProgramHandle program : {colored, textured, tinted, viewTexel}) {
        gpu::destroy(program);
    }
    for (const gpu::ShaderHandle shader : shaders) {
        gpu::destroy(shader);
    }
    shaders.clear();
    gpu::destroy(texture0);
    gpu::destroy(tint);
    gpu::destroy(quadIndices);
}

gpu::TransientVertexBuffer GlTest::drawQuads(gpu::ViewId view, gpu::ProgramHandle program,
                                             std::span<const Quad> quads,
                                             const DrawOptions& options) {
    gpu::TransientVertexBuffer buffer;
    gpu::allocTransientVertexBuffer(&buffer, static_cast<std::uint32_t>(quads.size() * 4),
                                    vertexLayout());
    writeQuads(buffer, quads);
    drawBuffer(view, program, buffer, static_cast<std::uint32_t>(quads.size()), options);
    return buffer;
}

void GlTest::drawBuffer(gpu::ViewId view, gpu::ProgramHandle program,
                        const gpu::TransientVertexBuffer& buffer, std::uint32_t count,
                        const DrawOptions& options) {
    const glm::mat4 projection =
        glm::ortho(0.0f, float(options.width), float(options.height), 0.0f, -1.0f, 1.0f);
    gpu::setTransform(glm::value_ptr(projection));
    // Transform and state are set for every draw, because a draw left without a transform takes
    // its vertices as clip space.
    gpu::setState(options.state, options.blendFactor);
    gpu::setVertexBuffer(0, &buffer);
    // count must not exceed the 64 quads of quadIndices or the quads written into the buffer.
    gpu::setIndexBuffer(quadIndices, 0, count * 6);
    gpu::submit(view, program);
}

Shot GlTest::snapshot() {
    const std::size_t before = callback.shots.size();
    gpu::requestScreenShot("snapshot.png");
    runFrame();
    // Exactly one new shot is expected; an empty Shot is returned only when no shot has arrived at
    // all.
    EXPECT_EQ(callback.shots.size(), before + 1);
    return callback.shots.empty() ? Shot() : callback.shots.back();
}

} // namespace gputest

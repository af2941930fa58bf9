/*
 * Checks what the null backend writes into RecordedFrame when frame() ends. This covers the views
 * that ran, in id order, and each draw with its program, state, scissor, transform matrices,
 * textures and changed uniforms. It also covers the transient vertex bytes uploaded that frame.
 * The fixture starts a 320x200 window with a 1280-byte transient budget and builds a textured
 * program, a texture0 sampler, a properties uniform, a 64x64 render target and an index buffer for
 * two quads. The tests then show that submit clears per-draw state, that uniform values are
 * recorded only when set anew, and when kept transient buffers are drawn again or dropped.
 */
#include "platform/gpu/NullBackend.h"

#include "tests/platform/gpu/GlFixture.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

namespace gpu = platform::gpu;
using gputest::Quad;

// A small scene drawn the way the renderer draws: a render target cleared and drawn to, then
// the window, with scissors, transforms, a texture and a uniform.
class NullBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        gpu::Init init;
        init.type = gpu::RendererType::Null;
        init.resolution = {gpu::TextureFormat::RGBA8, 320, 200, gpu::ResetNone};
        init.limits.transientVbSize = 20 * 64;
        init.callback = &callback;
        ASSERT_TRUE(gpu::init(init));
        vertex = gpu::createShader(gputest::shaderBlob("Quad.vert"));
        fragment = gpu::createShader(gputest::shaderBlob("Textured.frag"));
        program = gpu::createProgram(vertex, fragment);
        sampler = gpu::createUniform("texture0", gpu::UniformType::Sampler);
        properties = gpu::createUniform("properties", gpu::UniformType::Vec4);
        target = gpu::createFrameBuffer(64, 64, gpu::TextureFormat::RGBA8);
        // Two quads of four vertices each: indices 0 to 5 draw vertices 0 to 3, and indices 6 to
        // 11 draw vertices 4 to 7.
        const std::uint16_t indices[] = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
        quads = gpu::createIndexBuffer(gpu::copy(indices, sizeof(indices)));
        ASSERT_TRUE(gpu::isValid(program) && gpu::isValid(target) && gpu::isValid(quads));
    }

    void TearDown() override { gpu::shutdown(); }

    gputest::RecordingCallback callback;
    gpu::ShaderHandle vertex;
    gpu::ShaderHandle fragment;
    gpu::ProgramHandle program;
    gpu::UniformHandle sampler;
    gpu::UniformHandle properties;
    gpu::FrameBufferHandle target;
    gpu::IndexBufferHandle quads;
};

// A scale matrix with value on the first three diagonal entries and 1 in the last, so diagonal(2)
// scales x, y and z by 2.
std::array<float, 16> diagonal(float value) {
    return {value, 0, 0, 0, 0, value, 0, 0, 0, 0, value, 0, 0, 0, 0, 1};
}

TEST_F(NullBackendTest, RecordsTheCommandStreamOfASmallScene) {
    gpu::TransientVertexBuffer vertices;
    gpu::allocTransientVertexBuffer(&vertices, 8, gputest::vertexLayout());
    const Quad scene[] = {{0, 0, 8, 8, 0xFF0000FF}, {8, 8, 16, 16, 0x00FF00FF}};
    gputest::writeQuads(vertices, scene);

    gpu::setViewFrameBuffer(1, target);
    gpu::setViewRect(1, 0, 0, 64, 64);
    gpu::setViewClear(1, gpu::ClearColor, 0x00000000);
    gpu::touch(1);
    gpu::setViewFrameBuffer(3, {});
    gpu::setViewRect(3, 0, 0, 320, 200);
    gpu::setViewClear(3, gpu::ClearColor, 0x000000FF);
    gpu::setViewMode(3, gpu::ViewMode::Sequential);
    gpu::setViewFrameBuffer(2, target);
    gpu::setViewMode(2, gpu::ViewMode::Sequential);

    // Submitted to the window (view 3) first, but view 2 runs first.
    const float value[4] = {1, 2, 3, 0};
    gpu::setUniform(properties, value);
    // setScissor with a rect returns its cache index, which the view 2 draw selects again below;
    // setTransform likewise returns the index of its cached matrix.
    const std::uint16_t scissor = gpu::setScissor(4, 4, 8, 8);
    const std::array<float, 16> matrix = diagonal(2);
    const std::uint32_t transform = gpu::setTransform(matrix.data());
    gpu::setState(0x06565000 | 0xF);
    gpu::setTexture(0, sampler, gpu::getTexture(target));
    gpu::setVertexBuffer(0, &vertices, 0, 0);
    gpu::setIndexBuffer(quads, 6, 6);
    gpu::submit(3, program);

    gpu::setScissor(scissor);
    gpu::setTransform(transform);
    gpu::setState(0x06262000 | 0xF);
    gpu::setVertexBuffer(0, &vertices, 0, 0);
    gpu::setIndexBuffer(quads, 0, 6);
    gpu::submit(2, program);
    gpu::requestScreenShot("scene.png");
    // frame() returns the number of the frame it just ended, 0 for the first frame.
    EXPECT_EQ(gpu::frame(), 0u);

    const gpu::RecordedFrame& frame = gpu::getRecordedFrame();
    EXPECT_EQ(frame.number, 0u);
    // Views come in id order, 1, 2, 3, whatever order they were set up in; view 1 runs from its
    // touch alone, and view 2 had no rect set, so hasRect is false.
    ASSERT_EQ(frame.views.size(), 3u);
    EXPECT_EQ(frame.views[0].id, 1);
    EXPECT_EQ(frame.views[0].frameBuffer, target);
    EXPECT_EQ(frame.views[0].rect, (gpu::RecordedRect{0, 0, 64, 64}));
    EXPECT_EQ(frame.views[0].clearFlags, gpu::ClearColor);
    EXPECT_EQ(frame.views[0].clearRgba, 0x00000000u);
    EXPECT_EQ(frame.views[1].id, 2);
    EXPECT_FALSE(frame.views[1].hasRect);
    EXPECT_EQ(frame.views[1].clearFlags, gpu::ClearNone);
    EXPECT_EQ(frame.views[2].id, 3);
    EXPECT_FALSE(gpu::isValid(frame.views[2].frameBuffer));
    EXPECT_EQ(frame.views[2].clearRgba, 0x000000FFu);
    EXPECT_EQ(frame.views[2].mode, gpu::ViewMode::Sequential);

    ASSERT_EQ(frame.draws.size(), 2u);
    const gpu::RecordedDraw& first = frame.draws[0];
    EXPECT_EQ(first.view, 2);
    EXPECT_EQ(first.program, program);
    EXPECT_EQ(first.state, 0x06262000u | 0xF);
    EXPECT_TRUE(first.hasScissor);
    EXPECT_EQ(first.scissor, (gpu::RecordedRect{4, 4, 8, 8}));
    EXPECT_EQ(first.scissorCache, scissor);
    ASSERT_EQ(first.transforms.size(), 1u);
    EXPECT_EQ(first.transforms[0], matrix);
    EXPECT_TRUE(first.textures.empty()); // cleared by the first submit
    EXPECT_TRUE(first.uniforms.empty()); // set before the first submit
    EXPECT_EQ(first.firstIndex, 0u);
    EXPECT_EQ(first.indexCount, 6u);
    EXPECT_EQ(first.indexBuffer, quads);
    EXPECT_EQ(first.firstVertex, 0u);
    EXPECT_EQ(first.vertexStride, 20);

    const gpu::RecordedDraw& second = frame.draws[1];
    EXPECT_EQ(second.view, 3);
    EXPECT_EQ(second.state, 0x06565000u | 0xF);
    EXPECT_EQ(second.firstIndex, 6u);
    ASSERT_EQ(second.textures.size(), 1u);
    EXPECT_EQ(second.textures[0].stage, 0);
    EXPECT_EQ(second.textures[0].sampler, sampler);
    EXPECT_EQ(second.textures[0].texture, gpu::getTexture(target));
    // The uniform stays with the view 3 draw it was set for; sorting by view only changes where
    // that draw is listed.
    ASSERT_EQ(second.uniforms.size(), 1u);
    EXPECT_EQ(second.uniforms[0].name, "properties");
    EXPECT_EQ(second.uniforms[0].values, (std::vector<float>{1, 2, 3, 0}));

    // Eight vertices of 20 bytes each: the whole allocation, both quads, is uploaded once.
    ASSERT_EQ(frame.transientVertices.size(), 8u * 20u);
    EXPECT_EQ(std::memcmp(frame.transientVertices.data(), vertices.data, 160), 0);
    EXPECT_EQ(frame.screenShots, std::vector<std::string>{"scene.png"});
}

TEST_F(NullBackendTest, AKeptBufferIsDrawnAgainWithoutUploadUntilTheBudgetIsReclaimed) {
    gpu::TransientVertexBuffer kept;
    gpu::allocTransientVertexBuffer(&kept, 4, gputest::vertexLayout());
    gpu::TransientVertexBuffer other;
    gpu::allocTransientVertexBuffer(&other, 4, gputest::vertexLayout());
    // Allocations within one frame sit back to back in the budget, so the second one starts at
    // vertex 4.
    EXPECT_EQ(kept.startVertex, 0u);
    EXPECT_EQ(other.startVertex, 4u);
    const auto draw = [&](const gpu::TransientVertexBuffer& buffer) {
        gpu::setVertexBuffer(0, &buffer);
        gpu::setIndexBuffer(quads, 0, 6);
        gpu::submit(0, program);
    };
    draw(other);
    gpu::frame();
    // Drawing only one buffer still uploads all 8 allocated vertices, 160 bytes.
    EXPECT_EQ(gpu::getRecordedFrame().transientVertices.size(), 160u);

    draw(kept);
    draw(other);
    gpu::frame();
    const gpu::RecordedFrame& again = gpu::getRecordedFrame();
    // There was no allocation this frame, so nothing is uploaded and both earlier buffers are
    // drawn again at their old first vertices.
    EXPECT_TRUE(again.transientVertices.empty());
    ASSERT_EQ(again.draws.size(), 2u);
    EXPECT_EQ(again.draws[0].firstVertex, 0u);
    EXPECT_EQ(again.draws[1].firstVertex, 4u);

    // The first allocation of a frame reclaims the budget: older buffers are not drawn.
    gpu::TransientVertexBuffer fresh;
    gpu::allocTransientVertexBuffer(&fresh, 4, gputest::vertexLayout());
    // The new allocation starts the budget over at vertex 0, so kept, which also sits at 0, is
    // dropped with a reclaimed trace and only fresh is drawn.
    EXPECT_EQ(fresh.startVertex, 0u);
    draw(kept);
    draw(fresh);
    gpu::frame();
    ASSERT_EQ(gpu::getRecordedFrame().draws.size(), 1u);
    EXPECT_EQ(gpu::getRecordedFrame().draws[0].firstVertex, 0u);
    EXPECT_TRUE(callback.traced("reclaimed"));
}

TEST_F(NullBackendTest, PerDrawStateIsClearedBySubmitAndUniformsAreNot) {
    gpu::TransientVertexBuffer vertices;
    gpu::allocTransientVertexBuffer(&vertices, 4, gputest::vertexLayout());
    const float value[4] = {5, 6, 7, 8};
    gpu::setUniform(properties, value);
    // The second argument is the blend factor, which is recorded with the draw as blendFactorRgba.
    gpu::setState(0x02525000 | 0xF, 0x11223344);
    // The inner call caches the rect and returns its index; the outer call selects that index for
    // the next draw.
    gpu::setScissor(gpu::setScissor(1, 2, 3, 4));
    gpu::setTexture(1, sampler, gpu::getTexture(target));
    gpu::setVertexBuffer(0, &vertices);
    gpu::setIndexBuffer(quads, 0, 6);
    gpu::submit(0, program);
    gpu::setVertexBuffer(0, &vertices);
    gpu::setIndexBuffer(quads, 0, 6);
    gpu::submit(0, program);
    gpu::frame();

    const gpu::RecordedFrame& frame = gpu::getRecordedFrame();
    ASSERT_EQ(frame.draws.size(), 2u);
    EXPECT_EQ(frame.draws[0].blendFactorRgba, 0x11223344u);
    EXPECT_EQ(frame.draws[0].textures.size(), 1u);
    EXPECT_EQ(frame.draws[0].uniforms.size(), 1u);
    const gpu::RecordedDraw& second = frame.draws[1];
    // Submit reset state, scissor, transform and textures to their defaults, so the second draw
    // inherits none of them.
    EXPECT_EQ(second.state, gpu::StateDefault);
    EXPECT_FALSE(second.hasScissor);
    EXPECT_TRUE(second.transforms.empty());
    EXPECT_TRUE(second.textures.empty());
    EXPECT_TRUE(second.uniforms.empty()); // no new value: the old one still holds
}

TEST_F(NullBackendTest, AViewWhoseFrameBufferIsGoneDoesNotRun) {
    // The frame() between destroy and use lets the framebuffer die; view 4 then names a dead
    // framebuffer, is skipped with a trace, and only view 5 runs.
    const gpu::FrameBufferHandle gone = gpu::createFrameBuffer(8, 8, gpu::TextureFormat::RGBA8);
    gpu::destroy(gone);
    gpu::frame();
    gpu::setViewFrameBuffer(4, gone);
    gpu::touch(4);
    gpu::touch(5);
    gpu::frame();
    ASSERT_EQ(gpu::getRecordedFrame().views.size(), 1u);
    EXPECT_EQ(gpu::getRecordedFrame().views[0].id, 5);
    EXPECT_TRUE(callback.traced("view 4"));
}

} // namespace

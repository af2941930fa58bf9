/*
 * Drives the public API with the null renderer and judges results by handle validity, by the
 * RecordingCallback's traces and fatals, and by the RecordedFrame that frame() leaves behind. The
 * GpuTest fixture starts the layer with a small transient budget and shuts it down after each
 * test. The GpuLifetimeTest cases call init and shutdown themselves to test what happens before a
 * run, between runs and across many runs. Refused calls show up as traces; only failed texture
 * creation is checked for a fatal.
 */
#include "platform/gpu/Gpu.h"

#include "tests/platform/gpu/GlFixture.h"

#include <vector>

namespace {

namespace gpu = platform::gpu;

// The layer's own rules, checked on the null renderer: start-up, handles and their
// lifetimes, uniforms by name, checks on data and draws.
class GpuTest : public ::testing::Test {
protected:
    // 20 * 64 = 1280 bytes: with the 20-byte stride of gputest::vertexLayout the budget holds 64
    // vertices, the figure that the budget and draw-range tests count against.
    void SetUp() override { ASSERT_TRUE(start(20 * 64)); }
    void TearDown() override { gpu::shutdown(); }

    // The callback handed to init is the fixture member, which is destroyed only after TearDown
    // has shut the layer down.
    bool start(std::uint32_t transientBytes) {
        gpu::Init init;
        init.type = gpu::RendererType::Null;
        init.limits.transientVbSize = transientBytes;
        init.callback = &callback;
        return gpu::init(init);
    }

    gpu::ProgramHandle makeProgram() {
        const gpu::ShaderHandle vertex = gpu::createShader(gputest::shaderBlob("Quad.vert"));
        const gpu::ShaderHandle fragment = gpu::createShader(gputest::shaderBlob("Colored.frag"));
        return gpu::createProgram(vertex, fragment);
    }

    // The Memory size is in bytes, two for each 16-bit index: {0, 1, 2} gives 6.
    gpu::IndexBufferHandle makeIndices(const std::vector<std::uint16_t>& indices) {
        return gpu::createIndexBuffer(
            gpu::copy(indices.data(), static_cast<std::uint32_t>(indices.size() * 2)));
    }

    gputest::RecordingCallback callback;
};

// Without init every call must return quietly: getRendererType reads Null, caps are zero,
// creations give invalid handles, the transient allocation comes back empty even with size preset
// to 99, and frame() returns 0.
TEST(GpuLifetimeTest, CallsOutsideInitAreHarmless) {
    EXPECT_EQ(gpu::getRendererType(), gpu::RendererType::Null);
    EXPECT_EQ(gpu::getCaps()->limits.maxTextureSize, 0u);
    EXPECT_FALSE(
        gpu::isValid(gpu::createTexture2D(4, 4, gpu::TextureFormat::RGBA8, 0, gpu::alloc(64))));
    EXPECT_FALSE(gpu::isValid(gpu::createUniform("u_tint", gpu::UniformType::Vec4)));
    gpu::TransientVertexBuffer buffer;
    buffer.size = 99;
    gpu::allocTransientVertexBuffer(&buffer, 4, gputest::vertexLayout());
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.size, 0u);
    gpu::touch(0);
    gpu::submit(0, {});
    gpu::destroy(gpu::TextureHandle{3, 0});
    EXPECT_EQ(gpu::frame(), 0u);
    EXPECT_TRUE(gpu::getRecordedFrame().views.empty());
    gpu::shutdown();
}

TEST(GpuLifetimeTest, InitRunsOnceAtATimeAndAgainAfterShutdown) {
    gputest::RecordingCallback callback;
    gpu::Init init;
    // Type 3 is refused and the failed init leaves the layer stopped, so the Null init below
    // succeeds.
    init.type = static_cast<gpu::RendererType>(3);
    init.callback = &callback;
    EXPECT_FALSE(gpu::init(init));
    init.type = gpu::RendererType::Null;
    ASSERT_TRUE(gpu::init(init));
    // A second init while running is refused; frame() counts from 0 and starts at 0 again after
    // shutdown and init.
    EXPECT_FALSE(gpu::init(init));
    EXPECT_EQ(gpu::getRendererType(), gpu::RendererType::Null);
    EXPECT_STREQ(gpu::getRendererName(gpu::RendererType::Null), "Null");
    EXPECT_EQ(gpu::frame(), 0u);
    EXPECT_EQ(gpu::frame(), 1u);
    const gpu::UniformHandle before = gpu::createUniform("u_tint", gpu::UniformType::Vec4);
    gpu::shutdown();

    ASSERT_TRUE(gpu::init(init));
    EXPECT_EQ(gpu::frame(), 0u);
    const gpu::UniformHandle after = gpu::createUniform("u_tint", gpu::UniformType::Vec4);
    // The freed slot is reused with the same index but a new generation, so the two handles
    // compare unequal.
    EXPECT_EQ(after.idx, before.idx);
    EXPECT_NE(after, before);
    // The old handle is stale: destroying it leaves the new uniform alone.
    gpu::destroy(before);
    const float value[4] = {1, 2, 3, 4};
    gpu::setUniform(after, value);
    // No trace shows that setUniform accepted the new handle, so destroying the stale one did not
    // free it.
    EXPECT_FALSE(callback.traced("setUniform"));
    gpu::shutdown();
}

// The game restarts the layer with every change of the video settings; a handle kept from
// the first pass must still be stale after many.
TEST(GpuLifetimeTest, HandlesStayStaleAcrossManyRestarts) {
    gputest::RecordingCallback callback;
    gpu::Init init;
    init.type = gpu::RendererType::Null;
    init.callback = &callback;
    ASSERT_TRUE(gpu::init(init));
    const gpu::UniformHandle first = gpu::createUniform("u_tint", gpu::UniformType::Vec4);
    gpu::shutdown();
    // Forty restarts, each reusing the first uniform's index; the generation must differ from the
    // first handle's on every pass, not just on the next one.
    for (int pass = 0; pass < 40; ++pass) {
        ASSERT_TRUE(gpu::init(init));
        const gpu::UniformHandle current = gpu::createUniform("u_tint", gpu::UniformType::Vec4);
        ASSERT_EQ(current.idx, first.idx);
        ASSERT_NE(current, first) << "pass " << pass;
        gpu::destroy(first); // stale: the current uniform stays
        const float value[4] = {1, 2, 3, 4};
        callback.traces.clear();
        gpu::setUniform(current, value);
        ASSERT_FALSE(callback.traced("setUniform")) << "pass " << pass;
        gpu::shutdown();
    }
}

TEST_F(GpuTest, UniformsAreCountedByName) {
    const gpu::UniformHandle first = gpu::createUniform("properties", gpu::UniformType::Vec4);
    const gpu::UniformHandle second = gpu::createUniform("properties", gpu::UniformType::Vec4);
    // A second create with the same name and type returns the same handle and adds a reference to
    // it.
    EXPECT_EQ(first, second);
    const float value[4] = {1, 2, 3, 4};

    // Dropping one of the two references keeps the uniform usable; dropping the last frees it, so
    // the same handle is then traced as refused.
    gpu::destroy(first);
    gpu::setUniform(second, value);
    EXPECT_FALSE(callback.traced("setUniform"));
    gpu::destroy(second);
    gpu::setUniform(second, value);
    EXPECT_TRUE(callback.traced("setUniform"));

    // A name that exists with another type or size, and the layer's own names, are refused.
    const gpu::UniformHandle sampler = gpu::createUniform("texture0", gpu::UniformType::Sampler);
    EXPECT_FALSE(gpu::isValid(gpu::createUniform("texture0", gpu::UniformType::Vec4)));
    // A count of 2 for texture0, which was created without a count, is refused as a size mismatch.
    EXPECT_FALSE(gpu::isValid(gpu::createUniform("texture0", gpu::UniformType::Sampler, 2)));
    EXPECT_FALSE(gpu::isValid(gpu::createUniform("u_model", gpu::UniformType::Vec4)));
    EXPECT_FALSE(gpu::isValid(gpu::createUniform("u_viewTexel", gpu::UniformType::Vec4)));
    EXPECT_FALSE(gpu::isValid(gpu::createUniform("", gpu::UniformType::Vec4)));
    gpu::destroy(sampler);
}

TEST_F(GpuTest, DestroyedObjectsDieAtTheEndOfTheFrame) {
    const gpu::ProgramHandle program = makeProgram();
    const gpu::IndexBufferHandle indices = makeIndices({0, 1, 2});
    gpu::TransientVertexBuffer vertices;
    gpu::allocTransientVertexBuffer(&vertices, 3, gputest::vertexLayout());
    const auto draw = [&] {
        gpu::setVertexBuffer(0, &vertices);
        gpu::setIndexBuffer(indices, 0, 3);
        gpu::submit(0, program);
    };
    draw();
    // Destroy only marks the program as dying: the draw already submitted is still recorded at
    // frame(), while a submit after the destroy is refused with a trace.
    gpu::destroy(program);
    draw(); // after the destroy: refused
    gpu::frame();
    EXPECT_EQ(gpu::getRecordedFrame().draws.size(), 1u);
    EXPECT_TRUE(callback.traced("the program is gone"));

    // The slot comes back only after other free slots, with a new generation.
    const gpu::ProgramHandle next = makeProgram();
    EXPECT_NE(next.idx, program.idx);
    gpu::destroy(indices);
}

TEST_F(GpuTest, AFrameBuffersTextureGoesWithIt) {
    const gpu::FrameBufferHandle target = gpu::createFrameBuffer(16, 8, gpu::TextureFormat::RG16);
    const gpu::TextureHandle texture = gpu::getTexture(target);
    ASSERT_TRUE(gpu::isValid(texture));
    // The framebuffer was made with one format, so asking for attachment 1 gives an invalid
    // handle.
    EXPECT_FALSE(gpu::isValid(gpu::getTexture(target, 1)));
    // Destroying a framebuffer's texture on its own is refused with a trace, and the texture stays
    // attached.
    gpu::destroy(texture);
    EXPECT_TRUE(callback.traced("goes with its framebuffer"));
    EXPECT_EQ(gpu::getTexture(target), texture);

    gpu::destroy(target);
    EXPECT_FALSE(gpu::isValid(gpu::getTexture(target)));
    // The texture dies with its framebuffer only once frame() ends; after that, setTexture refuses
    // the old handle.
    gpu::frame();
    gpu::setTexture(0, gpu::createUniform("texture0", gpu::UniformType::Sampler), texture);
    EXPECT_TRUE(callback.traced("the texture is gone"));
}

TEST_F(GpuTest, TextureDataIsCheckedBeforeUse) {
    struct Case {
        const char* name;
        std::uint16_t width;
        std::uint16_t height;
        gpu::TextureFormat format;
        std::uint32_t bytes; // 0: no data
        bool valid;
    };
    // Sizes per case: RGBA16 at 4x4 is 16 texels of 8 bytes, exactly 128; R8 at 3x3 needs 9 bytes,
    // so 36 is more than enough and accepted; RG8 at 4x4 needs 32, so 31 fails. Passing no data at
    // all is valid.
    const Case cases[] = {
        {"no data", 4, 4, gpu::TextureFormat::RGBA16, 0, true},
        {"exact", 4, 4, gpu::TextureFormat::RGBA16, 128, true},
        {"more than needed", 3, 3, gpu::TextureFormat::R8, 36, true},
        {"too little", 4, 4, gpu::TextureFormat::RG8, 31, false},
        {"zero width", 0, 4, gpu::TextureFormat::RGBA8, 0, false},
        {"too large", 8193, 1, gpu::TextureFormat::A8, 0, false},
        {"unknown format", 1, 1, static_cast<gpu::TextureFormat>(40), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so the single expected fatal belongs to this case.
        callback.fatals.clear();
        const gpu::TextureHandle texture =
            gpu::createTexture2D(c.width, c.height, c.format, gpu::SamplerClamp,
                                 c.bytes ? gpu::alloc(c.bytes) : nullptr);
        EXPECT_EQ(gpu::isValid(texture), c.valid);
        if (!c.valid) {
            ASSERT_EQ(callback.fatals.size(), 1u);
            EXPECT_EQ(callback.fatals[0].code, gpu::FatalCode::UnableToCreateTexture);
        }
        gpu::destroy(texture);
    }
}

TEST_F(GpuTest, TextureUpdatesAreCheckedAgainstTheTexture) {
    const gpu::TextureHandle texture =
        gpu::createTexture2D(8, 4, gpu::TextureFormat::RGBA8, gpu::SamplerClamp);
    struct Case {
        const char* name;
        std::uint16_t x, y, width, height;
        std::uint32_t bytes;
        std::uint16_t pitch;
        bool accepted;
    };
    // An 8x4 RGBA8 texture has 32-byte rows and 128 bytes in all. A 2x2 region at (2,1) with pitch
    // 32 needs one full pitch plus an 8-byte last row, 40 bytes, so 39 fails. x 7 plus width 2
    // passes 8, y 3 plus height 2 passes 4, and pitch 8 is shorter than a 4-texel row of 16 bytes.
    const Case cases[] = {
        {"whole texture", 0, 0, 8, 4, 128, 0xFFFF, true},
        {"region with a pitch", 2, 1, 2, 2, 64, 32, true},
        {"last row needs no full pitch", 2, 1, 2, 2, 40, 32, true},
        {"one byte short", 2, 1, 2, 2, 39, 32, false},
        {"outside on the right", 7, 0, 2, 1, 8, 0xFFFF, false},
        {"outside at the top", 0, 3, 1, 2, 8, 0xFFFF, false},
        {"pitch shorter than a row", 0, 0, 4, 2, 32, 8, false},
        {"too little data", 0, 0, 8, 4, 127, 0xFFFF, false},
        {"empty region", 0, 0, 0, 0, 4, 0xFFFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        callback.traces.clear();
        gpu::updateTexture2D(texture, c.x, c.y, c.width, c.height, gpu::alloc(c.bytes), c.pitch);
        // A refused update leaves an updateTexture2D trace, so an accepted update is one that
        // leaves no trace.
        EXPECT_EQ(callback.traced("updateTexture2D"), !c.accepted);
    }
    gpu::destroy(texture);
}

TEST_F(GpuTest, TransientBudgetIsSharedByTheFramesAllocations) {
    const gpu::VertexLayout& layout = gputest::vertexLayout();
    // The budget holds 64 vertices, so asking for 100 answers 64; after 40 vertices (800 bytes),
    // 24 are left.
    EXPECT_EQ(gpu::getAvailTransientVertexBuffer(100, layout), 64u);
    gpu::TransientVertexBuffer first;
    gpu::allocTransientVertexBuffer(&first, 40, layout);
    EXPECT_EQ(first.size, 800u);
    EXPECT_EQ(gpu::getAvailTransientVertexBuffer(100, layout), 24u);

    // Too many: the caller still gets memory for its vertices, but they are never drawn.
    gpu::TransientVertexBuffer second;
    // Thirty vertices exceed the 24 that are left: the caller still gets 600 writable bytes, but
    // generation 0 marks the buffer as one that submit will not draw.
    gpu::allocTransientVertexBuffer(&second, 30, layout);
    ASSERT_NE(second.data, nullptr);
    EXPECT_EQ(second.size, 600u);
    std::fill(second.data, second.data + second.size, 0xAB);
    EXPECT_EQ(second.generation, 0u);
    EXPECT_TRUE(callback.traced("exceed the budget"));
    const gpu::ProgramHandle program = makeProgram();
    const gpu::IndexBufferHandle indices = makeIndices({0, 1, 2});
    gpu::setVertexBuffer(0, &second);
    gpu::setIndexBuffer(indices, 0, 3);
    gpu::submit(0, program);
    gpu::frame();
    EXPECT_TRUE(gpu::getRecordedFrame().draws.empty());
    // Only the first buffer's 800 bytes are uploaded; the bytes of the over-budget buffer never
    // are.
    EXPECT_EQ(gpu::getRecordedFrame().transientVertices.size(), 800u);

    // A new frame starts with the whole budget.
    EXPECT_EQ(gpu::getAvailTransientVertexBuffer(100, layout), 64u);
    gpu::destroy(indices);
}

TEST_F(GpuTest, DrawsThatWouldReadOutsideTheirBuffersAreDropped) {
    const gpu::ProgramHandle program = makeProgram();
    // 64 vertices fit in the budget: index 63 is the last one a draw may reach.
    const gpu::IndexBufferHandle small = makeIndices({0, 1, 2, 2, 3, 0});
    const gpu::IndexBufferHandle far = makeIndices({0, 1, 63, 0, 1, 64});
    gpu::TransientVertexBuffer vertices;
    gpu::allocTransientVertexBuffer(&vertices, 4, gputest::vertexLayout());
    struct Case {
        const char* name;
        gpu::IndexBufferHandle indices;
        std::uint32_t first;
        std::uint32_t count;
        std::uint32_t start;
        bool drawn;
    };
    // Ranges are checked against the whole 64-vertex budget, not the 4 vertices allocated. small's
    // largest index 3 from start 3 reaches vertex 6 and is drawn, while far's index 63 from start
    // 1 reaches 64 and is dropped. Indices 3 to 6 run past the six-entry buffer, and a first index
    // of 0xFFFFFFFF must not wrap back into range.
    const Case cases[] = {
        {"inside", small, 0, 6, 0, true},
        {"last index", small, 5, 1, 0, true},
        {"past the end of the indices", small, 3, 4, 0, false},
        {"huge first index", small, 0xFFFFFFFF, 6, 0, false},
        {"the last vertex of the budget", far, 0, 3, 0, true},
        {"an index past the budget", far, 3, 3, 0, false},
        {"indices from a later start", small, 0, 6, 3, true},
        {"a later start pushes an index past the budget", far, 0, 3, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gpu::setVertexBuffer(0, &vertices, c.start);
        gpu::setIndexBuffer(c.indices, c.first, c.count);
        gpu::submit(0, program);
        // One frame per case, so each recorded frame holds at most this case's draw.
        gpu::frame();
        EXPECT_EQ(gpu::getRecordedFrame().draws.size(), c.drawn ? 1u : 0u);
        // The view runs either way.
        EXPECT_EQ(gpu::getRecordedFrame().views.size(), 1u);
    }
    gpu::destroy(small);
    gpu::destroy(far);
}

TEST_F(GpuTest, BadViewsAndCacheIndicesAreRefused) {
    // View ids must be below 256: touching view 256 and setting a rect on view 300 are both
    // refused with traces.
    gpu::touch(256);
    gpu::setViewRect(300, 0, 0, 1, 1);
    EXPECT_TRUE(callback.traced("view 256 is not below 256"));
    // Cache indices never handed out by setScissor or setTransform are refused, and each trace
    // names the index.
    gpu::setScissor(std::uint16_t(7));
    gpu::setTransform(std::uint32_t(9));
    EXPECT_TRUE(callback.traced("no cached scissor 7"));
    EXPECT_TRUE(callback.traced("no cached transform 9"));

    // An invalid program draws nothing but runs its view, as a touch would.
    gpu::submit(6, {});
    gpu::frame();
    ASSERT_EQ(gpu::getRecordedFrame().views.size(), 1u);
    EXPECT_EQ(gpu::getRecordedFrame().views[0].id, 6);
    EXPECT_TRUE(gpu::getRecordedFrame().draws.empty());
}

} // namespace

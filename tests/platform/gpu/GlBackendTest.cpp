/*
 * Drives the GL backend through the fixture's hidden window and checks pixels read back from
 * screenshots. Each test sets up views (target, rect, clear) and submits quads through drawQuads
 * or raw submit calls. It then calls snapshot, which requests a screenshot, runs a frame and
 * returns the shot, read from the top-left with Shot::at. The tests cover view order and clearing,
 * framebuffer and texture orientation, blend states, scissor, sampling, sRGB, per-view texel size,
 * uniform timing, transforms, transient buffer reuse and the life of destroyed objects. View
 * settings carry from one frame into the next, so each test sets all the settings it relies on.
 */
#include "platform/gpu/GlBackend.h"

#include "tests/platform/gpu/GlFixture.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

namespace gpu = platform::gpu;
using gputest::Quad;
using gputest::Rgba;

// Opaque colours as Shot::at returns them, for exact comparisons.
constexpr Rgba Black{0, 0, 0, 255};
constexpr Rgba Red{255, 0, 0, 255};
constexpr Rgba Green{0, 255, 0, 255};
constexpr Rgba Blue{0, 0, 255, 255};
constexpr Rgba White{255, 255, 255, 255};

class GlBackendTest : public gputest::GlTest {
protected:
    // A full-window view on the window, cleared to the colour.
    static void windowView(gpu::ViewId view, std::uint32_t clearRgba) {
        gpu::setViewFrameBuffer(view, {});
        gpu::setViewRect(view, 0, 0, Width, Height);
        gpu::setViewClear(view, gpu::ClearColor, clearRgba);
    }

    // A texture from rows given top row first (as one reads them), stored bottom row first.
    static gpu::TextureHandle texture(int width, const std::vector<std::uint32_t>& topFirst,
                                      std::uint64_t flags) {
        // Rows are width pixels each, so height = size / width; width 1 with {red, blue} gives
        // height 2, and the blue row is stored first.
        const int height = static_cast<int>(topFirst.size()) / width;
        std::vector<std::uint8_t> bytes;
        for (int row = height - 1; row >= 0; --row) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t rgba = topFirst[std::size_t(row) * width + x];
                // Each 0xRRGGBBAA word is split high byte first, so the bytes land as R, G, B, A
                // for RGBA8.
                for (const int shift : {24, 16, 8, 0}) {
                    bytes.push_back(static_cast<std::uint8_t>(rgba >> shift));
                }
            }
        }
        return gpu::createTexture2D(static_cast<std::uint16_t>(width),
                                    static_cast<std::uint16_t>(height), gpu::TextureFormat::RGBA8,
                                    flags, gpu::copy(bytes.data(), std::uint32_t(bytes.size())));
    }
};

TEST_F(GlBackendTest, ViewsRunInIdOrderAndClearInsideTheirRects) {
    // Touched in the reverse order: view 1 still clears first, view 3 paints over it.
    windowView(3, 0x0000FFFF);
    // View 3 then covers x 10..39 and y 20..29, the corners probed below, while the probes one
    // pixel outside see view 1's red.
    gpu::setViewRect(3, 10, 20, 30, 10);
    windowView(1, 0xFF0000FF);
    gpu::touch(3);
    gpu::touch(1);
    const gputest::Shot shot = snapshot();

    EXPECT_EQ(shot.at(10, 20), Blue);
    EXPECT_EQ(shot.at(39, 29), Blue);
    for (const auto& [x, y] : {std::pair{9, 25}, {40, 25}, {20, 19}, {20, 30}, {0, 0}, {95, 63}}) {
        EXPECT_EQ(shot.at(x, y), Red) << x << ", " << y;
    }
}

TEST_F(GlBackendTest, ViewSettingsPersistAndOnlyUsedViewsClear) {
    windowView(0, 0x00FF00FF);
    gpu::touch(0);
    // Ends this frame so the touch below runs in a fresh frame with nothing set again.
    gputest::runFrame();
    // Nothing set again: the view keeps its clear, rect and target.
    gpu::touch(0);
    EXPECT_EQ(snapshot().at(50, 30), Green);

    // A view that is not used does not clear, even with a clear set.
    windowView(1, 0xFF0000FF);
    gpu::touch(0);
    EXPECT_EQ(snapshot().at(50, 30), Green);
}

TEST_F(GlBackendTest, FrameBufferIsClearedDrawnAndSampledTheRightWayUp) {
    const gpu::FrameBufferHandle target = gpu::createFrameBuffer(
        32, 32, gpu::TextureFormat::RGBA8, gpu::SamplerClamp | gpu::SamplerPoint);
    ASSERT_TRUE(gpu::isValid(target));
    // View 0 renders into the framebuffer: blue, with red in its top-left quarter.
    gpu::setViewFrameBuffer(0, target);
    gpu::setViewRect(0, 0, 0, 32, 32);
    gpu::setViewClear(0, gpu::ClearColor, 0x0000FFFF);
    const Quad corner[] = {{0, 0, 16, 16, 0xFF0000FF}};
    // The projection must span the 32 x 32 target, not the window, so that the quad fills exactly
    // its top-left quarter.
    drawQuads(0, colored, corner, {.width = 32, .height = 32});
    // View 1 shows the framebuffer's texture over the whole window.
    windowView(1, 0x000000FF);
    gpu::setTexture(0, texture0, gpu::getTexture(target));
    const Quad screen[] = {{0, 0, Width, Height, 0xFFFFFFFF}};
    drawQuads(1, textured, screen);
    const gputest::Shot shot = snapshot();

    // The target's top-left quarter covers window x 0..47 and y 0..31, so only (10, 10) of these
    // probes is red.
    EXPECT_EQ(shot.at(10, 10), Red);
    EXPECT_EQ(shot.at(Width - 10, 10), Blue);
    EXPECT_EQ(shot.at(10, Height - 10), Blue);
    EXPECT_EQ(shot.at(Width - 10, Height - 10), Blue);
    gpu::destroy(target);
}

TEST_F(GlBackendTest, TextureRowsGoBottomFirst) {
    const gpu::TextureHandle image =
        texture(1, {0xFF0000FF, 0x0000FFFF}, gpu::SamplerClamp | gpu::SamplerPoint);
    windowView(0, 0x000000FF);
    gpu::setTexture(0, texture0, image);
    const Quad screen[] = {{0, 0, Width, Height, 0xFFFFFFFF}};
    drawQuads(0, textured, screen);
    const gputest::Shot shot = snapshot();

    // Red shows at the top because writeQuads puts texture v = 1 at the quad's top and the stored
    // rows run bottom first.
    EXPECT_EQ(shot.at(40, 5), Red);
    EXPECT_EQ(shot.at(40, Height - 5), Blue);
    gpu::destroy(image);
}

TEST_F(GlBackendTest, BlendWordsOnKnownColours) {
    struct Case {
        const char* name;
        std::uint64_t state;
        std::uint32_t source; // drawn over opaque blue
        std::uint32_t factor;
        Rgba expected;
    };
    // Each case draws one full-window quad over an opaque blue clear and probes the centre. Red at
    // alpha 128 over blue gives red 128 and blue 255 x 127 / 255 = 127; the premultiplied source
    // already carries red 128 and lands on the same colour. Additive keeps blue at 255. Reverse
    // subtract takes the source's blue 0x40 = 64 from the destination's 255, leaving 191. The
    // constant factor scales white by 0x40, 0x80 and 0x40 to 64, 128 and 64, and the zero
    // destination factor drops the blue.
    const Case cases[] = {
        {"no blending", 0xF, 0xFF000080, 0, {255, 0, 0, 255}},
        {"normal", 0x06565000 | 0xF, 0xFF000080, 0, {128, 0, 127, 255}},
        {"premultiplied", 0x06262000 | 0xF, 0x80000080, 0, {128, 0, 127, 255}},
        {"additive", 0x02525000 | 0xF, 0xFF000080, 0, {128, 0, 255, 255}},
        {"red channel only", gpu::StateWriteR, 0xFFFF00FF, 0, {255, 0, 255, 255}},
        {"reverse subtract",
         gpu::stateBlendFunc(gpu::StateBlendOne, gpu::StateBlendOne) |
             gpu::stateBlendEquationSeparate(gpu::StateBlendEquationRevSub,
                                             gpu::StateBlendEquationAdd) |
             0xF,
         0x000040FF,
         0,
         {0, 0, 191, 255}},
        {"constant factor",
         gpu::stateBlendFunc(gpu::StateBlendFactor, gpu::StateBlendZero) | 0xF,
         0xFFFFFFFF,
         0x40804000,
         {64, 128, 64, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each case so that every snapshot starts from the blue clear.
        windowView(0, 0x0000FFFF);
        const Quad quad[] = {{0, 0, Width, Height, c.source}};
        drawQuads(0, colored, quad, {.state = c.state, .blendFactor = c.factor});
        const Rgba pixel = snapshot().at(48, 32);
        // One unit of tolerance absorbs rounding in the blend arithmetic.
        EXPECT_TRUE(gputest::near(pixel, c.expected, 1)) << pixel;
    }
}

TEST_F(GlBackendTest, ScissorIsTopLeftAndClippedToTheViewRect) {
    windowView(0, 0x000000FF);
    // View 0 only clears the whole window to black; it has no draws and is touched so that it
    // runs.
    gpu::touch(0);
    // View 1 is the top half of the window, view 2 the bottom half; both share one scissor.
    windowView(1, 0);
    // Views 1 and 2 do not clear, so they draw over view 0's black.
    gpu::setViewClear(1, gpu::ClearNone);
    gpu::setViewRect(1, 0, 0, Width, 32);
    windowView(2, 0);
    gpu::setViewClear(2, gpu::ClearNone);
    gpu::setViewRect(2, 0, 32, Width, 32);

    // setScissor returns a cache index; passing it back gives the next draw the same rectangle
    // without setting it again.
    const std::uint16_t cache = gpu::setScissor(32, 16, 40, 40);
    const Quad top[] = {{0, 0, Width, 32, 0xFFFFFFFF}};
    // Each view's projection is 32 pixels high to match its rect, so quad y 0..32 fills the view.
    drawQuads(1, colored, top, {.height = 32});
    gpu::setScissor(cache);
    const Quad bottom[] = {{0, 0, Width, 32, 0xFF0000FF}};
    drawQuads(2, colored, bottom, {.height = 32});
    const gputest::Shot shot = snapshot();

    // The scissor spans x 32..71 and y 16..55; view 1 cuts it at y 31, view 2 starts at 32.
    EXPECT_EQ(shot.at(32, 16), White);
    EXPECT_EQ(shot.at(71, 31), White);
    EXPECT_EQ(shot.at(32, 32), Red);
    EXPECT_EQ(shot.at(71, 55), Red);
    for (const auto& [x, y] :
         {std::pair{31, 20}, {72, 20}, {40, 15}, {40, 56}, {31, 40}, {72, 40}}) {
        EXPECT_EQ(shot.at(x, y), Black) << x << ", " << y;
    }
}

TEST_F(GlBackendTest, PointSamplingPicksTexelsAndLinearFilteringBlends) {
    struct Case {
        const char* name;
        std::uint64_t flags;
        int x;
        Rgba expected;
        int tolerance;
    };
    // The two-texel texture stretched over 96 pixels gives each texel 48 columns, with the texel
    // centres at x 24 and 72. At x 48, midway between them, linear filtering gives about half of
    // 255. At x 2, left of the first centre, clamping keeps black instead of pulling in white.
    const Case cases[] = {
        {"point, left texel", gpu::SamplerClamp | gpu::SamplerPoint, 40, Black, 0},
        {"point, right texel", gpu::SamplerClamp | gpu::SamplerPoint, 56, White, 0},
        {"linear, between the texels", gpu::SamplerClamp, 48, {128, 128, 128, 255}, 3},
        {"linear, clamped at the edge", gpu::SamplerClamp, 2, Black, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sampler flags are passed at creation, so each case makes and destroys its own
        // texture.
        const gpu::TextureHandle image = texture(2, {0x000000FF, 0xFFFFFFFF}, c.flags);
        windowView(0, 0xFF0000FF);
        gpu::setTexture(0, texture0, image);
        const Quad screen[] = {{0, 0, Width, Height, 0xFFFFFFFF}};
        drawQuads(0, textured, screen);
        const Rgba pixel = snapshot().at(c.x, 32);
        EXPECT_TRUE(gputest::near(pixel, c.expected, c.tolerance)) << pixel;
        gpu::destroy(image);
    }
}

TEST_F(GlBackendTest, SrgbBackBufferEncodesWhatIsWritten) {
    // The test fails outright when the caps do not offer sRGB.
    ASSERT_NE(gpu::getCaps()->supported & gpu::CapsSrgb, 0u);
    const Quad grey[] = {{0, 0, Width, Height, 0x808080FF}};

    // The back buffer is sRGB for the draws that follow, until the ResetNone reset below.
    gpu::reset(Width, Height, gpu::ResetSrgbBackBuffer);
    windowView(0, 0x000000FF);
    drawQuads(0, colored, grey);
    // Linear 0.502 stored as sRGB.
    EXPECT_TRUE(gputest::near(snapshot().at(10, 10), {188, 188, 188, 255}, 1));
    // A clear colour is linear as well.
    gpu::setViewClear(0, gpu::ClearColor, 0x808080FF);
    gpu::touch(0);
    EXPECT_TRUE(gputest::near(snapshot().at(10, 10), {188, 188, 188, 255}, 1));
    // The clear is put back to black before sRGB is turned off, so the last check sees only the
    // grey quad.
    gpu::setViewClear(0, gpu::ClearColor, 0x000000FF);

    gpu::reset(Width, Height, gpu::ResetNone);
    drawQuads(0, colored, grey);
    // Without sRGB the grey 0x80 is stored unchanged.
    EXPECT_EQ(snapshot().at(10, 10), (Rgba{128, 128, 128, 255}));
}

TEST_F(GlBackendTest, SrgbFrameBufferDecodesWhenSampled) {
    // Grey drawn into an sRGB texture is stored encoded and read back linear.
    const gpu::FrameBufferHandle target =
        gpu::createFrameBuffer(16, 16, gpu::TextureFormat::RGBA8,
                               gpu::SamplerClamp | gpu::SamplerPoint | gpu::TextureSrgb);
    ASSERT_TRUE(gpu::isValid(target));
    gpu::setViewFrameBuffer(0, target);
    gpu::setViewClear(0, gpu::ClearColor, 0x000000FF);
    const Quad grey[] = {{0, 0, 16, 16, 0x808080FF}};
    // The projection spans the 16 x 16 target.
    drawQuads(0, colored, grey, {.width = 16, .height = 16});
    windowView(1, 0xFF0000FF);
    gpu::setTexture(0, texture0, gpu::getTexture(target));
    const Quad screen[] = {{0, 0, Width, Height, 0xFFFFFFFF}};
    drawQuads(1, textured, screen);

    // Encoded when written and decoded when sampled, so the window shows the grey's 128 again.
    EXPECT_TRUE(gputest::near(snapshot().at(30, 30), {128, 128, 128, 255}, 1));
    gpu::destroy(target);
}

TEST_F(GlBackendTest, ViewTexelIsOneOverEachViewsSize) {
    windowView(0, 0x000000FF);
    // View 0 is 64 x 32, and view 1 is 32 x 16 beside it at x 64; each draw uses a projection of
    // its own view's size.
    gpu::setViewRect(0, 0, 0, 64, 32);
    windowView(1, 0x000000FF);
    gpu::setViewRect(1, 64, 0, 32, 16);
    const Quad first[] = {{0, 0, 64, 32, 0xFFFFFFFF}};
    drawQuads(0, viewTexel, first, {.width = 64, .height = 32});
    const Quad second[] = {{0, 0, 32, 16, 0xFFFFFFFF}};
    drawQuads(1, viewTexel, second, {.width = 32, .height = 16});
    // Red and green carry the view's texel size scaled to 255: a quarter rounds to 64 and a half
    // to 128.
    const gputest::Shot shot = snapshot();

    // (16 / 64, 8 / 32) and (16 / 32, 8 / 16).
    EXPECT_TRUE(gputest::near(shot.at(10, 10), {64, 64, 0, 255}, 1)) << shot.at(10, 10);
    EXPECT_TRUE(gputest::near(shot.at(80, 8), {128, 128, 0, 255}, 1)) << shot.at(80, 8);
}

TEST_F(GlBackendTest, EachDrawSeesTheUniformValuesOfItsSubmission) {
    const float red[4] = {1, 0, 0, 1};
    const float green[4] = {0, 1, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    windowView(0, 0x000000FF);
    // View 0 only clears; views 1 and 2 draw over it without clearing.
    gpu::touch(0);
    for (const gpu::ViewId view : {1, 2}) {
        windowView(view, 0);
        gpu::setViewClear(view, gpu::ClearNone);
    }
    // View 2 is submitted first but runs after view 1.
    gpu::setUniform(tint, red);
    const Quad left[] = {{0, 0, 48, Height, 0xFFFFFFFF}};
    drawQuads(2, tinted, left);
    gpu::setUniform(tint, green);
    const Quad right[] = {{48, 0, Width, Height, 0xFFFFFFFF}};
    drawQuads(1, tinted, right);
    // Set after the last submit, so no draw of this frame sees blue; it stays the current value
    // for the next frame.
    gpu::setUniform(tint, blue);
    const gputest::Shot first = snapshot();
    EXPECT_EQ(first.at(10, 10), Red);
    EXPECT_EQ(first.at(80, 10), Green);

    // The last value set holds in the next frame.
    gpu::touch(0);
    // The left quad, now in view 1, draws with the blue held over from the previous frame.
    drawQuads(1, tinted, left);
    EXPECT_EQ(snapshot().at(10, 10), Blue);
}

TEST_F(GlBackendTest, AUniformMadeAgainUnderItsNameReachesThePrograms) {
    const float green[4] = {0, 1, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    windowView(0, 0x000000FF);
    const Quad screen[] = {{0, 0, Width, Height, 0xFFFFFFFF}};
    // The old uniform dies at the end of this frame, after its successor took the name.
    gpu::destroy(tint);
    // Made under the same name as the destroyed uniform; the programs linked earlier must pick it
    // up for green to show.
    tint = gpu::createUniform("u_tint", gpu::UniformType::Vec4);
    gpu::setUniform(tint, green);
    drawQuads(0, tinted, screen);
    EXPECT_EQ(snapshot().at(10, 10), Green);

    gpu::setUniform(tint, blue);
    drawQuads(0, tinted, screen);
    EXPECT_EQ(snapshot().at(10, 10), Blue);
}

TEST_F(GlBackendTest, TransformsComeFromTheCacheOrAreTheIdentity) {
    windowView(0, 0x000000FF);
    gpu::TransientVertexBuffer buffer;
    // 12 vertices: four for each of the three quads.
    gpu::allocTransientVertexBuffer(&buffer, 12, gputest::vertexLayout());
    // Two quads in pixels, one in clip space (y up): the bottom-left quarter.
    const Quad quads[] = {
        {0, 0, 48, 32, 0xFF0000FF}, {48, 32, 96, 64, 0x00FF00FF}, {-1, 0, 0, -1, 0x0000FFFF}};
    gputest::writeQuads(buffer, quads);
    // Maps pixels to clip space with y down: x 48 becomes 2 x 48 / 96 - 1 = 0 and y 32 becomes -2
    // x 32 / 64 + 1 = 0, so the first quad fills the top-left quarter.
    const float projection[16] = {2.0f / Width, 0, 0, 0, 0, -2.0f / Height, 0, 0, 0, 0, 1, 0,
                                  -1,           1, 0, 1};
    // The returned cache index lets the second draw use the same matrix without passing it again.
    const std::uint32_t cache = gpu::setTransform(projection);
    gpu::setVertexBuffer(0, &buffer);
    // quadIndices holds quad k's six indices starting at 6k, so offsets 0, 6 and 12 pick the
    // first, second and third quads of the buffer.
    gpu::setIndexBuffer(quadIndices, 0, 6);
    gpu::submit(0, colored);
    gpu::setTransform(cache);
    gpu::setVertexBuffer(0, &buffer);
    gpu::setIndexBuffer(quadIndices, 6, 6);
    gpu::submit(0, colored);
    // No transform is set for this draw, so its vertices are taken as clip space: x -1..0 and y
    // 0..-1 is the bottom-left quarter.
    gpu::setVertexBuffer(0, &buffer);
    gpu::setIndexBuffer(quadIndices, 12, 6);
    gpu::submit(0, colored);
    const gputest::Shot shot = snapshot();

    EXPECT_EQ(shot.at(10, 10), Red);
    EXPECT_EQ(shot.at(80, 50), Green);
    EXPECT_EQ(shot.at(10, 50), Blue);
    // The top-right quarter has no quad and keeps the black clear.
    EXPECT_EQ(shot.at(80, 10), Black);
}

TEST_F(GlBackendTest, TransientVerticesAreDrawnAgainWithoutANewUpload) {
    windowView(0, 0x000000FF);
    const Quad left[] = {{0, 0, 48, Height, 0xFF0000FF}};
    // The buffer's description is kept so that later frames can draw the same vertices.
    const gpu::TransientVertexBuffer kept = drawQuads(0, colored, left);
    EXPECT_EQ(snapshot().at(10, 10), Red);

    // Nothing allocated: the same vertices are drawn again.
    drawBuffer(0, colored, kept, 1);
    EXPECT_EQ(snapshot().at(10, 10), Red);
    drawBuffer(0, colored, kept, 1);
    EXPECT_EQ(snapshot().at(10, 10), Red);

    // A new allocation takes the budget back: the old buffer is no longer drawn.
    const Quad right[] = {{48, 0, Width, Height, 0x00FF00FF}};
    drawQuads(0, colored, right);
    drawBuffer(0, colored, kept, 1);
    const gputest::Shot shot = snapshot();
    EXPECT_EQ(shot.at(10, 10), Black);
    EXPECT_EQ(shot.at(80, 10), Green);
    // The backend reports the reclaim through a trace.
    EXPECT_TRUE(callback.traced("reclaimed"));
}

TEST_F(GlBackendTest, EveryFrameDrawsTheVerticesItWroteRoundTheBufferRing) {
    const std::uint32_t colours[] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF};
    const Rgba shown[] = {Red, Green, Blue, White};
    // Buffers mapped for good where the driver has them, else uploads of what was written.
    for (const bool mapped : {true, false}) {
        SCOPED_TRACE(mapped ? "mapped" : "uploaded");
        // Programs are destroyed before shutdown and made again after the restart, so TearDown
        // later destroys handles of the running layer.
        destroyPrograms();
        gpu::shutdown();
        // Set between shutdown and startLayer so that the restarted layer runs with it.
        gpu::detail::allowMappedTransientBuffers(mapped);
        ASSERT_TRUE(startLayer(window));
        createPrograms();
        windowView(0, 0x000000FF);
        // More reclaims than the ring has buffers, each frame with two allocations.
        for (std::size_t frame = 0; frame < 7; ++frame) {
            // The left and right colours step round the four; frame 5, for example, shows green on
            // the left and blue on the right, while a stale buffer would show an earlier frame's
            // colours.
            const std::size_t left = frame % 4;
            const std::size_t right = (frame + 1) % 4;
            const Quad leftQuad[] = {{0, 0, 48, Height, colours[left]}};
            const Quad rightQuad[] = {{48, 0, Width, Height, colours[right]}};
            drawQuads(0, colored, leftQuad);
            drawQuads(0, colored, rightQuad);
            const gputest::Shot shot = snapshot();
            EXPECT_EQ(shot.at(10, 10), shown[left]) << "frame " << frame;
            EXPECT_EQ(shot.at(80, 10), shown[right]) << "frame " << frame;
        }
    }
    // Leaves the setting at true for the tests that follow.
    gpu::detail::allowMappedTransientBuffers(true);
}

TEST_F(GlBackendTest, DestroyedObjectsServeTheDrawsSubmittedBefore) {
    const gpu::TextureHandle image = texture(1, {0x00FF00FF}, gpu::SamplerClamp);
    windowView(0, 0x000000FF);
    gpu::setTexture(0, texture0, image);
    const Quad screen[] = {{0, 0, Width, Height, 0xFFFFFFFF}};
    drawQuads(0, textured, screen);
    // Destroyed after the submit but before the frame runs; the draw still shows the texture.
    gpu::destroy(image);
    EXPECT_EQ(snapshot().at(10, 10), Green);
    // Afterwards the handle is stale: binding it leaves the stage empty.
    gpu::setTexture(0, texture0, image);
    EXPECT_TRUE(callback.traced("the texture is gone"));
}

} // namespace

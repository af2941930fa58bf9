/*
 * Checks RenderTexture on a headless core with a 1600 x 900 logical resolution and a 1920 x 1080
 * window. It covers the texture size each Resolution kind yields, the choice of GPU texture format
 * and flags, the scissor, clear colour and priority accessors, the view that bind and clear set up
 * on the renderer, and the release of GPU handles when a target is destroyed. Every target comes
 * from make, which passes the fixture's core, so SetUp has to have run first. Targets are locals
 * of the test bodies, so they are destroyed before the fixture's core.
 */
#include "engine/render/RenderTexture.h"

#include "engine/core/Core.h"
#include "engine/render/Renderer.h"
#include "platform/gpu/Gpu.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace gpu = platform::gpu;
using vn::Color;
using vn::RenderTexture;
using vn::Resolution;
using Format = vn::Texture::Format;

// Render textures of a 1600 x 900 resolution in a 1920 x 1080 window, on the null backend.
class RenderTextureTest : public testing::Test {
protected:
    void SetUp() override { core.initializeHeadless({1600, 900}, {1920, 1080}); }

    // Every target is made with the third argument true, clear colour (1, 2, 3, 4) and priority 7,
    // which the accessor test reads back; only the resolution, format and sRGB vary.
    std::unique_ptr<RenderTexture> make(Resolution resolution, Format format = Format::RGBA8,
                                        bool sRGB = false) {
        return std::make_unique<RenderTexture>(&core, resolution, true, Color(1, 2, 3, 4), 7,
                                               format, sRGB);
    }

    vn::Core core;
};

TEST_F(RenderTextureTest, SizesFollowTheResolutionKind) {
    struct Case {
        Resolution resolution;
        vn::Vector2<int> size;
    };
    // Half halves both axes of 1600 x 900, HalfSquare uses that halved width for both sides, and
    // Window takes the window's size rather than the logical one.
    const Case cases[] = {{Resolution::Full, {1600, 900}},
                          {Resolution::Half, {800, 450}},
                          {Resolution::HalfSquare, {800, 800}},
                          {Resolution::Window, {1920, 1080}}};
    for (const Case& c : cases) {
        const auto target = make(c.resolution);
        EXPECT_EQ(target->getTexture().getSize(), c.size);
        EXPECT_EQ(target->getResolution(), c.resolution);
        EXPECT_TRUE(gpu::isValid(target->getFrameBuffer()));
        // The target's texture is the one attached to its framebuffer, and that texture points
        // back at the target that owns it.
        EXPECT_EQ(target->getTexture().getHandle(), gpu::getTexture(target->getFrameBuffer()));
        EXPECT_EQ(target->getTexture().getRenderTarget(), target.get());
        // The origin's y is the logical height less the texture's: Half gives 900 - 450 = 450,
        // HalfSquare 900 - 800 = 100 and Window 900 - 1080 = -180; x stays 0.
        EXPECT_EQ(target->getOrigin(), (vn::Vector2<float>(0.0f, 900.0f - c.size.y)));
    }
}

TEST_F(RenderTextureTest, FormatsAndSrgbOnTheGpu) {
    struct Case {
        Format format;
        bool canRenderA8;
        gpu::TextureFormat expected;
    };
    // A8 becomes RGBA8 when the device cannot render A8, and a value outside the enumeration, such
    // as 42, falls back to RGBA8.
    const Case cases[] = {
        {Format::A8, false, gpu::TextureFormat::RGBA8},
        {Format::A8, true, gpu::TextureFormat::A8},
        {Format::RG8, false, gpu::TextureFormat::RG8},
        {Format::RG16, false, gpu::TextureFormat::RG16},
        {Format::R8, false, gpu::TextureFormat::R8},
        {Format::R16, false, gpu::TextureFormat::R16},
        {Format::RGBA8, false, gpu::TextureFormat::RGBA8},
        {Format::RGBA16, false, gpu::TextureFormat::RGBA16},
        {static_cast<Format>(42), false, gpu::TextureFormat::RGBA8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vn::detail::renderTextureFormat(c.format, c.canRenderA8), c.expected)
            << static_cast<int>(c.format);
    }
    using vn::detail::renderTextureFlags;
    // Only an RGBA8 target asking for sRGB gets TextureSrgb, while RGBA16 ignores the request;
    // clamped sampling and the render-target flag are set in every case.
    EXPECT_EQ(renderTextureFlags(gpu::TextureFormat::RGBA8, true),
              gpu::SamplerClamp | gpu::TextureRenderTarget | gpu::TextureSrgb);
    EXPECT_EQ(renderTextureFlags(gpu::TextureFormat::RGBA16, true),
              gpu::SamplerClamp | gpu::TextureRenderTarget);
    EXPECT_EQ(renderTextureFlags(gpu::TextureFormat::RGBA8, false),
              gpu::SamplerClamp | gpu::TextureRenderTarget);

    // The null device renders no A8, like OpenGL 3.3 core: the target is made all the same,
    // and its texture keeps the format asked for.
    const auto coverage = make(Resolution::Half, Format::A8);
    EXPECT_TRUE(gpu::isValid(coverage->getFrameBuffer()));
    EXPECT_EQ(coverage->getTexture().getFormat(), Format::A8);
    EXPECT_TRUE(gpu::isValid(make(Resolution::Half, Format::RGBA16, true)->getFrameBuffer()));
}

TEST_F(RenderTextureTest, ScissorsClearColourAndPriority) {
    const auto target = make(Resolution::Full);
    EXPECT_TRUE(target->active);
    EXPECT_EQ(target->getPriority(), 7);
    EXPECT_EQ(target->getClearColor(), Color(1, 2, 3, 4));
    EXPECT_FALSE(target->hasScissors());
    target->setScissors({10, 20, 30, 40});
    EXPECT_TRUE(target->hasScissors());
    EXPECT_EQ(target->getScissors(), (vn::Rect<std::uint16_t>(10, 20, 30, 40)));
    target->resetScissors();
    EXPECT_FALSE(target->hasScissors());
    // getSize_ reports the byte size of the RenderTexture object itself.
    EXPECT_EQ(target->getSize_(), sizeof(RenderTexture));
}

TEST_F(RenderTextureTest, BindAndClearSetUpTheRenderersCurrentView) {
    const auto target = make(Resolution::Half);
    target->bind();
    target->clear();
    gpu::touch(core.getRenderer()->getView());
    gpu::frame();
    const gpu::RecordedFrame& frame = gpu::getRecordedFrame();
    // After touch and a frame, the recorded view carries the target's framebuffer and its whole
    // 800 x 450 size as rect. It also carries the clear colour packed one byte a channel with red
    // highest, so (1, 2, 3, 4) gives 0x01020304.
    ASSERT_EQ(frame.views.size(), 1u);
    EXPECT_EQ(frame.views[0].id, core.getRenderer()->getView());
    EXPECT_EQ(frame.views[0].frameBuffer, target->getFrameBuffer());
    EXPECT_EQ(frame.views[0].rect, (gpu::RecordedRect{0, 0, 800, 450}));
    EXPECT_EQ(frame.views[0].clearRgba, 0x01020304u);
}

TEST_F(RenderTextureTest, DeletingReleasesTheFramebufferAndItsTextureOnce) {
    auto target = make(Resolution::Full);
    const gpu::FrameBufferHandle framebuffer = target->getFrameBuffer();
    const gpu::TextureHandle texture = target->getTexture().getHandle();
    target.reset();
    gpu::frame();
    // After destruction and a frame, the old framebuffer no longer yields a valid texture handle.
    EXPECT_FALSE(gpu::isValid(gpu::getTexture(framebuffer)));
    // The slots are free again: a new target takes them with new generations.
    const auto next = make(Resolution::Full);
    EXPECT_NE(next->getFrameBuffer(), framebuffer);
    EXPECT_NE(next->getTexture().getHandle(), texture);
}

} // namespace

/*
 * Checks what the GL layer reports about itself once the fixture has started it: renderer type and
 * name, vendor and adapter data, limits, and which texture formats can be framebuffers or sRGB
 * textures. The format checks also create framebuffers, to show that the reported caps match what
 * creation does. A refused creation is read from the recording callback's fatals.
 */
#include "platform/gpu/GlCaps.h"

#include "tests/platform/gpu/GlFixture.h"

#include <string>

namespace {

namespace gpu = platform::gpu;

using GlCapsTest = gputest::GlTest;

TEST_F(GlCapsTest, DescribesTheRendererInUse) {
    EXPECT_EQ(gpu::getRendererType(), gpu::RendererType::OpenGL);
    EXPECT_EQ(std::string(gpu::getRendererName(gpu::getRendererType())), "OpenGL 3.3");
    const gpu::Caps& caps = *gpu::getCaps();
    EXPECT_EQ(caps.rendererType, gpu::RendererType::OpenGL);
    // Mesa's llvmpipe under Xvfb: the software vendor, one adapter, the one in use.
    EXPECT_EQ(caps.vendorId, 0x0001);
    EXPECT_EQ(caps.numGpus, 1);
    EXPECT_EQ(caps.gpu[0].vendorId, caps.vendorId);
    EXPECT_EQ(caps.gpu[0].deviceId, caps.deviceId);
    EXPECT_GE(caps.limits.maxTextureSize, 2048u);
    // Matches the transientVbSize that startLayer passes in gpu::Init.
    EXPECT_EQ(caps.limits.transientVbSize, 873760u);
}

TEST_F(GlCapsTest, FrameBufferFormatsAndSrgb) {
    const gpu::Caps& caps = *gpu::getCaps();
    const auto renders = [&](gpu::TextureFormat format) {
        return (caps.formats[static_cast<int>(format)] & gpu::FormatFrameBuffer) != 0;
    };
    EXPECT_FALSE(renders(gpu::TextureFormat::A8));
    for (const gpu::TextureFormat format :
         {gpu::TextureFormat::R8, gpu::TextureFormat::RG8, gpu::TextureFormat::R16,
          gpu::TextureFormat::RG16, gpu::TextureFormat::RGBA8, gpu::TextureFormat::RGBA16}) {
        EXPECT_TRUE(renders(format)) << static_cast<int>(format);
        // What the caps promise holds.
        const gpu::FrameBufferHandle target = gpu::createFrameBuffer(8, 8, format);
        EXPECT_TRUE(gpu::isValid(target)) << static_cast<int>(format);
        gpu::destroy(target);
    }
    EXPECT_NE(caps.supported & gpu::CapsSrgb, 0u);
    EXPECT_NE(caps.formats[static_cast<int>(gpu::TextureFormat::RGBA8)] & gpu::FormatTexture2DSrgb,
              0u);

    // A8 is refused as a framebuffer, as the caps say.
    EXPECT_FALSE(gpu::isValid(gpu::createFrameBuffer(8, 8, gpu::TextureFormat::A8)));
    // Only the A8 attempt reported a fatal; the six formats above added none.
    ASSERT_EQ(callback.fatals.size(), 1u);
    EXPECT_EQ(callback.fatals[0].code, gpu::FatalCode::UnableToCreateTexture);
}

} // namespace

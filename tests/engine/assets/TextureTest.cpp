/*
 * Tests vn::Texture on images decoded from memory, on the GPU layer's null backend, and through a
 * headless core. KTX and PNG files are built in memory and passed to load by name and byte range.
 * load records the size, format, name and a hash of the name, then either creates the GPU texture
 * at once or leaves creation to generateTexture or the first bind. Dynamic textures made by create
 * keep a zeroed CPU copy that update sends to the GPU. Destruction is checked through the layer's
 * trace callback, and decode failures are checked as process exits.
 */
#include "engine/assets/Texture.h"

#include "engine/core/Core.h"
#include "engine/core/Hash.h"
#include "engine/render/Renderer.h"
#include "platform/gpu/Gpu.h"
#include "tests/platform/gpu/GlFixture.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Format = vn::Texture::Format;

// Wraps the string's bytes as the pointer and unsigned size pair that load takes. The string must
// outlive the call.
std::pair<const void*, unsigned> view(const std::string& bytes) {
    return {bytes.data(), static_cast<unsigned>(bytes.size())};
}

TEST(TextureTest, DecodedFormatsMapToTheStoredFormat) {
    struct Case {
        std::string file;
        Format format;
    };
    // Alpha and single-red KTX data both become A8, and a three-channel PNG is stored as RGBA8.
    // Each pixel buffer holds exactly 2 x 2 times the bytes per pixel, for example 32 bytes for
    // RGBA16.
    const Case cases[] = {
        {vn::test::makeKtx(vn::test::glAlpha8, 2, 2, std::vector<std::uint8_t>(4)).bytes(),
         Format::A8},
        {vn::test::makeKtx(vn::test::glR8, 2, 2, std::vector<std::uint8_t>(4)).bytes(), Format::A8},
        {vn::test::makeKtx(vn::test::glRg8, 2, 2, std::vector<std::uint8_t>(8)).bytes(),
         Format::RG8},
        {vn::test::makeKtx(vn::test::glR16, 2, 2, std::vector<std::uint8_t>(8)).bytes(),
         Format::R16},
        {vn::test::makeKtx(vn::test::glRg16, 2, 2, std::vector<std::uint8_t>(16)).bytes(),
         Format::RG16},
        {vn::test::makeKtx(vn::test::glRgba16, 2, 2, std::vector<std::uint8_t>(32)).bytes(),
         Format::RGBA16},
        {vn::test::makeKtx(vn::test::glRgba8, 2, 2, std::vector<std::uint8_t>(16)).bytes(),
         Format::RGBA8},
        {vn::test::makePng(2, 2, 1, std::vector<std::uint8_t>(4)), Format::A8},
        {vn::test::makePng(2, 2, 2, std::vector<std::uint8_t>(8)), Format::RG8},
        {vn::test::makePng(2, 2, 3, std::vector<std::uint8_t>(12)), Format::RGBA8},
    };
    for (const Case& c : cases) {
        vn::Texture texture;
        // The last argument defers GPU creation, as the deferred-creation tests below show. No GPU
        // layer is started in this test.
        texture.load("@Sheet.ktx", view(c.file), false, true);
        EXPECT_EQ(texture.getFormat(), c.format);
        EXPECT_EQ(texture.getSize(), vn::Vector2<int>(2, 2));
        EXPECT_EQ(texture.getName(), "@Sheet.ktx");
        // The hash is taken from the name given to load, not from the file's bytes.
        EXPECT_EQ(texture.getHash(), vn::hash("@Sheet.ktx"));
    }
}

TEST(TextureTest, LoadsAFileByItsPath) {
    vn::test::TemporaryFolder folder;
    // 3 x 5 pixels with 4 channels each make 60 bytes.
    folder.write("Picture.png", vn::test::makePng(3, 5, 4, std::vector<std::uint8_t>(60, 1)));
    vn::Texture texture;
    // A path replaces the byte range. With both flags true, the texture reports that it is linear
    // and deferred.
    texture.load(folder.file("Picture.png"), true, true);
    EXPECT_EQ(texture.getSize(), vn::Vector2<int>(3, 5));
    EXPECT_EQ(texture.getFormat(), Format::RGBA8);
    EXPECT_TRUE(texture.isLinear());
    EXPECT_TRUE(texture.isDeferred());
}

namespace gpu = platform::gpu;

// The GPU layer's null backend running for the test.
class TextureGpuTest : public testing::Test {
protected:
    void SetUp() override {
        // Starts the null renderer with a 64 x 64 RGBA8 back buffer. Every trace or fatal error
        // the layer reports lands in callback.
        gpu::Init init;
        init.type = gpu::RendererType::Null;
        init.resolution = {gpu::TextureFormat::RGBA8, 64, 64, gpu::ResetNone};
        init.callback = &callback;
        ASSERT_TRUE(gpu::init(init));
    }
    void TearDown() override {
        // The layer is shut down before the checks, so traces raised during shutdown also fail the
        // test. front() is read only when the check fails, that is, when the list is not empty.
        gpu::shutdown();
        EXPECT_TRUE(callback.traces.empty()) << callback.traces.front();
        EXPECT_TRUE(callback.fatals.empty());
    }

    // Collects traces and fatal errors. Tests that provoke a trace on purpose must remove it
    // again.
    gputest::RecordingCallback callback;
};

TEST_F(TextureGpuTest, TextureIsCreatedAtOnceUnlessDeferred) {
    // 4 x 2 RGBA8 pixels make 32 bytes.
    const std::string file =
        vn::test::makeKtx(vn::test::glRgba8, 4, 2, std::vector<std::uint8_t>(32, 9)).bytes();
    vn::Texture now;
    now.load("@Now.ktx", view(file), false, false);
    EXPECT_TRUE(gpu::isValid(now.getHandle()));
    EXPECT_FALSE(now.isDeferred());
    // A texture created at once keeps no CPU copy of its pixels.
    EXPECT_EQ(now.getData(), nullptr);

    vn::Texture later;
    later.load("@Later.ktx", view(file), true, true);
    EXPECT_FALSE(gpu::isValid(later.getHandle()));
    EXPECT_TRUE(later.isDeferred());
    // The pending image is uploaded and then released, which clears the deferred state.
    later.generateTexture(true);
    const gpu::TextureHandle created = later.getHandle();
    EXPECT_TRUE(gpu::isValid(created));
    EXPECT_FALSE(later.isDeferred());
    // The image is gone: a second call creates nothing.
    later.generateTexture(true);
    EXPECT_EQ(later.getHandle(), created);
    EXPECT_EQ(later.getSize(), vn::Vector2<int>(4, 2));
}

TEST_F(TextureGpuTest, DynamicTextureHasAZeroedCopyOfTheFormatsPixelSize) {
    struct Case {
        vn::Vector2<int> size;
        Format format;
        std::size_t bytes;
    };
    // Expected sizes are width x height x bytes per pixel: 512 x 512 x 1 = 262144 for A8, 16 x 16
    // x 8 = 2048 for RGBA16, 16 x 16 x 2 = 512 for RG8, 16 x 16 x 4 = 1024 for RGBA8, and 3 x 5 x
    // 4 = 60 for RG16.
    const Case cases[] = {
        {{512, 512}, Format::A8, 262144}, {{16, 16}, Format::RGBA16, 2048},
        {{16, 16}, Format::RG8, 512},     {{16, 16}, Format::RGBA8, 1024},
        {{3, 5}, Format::RG16, 60},
    };
    for (const Case& c : cases) {
        vn::Texture texture;
        texture.create(c.size, c.format);
        ASSERT_TRUE(gpu::isValid(texture.getHandle()));
        EXPECT_EQ(texture.getSize(), c.size);
        EXPECT_EQ(texture.getFormat(), c.format);
        EXPECT_TRUE(texture.isLinear());
        const std::uint8_t* data = texture.getData();
        ASSERT_NE(data, nullptr);
        // Every byte up to the expected length must be zero.
        EXPECT_EQ(std::count(data, data + c.bytes, 0), static_cast<long>(c.bytes));
        texture.getData()[c.bytes - 1] = 7; // the whole copy is writable
        // Sends the changed copy to the GPU. On the null backend it only has to raise no trace.
        texture.update();
    }
}

TEST_F(TextureGpuTest, DynamicTextureOfImpossibleSizeStaysEmpty) {
    // A zero width, a negative height and a width of 16385 each leave the texture with no handle
    // and no data, and calling update on it must still raise no trace.
    for (const vn::Vector2<int> size :
         {vn::Vector2<int>(0, 4), vn::Vector2<int>(4, -1), vn::Vector2<int>(16385, 1)}) {
        vn::Texture texture;
        texture.create(size, Format::A8);
        EXPECT_FALSE(gpu::isValid(texture.getHandle()));
        EXPECT_EQ(texture.getData(), nullptr);
        texture.update();
    }
}

TEST(TextureBindTest, DeferredTextureIsCreatedAtItsFirstBindOnly) {
    vn::Core core;
    // A headless core supplies the renderer that bind needs, without a window.
    core.initializeHeadless({64, 64}, {64, 64});
    vn::Renderer* renderer = core.getRenderer();
    ASSERT_NE(renderer, nullptr);
    const std::string file =
        vn::test::makeKtx(vn::test::glR8, 2, 2, std::vector<std::uint8_t>(4, 1)).bytes();
    vn::Texture texture;
    texture.load("@Album.ktx", view(file), false, true);
    EXPECT_FALSE(gpu::isValid(texture.getHandle()));

    // The first bind creates the deferred texture. The second bind, at stage 1, reuses the same
    // handle.
    texture.bind(renderer, 0);
    const gpu::TextureHandle created = texture.getHandle();
    ASSERT_TRUE(gpu::isValid(created));
    EXPECT_FALSE(texture.isDeferred());
    texture.bind(renderer, 1);
    EXPECT_EQ(texture.getHandle(), created);

    // Outside the two stages nothing is bound, but the texture is still created.
    vn::Texture other;
    other.load("@Other.ktx", view(file), true, true);
    other.bind(renderer, 2);
    EXPECT_TRUE(gpu::isValid(other.getHandle()));
}

// True when the layer knows the texture as live: updating it raises no trace.
bool isLive(gputest::RecordingCallback& callback, gpu::TextureHandle handle) {
    const std::size_t before = callback.traces.size();
    // Eight zero bytes cover one pixel of the widest format here, RGBA16.
    const std::uint8_t pixel[8] = {};
    gpu::updateTexture2D(handle, 0, 0, 1, 1, gpu::copy(pixel, sizeof pixel));
    const bool live = callback.traces.size() == before;
    // Removes the probe's trace again, so TearDown, which fails on any trace, is not tripped by
    // it.
    callback.traces.resize(before);
    return live;
}

TEST_F(TextureGpuTest, DestroysItsOwnTextureButNotARenderTexturesOne) {
    gpu::TextureHandle first;
    gpu::TextureHandle second;
    {
        vn::Texture texture;
        texture.create({8, 8}, Format::RGBA8);
        first = texture.getHandle();
        // Creating again replaces (and destroys) the previous texture.
        texture.create({8, 8}, Format::RGBA8);
        second = texture.getHandle();
        // The handle from the first create is no longer known to the layer.
        EXPECT_FALSE(isLive(callback, first));
        EXPECT_TRUE(isLive(callback, second));
    }
    // Leaving the scope destroyed the second texture as well.
    EXPECT_FALSE(isLive(callback, second));

    // The framebuffer owns this texture; the Texture below only holds its handle.
    const gpu::FrameBufferHandle frameBuffer =
        gpu::createFrameBuffer(8, 8, gpu::TextureFormat::RGBA8);
    {
        vn::Texture attachment;
        int owner = 0;
        // A non-null owner marks the handle as a render texture's, so the Texture's destructor
        // leaves it alive. Only the address of a local is passed.
        attachment.initialize({8, 8}, gpu::getTexture(frameBuffer), Format::RGBA8,
                              reinterpret_cast<vn::RenderTexture*>(&owner));
        EXPECT_EQ(attachment.getSize(), vn::Vector2<int>(8, 8));
        EXPECT_EQ(attachment.getHandle(), gpu::getTexture(frameBuffer));
    }
    // The layer would have refused to destroy a framebuffer's texture on its own, with a
    // trace.
    EXPECT_FALSE(callback.traced("framebuffer's texture"));
    EXPECT_TRUE(isLive(callback, gpu::getTexture(frameBuffer)));
    // Destroyed by hand, so the framebuffer and its texture are released before TearDown shuts the
    // layer down.
    gpu::destroy(frameBuffer);
}

// Every undecodable image ends the process through the fatal error box, after a log
// line that says why.
TEST(TextureDeathTest, DataThatCannotBeDecodedIsFatal) {
    // A valid 4 x 4 RGBA8 file with 64 bytes of pixels. Each broken case changes one thing: five
    // bytes cut off, a width too large for any image, an unsupported internal format, or no bytes
    // at all.
    const std::string valid =
        vn::test::makeKtx(vn::test::glRgba8, 4, 4, std::vector<std::uint8_t>(64)).bytes();
    vn::test::KtxFile impossible =
        vn::test::makeKtx(vn::test::glRgba8, 4, 4, std::vector<std::uint8_t>(64));
    impossible.width = 0x10000000u;
    vn::test::KtxFile unsupported =
        vn::test::makeKtx(vn::test::glRgba8, 4, 4, std::vector<std::uint8_t>(64));
    unsupported.internalFormat = 0x8051;
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"truncated", valid.substr(0, valid.size() - 5), "cut short"},
        {"impossible dimensions", impossible.bytes(), "impossible KTX image size"},
        {"unsupported format", unsupported.bytes(), "unsupported KTX format 0x8051"},
        {"missing entry", "", "no image data"},
    };
    for (const Case& c : cases) {
        // Copied into a vector so that no terminating zero follows the last byte, as it would in a
        // string.
        const std::vector<char> exact(c.bytes.begin(), c.bytes.end());
        // The process must exit with code 255, and the log must name the texture and give the
        // reason before the closing corruption message. '|' and '.' are escaped because the
        // pattern is a regular expression.
        EXPECT_EXIT(
            {
                vn::Texture texture;
                texture.load("@Broken.ktx", {exact.data(), static_cast<unsigned>(exact.size())},
                             true, true);
            },
            testing::ExitedWithCode(255),
            std::string("Asset Manager \\| The texture @Broken.ktx cannot be decoded: .*") +
                c.reason +
                ".*Asset Manager \\| Game assets are corrupt\\. Please validate "
                "the game files\\.")
            << c.what;
    }
}

TEST(TextureDeathTest, MissingFileIsFatal) {
    // A path that cannot be read ends the process the same way.
    EXPECT_EXIT(
        {
            vn::Texture texture;
            texture.load("/nonexistent/Texture.png", true, true);
        },
        testing::ExitedWithCode(255),
        "Game assets are corrupt\\. Please validate the game files\\.");
}

} // namespace

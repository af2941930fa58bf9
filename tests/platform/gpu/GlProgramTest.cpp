/*
 * Checks how the GL backend turns shader blobs into programs and how it reports failures through
 * the fixture's recording callback. A compile or link error raises one InvalidShader fatal that
 * carries the driver's log. Raw GLSL without the blob wrapping is refused the same way, while
 * shaders in the wrong stage are refused with only a trace. Linked programs pass through a program
 * cache held in the callback, and the tests count and corrupt its entries to see programs loaded
 * and linked again.
 */
#include "platform/gpu/GlProgram.h"

#include "tests/platform/gpu/GlFixture.h"

#include <string>

namespace {

namespace gpu = platform::gpu;
using gputest::Quad;

class GlProgramTest : public gputest::GlTest {
protected:
    // Wraps inline GLSL in the blob format createShader expects for the given stage and passes it
    // on through gpu::copy; the byte count is narrowed to uint32_t.
    static const gpu::Memory* blob(gpu::ShaderStage stage, const std::string& source) {
        const std::string bytes = gpu::makeShaderBlob(stage, source);
        return gpu::copy(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }

    // Draws a white quad over the window with the program and reads the middle pixel.
    gputest::Rgba drawWith(gpu::ProgramHandle program) {
        // The clear runs first so the middle pixel shows only what the quad put there; a program
        // that draws nothing leaves the clear value instead of white.
        gpu::setViewClear(0, gpu::ClearColor, 0x000000FF);
        const Quad screen[] = {{0, 0, Width, Height, 0xFFFFFFFF}};
        drawQuads(0, program, screen);
        return snapshot().at(Width / 2, Height / 2);
    }
};

TEST_F(GlProgramTest, CompileErrorReachesFatalWithTheDriversLog) {
    const gpu::ShaderHandle broken =
        gpu::createShader(blob(gpu::ShaderStage::Fragment,
                               "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1) }\n"));

    EXPECT_FALSE(gpu::isValid(broken));
    // Exactly one fatal means the failure is reported once, and the ASSERT keeps the fatals[0]
    // reads below in range.
    ASSERT_EQ(callback.fatals.size(), 1u);
    EXPECT_EQ(callback.fatals[0].code, gpu::FatalCode::InvalidShader);
    EXPECT_NE(callback.fatals[0].text.find("fragment shader does not compile"), std::string::npos);
    // Mesa's log names the line and the error.
    EXPECT_NE(callback.fatals[0].text.find("0:3"), std::string::npos) << callback.fatals[0].text;
    EXPECT_NE(callback.fatals[0].text.find("error"), std::string::npos) << callback.fatals[0].text;
}

TEST_F(GlProgramTest, LinkErrorReachesFatalWithTheDriversLog) {
    // The vertex shader writes v_color as a vec4; the fragment shader reads a vec2.
    const gpu::ShaderHandle vertex = gpu::createShader(gputest::shaderBlob("Quad.vert"));
    const gpu::ShaderHandle fragment = gpu::createShader(blob(
        gpu::ShaderStage::Fragment,
        "#version 330 core\nin vec2 v_color;\nout vec4 c;\nvoid main() { c = v_color.xyxy; }\n"));
    // Asserted so that the fatal checked below comes from linking and not from compiling the
    // fragment shader.
    ASSERT_TRUE(gpu::isValid(fragment));
    const gpu::ProgramHandle program = gpu::createProgram(vertex, fragment);

    EXPECT_FALSE(gpu::isValid(program));
    ASSERT_EQ(callback.fatals.size(), 1u);
    EXPECT_EQ(callback.fatals[0].code, gpu::FatalCode::InvalidShader);
    EXPECT_NE(callback.fatals[0].text.find("does not link"), std::string::npos);
    EXPECT_NE(callback.fatals[0].text.find("v_color"), std::string::npos)
        << callback.fatals[0].text;
    gpu::destroy(vertex);
    gpu::destroy(fragment);
}

// GLSL passed as raw bytes, without the stage blob that makeShaderBlob builds, is refused when the
// shader is created.
TEST_F(GlProgramTest, BytesThatAreNoBlobReachFatal) {
    const std::string text = "#version 330 core\nvoid main() {}\n";
    EXPECT_FALSE(gpu::isValid(
        gpu::createShader(gpu::copy(text.data(), static_cast<std::uint32_t>(text.size())))));
    ASSERT_EQ(callback.fatals.size(), 1u);
    EXPECT_EQ(callback.fatals[0].code, gpu::FatalCode::InvalidShader);
}

TEST_F(GlProgramTest, ProgramsNeedAVertexAndAFragmentShader) {
    // A fragment shader in the vertex slot, and the vertex shader in both slots, are refused with
    // a createProgram trace but no fatal, unlike the driver failures above.
    EXPECT_FALSE(gpu::isValid(gpu::createProgram(shaders[1], shaders[0])));
    EXPECT_FALSE(gpu::isValid(gpu::createProgram(shaders[0], shaders[0])));
    EXPECT_TRUE(callback.traced("createProgram"));
    EXPECT_TRUE(callback.fatals.empty());
}

TEST_F(GlProgramTest, LinkedProgramsAreStoredInTheCacheAndLoadedFromIt) {
    // The fixture linked four programs; each was stored once under its own id.
    ASSERT_EQ(callback.cacheWrites, 4);
    ASSERT_EQ(callback.cache.size(), 4u);
    EXPECT_EQ(callback.cacheReads, 0);

    // The same shaders again: the binary is loaded, not linked and stored once more.
    const gpu::ProgramHandle again = gpu::createProgram(shaders[0], shaders[1]);
    ASSERT_TRUE(gpu::isValid(again));
    // One read and no new write: the pair is found in the cache and its binary is loaded, and the
    // draw below shows the loaded program still renders.
    EXPECT_EQ(callback.cacheReads, 1);
    EXPECT_EQ(callback.cacheWrites, 4);
    EXPECT_EQ(drawWith(again), (gputest::Rgba{255, 255, 255, 255}));
    gpu::destroy(again);
}

TEST_F(GlProgramTest, DamagedCacheEntriesFallBackToLinking) {
    // Every cache entry is damaged by flipping bits in each byte from index 4 onward; the first
    // four bytes are left as they were.
    for (auto& [id, bytes] : callback.cache) {
        for (std::size_t i = 4; i < bytes.size(); ++i) {
            bytes[i] = static_cast<std::uint8_t>(bytes[i] ^ 0x5A);
        }
    }
    const gpu::ProgramHandle again = gpu::createProgram(shaders[0], shaders[1]);
    ASSERT_TRUE(gpu::isValid(again));
    // A binary that fails to load is not an error: no fatal is raised and the program is linked
    // again.
    EXPECT_TRUE(callback.fatals.empty());
    EXPECT_EQ(callback.cacheWrites, 5); // linked afresh and stored again
    EXPECT_EQ(drawWith(again), (gputest::Rgba{255, 255, 255, 255}));
    gpu::destroy(again);
}

TEST_F(GlProgramTest, SamplersFollowTheStageTheyAreBoundTo) {
    // A program whose sampler is named texture1: bound through stage 1, not stage 0.
    const gpu::ShaderHandle fragment = gpu::createShader(
        blob(gpu::ShaderStage::Fragment, "#version 330 core\nuniform sampler2D texture1;\n"
                                         "in vec2 v_texcoord;\nout vec4 c;\n"
                                         "void main() { c = texture(texture1, v_texcoord); }\n"));
    const gpu::ProgramHandle program = gpu::createProgram(shaders[0], fragment);
    const gpu::UniformHandle texture1 = gpu::createUniform("texture1", gpu::UniformType::Sampler);
    const std::uint8_t red[] = {255, 0, 0, 255};
    const std::uint8_t green[] = {0, 255, 0, 255};
    const gpu::TextureHandle first =
        gpu::createTexture2D(1, 1, gpu::TextureFormat::RGBA8, gpu::SamplerClamp, gpu::copy(red, 4));
    const gpu::TextureHandle second = gpu::createTexture2D(1, 1, gpu::TextureFormat::RGBA8,
                                                           gpu::SamplerClamp, gpu::copy(green, 4));
    // Red goes to stage 0 through the fixture's texture0 uniform and green to stage 1 through
    // texture1; the expected green pixel shows that the shader's texture1 sampler reads stage 1.
    gpu::setTexture(0, texture0, first);
    gpu::setTexture(1, texture1, second);

    EXPECT_EQ(drawWith(program), (gputest::Rgba{0, 255, 0, 255}));
    for (const gpu::TextureHandle texture : {first, second}) {
        gpu::destroy(texture);
    }
    gpu::destroy(texture1);
    gpu::destroy(program);
    gpu::destroy(fragment);
}

} // namespace

/*
 * Checks the shader blob format: parseShaderBlob reads a four-byte header (a two-letter magic, a
 * stage letter and a version byte) and returns the stage and the source text, or nothing.
 * makeShaderBlob builds the same form from a stage and a source, so the two are tested as a round
 * trip.
 */
#include "platform/gpu/ShaderBlob.h"

#include "GpuTestShaders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace gpu = platform::gpu;

TEST(ShaderBlobTest, BuildStepWrapsSourcesWithTheirStage) {
    const auto vertex = gpu::parseShaderBlob(shaders::Quad_vert, shaders::Quad_vert_size);
    ASSERT_TRUE(vertex.has_value());
    EXPECT_EQ(vertex->stage, gpu::ShaderStage::Vertex);
    EXPECT_EQ(vertex->text.substr(0, 17), "#version 330 core");
    EXPECT_NE(vertex->text.find("u_model[0] * vec4(a_position, 1.0)"), std::string::npos);
    // The whole source, to its last line.
    EXPECT_EQ(vertex->text.back(), '\n');
    // The blob is the four header bytes plus the text, so the parsed text is exactly four bytes
    // shorter than the blob and keeps no terminator.
    EXPECT_EQ(vertex->text.size() + 4, shaders::Quad_vert_size);

    const auto fragment = gpu::parseShaderBlob(shaders::Tinted_frag, shaders::Tinted_frag_size);
    ASSERT_TRUE(fragment.has_value());
    EXPECT_EQ(fragment->stage, gpu::ShaderStage::Fragment);
}

TEST(ShaderBlobTest, MakeAndParseAreInverse) {
    // Both stages go through the round trip, and the text must come back byte for byte, trailing
    // newline included.
    for (const gpu::ShaderStage stage : {gpu::ShaderStage::Vertex, gpu::ShaderStage::Fragment}) {
        const std::string blob = gpu::makeShaderBlob(stage, "#version 330 core\nvoid main() {}\n");
        const auto parsed = gpu::parseShaderBlob(blob.data(), blob.size());
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->stage, stage);
        EXPECT_EQ(parsed->text, "#version 330 core\nvoid main() {}\n");
    }
}

TEST(ShaderBlobTest, RefusesWhatIsNoBlob) {
    using namespace std::string_literals;
    // Each case breaks one rule: a header with no text after it, a stage letter other than V or F,
    // a version other than 1, a wrong magic, or a zero byte inside the text.
    const std::string cases[] = {
        ""s,
        "GLV\x01"s,                     // no source
        "GLX\x01void main() {}"s,       // unknown stage
        "GLV\x02void main() {}"s,       // another version
        "VSH\x01void main() {}"s,       // another magic
        "GLF\x01void main() {}\0junk"s, // a zero byte in the source
    };
    for (const std::string& bytes : cases) {
        EXPECT_FALSE(gpu::parseShaderBlob(bytes.data(), bytes.size()).has_value()) << bytes;
    }
    // A null pointer is refused even with a nonzero size.
    EXPECT_FALSE(gpu::parseShaderBlob(nullptr, 8).has_value());
}

} // namespace

/*
 * Tests shader programs and their uniform values on a headless core, whose null GPU backend
 * records what each draw carries. Uniforms are set on a program or on the states it owns, and the
 * two keep separate values. Shaders are registered and linked through the asset manager. A
 * recorded frame shows which values a submitted draw took. Defined uniforms are checked against
 * the backend giving back one handle per name while anyone holds it.
 */
#include "engine/render/Shader.h"

#include "engine/assets/AssetManager.h"
#include "engine/core/Core.h"
#include "engine/core/Hash.h"
#include "engine/render/Renderer.h"
#include "platform/gpu/Gpu.h"

#include <gtest/gtest.h>

#include <array>

namespace {

namespace gpu = platform::gpu;
using Program = vn::Shader::Program;

// Shaders and programs on the null backend, beside the renderer's defaults.
class ShaderTest : public testing::Test {
protected:
    // Each test gets a fresh headless core at 320 by 180, which provides the default vertex shader
    // and untextured program used below.
    void SetUp() override { core.initializeHeadless({320, 180}, {320, 180}); }

    vn::Core core;
};

TEST_F(ShaderTest, SettingAUniformWritesTheGivenComponentsOnly) {
    Program program;
    program.setUniform("u_value", 0.5f);
    program.setUniform("u_value", vn::Vector2<float>(1.0f, 2.0f));
    ASSERT_EQ(program.getUniforms().size(), 1u);
    const Program::Uniform& uniform = program.getUniforms()[0];
    // The float put 0.5 in slot 0. The Vector2 then overwrote slots 0 and 1, and slots 2 and 3
    // stayed zero.
    EXPECT_EQ(uniform.value, (std::array<float, 4>{1, 2, 0, 0}));
    EXPECT_EQ(uniform.components, 2);
    EXPECT_EQ(uniform.hash, vn::hash("u_value"));
    EXPECT_TRUE(gpu::isValid(uniform.handle));

    program.setUniform("u_value", vn::Vector4<float>(1.0f, 2.0f, 3.0f, 4.0f));
    program.setUniform("u_value", 9.0f);
    // The scalar 9 overwrites only slot 0, so the 2, 3 and 4 from the Vector4 remain, while
    // components drops to 1.
    EXPECT_EQ(program.getUniforms()[0].value, (std::array<float, 4>{9, 2, 3, 4}));
    EXPECT_EQ(program.getUniforms()[0].components, 1);

    // A new name appends a second entry rather than reusing the first.
    program.setUniform("u_other", vn::Vector3<float>(5.0f, 6.0f, 7.0f));
    ASSERT_EQ(program.getUniforms().size(), 2u);
    EXPECT_EQ(program.getUniforms()[1].value, (std::array<float, 4>{5, 6, 7, 0}));
    EXPECT_EQ(program.getUniforms()[1].components, 3);
}

TEST_F(ShaderTest, StatesKeepTheirOwnValuesApartFromTheProgram) {
    Program program;
    Program::State* first = program.addState();
    Program::State* second = program.addState();
    EXPECT_EQ(first->getProgram(), &program);
    first->setUniform("u_value", 1.0f);
    second->setUniform("u_value", vn::Vector2<float>(2.0f, 3.0f));
    // Values set through states never reach the program's own list, and each state keeps its own.
    EXPECT_TRUE(program.getUniforms().empty());
    EXPECT_EQ(first->getUniforms()[0].value, (std::array<float, 4>{1, 0, 0, 0}));
    EXPECT_EQ(second->getUniforms()[0].value, (std::array<float, 4>{2, 3, 0, 0}));
}

TEST_F(ShaderTest, ProgramsLinkRegisteredShadersAndLeaveThemAlive) {
    vn::AssetManager* assets = core.getAssetManager();
    vn::Shader* vertex = assets->get<vn::Shader>("DefaultVertex");
    ASSERT_TRUE(gpu::isValid(vertex->getHandle()));
    const std::string source = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    // The blob wraps the GLSL source for the fragment stage and is handed to add as a pointer and
    // byte count.
    const std::string blob = gpu::makeShaderBlob(gpu::ShaderStage::Fragment, source);
    vn::Shader* fragment = assets->add<vn::Shader>(
        "White", std::pair<const void*, unsigned>(blob.data(), static_cast<unsigned>(blob.size())));
    ASSERT_TRUE(gpu::isValid(fragment->getHandle()));
    EXPECT_EQ(fragment->getName(), "White");

    Program* program = assets->add<Program>("WhiteProgram", fragment, vertex);
    EXPECT_TRUE(gpu::isValid(program->getHandle()));
    // Linking the program leaves the fragment shader's own handle valid.
    EXPECT_TRUE(gpu::isValid(fragment->getHandle()));

    // A program found by name alone is only named.
    Program* named = assets->get<Program>("Unknown");
    EXPECT_EQ(named->getName(), "Unknown");
    EXPECT_FALSE(gpu::isValid(named->getHandle()));
    Program missing;
    // With a null fragment shader, load leaves the program with an invalid handle.
    missing.load("Missing", nullptr, vertex);
    EXPECT_FALSE(gpu::isValid(missing.getHandle()));
}

TEST_F(ShaderTest, SetStateSendsTheStatesValuesOrTheProgramsAtOnce) {
    Program* program = core.getRenderer()->getDefaultUntexturedProgram();
    program->setUniform("u_value", 1.0f);
    Program::State* state = program->addState();
    state->setUniform("u_value", 2.0f);
    gpu::VertexLayout layout;
    layout.begin()
        .add(gpu::Attrib::Color0, 4, gpu::AttribType::Uint8, true)
        .add(gpu::Attrib::Position, 3, gpu::AttribType::Float)
        .add(gpu::Attrib::TexCoord0, 2, gpu::AttribType::Int16, true)
        .end();
    // The values that stand when a draw is submitted go with it.
    const auto draw = [&] {
        gpu::TransientVertexBuffer buffer;
        // Four vertices in the layout above, submitted to view 1 with the program's handle, then
        // the frame is recorded.
        gpu::allocTransientVertexBuffer(&buffer, 4, layout);
        gpu::setVertexBuffer(0, &buffer);
        gpu::submit(1, program->getHandle());
        gpu::frame();
        const gpu::RecordedFrame& frame = gpu::getRecordedFrame();
        EXPECT_EQ(frame.draws.size(), 1u);
        for (const gpu::RecordedUniform& uniform : frame.draws.at(0).uniforms) {
            if (uniform.name == "u_value") {
                // The first value of u_value recorded with the single draw, or -1 if the draw
                // carried no such uniform.
                return uniform.values.at(0);
            }
        }
        return -1.0f;
    };
    // With the state set, its value 2 goes out in place of the program's 1. After
    // setState(nullptr), the program's own value is sent again.
    program->setState(state);
    EXPECT_EQ(draw(), 2.0f);
    program->setState(nullptr);
    EXPECT_EQ(draw(), 1.0f);
}

TEST_F(ShaderTest, DefinedUniformsLiveUntilUndefined) {
    Program::defineUniform("u_defined");
    // Creating an existing name gives the same uniform; it lives while anyone holds it.
    const gpu::UniformHandle again = gpu::createUniform("u_defined", gpu::UniformType::Vec4);
    ASSERT_TRUE(gpu::isValid(again));
    gpu::destroy(again);
    const gpu::UniformHandle still = gpu::createUniform("u_defined", gpu::UniformType::Vec4);
    // The handle is the same because the definition still holds the name after the first destroy.
    EXPECT_EQ(still, again);
    gpu::destroy(still);
    Program::undefineUniforms();
    gpu::frame();
    // After undefineUniforms and a frame, creating the name again gives a new handle, so the
    // definition was its last holder.
    const gpu::UniformHandle fresh = gpu::createUniform("u_defined", gpu::UniformType::Vec4);
    EXPECT_NE(fresh, again);
    gpu::destroy(fresh);
}

} // namespace

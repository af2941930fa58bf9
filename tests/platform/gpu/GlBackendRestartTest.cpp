#include "platform/gpu/GlBackend.h"
#include "tests/platform/gpu/GlFixture.h"

#include <GLFW/glfw3.h>

namespace {

namespace gpu = platform::gpu;
using gputest::Quad;

// The engine's restart: at the end of a pass the window goes first, then the GPU objects,
// then the layer; the next pass opens a new window and starts the layer again.
class GlBackendRestartTest : public gputest::GlTest {
protected:
    gputest::Rgba drawRed() {
        gpu::setViewFrameBuffer(0, {});
        gpu::setViewClear(0, gpu::ClearColor, 0x000000FF);
        const Quad screen[] = {{0, 0, Width, Height, 0xFF0000FF}};
        drawQuads(0, colored, screen);
        return snapshot().at(10, 10);
    }
};

TEST_F(GlBackendRestartTest, ObjectsOutliveTheWindowAndASecondPassDraws) {
    const gpu::FrameBufferHandle target = gpu::createFrameBuffer(16, 16, gpu::TextureFormat::RGBA8);
    ASSERT_EQ(drawRed(), (gputest::Rgba{255, 0, 0, 255}));
    const gpu::ProgramHandle firstPassProgram = colored;
    const gpu::TextureHandle firstPassTexture = gpu::getTexture(target);

    glfwDestroyWindow(window);
    window = nullptr;
    // The context is gone: what still comes is only bookkeeping.
    gpu::setViewClear(0, gpu::ClearColor, 0x00FF00FF);
    gpu::touch(0);
    gputest::runFrame();
    EXPECT_FALSE(gpu::isValid(gpu::createTexture2D(4, 4, gpu::TextureFormat::RGBA8, 0)));
    EXPECT_TRUE(callback.traced("context is gone"));
    gpu::destroy(target);
    destroyPrograms();
    gpu::shutdown();
    // After shutdown every call is a quiet no-op.
    gpu::destroy(target);
    gpu::destroy(firstPassProgram);
    EXPECT_EQ(gpu::frame(), 0u);

    window = openWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(startLayer(window));
    createPrograms();
    // Handles of the first pass name nothing now, even where their slots are in use again.
    EXPECT_EQ(colored.idx, firstPassProgram.idx);
    gpu::destroy(firstPassProgram);
    gpu::destroy(firstPassTexture);
    EXPECT_EQ(drawRed(), (gputest::Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(callback.fatals.empty());
}

TEST_F(GlBackendRestartTest, InitRefusesASecondStartAndAWindowWithoutContext) {
    EXPECT_FALSE(startLayer(window));
    EXPECT_TRUE(callback.traced("running already"));
    gpu::shutdown();

    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* bare = glfwCreateWindow(Width, Height, "no context", nullptr, nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(startLayer(bare));
    ASSERT_EQ(callback.fatals.size(), 1u);
    EXPECT_EQ(callback.fatals[0].code, gpu::FatalCode::UnableToInitialize);
    glfwDestroyWindow(bare);

    // The layer still starts on a proper window afterwards.
    ASSERT_TRUE(startLayer(window));
    createPrograms();
    EXPECT_EQ(drawRed(), (gputest::Rgba{255, 0, 0, 255}));
}

} // namespace

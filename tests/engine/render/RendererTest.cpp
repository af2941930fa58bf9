/*
 * Checks the Renderer on a headless core through the frames the GPU layer records. It covers
 * request batching, the order of target views, skipped frames, per-view caching of matrix and
 * scissor, how gamma and noise enable the post pass, vertex uploads, the quad limit and program
 * state uniforms. It also covers clean-up after a target is deleted, the default programs,
 * letterboxing, framebuffer resizes and high DPI. A test fills the RequestScene, then drawFrame
 * refills the core's requests, redraws and returns the recorded frame. start replaces the core, so
 * renderer and scene always come from its latest call.
 */
#include "engine/render/Renderer.h"

#include "engine/assets/AssetManager.h"
#include "engine/assets/Texture.h"
#include "engine/core/Core.h"
#include "engine/render/BlendMode.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Request.h"
#include "platform/gpu/Gpu.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/RequestScene.h"
#include "tests/support/StandardErrorCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

namespace {

namespace gpu = platform::gpu;
using vn::Color;
using vn::Rect;
using vn::Renderer;
using vn::RenderTexture;
using vn::Resolution;

// A renderer on the null backend, which records every frame, drawing one request scene.
class RendererTest : public testing::Test {
protected:
    void SetUp() override { start({1600, 900}, {1600, 900}); }

    void start(vn::Vector2<int> resolution, vn::Vector2<int> window) {
        core = std::make_unique<vn::Core>();
        core->initializeHeadless(resolution, window);
        renderer = core->getRenderer();
        ASSERT_NE(renderer, nullptr);
        // The scene is created with new and handed to the core, which owns it from then on.
        scene = new vn::test::RequestScene(core.get());
        core->setScene(scene);
        // A scene that starts skips its first frame, so without clearing skipFrames the first
        // drawFrame would record nothing.
        core->skipFrames = 0;
    }

    // A state of the default program on the screen, premultiplied, orthographic.
    Renderer::State screenState(vn::Texture* texture = nullptr) const {
        // Two calls give equal states, so consecutive requests made with it fall into one batch.
        Renderer::State state(renderer);
        state.program = renderer->getDefaultProgram();
        state.blendMode = &vn::BlendMode::Premultiplied;
        state.projection = vn::Projection::Orthographic;
        state.textures[0] = texture;
        return state;
    }

    // A dynamic texture of 2 x 2 pixels.
    static std::unique_ptr<vn::Texture> makeTexture() {
        // The texel data is never filled, because these textures are told apart only by handle.
        auto texture = std::make_unique<vn::Texture>();
        texture->create({2, 2}, vn::Texture::Format::RGBA8);
        return texture;
    }

    // Refills, rebuilds, renders and runs one frame through the core.
    const gpu::RecordedFrame& drawFrame() {
        // Requests are refilled before the redraw, so what the scene added is part of the frame
        // checked.
        core->refillRequests();
        core->redraw();
        return gpu::getRecordedFrame();
    }

    // One 10 x 10 quad; a request gets one quad per entry in its list.
    static const Rect<float> unit;

    std::unique_ptr<vn::Core> core;
    Renderer* renderer = nullptr;
    vn::test::RequestScene* scene = nullptr; // owned by the core
};

const Rect<float> RendererTest::unit{0.0f, 0.0f, 10.0f, 10.0f};

TEST_F(RendererTest, NothingQueuedClearsTheScreenToOpaqueBlack) {
    const gpu::RecordedFrame& frame = drawFrame();
    EXPECT_EQ(renderer->getBatchCount(), 0u);
    EXPECT_TRUE(frame.draws.empty());
    ASSERT_EQ(frame.views.size(), 1u);
    const gpu::RecordedView& view = frame.views[0];
    EXPECT_FALSE(gpu::isValid(view.frameBuffer));
    // An invalid framebuffer handle marks the screen. The clear colour packs red, green, blue and
    // alpha a byte each, so 0x000000FF is opaque black over the full 1600 x 900.
    EXPECT_EQ(view.clearFlags, gpu::ClearColor);
    EXPECT_EQ(view.clearRgba, 0x000000FFu);
    EXPECT_EQ(view.rect, (gpu::RecordedRect{0, 0, 1600, 900}));
}

TEST_F(RendererTest, NullTexturesAndProgramStatesMatchTheBatchBeforeThem) {
    const auto texture = makeTexture();
    vn::Shader::Program::State* programState = renderer->getDefaultProgram()->addState();
    Renderer::State withState = screenState(texture.get());
    withState.programState = programState;
    scene->add(withState, {unit});
    // The second request leaves texture and program state null and still joins the first batch, so
    // 1 + 2 quads give 18 indices.
    scene->add(screenState(), {unit, unit});
    const gpu::RecordedFrame& frame = drawFrame();

    ASSERT_EQ(renderer->getBatchCount(), 1u);
    const Renderer::Batch& batch = renderer->getBatches()[0];
    EXPECT_EQ(batch.state.textures[0], texture.get());
    EXPECT_EQ(batch.state.programState, programState);
    EXPECT_EQ(batch.indexCount, 18u);
    ASSERT_EQ(frame.draws.size(), 1u);
    ASSERT_EQ(frame.draws[0].textures.size(), 1u);
    EXPECT_EQ(frame.draws[0].textures[0].texture, texture->getHandle());
}

TEST_F(RendererTest, ANullTextureOpeningABatchDoesNotMatchATextureAfterIt) {
    const auto texture = makeTexture();
    scene->add(screenState(), {unit});
    // Here the null texture comes first, so the textured request opens a second batch.
    scene->add(screenState(texture.get()), {unit});
    drawFrame();
    EXPECT_EQ(renderer->getBatchCount(), 2u);
}

TEST_F(RendererTest, EachDifferenceInStateOpensABatch) {
    const auto texture = makeTexture();
    RenderTexture target(core.get(), Resolution::Full, false, Color(), 0,
                         vn::Texture::Format::RGBA8, false);
    const auto differ = [&](auto change) {
        Renderer::State state = screenState();
        change(state);
        return state;
    };
    // Each entry changes one field of the default state; any of them, including a null blend mode,
    // must make the state unequal, while the default stays equal to itself.
    const Renderer::State changed[] = {
        differ([&](Renderer::State& s) { s.program = renderer->getDefaultAlphaProgram(); }),
        differ([&](Renderer::State& s) { s.blendMode = &vn::BlendMode::Additive; }),
        differ([&](Renderer::State& s) { s.blendMode = nullptr; }),
        differ([&](Renderer::State& s) { s.projection = vn::Projection::Perspective; }),
        differ([&](Renderer::State& s) { s.textures[1] = texture.get(); }),
        differ([&](Renderer::State& s) { s.target = &target; }),
    };
    for (const Renderer::State& state : changed) {
        EXPECT_NE(state, screenState());
        EXPECT_EQ(screenState(), screenState());
    }
}

TEST_F(RendererTest, AlternatingTexturesGiveOneBatchEachFromTheIndicesOfTheQuadsBefore) {
    const auto a = makeTexture();
    const auto b = makeTexture();
    scene->add(screenState(a.get()), {unit});
    scene->add(screenState(b.get()), {unit, unit});
    scene->add(screenState(a.get()), {unit, unit, unit});
    const gpu::RecordedFrame& frame = drawFrame();

    ASSERT_EQ(renderer->getBatchCount(), 3u);
    // a has 1 quad (indices 0 to 5), b has 2 quads (12 indices from 6), and a again has 3 quads
    // (18 indices from 18); the 6 quads give 24 vertices.
    const std::uint32_t firstIndices[] = {0, 6, 18};
    const std::uint32_t indexCounts[] = {6, 12, 18};
    ASSERT_EQ(frame.draws.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(renderer->getBatches()[i].firstIndex, firstIndices[i]);
        EXPECT_EQ(renderer->getBatches()[i].indexCount, indexCounts[i]);
        EXPECT_EQ(frame.draws[i].firstIndex, firstIndices[i]);
        EXPECT_EQ(frame.draws[i].indexCount, indexCounts[i]);
        EXPECT_EQ(frame.draws[i].view, frame.draws[0].view) << "one view for the screen";
    }
    EXPECT_EQ(renderer->getRequestCount(), 3u);
    EXPECT_EQ(renderer->getVertexCount(), 24u);
}

TEST_F(RendererTest, TargetsDrawInAscendingPriorityAndEqualPrioritiesInArrivalOrder) {
    const auto makeTarget = [&](int priority) {
        return std::make_unique<RenderTexture>(core.get(), Resolution::Half, false,
                                               Color(1, 2, 3, 4), priority,
                                               vn::Texture::Format::RGBA8, false);
    };
    // The priorities are 5, 2 and 2; requests arrive for five, two, the screen, alsoTwo, then two
    // again.
    const auto five = makeTarget(5);
    const auto two = makeTarget(2);
    const auto alsoTwo = makeTarget(2);
    const auto stateFor = [&](RenderTexture* target) {
        Renderer::State state = screenState();
        state.target = target;
        return state;
    };
    scene->add(stateFor(five.get()), {unit});
    scene->add(stateFor(two.get()), {unit});
    scene->add(screenState(), {unit});
    scene->add(stateFor(alsoTwo.get()), {unit});
    scene->add(stateFor(two.get()), {unit});
    const gpu::RecordedFrame& frame = drawFrame();

    // Batches: two (both of its requests), alsoTwo, five, the screen.
    ASSERT_EQ(frame.draws.size(), 4u);
    // Views come in the order two, alsoTwo, five, then the screen last, though its request came
    // third. two's two requests merge into one batch of 12 indices.
    ASSERT_EQ(frame.views.size(), 4u);
    EXPECT_EQ(frame.views[0].frameBuffer, two->getFrameBuffer());
    EXPECT_EQ(frame.views[1].frameBuffer, alsoTwo->getFrameBuffer());
    EXPECT_EQ(frame.views[2].frameBuffer, five->getFrameBuffer());
    EXPECT_FALSE(gpu::isValid(frame.views[3].frameBuffer));
    EXPECT_EQ(frame.draws[0].indexCount, 12u);
    // A drawn target is cleared to its colour over its whole texture (800 x 450).
    EXPECT_EQ(frame.views[0].clearRgba, 0x01020304u);
    EXPECT_EQ(frame.views[0].rect, (gpu::RecordedRect{0, 0, 800, 450}));
    // The target keeps its own list of the requests drawn into it.
    EXPECT_EQ(two->getRequests().size(), 2u);
    EXPECT_EQ(renderer->getRequestCount(), 5u);
}

TEST_F(RendererTest, AnInactiveTargetIsNotDrawnButItsClearRequestIsKept) {
    RenderTexture target(core.get(), Resolution::Full, false, Color(9, 8, 7, 6), 0,
                         vn::Texture::Format::RGBA8, false);
    target.active = false;
    Renderer::State state = screenState();
    state.target = &target;
    scene->add(state, {unit});
    scene->add(screenState(), {unit});
    // forceClear asks for a clear of the inactive target even though nothing is drawn into it.
    target.forceClear();
    const gpu::RecordedFrame& frame = drawFrame();

    ASSERT_EQ(frame.views.size(), 2u);
    EXPECT_EQ(frame.views[0].frameBuffer, target.getFrameBuffer());
    EXPECT_EQ(frame.views[0].clearRgba, 0x09080706u);
    ASSERT_EQ(frame.draws.size(), 1u);
    // The single draw is the screen's request, on the second view.
    EXPECT_EQ(frame.draws[0].view, frame.views[1].id);
    EXPECT_FALSE(gpu::isValid(frame.views[1].frameBuffer));
    // The clear request is served once.
    EXPECT_EQ(drawFrame().views.size(), 1u);
}

TEST_F(RendererTest, ATargetWithoutAFramebufferIsNeitherDrawnNorCleared) {
    // A window of no pixels gives a window-sized target nothing to hold.
    start({160, 90}, {0, 0});
    RenderTexture empty(core.get(), Resolution::Window, false, Color(), 0,
                        vn::Texture::Format::RGBA8, false);
    ASSERT_FALSE(gpu::isValid(empty.getFrameBuffer()));
    Renderer::State state = screenState();
    state.target = &empty;
    scene->add(state, {unit});
    empty.forceClear();
    const gpu::RecordedFrame& frame = drawFrame();
    // Nothing is drawn: the target's request has nowhere to go, and its clear is dropped.
    EXPECT_TRUE(frame.draws.empty());
    ASSERT_EQ(frame.views.size(), 1u) << "only the screen's clear";
    EXPECT_FALSE(gpu::isValid(frame.views[0].frameBuffer));
}

TEST_F(RendererTest, TheFrameAfterASkipDrawsAndClearsNothingAndTheNextDraws) {
    scene->add(screenState(), {unit});
    // A count of 1 makes the next frame record neither views nor draws; the frame after that draws
    // again.
    core->skipFrames = 1;
    const gpu::RecordedFrame& skipped = drawFrame();
    EXPECT_TRUE(skipped.views.empty());
    EXPECT_TRUE(skipped.draws.empty());
    EXPECT_EQ(drawFrame().draws.size(), 1u);

    // A scene that starts skips its first frame too.
    core->setScene(new vn::test::RequestScene(core.get()));
    // The fixture's pointer is cleared so nothing is added to the replaced scene.
    scene = nullptr;
    EXPECT_TRUE(drawFrame().views.empty());
    EXPECT_EQ(drawFrame().views.size(), 1u);
}

TEST_F(RendererTest, TransformAndScissorAreSentOncePerView) {
    // A 1920 x 1080 window letterboxes the 1600 x 900 screen 160 and 90 pixels from the edges. The
    // target's views come before the screen's, so draws 0 and 1 belong to the target.
    start({1600, 900}, {1920, 1080});
    const auto a = makeTexture();
    const auto b = makeTexture();
    scene->add(screenState(a.get()), {unit});
    scene->add(screenState(b.get()), {unit});
    scene->add(screenState(a.get()), {unit});
    RenderTexture target(core.get(), Resolution::Full, false, Color(), 0,
                         vn::Texture::Format::RGBA8, false);
    target.setScissors({1, 2, 3, 4});
    Renderer::State inTarget = screenState(a.get());
    inTarget.target = &target;
    scene->add(inTarget, {unit});
    inTarget.textures[0] = b.get();
    scene->add(inTarget, {unit});
    const gpu::RecordedFrame& frame = drawFrame();

    ASSERT_EQ(frame.draws.size(), 5u);
    // The target's two draws share its scissor and matrix.
    EXPECT_EQ(frame.draws[0].scissor, (gpu::RecordedRect{1, 2, 3, 4}));
    EXPECT_EQ(frame.draws[1].scissorCache, frame.draws[0].scissorCache);
    EXPECT_EQ(frame.draws[1].transformCache, frame.draws[0].transformCache);
    // The screen's three draws share the letterbox scissor and their matrix, which differs
    // from the target's (kind 0 against the letterbox's kind 3).
    EXPECT_NE(frame.draws[2].transformCache, frame.draws[0].transformCache);
    for (std::size_t i = 2; i < 5; ++i) {
        // This is the letterbox scissor: origin (160, 90) and the logical 1600 x 900 size.
        EXPECT_EQ(frame.draws[i].scissor, (gpu::RecordedRect{160, 90, 1600, 900}));
        EXPECT_EQ(frame.draws[i].scissorCache, frame.draws[2].scissorCache);
        EXPECT_EQ(frame.draws[i].transformCache, frame.draws[2].transformCache);
    }
}

TEST_F(RendererTest, GammaAndNoiseDecideThePostProcessingPass) {
    struct Case {
        float gamma;
        float noise;
        float storedGamma;
        float storedNoise;
        bool postProcessing;
    };
    // Stored gamma is the setting times 0.45454544, so 2.2 stores about 1 and needs no pass, while
    // 1 stores 0.4545. Settings at or below 0 store 0.01, noise is clamped to 0..1, and any noise
    // above 0 turns the pass on. A stored 1.005 still counts as 1, but 1.02 does not.
    const Case cases[] = {
        {2.2f, 0.0f, 2.2f * 0.45454544f, 0.0f, false},
        {1.0f, 0.0f, 0.45454544f, 0.0f, true},
        {0.0f, 0.0f, 0.01f, 0.0f, true},
        {-3.0f, 0.0f, 0.01f, 0.0f, true},
        {2.2f, -1.0f, 2.2f * 0.45454544f, 0.0f, false},
        {2.2f, 3.0f, 2.2f * 0.45454544f, 1.0f, true},
        {2.2f, 0.0035f, 2.2f * 0.45454544f, 0.0035f, true},
        {2.2f * 1.005f, 0.0f, 2.2f * 1.005f * 0.45454544f, 0.0f, false},
        {2.2f * 1.02f, 0.0f, 2.2f * 1.02f * 0.45454544f, 0.0f, true},
    };
    // Before any setter is called, the renderer reports gamma 1 and no pass.
    EXPECT_FALSE(renderer->isPostProcessingEnabled());
    EXPECT_EQ(renderer->getGamma(), 1.0f);
    for (const Case& c : cases) {
        renderer->setNoise(c.noise);
        renderer->setGamma(c.gamma);
        EXPECT_FLOAT_EQ(renderer->getGamma(), c.storedGamma) << c.gamma;
        EXPECT_EQ(renderer->getNoise(), c.storedNoise) << c.noise;
        EXPECT_EQ(renderer->isPostProcessingEnabled(), c.postProcessing)
            << c.gamma << " " << c.noise;
        // Every setter call asks the core for a rebuild.
        EXPECT_TRUE(core->isRebuildPending());
    }
}

TEST_F(RendererTest, PostProcessingDrawsTheScreenIntoItsTargetAndThatOntoTheScreen) {
    renderer->setGamma(1.0f);
    // Gamma 1 and noise 0.25 both turn the pass on.
    renderer->setNoise(0.25f);
    scene->add(screenState(), {unit});
    const gpu::RecordedFrame& frame = drawFrame();

    ASSERT_EQ(renderer->getBatchCount(), 2u);
    const Renderer::Batch& post = renderer->getBatches()[1];
    // The request's batch now draws into the post target. The post batch follows it at index 6,
    // after that request's quad, and shows the target's texture on the screen.
    EXPECT_EQ(renderer->getBatches()[0].state.target, renderer->getPostTarget());
    EXPECT_EQ(post.firstIndex, 6u);
    EXPECT_EQ(post.indexCount, 6u);
    EXPECT_EQ(post.state.target, nullptr);
    EXPECT_EQ(post.state.program, renderer->getPostProgram());
    EXPECT_EQ(post.state.blendMode, &vn::BlendMode::Premultiplied);
    EXPECT_EQ(post.state.textures[0], &renderer->getPostTarget()->getTexture());
    EXPECT_EQ(post.state.projection, vn::Projection::WindowUnclipped);

    ASSERT_EQ(frame.views.size(), 2u);
    EXPECT_EQ(frame.views[0].frameBuffer, renderer->getPostTarget()->getFrameBuffer());
    // The post target is cleared to transparent black, 0.
    EXPECT_EQ(frame.views[0].clearRgba, 0u);
    EXPECT_FALSE(gpu::isValid(frame.views[1].frameBuffer));
    ASSERT_EQ(frame.draws.size(), 2u);
    const auto properties =
        std::find_if(frame.draws[1].uniforms.begin(), frame.draws[1].uniforms.end(),
                     [](const gpu::RecordedUniform& u) { return u.name == "properties"; });
    ASSERT_NE(properties, frame.draws[1].uniforms.end());
    ASSERT_EQ(properties->values.size(), 4u);
    // The properties uniform carries the stored gamma, the noise and a third value in [0, 1).
    EXPECT_FLOAT_EQ(properties->values[0], 0.45454544f);
    EXPECT_FLOAT_EQ(properties->values[1], 0.25f);
    EXPECT_GE(properties->values[2], 0.0f);
    EXPECT_LT(properties->values[2], 1.0f);
    // The post quad's vertices follow the request's.
    ASSERT_EQ(frame.transientVertices.size(), 8u * sizeof(vn::Vertex));
    vn::Vertex last;
    std::memcpy(&last, frame.transientVertices.data() + 7 * sizeof(vn::Vertex), sizeof last);
    EXPECT_EQ(last.position, (vn::Vector3<float>(0.0f, 0.0f, 0.0f)));
    // There are 8 vertices, the request's 4 then the post quad's 4; the last has position 0 and
    // texture coordinates (0, 0x7FFF), the largest short.
    EXPECT_EQ(last.texCoords, (vn::Vector2<short>(0, 0x7FFF)));

    // With nothing queued the pass still runs, so the screen shows the cleared target.
    scene = nullptr;
    core->setScene(new vn::test::RequestScene(core.get()));
    // skipFrames is cleared again because the new scene would skip its first frame; with nothing
    // queued, the post quad alone gives the one draw.
    core->skipFrames = 0;
    EXPECT_EQ(drawFrame().draws.size(), 1u);
}

TEST_F(RendererTest, VerticesAreUploadedAgainOnlyAfterAChange) {
    vn::requests::Triangle& request = scene->add(screenState(), {unit}, Color(10, 20, 30, 40));
    const gpu::RecordedFrame& first = drawFrame();
    // The first frame uploads the request's 4 vertices exactly as they are.
    ASSERT_EQ(first.transientVertices.size(), 4u * sizeof(vn::Vertex));
    EXPECT_EQ(std::memcmp(first.transientVertices.data(), request.vertices, 4 * sizeof(vn::Vertex)),
              0);

    // A redraw alone, with no refill and no updateRequest, uploads nothing.
    core->redraw();
    const gpu::RecordedFrame& unchanged = gpu::getRecordedFrame();
    EXPECT_TRUE(unchanged.transientVertices.empty());
    EXPECT_EQ(unchanged.draws.size(), 1u) << "the last upload is drawn again";

    scene->vertices(0)[0].color = Color(1, 2, 3, 4);
    // updateRequest after the change is what triggers the next upload; the check expects the first
    // uploaded byte to be the new red value of 1.
    renderer->updateRequest(request);
    core->redraw();
    const gpu::RecordedFrame& changed = gpu::getRecordedFrame();
    ASSERT_EQ(changed.transientVertices.size(), 4u * sizeof(vn::Vertex));
    EXPECT_EQ(changed.transientVertices[0], 1);
}

TEST_F(RendererTest, AFrameBeyondTheQuadLimitIsCutAndLoggedOnce) {
    // MaxQuads - 1, 2 and 5 quads ask for MaxQuads + 6, but only MaxQuads fit; they form one batch
    // because all three states are equal.
    scene->addGrid(screenState(), static_cast<int>(Renderer::MaxQuads) - 1, Color());
    scene->addGrid(screenState(), 2, Color(1, 2, 3, 4));
    scene->addGrid(screenState(), 5, Color());
    vn::test::StandardErrorCapture log;
    const gpu::RecordedFrame& frame = drawFrame();

    ASSERT_EQ(renderer->getBatchCount(), 1u);
    EXPECT_EQ(renderer->getBatches()[0].indexCount, Renderer::MaxQuads * 6);
    EXPECT_EQ(frame.transientVertices.size(), Renderer::MaxQuads * 4 * sizeof(vn::Vertex));
    ASSERT_EQ(frame.draws.size(), 1u);
    EXPECT_EQ(frame.draws[0].indexCount, Renderer::MaxQuads * 6);

    // With post-processing its quad keeps its place.
    renderer->setGamma(1.0f);
    // With the pass on, the post quad counts toward the limit, so the request batch and the post
    // batch together still total MaxQuads quads.
    const gpu::RecordedFrame& post = drawFrame();
    ASSERT_EQ(post.draws.size(), 2u);
    EXPECT_EQ(post.draws[0].indexCount + post.draws[1].indexCount, Renderer::MaxQuads * 6);
    EXPECT_EQ(post.transientVertices.size(), Renderer::MaxQuads * 4 * sizeof(vn::Vertex));

    const std::string text = log.str();
    EXPECT_NE(text.find("Warning | Renderer | One frame asks for more than"), std::string::npos);
    // find equal to rfind means the tag appears once across both over-limit frames, so the warning
    // is logged only once.
    EXPECT_EQ(text.find("Renderer"), text.rfind("Renderer")) << text;
}

TEST_F(RendererTest, EachProgramStateSendsItsOwnValues) {
    vn::Shader::Program* program = renderer->getDefaultUntexturedProgram();
    vn::Shader::Program::State* first = program->addState();
    vn::Shader::Program::State* second = program->addState();
    first->setUniform("u_tint", vn::Vector4<float>(1.0f, 2.0f, 3.0f, 4.0f));
    second->setUniform("u_tint", 5.0f);
    // The program's own value 7 appears in neither draw, and the second state's float 5 is sent as
    // four floats padded with zeros.
    program->setUniform("u_tint", 7.0f);
    Renderer::State state = screenState();
    state.program = program;
    state.programState = first;
    scene->add(state, {unit});
    state.programState = second;
    scene->add(state, {unit});
    state.programState = nullptr;
    scene->add(state, {unit});
    const gpu::RecordedFrame& frame = drawFrame();

    ASSERT_EQ(frame.draws.size(), 2u) << "the null program state joins the second batch";
    const auto tint = [](const gpu::RecordedDraw& draw) {
        for (const gpu::RecordedUniform& uniform : draw.uniforms) {
            if (uniform.name == "u_tint") {
                return uniform.values;
            }
        }
        return std::vector<float>();
    };
    EXPECT_EQ(tint(frame.draws[0]), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(tint(frame.draws[1]), (std::vector<float>{5, 0, 0, 0}));
}

TEST_F(RendererTest, ADeletedTargetLeavesTheListsAndBatches) {
    auto target = std::make_unique<RenderTexture>(core.get(), Resolution::Full, false, Color(), 0,
                                                  vn::Texture::Format::RGBA8, false);
    Renderer::State state = screenState();
    state.target = target.get();
    scene->add(state, {unit});
    scene->add(screenState(&target->getTexture()), {unit});
    Renderer::State untextured = screenState();
    untextured.program = renderer->getDefaultUntexturedProgram();
    vn::requests::Triangle& last = scene->add(untextured, {unit});
    drawFrame();
    // The three batches are the request into the target, the screen request showing the target's
    // texture, and the untextured one.
    ASSERT_EQ(renderer->getBatchCount(), 3u);
    target->forceClear();
    target.reset();

    // What drew into it or showed it is gone until the next fill; the screen's own list
    // belongs to the nodes.
    EXPECT_EQ(renderer->getBatchCount(), 1u);
    // Only the untextured screen batch remains, and render plus frame without a refill draw it
    // alone.
    EXPECT_EQ(renderer->getRequestCount(), 2u);
    renderer->render();
    renderer->frame();
    EXPECT_EQ(gpu::getRecordedFrame().draws.size(), 1u);

    // Vertices uploaded again still lie where the remaining batch looks for them.
    scene->vertices(2)[0].color = Color(9, 8, 7, 6);
    renderer->updateRequest(last);
    renderer->render();
    renderer->frame();
    const gpu::RecordedFrame& frame = gpu::getRecordedFrame();
    ASSERT_EQ(frame.draws.size(), 1u);
    // The batch's first index divided by 6 gives its quad, and times 4 its first vertex, so a
    // first index of 12 points at vertex 8.
    const std::size_t offset = frame.draws[0].firstIndex / 6 * 4 * sizeof(vn::Vertex);
    ASSERT_LE(offset + 4 * sizeof(vn::Vertex), frame.transientVertices.size());
    EXPECT_EQ(std::memcmp(frame.transientVertices.data() + offset, scene->vertices(2).data(),
                          4 * sizeof(vn::Vertex)),
              0);
}

TEST_F(RendererTest, ARequestThatLostVerticesWithoutARefillLeavesItsPlaceEmpty) {
    vn::requests::Triangle& shrinking = scene->add(screenState(), {unit, unit});
    Renderer::State untextured = screenState();
    untextured.program = renderer->getDefaultUntexturedProgram();
    scene->add(untextured, {unit}, Color(1, 2, 3, 4));
    drawFrame();
    ASSERT_EQ(renderer->getBatchCount(), 2u);
    // The two-quad request fills vertices 0 to 7, so the untextured request starts at index 12,
    // which is vertex 8.
    ASSERT_EQ(renderer->getBatches()[1].firstIndex, 12u);

    // count 4 keeps one quad's vertices. Without a refill the batches stay as they were, so
    // vertices 4 to 7 are uploaded as zeros and the second request's 8 to 11 stay in place.
    shrinking.count = 4;
    renderer->updateRequest(shrinking);
    core->redraw();
    const gpu::RecordedFrame& frame = gpu::getRecordedFrame();
    ASSERT_EQ(frame.transientVertices.size(), 12 * sizeof(vn::Vertex));
    const auto* uploaded = reinterpret_cast<const vn::Vertex*>(frame.transientVertices.data());
    EXPECT_EQ(std::memcmp(uploaded, scene->vertices(0).data(), 4 * sizeof(vn::Vertex)), 0);
    for (int i = 4; i < 8; ++i) {
        EXPECT_EQ(uploaded[i].position, vn::Vector3<float>()) << i;
    }
    EXPECT_EQ(std::memcmp(uploaded + 8, scene->vertices(1).data(), 4 * sizeof(vn::Vertex)), 0);
}

TEST_F(RendererTest, TheDefaultShadersAndProgramsAreRegistered) {
    vn::AssetManager* assets = core->getAssetManager();
    // After the programs are built, only the shared vertex shader stays loaded, and every fragment
    // shader is gone from the assets.
    EXPECT_TRUE(assets->isAssetLoaded("DefaultVertex"));
    for (const char* removed :
         {"DefaultFragment", "DefaultAlphaFragment", "DefaultLuminanceAlphaFragment",
          "DefaultUntexturedFragment", "DefaultPostProcessingFragment"}) {
        EXPECT_FALSE(assets->isAssetLoaded(removed)) << removed;
    }
    EXPECT_EQ(assets->get<vn::Shader::Program>("Default"), renderer->getDefaultProgram());
    EXPECT_EQ(assets->get<vn::Shader::Program>("DefaultAlpha"), renderer->getDefaultAlphaProgram());
    EXPECT_EQ(assets->get<vn::Shader::Program>("DefaultLuminanceAlpha"),
              renderer->getDefaultLuminanceAlphaProgram());
    EXPECT_EQ(assets->get<vn::Shader::Program>("DefaultUntextured"),
              renderer->getDefaultUntexturedProgram());
    EXPECT_EQ(assets->get<vn::Shader::Program>("DefaultPostProcessing"),
              renderer->getPostProgram());
    for (vn::Shader::Program* program :
         {renderer->getDefaultProgram(), renderer->getDefaultAlphaProgram(),
          renderer->getDefaultLuminanceAlphaProgram(), renderer->getDefaultUntexturedProgram(),
          renderer->getPostProgram()}) {
        EXPECT_TRUE(gpu::isValid(program->getHandle())) << program->getName();
    }
    // Two texture sampler uniforms exist, and slot 2 gives an invalid handle.
    EXPECT_TRUE(gpu::isValid(renderer->getTextureUniform(0)));
    EXPECT_TRUE(gpu::isValid(renderer->getTextureUniform(1)));
    EXPECT_FALSE(gpu::isValid(renderer->getTextureUniform(2)));
    EXPECT_GE(Renderer::getMaxTextureSize(), 2048u);
}

TEST_F(RendererTest, AWindowLargerThanTheResolutionIsLetterboxed) {
    start({1600, 900}, {1920, 1080});
    EXPECT_TRUE(renderer->isLetterboxed());
    EXPECT_EQ(renderer->getLetterboxSize(), (vn::Vector2<int>(160, 90)));
    EXPECT_EQ(renderer->getFullViewport(), (Rect<std::uint16_t>(0, 0, 1920, 1080)));
    // The screen uses kind 3, the letterbox's: its logical corners land on the box's.
    const glm::mat4& matrix = renderer->getProjection(vn::Projection::Orthographic, nullptr);
    // toWindow turns clip space into pixels of the 1920 x 1080 window, using half of each side,
    // 960 and 540. So (0, 0) lands at (160, 90) and (1600, 900) at (1760, 990).
    const auto toWindow = [&](float x, float y) {
        const glm::vec4 clip = matrix * glm::vec4(x, y, 0.0f, 1.0f);
        return glm::vec2((clip.x + 1.0f) * 960.0f, (1.0f - clip.y) * 540.0f);
    };
    EXPECT_NEAR(toWindow(0, 0).x, 160.0f, 0.1f);
    EXPECT_NEAR(toWindow(0, 0).y, 90.0f, 0.1f);
    EXPECT_NEAR(toWindow(1600, 900).x, 1760.0f, 0.1f);
    EXPECT_NEAR(toWindow(1600, 900).y, 990.0f, 0.1f);
    // A letterboxed screen gets a post target of the window's size.
    EXPECT_EQ(renderer->getPostTarget()->getResolution(), Resolution::Window);

    // The screen's draws are cut to the letterbox unless they ask not to be.
    scene->add(screenState(), {unit});
    Renderer::State unclipped = screenState();
    unclipped.projection = vn::Projection::WindowUnclipped;
    scene->add(unclipped, {unit});
    const gpu::RecordedFrame& frame = drawFrame();
    ASSERT_EQ(frame.draws.size(), 2u);
    // The orthographic draw is cut to the letterbox, while the unclipped one has no scissor.
    EXPECT_TRUE(frame.draws[0].hasScissor);
    EXPECT_EQ(frame.draws[0].scissor, (gpu::RecordedRect{160, 90, 1600, 900}));
    EXPECT_FALSE(frame.draws[1].hasScissor);
}

TEST_F(RendererTest, ANewFramebufferGetsTheSamePictureAtItsSize) {
    // A letterboxed pass: the logical 1600 x 900 sits at (160, 90) in a 1920 x 1080 window.
    start({1600, 900}, {1920, 1080});
    scene->add(screenState(), {unit});
    // The projection is kept to check that framebuffer changes leave it untouched.
    const glm::mat4 projection = renderer->getProjection(vn::Projection::Orthographic, nullptr);
    // Each case scales view and scissor by the framebuffer against the 1920 x 1080 layout. At 960
    // x 540 everything halves, so 160, 90 become 80, 45. At 1920 x 1440 the picture sits (1440 -
    // 1080) / 2 = 180 down, so the scissor starts at y = 180 + 90 = 270. At 2400 x 1080 it sits
    // 240 across, and the scissor starts at x = 400.
    const struct {
        const char* what;
        vn::Vector2<int> framebuffer;
        gpu::RecordedRect picture;   // the screen's view
        gpu::RecordedRect letterbox; // its scissor
    } cases[] = {
        {"half the pixels (a screen of half the density)", {960, 540}, {0, 0, 960, 540},
         {80, 45, 800, 450}},
        {"twice the pixels", {3840, 2160}, {0, 0, 3840, 2160}, {320, 180, 3200, 1800}},
        {"back to the pass's own", {1920, 1080}, {0, 0, 1920, 1080}, {160, 90, 1600, 900}},
        {"another shape: bars above and below", {1920, 1440}, {0, 180, 1920, 1080},
         {160, 270, 1600, 900}},
        {"bars beside it", {2400, 1080}, {240, 0, 1920, 1080}, {400, 90, 1600, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // setFramebufferSize also resizes the GPU layer's resolution.
        renderer->setFramebufferSize(c.framebuffer);
        EXPECT_EQ(renderer->getBackBufferSize(), c.framebuffer);
        EXPECT_EQ(gpu::getResolution().width, static_cast<std::uint32_t>(c.framebuffer.x));
        EXPECT_EQ(gpu::getResolution().height, static_cast<std::uint32_t>(c.framebuffer.y));
        // The layout the game made stays: the logical window, the letterbox, the matrices.
        EXPECT_EQ(renderer->getFullViewport(), (Rect<std::uint16_t>(0, 0, 1920, 1080)));
        EXPECT_EQ(renderer->getLetterboxSize(), (vn::Vector2<int>(160, 90)));
        EXPECT_EQ(renderer->getProjection(vn::Projection::Orthographic, nullptr), projection);

        const gpu::RecordedFrame& frame = drawFrame();
        ASSERT_FALSE(frame.views.empty());
        const gpu::RecordedView& screen = frame.views.back();
        EXPECT_FALSE(gpu::isValid(screen.frameBuffer));
        EXPECT_EQ(screen.rect, c.picture);
        ASSERT_EQ(frame.draws.size(), 1u);
        EXPECT_EQ(frame.draws[0].scissor, c.letterbox);
        const bool bars = c.picture.x != 0 || c.picture.y != 0;
        // The bars are cleared by a view of their own over the whole back buffer.
        ASSERT_EQ(frame.views.size(), bars ? 2u : 1u);
        if (bars) {
            const gpu::RecordedView& whole = frame.views[0];
            EXPECT_FALSE(gpu::isValid(whole.frameBuffer));
            EXPECT_EQ(whole.rect, (gpu::RecordedRect{0, 0, static_cast<std::uint16_t>(c.framebuffer.x),
                                                     static_cast<std::uint16_t>(c.framebuffer.y)}));
            EXPECT_EQ(whole.clearFlags, gpu::ClearColor);
            EXPECT_EQ(whole.clearRgba, 0x000000FFu);
        }
    }
}

TEST_F(RendererTest, AFramebufferWithoutAreaChangesNothingAndVsyncKeepsTheNewSize) {
    renderer->setFramebufferSize({800, 450});
    // A size with zero area in either axis is ignored, so 800 x 450 stays.
    renderer->setFramebufferSize({0, 0}); // a minimised window
    renderer->setFramebufferSize({800, 0});
    EXPECT_EQ(renderer->getBackBufferSize(), (vn::Vector2<int>(800, 450)));
    EXPECT_EQ(renderer->getFramebufferViewport(), (Rect<std::uint16_t>(0, 0, 800, 450)));
    // Turning on vsync resets the GPU layer with the vsync flag at the size set last, not the
    // original one.
    core->setVsyncEnabled(true);
    EXPECT_EQ(gpu::getResolution().width, 800u);
    EXPECT_EQ(gpu::getResolution().height, 450u);
    EXPECT_NE(gpu::getResolution().reset & gpu::ResetVsync, 0u);
    EXPECT_EQ(drawFrame().views.back().rect, (gpu::RecordedRect{0, 0, 800, 450}));
}

TEST_F(RendererTest, ThePostPassDrawsTheSameTargetOverTheNewFramebuffer) {
    renderer->setGamma(1.0f);
    // The post target's size is read before the resize and must not change with it.
    const vn::Vector2<int> target = renderer->getPostTarget()->getTexture().getSize();
    renderer->setFramebufferSize({800, 450});
    scene->add(screenState(), {unit});
    const gpu::RecordedFrame& frame = drawFrame();
    // Drawn at the logical size, shown at the framebuffer's.
    EXPECT_EQ(renderer->getPostTarget()->getTexture().getSize(), target);
    ASSERT_EQ(frame.views.size(), 2u);
    EXPECT_EQ(frame.views[0].frameBuffer, renderer->getPostTarget()->getFrameBuffer());
    EXPECT_EQ(frame.views[1].rect, (gpu::RecordedRect{0, 0, 800, 450}));
}

TEST_F(RendererTest, HighDpiCountsTwoFramebufferPixelsALogicalPixel) {
    // Constructed directly: half the framebuffer is the window in logical pixels.
    const Renderer hiDpi(core.get(), {800, 450}, true, {1920, 1080});
    // With the flag true, the 1920 x 1080 framebuffer counts as 960 x 540 logical pixels. The 800
    // x 450 picture then sits (960 - 800) / 2 = 80 and (540 - 450) / 2 = 45 from the edges.
    EXPECT_EQ(hiDpi.getFullViewport(), (Rect<std::uint16_t>(0, 0, 960, 540)));
    EXPECT_EQ(hiDpi.getFramebufferViewport(), (Rect<std::uint16_t>(0, 0, 1920, 1080)));
    EXPECT_EQ(hiDpi.getLetterboxSize(), (vn::Vector2<int>(80, 45)));
}

TEST_F(RendererTest, ADeferredTextureIsCreatedAtItsFirstDrawOnly) {
    // A 2 x 2 PNG of four channels with every byte 200; loaded deferred, it has no GPU handle yet.
    const std::string png = vn::test::makePng(2, 2, 4, std::vector<std::uint8_t>(16, 200));
    vn::Texture texture;
    texture.load("Deferred.png", {png.data(), static_cast<unsigned>(png.size())}, false, true);
    ASSERT_FALSE(gpu::isValid(texture.getHandle()));
    scene->add(screenState(&texture), {unit});
    const gpu::RecordedFrame& first = drawFrame();
    const gpu::TextureHandle created = texture.getHandle();
    ASSERT_TRUE(gpu::isValid(created));
    EXPECT_FALSE(texture.isDeferred());
    ASSERT_EQ(first.draws.size(), 1u);
    ASSERT_EQ(first.draws[0].textures.size(), 1u);
    EXPECT_EQ(first.draws[0].textures[0].texture, created);
    // The draw binds the texture to the first texture sampler uniform.
    EXPECT_EQ(first.draws[0].textures[0].sampler, renderer->getTextureUniform(0));
    // A second frame keeps the handle made at the first.
    drawFrame();
    EXPECT_EQ(texture.getHandle(), created);
}

TEST_F(RendererTest, ALayerThatDoesNotStartEndsTheProcessWithTheErrorBox) {
    // The threadsafe style runs the death test in a freshly started process. There the second
    // renderer's initialize fails, logs and exits with code 255.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The layer runs already for the fixture's renderer, so a second one cannot start it.
    EXPECT_EXIT(
        {
            Renderer second(core.get(), {1600, 900}, false, {1600, 900});
            second.initialize(false, -1.0f, 1.0f, 10.0f, 10000.0f, false);
        },
        testing::ExitedWithCode(255), "Error   \\| Renderer \\| Renderer initialization failed\\.");
}

} // namespace

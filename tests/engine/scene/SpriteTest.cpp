/*
 * Checks the sprite node: its defaults, texture coordinates from rectangles, frames and flips, how
 * the shader follows the texture format, premultiplied colours, corner placement and the bounding
 * box, projection, draw order by z, and loading by asset name. The fixture owns the test textures
 * and offers redraw, which refills the render requests before drawing, so batches and request
 * counts can be read after each frame.
 */
#include "engine/scene/Sprite.h"

#include "engine/assets/AssetManager.h"
#include "engine/assets/Frame.h"
#include "engine/assets/Texture.h"
#include "engine/core/Core.h"
#include "engine/render/BlendMode.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "platform/gpu/Gpu.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/ImageFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Format = vn::Texture::Format;
using TexCoord = vn::Vector2<short>;
using vn::Sprite;

// A scene on a core whose renderer runs on the GPU layer's null backend.
class SpriteTest : public testing::Test {
protected:
    void SetUp() override {
        core.initializeHeadless({640, 360}, {640, 360});
        renderer = core.getRenderer();
        // The tests below take their default programs and batches from this renderer.
        ASSERT_NE(renderer, nullptr);
        scene = new vn::Scene(&core);
        core.setScene(scene);
    }

    // A dynamic texture of the size and format, owned by the test.
    vn::Texture* texture(vn::Vector2<int> size, Format format = Format::RGBA8) {
        // Each texture lives in the vector until the fixture is destroyed, so sprites can keep raw
        // pointers to it.
        textures.push_back(std::make_unique<vn::Texture>());
        textures.back()->create(size, format);
        return textures.back().get();
    }

    // Draws a frame: the scene's passes, its requests and batches.
    void redraw() {
        // Requests are refilled first so that the draw sees the scene's current nodes.
        core.refillRequests();
        core.redraw();
    }

    vn::Core core;
    vn::Renderer* renderer = nullptr;
    vn::Scene* scene = nullptr; // owned by the core
    std::vector<std::unique_ptr<vn::Texture>> textures;
};

TEST_F(SpriteTest, DetachedSpriteStartsWhiteCentredAndDrawnWithTheDefaults) {
    (void)core.isRebuildPending();
    // Built from the core alone, with no parent, the sprite still marks a rebuild pending.
    auto* sprite = scene->create<Sprite>(&core);
    EXPECT_TRUE(core.isRebuildPending());
    EXPECT_EQ(sprite->getAnchor(), vn::Vector2<float>(0.5f, 0.5f));
    EXPECT_EQ(sprite->getShader(), renderer->getDefaultProgram());
    EXPECT_EQ(sprite->getBlendMode(), &vn::BlendMode::Premultiplied);
    EXPECT_EQ(sprite->getRequest().state.projection, vn::Projection::Perspective);
    EXPECT_EQ(sprite->getRequest().count, 4u);
    // The request draws straight from the sprite's own vertex array.
    EXPECT_EQ(sprite->getRequest().vertices, sprite->getVertices().data());
    EXPECT_EQ(sprite->getTexture(0), nullptr);
    for (const vn::Vertex& vertex : std::as_const(*sprite).getVertices()) {
        EXPECT_EQ(vertex.color, vn::Color(255, 255, 255, 255));
    }
}

TEST_F(SpriteTest, TextureRectangleTruncatesEachCoordinateAndCountsVFromTheBottom) {
    auto* sprite = scene->create<Sprite>(texture({256, 128}), scene, 0);
    // Without a rectangle the sprite covers the whole texture, 256 x 128.
    EXPECT_EQ(sprite->getTextureRect(), vn::Rect<int>(0, 0, 256, 128));
    sprite->setTextureRect({64, 0, 64, 64}, 0);
    // The size follows the rectangle, and the coordinates match the free helper's: u0 = 8191, and
    // v at row 64 is 16384.
    EXPECT_EQ(sprite->getSize(), vn::Vector2<float>(64, 64));
    const auto& plain = std::as_const(*sprite).getVertices();
    EXPECT_EQ(plain[3].texCoords, TexCoord(8191, 32767));
    EXPECT_EQ(plain[1].texCoords, TexCoord(16383, 16384));

    sprite->setFlipped({true, false});
    const auto& flipped = std::as_const(*sprite).getVertices();
    // Flipping horizontally puts u1 on corners 0 and 3 and u0 on corners 1 and 2, leaving the
    // rectangle itself as it was.
    EXPECT_EQ(flipped[0].texCoords.x, 16383);
    EXPECT_EQ(flipped[3].texCoords.x, 16383);
    EXPECT_EQ(flipped[1].texCoords.x, 8191);
    EXPECT_EQ(flipped[2].texCoords.x, 8191);
    EXPECT_EQ(sprite->getTextureRect(), vn::Rect<int>(64, 0, 64, 64));
}

TEST_F(SpriteTest, RotatedFrameSamplesItsTurnedRegionAtTheFramesSize) {
    vn::Frame frame;
    frame.load("#Corners.png", texture({64, 64}), {0, 0, 40, 20}, true);
    auto* sprite = scene->create<Sprite>(&frame, scene, 0);
    EXPECT_EQ(sprite->getFrame(), &frame);
    // The size is the frame's 40 x 20 even though the rotated region covers 20 x 40 texels; the
    // coordinates trace as in the helper test.
    EXPECT_EQ(sprite->getSize(), vn::Vector2<float>(40, 20));
    const auto& vertices = std::as_const(*sprite).getVertices();
    EXPECT_EQ(vertices[0].texCoords, TexCoord(0, 32767));
    EXPECT_EQ(vertices[1].texCoords, TexCoord(0, 12288));
    EXPECT_EQ(vertices[2].texCoords, TexCoord(10239, 12288));
    EXPECT_EQ(vertices[3].texCoords, TexCoord(10239, 32767));

    // Null shows nothing.
    sprite->setFrame(static_cast<vn::Frame*>(nullptr));
    // A null frame also clears the stage 0 texture.
    EXPECT_EQ(sprite->getTexture(0), nullptr);
    EXPECT_EQ(sprite->getFrame(), nullptr);
}

TEST_F(SpriteTest, SecondStageKeepsTheRectangleAndTheSize) {
    vn::Texture* second = texture({8, 8});
    auto* sprite = scene->create<Sprite>(texture({32, 16}), scene, 0);
    sprite->setTextureRect({4, 4, 8, 6}, 0);
    sprite->setTexture(second, false, 1);
    // Setting a texture on stage 1 fills only that stage: the rectangle and the size stay those
    // given for stage 0, {4, 4, 8, 6} and 8 x 6, not the 8 x 8 of the new texture.
    EXPECT_EQ(sprite->getTexture(1), second);
    EXPECT_EQ(sprite->getRequest().state.textures[1], second);
    EXPECT_EQ(sprite->getTextureRect(), vn::Rect<int>(4, 4, 8, 6));
    EXPECT_EQ(sprite->getSize(), vn::Vector2<float>(8, 6));
}

TEST_F(SpriteTest, ProgramFollowsTheTextureFormatUntilOneIsSet) {
    struct Case {
        Format format;
        vn::Shader::Program* program;
    };
    const Case cases[] = {{Format::A8, renderer->getDefaultAlphaProgram()},
                          {Format::RG8, renderer->getDefaultLuminanceAlphaProgram()},
                          {Format::RG16, renderer->getDefaultLuminanceAlphaProgram()},
                          {Format::RGBA8, renderer->getDefaultProgram()},
                          {Format::RGBA16, renderer->getDefaultProgram()}};
    auto* sprite = scene->create<Sprite>(nullptr, scene, 0);
    // Each texture set on stage 0 picks the default program for its format: A8 the alpha program,
    // RG8 and RG16 the luminance-alpha one, RGBA8 and RGBA16 the plain default.
    for (const Case& c : cases) {
        sprite->setTexture(texture({4, 4}, c.format), true, 0);
        EXPECT_EQ(sprite->getShader(), c.program) << static_cast<int>(c.format);
    }

    vn::Shader::Program* chosen = renderer->getDefaultUntexturedProgram();
    sprite->setShader(chosen);
    // Once a program is set by hand, a new texture no longer changes it.
    sprite->setTexture(texture({4, 4}, Format::A8), true, 0);
    EXPECT_EQ(sprite->getShader(), chosen);

    vn::Shader::Program::State* state = renderer->getDefaultProgram()->addState();
    // A shader state brings its own program with it; clearing the state keeps that program.
    sprite->setShaderState(state);
    EXPECT_EQ(sprite->getShader(), renderer->getDefaultProgram());
    EXPECT_EQ(sprite->getShaderState(), state);
    sprite->setShaderState(nullptr);
    EXPECT_EQ(sprite->getShader(), renderer->getDefaultProgram());
    EXPECT_EQ(sprite->getShaderState(), nullptr);
}

TEST_F(SpriteTest, VertexColoursArePremultipliedByTheCombinedOpacity) {
    auto* parent = scene->create<vn::Node>(static_cast<vn::Node*>(scene), 0);
    auto* sprite = scene->create<Sprite>(texture({4, 4}), parent, 0);
    sprite->setColor({200, 100, 50, 255});
    parent->setOpacity(0.5f);
    auto colour = [&] { return std::as_const(*sprite).getVertices()[2].color; };
    // The parent's opacity 0.5 reaches the child: 200, 100 and 50 halve to 100, 50 and 25, and
    // alpha 255 becomes 127.
    EXPECT_EQ(colour(), vn::Color(100, 50, 25, 127));
    sprite->setPremultiplyAdditive(true);
    // Additive zeroes alpha at once and keeps the premultiplied channels.
    EXPECT_EQ(colour(), vn::Color(100, 50, 25, 0));
    sprite->setPremultiplyAdditive(false);
    sprite->setPremultiplyAlpha(false);
    // Without premultiplying, the channels come back whole while alpha keeps the opacity.
    EXPECT_EQ(colour(), vn::Color(200, 100, 50, 127));
}

TEST_F(SpriteTest, CornersFollowTheNodeAndTheBoxHoldsThem) {
    auto* sprite = scene->create<Sprite>(texture({10, 20}), scene, 0);
    sprite->setPosition({50, 60});
    const vn::Rect<float>& box = sprite->getBoundingBox(true);
    const auto& vertices = std::as_const(*sprite).getVertices();
    // A centred 10 x 20 sprite at (50, 60) spans x 45 to 55 and y 50 to 70; corners 0 and 1 sit on
    // y + 10, corners 2 and 3 on y - 10.
    EXPECT_EQ(vertices[0].position, vn::Vector3<float>(45, 70, 0));
    EXPECT_EQ(vertices[1].position, vn::Vector3<float>(55, 70, 0));
    EXPECT_EQ(vertices[2].position, vn::Vector3<float>(55, 50, 0));
    EXPECT_EQ(vertices[3].position, vn::Vector3<float>(45, 50, 0));
    EXPECT_EQ(box, vn::Rect<float>(45, 50, 10, 20));

    // Turned a quarter, a 40 x 20 sprite covers 20 x 40 about its centre.
    sprite->setTextureRect({0, 0, 40, 20}, 0);
    sprite->setPosition({100, 100});
    sprite->setRotation(90.0f);
    const vn::Rect<float>& turned = sprite->getBoundingBox(true);
    // A quarter turn of 40 x 20 at (100, 100) gives x = 100 - 10 and y = 100 - 20; the tolerance
    // absorbs the rounding in the turn.
    EXPECT_NEAR(turned.x, 90.0f, 1e-3f);
    EXPECT_NEAR(turned.y, 80.0f, 1e-3f);
    EXPECT_NEAR(turned.width, 20.0f, 1e-3f);
    EXPECT_NEAR(turned.height, 40.0f, 1e-3f);

    // Wholly left of and above the origin.
    sprite->setRotation(0.0f);
    sprite->setPosition({-100, -50});
    // At (-100, -50) the 40 x 20 sprite spans x -120 to -80 and y -60 to -40, every edge negative.
    EXPECT_EQ(sprite->getBoundingBox(true), vn::Rect<float>(-120, -60, 40, 20));

    // Whole pixels, halves away from zero, without subpixel rendering.
    sprite->setPosition({10.25f, 10.5f});
    sprite->setSubpixelRendering(false);
    (void)sprite->getBoundingBox(true);
    // Corner 3, at local (-20, -10), lands on (-9.75, 0.5), which rounds to (-10, 1).
    EXPECT_EQ(std::as_const(*sprite).getVertices()[3].position, vn::Vector3<float>(-10, 1, 0));
}

TEST_F(SpriteTest, TheBoxIsThatOfTheVerticesLastPlacedWhileItWasOn) {
    auto* sprite = scene->create<Sprite>(texture({10, 20}), scene, 0);
    sprite->setPosition({50, 60});
    redraw();
    // Asked after a frame, without an update of its own.
    EXPECT_EQ(sprite->getBoundingBox(false), vn::Rect<float>(45, 50, 10, 20));

    // Switched off, the box keeps what it had, however the sprite moves on: also when it was
    // never asked for before it was switched off.
    sprite->setPosition({150, 160});
    redraw();
    // Switched off after the frame at (150, 160), whose placement gave the box (145, 150) though
    // nothing had read it yet.
    sprite->boundingBoxEnabled = false;
    sprite->setPosition({250, 260});
    redraw();
    EXPECT_EQ(sprite->getBoundingBox(false), vn::Rect<float>(145, 150, 10, 20));
    // Neither the frame at (250, 260) nor a forced update moves the box while it is off.
    EXPECT_EQ(sprite->getBoundingBox(true), vn::Rect<float>(145, 150, 10, 20));
    sprite->boundingBoxEnabled = true;
    // Turning it back on changes nothing by itself; the next forced update does.
    EXPECT_EQ(sprite->getBoundingBox(false), vn::Rect<float>(145, 150, 10, 20));
    sprite->setPosition({350, 360});
    EXPECT_EQ(sprite->getBoundingBox(true), vn::Rect<float>(345, 350, 10, 20));

    // Vertices moved by hand are drawn there, but the box is that of the placed ones.
    sprite->setPosition({50, 60});
    redraw();
    for (vn::Vertex& vertex : sprite->getVertices()) {
        vertex.position.x += 1000.0f;
    }
    EXPECT_EQ(sprite->getBoundingBox(false), vn::Rect<float>(45, 50, 10, 20));
}

TEST_F(SpriteTest, ProjectionChangesTheSpriteAndNotItsChildren) {
    auto* sprite = scene->create<Sprite>(texture({4, 4}), scene, 0);
    auto* child = scene->create<Sprite>(texture({4, 4}), sprite, 0);
    sprite->setProjection(vn::Projection::Window);
    EXPECT_EQ(sprite->getRequest().state.projection, vn::Projection::Window);
    EXPECT_EQ(child->getRequest().state.projection, vn::Projection::Perspective);
}

TEST_F(SpriteTest, ChildrenWithNegativeZDrawBeforeTheirParent) {
    vn::Texture* back = texture({4, 4});
    vn::Texture* middle = texture({4, 4});
    vn::Texture* front = texture({4, 4});
    auto* parent = scene->create<Sprite>(middle, scene, 0);
    scene->create<Sprite>(front, parent, 2);
    scene->create<Sprite>(back, parent, -1);
    redraw();
    const auto& batches = renderer->getBatches();
    // There is one batch per sprite, in z order: the child at -1, then the parent, then the child
    // at 2.
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].state.textures[0], back);
    EXPECT_EQ(batches[1].state.textures[0], middle);
    EXPECT_EQ(batches[2].state.textures[0], front);

    // Hidden, the sprite and its subtree push nothing; kept buffers push only the children.
    parent->setVisible(false);
    redraw();
    EXPECT_EQ(renderer->getRequestCount(), 0u);
    parent->setVisible(true);
    parent->keepBuffers = true;
    redraw();
    EXPECT_EQ(renderer->getRequestCount(), 2u);
}

TEST_F(SpriteTest, NamesLoadTexturesAndFramesThroughTheAssetManager) {
    const std::string sheet =
        R"({"frames": [{"filename": "Star.png", "frame": {"x": 2, "y": 0, "w": 4, "h": 3}}]})";
    // The PNG is 6 x 5 with 30 bytes of pixels and the KTX 8 x 8 with 256; every pixel byte is
    // zero.
    vn::setAssetStorageData(
        vn::test::ArchiveBuilder()
            .add("Pictures/One.png", vn::test::makePng(6, 5, 1, std::vector<std::uint8_t>(30)))
            .add("Sheet.json", sheet)
            .add("Sheet.ktx",
                 vn::test::makeKtx(vn::test::glRgba8, 8, 8, std::vector<std::uint8_t>(256)).bytes())
            .build());
    vn::AssetManager* assets = core.getAssetManager();
    // Registers the sheet's frames so that "#Star.png" resolves below.
    assets->loadFrames("@Sheet", true, true);

    // A name starting with @ names a texture file, and the sprite takes all of it, 6 x 5; the
    // texture shown is the one the asset manager holds under the same name.
    auto* picture = scene->create<Sprite>(std::string("@Pictures/One.png"), scene, 0);
    EXPECT_EQ(picture->getTexture(0), assets->get<vn::Texture>("@Pictures/One.png"));
    EXPECT_EQ(picture->getTextureRect(), vn::Rect<int>(0, 0, 6, 5));
    EXPECT_EQ(picture->getShader(), renderer->getDefaultAlphaProgram());
    EXPECT_EQ(picture->getParent(), scene);

    auto* star = scene->create<Sprite>(std::string("#Star.png"), scene, 3);
    EXPECT_EQ(star->getFrame(), assets->get<vn::Frame>("#Star.png"));
    EXPECT_EQ(star->getTexture(0), assets->get<vn::Texture>("@Sheet.ktx"));
    // The frame's 4 x 3 at (2, 0) gives the size, and its texture is the sheet's KTX.
    EXPECT_EQ(star->getSize(), vn::Vector2<float>(4, 3));
    EXPECT_EQ(star->getZOrder(), 3);

    // The frame's texture was decoded on load and is created at its first draw.
    EXPECT_TRUE(star->getTexture(0)->isDeferred());
    redraw();
    redraw();
    // Two frames pass before the texture stops being deferred and has a valid handle.
    EXPECT_FALSE(star->getTexture(0)->isDeferred());
    EXPECT_TRUE(platform::gpu::isValid(star->getTexture(0)->getHandle()));
    // Clears the archive so that later tests do not see it.
    vn::setAssetStorageData({});
}

} // namespace

#pragma once

#include "engine/assets/Texture.h"
#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"
#include "engine/render/Resolution.h"
#include "engine/scene/Object.h"
#include "platform/gpu/Types.h"

#include <cstdint>
#include <vector>

namespace vn {

class Core;
class Renderer;

namespace requests {
struct Triangle;
}

// An off-screen destination: a framebuffer with one colour texture, a clear colour, a draw
// priority, an optional scissor rectangle and the requests queued for it in the current fill.
// Nodes draw into it by making it their render target; other nodes show it through its
// texture. The renderer draws render textures before the screen, in ascending priority, and
// clears each one it draws to its clear colour first.
//
// The texture is as large as the window for Resolution::Window, else as the area of the
// resolution kind (Resolution.h). Its rows go bottom row first, like every texture's: the
// top-left corner of what is drawn with y downwards lands at texture coordinates (0, 1).
//
// A render texture must not outlive its core's renderer. Main thread.
class RenderTexture : public Object {
public:
    // format: A8 falls back to RGBA8 on a device that cannot draw into A8; sRGB applies to
    // RGBA8 only (stored encoded, sampled as linear). The third argument has no effect.
    RenderTexture(Core* core, Resolution resolution, bool ignored, Color clearColor, int priority,
                  Texture::Format format, bool sRGB);
    // The same for a renderer that its core does not hold yet (the renderer's own target).
    RenderTexture(Renderer* renderer, Resolution resolution, Color clearColor, int priority,
                  Texture::Format format, bool sRGB);
    // Leaves the renderer's lists and destroys the framebuffer, which takes its texture along.
    ~RenderTexture() override;

    [[nodiscard]] unsigned getSize_() const override;

    // Binds the framebuffer to the renderer's current view, over the whole texture.
    void bind();
    // Sets the clear of the renderer's current view to the clear colour.
    void clear();
    // Clears the target at the next render, whether anything is drawn into it or not.
    void forceClear();

    // (0, resolution height - texture height): the top-left corner, in logical coordinates,
    // of the texture shown at the bottom of the screen.
    [[nodiscard]] Vector2<float> getOrigin() const;
    // The requests queued in the current fill; the renderer empties the list at the first
    // request of a new fill.
    [[nodiscard]] std::vector<requests::Triangle*>& getRequests() { return requests; }
    [[nodiscard]] const std::vector<requests::Triangle*>& getRequests() const { return requests; }
    [[nodiscard]] Resolution getResolution() const { return resolution; }
    [[nodiscard]] int getPriority() const { return priority; }
    [[nodiscard]] Color getClearColor() const { return clearColor; }
    // x, y, width, height in texture pixels from the top-left corner.
    [[nodiscard]] const Rect<std::uint16_t>& getScissors() const { return scissors; }
    [[nodiscard]] bool hasScissors() const { return scissorsEnabled; }
    // The colour texture: its size and the format asked for.
    [[nodiscard]] Texture& getTexture() { return texture; }
    [[nodiscard]] const Texture& getTexture() const { return texture; }
    // Invalid when the framebuffer could not be created.
    [[nodiscard]] platform::gpu::FrameBufferHandle getFrameBuffer() const { return framebuffer; }

    void setScissors(const Rect<std::uint16_t>& rectangle);
    void resetScissors();

    // Whether the renderer draws this target's batches (its clear requests are kept either
    // way). Switched by the game.
    bool active = true;

private:
    Renderer* renderer; // may be null (a core without a renderer): nothing is created
    platform::gpu::FrameBufferHandle framebuffer;
    int priority;
    bool scissorsEnabled = false;
    Rect<std::uint16_t> scissors;
    Resolution resolution;
    Color clearColor;
    Texture texture;
    std::vector<requests::Triangle*> requests;
};

namespace detail {
// The GPU format of a render texture of the format: A8 only when the device renders into A8,
// else RGBA8.
[[nodiscard]] platform::gpu::TextureFormat renderTextureFormat(Texture::Format format,
                                                               bool canRenderA8);
// The texture flags of a render texture of the GPU format: clamped, a render target, and
// stored as sRGB when asked for and the format is RGBA8.
[[nodiscard]] std::uint64_t renderTextureFlags(platform::gpu::TextureFormat format, bool sRGB);
} // namespace detail

} // namespace vn

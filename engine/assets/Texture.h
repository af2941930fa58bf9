#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Vector.h"
#include "platform/gpu/Handle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vn {

class RenderTexture;
class Renderer;

namespace detail {
struct Image;
}

// The image asset: decoded from a KTX file or any image stb_image reads, created empty
// for pixel updates from the CPU (font atlases), or wrapping the colour texture of a
// render texture.
//
// Threads: decoding (load) may run on any thread; everything that touches the GPU
// (load without deferred, generateTexture, bind, create, update, the destructor) runs
// on the main thread. A texture decoded on a loader thread keeps its image until the
// main thread first binds it.
//
// Rows run bottom row first, as the graphics driver takes them; texture coordinates
// count v from the bottom edge:
//
//   (0, 1) ---- (1, 1)    top row of the image
//     |            |
//   (0, 0) ---- (1, 0)    bottom row: the first row of the pixel data
class Texture : public Asset {
public:
    // How the pixels are stored. A8 holds one 8-bit channel of coverage or luminance.
    enum class Format : int { A8 = 0, RG8 = 1, RG16 = 2, R8 = 3, R16 = 4, RGBA8 = 5, RGBA16 = 6 };

    static constexpr bool AllowLoadingFromFile = true;

    Texture();
    ~Texture() override;

    // load(name, true, false) and load(name, data, true, false).
    void load(const std::string& name) override;
    void load(const std::string& name, const std::pair<const void*, unsigned>& data) override;
    // Reads the whole file at name, then decodes it as below.
    virtual void load(const std::string& name, bool linear, bool deferred);
    // Stores the name and decodes the data (any thread). Not deferred, the texture is
    // created at once (main thread); deferred, the decoded image waits for the first
    // bind. Data that is not an image (empty, damaged, an unsupported format) is a fatal
    // error: "Game assets are corrupt. Please validate the game files."
    virtual void load(const std::string& name, const std::pair<const void*, unsigned>& data,
                      bool linear, bool deferred);

    // Creates the GPU texture from the decoded image (top level only, clamped; point
    // sampling unless linear) and lets the image go; the texture is no longer deferred.
    // Nothing when there is no image.
    void generateTexture(bool linear);

    // Creates the GPU texture first when its creation was deferred, then binds it to
    // texture stage `stage` (0 or 1) through the renderer's sampler of that stage, sampled
    // with the flags it was created with. Main thread.
    void bind(Renderer* renderer, int stage);

    // An empty dynamic texture of size pixels with a zeroed CPU copy (getData) of the
    // format's pixel size (1 byte for A8 and R8, 2 for RG8 and R16, 4 for RG16 and RGBA8,
    // 8 for RGBA16); linear,
    // clamped, uploaded once. A texture created before is replaced. Sides outside
    // 1..16384 are refused (logged) and leave the texture empty.
    void create(Vector2<int> size, Format format);
    // Uploads the whole CPU copy into the texture.
    void update();

    // Wraps the colour texture of a render texture, which owns it: this texture never
    // destroys the handle.
    void initialize(Vector2<int> size, platform::gpu::TextureHandle handle, Format format,
                    RenderTexture* owner);

    // The stored format: A8 and R8 images are A8; RG8, R16, RG16, RGBA16 keep theirs;
    // everything else is RGBA8 (the default).
    [[nodiscard]] Format getFormat() const { return format; }
    // Width and height in pixels.
    [[nodiscard]] Vector2<int> getSize() const { return size; }
    // True while a decoded image waits for the first bind.
    [[nodiscard]] bool isDeferred() const { return deferred; }
    [[nodiscard]] bool isLinear() const { return linear; }
    // The CPU copy of a dynamic texture, rows bottom row first; null for other textures.
    [[nodiscard]] std::uint8_t* getData() { return pixels.empty() ? nullptr : pixels.data(); }
    // Invalid until the GPU texture exists.
    [[nodiscard]] platform::gpu::TextureHandle getHandle() const { return handle; }
    // The render texture this is the colour texture of; null otherwise.
    [[nodiscard]] RenderTexture* getRenderTarget() const { return renderTarget; }

private:
    void decode(const std::string& name, const void* data, std::size_t dataSize, bool linear,
                bool deferred);

    RenderTexture* renderTarget = nullptr; // owner of handle; may be null
    platform::gpu::TextureHandle handle;   // invalid until created
    Format format = Format::RGBA8;
    std::unique_ptr<detail::Image> image; // decoded, not yet on the GPU; may be null
    std::vector<std::uint8_t> pixels;     // CPU copy of a dynamic texture; empty otherwise
    Vector2<int> size;
    bool deferred = false;
    bool linear = false;
};

} // namespace vn

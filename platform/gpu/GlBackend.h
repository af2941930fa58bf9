#pragma once

#include "platform/gpu/Backend.h"
#include "platform/gpu/Diagnostics.h"
#include "platform/gpu/GlObjects.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct GLFWwindow;

namespace platform::gpu::detail {

// Whether backends started from now on may keep their transient buffers mapped (they do by
// default where the driver can); tests turn it off to run the upload path.
void allowMappedTransientBuffers(bool allowed);

// Draws with the OpenGL 3.3 core context of the GLFW window given to init. Every GL call
// first checks that this context is still current on the thread: once the window is
// destroyed its context has taken the GL objects along, and the backend only forgets them.
class GlBackend final : public Backend {
public:
    explicit GlBackend(const Diagnostics& diagnostics);

    bool init(const Init& init) override;
    void shutdown() override;
    void reset(const Init::Resolution& resolution) override;
    void fillCaps(Caps& caps) override;

    bool createShader(std::uint16_t slot, const ShaderSource& source) override;
    bool createProgram(std::uint16_t slot, std::uint16_t vertex, std::uint16_t fragment) override;
    void createUniform(std::uint16_t slot, const std::string& name, UniformType type,
                       std::uint16_t count) override;
    bool createTexture(std::uint16_t slot, const TextureInfo& info,
                       const std::uint8_t* data) override;
    void updateTexture(std::uint16_t slot, const Rect& region, const std::uint8_t* data,
                       std::uint32_t pitch) override;
    bool createFrameBuffer(std::uint16_t slot, std::uint16_t texture) override;
    bool createIndexBuffer(std::uint16_t slot, const std::vector<std::uint16_t>& indices) override;
    void destroy(ObjectKind kind, std::uint16_t slot) override;

    std::uint8_t* beginTransient() override;
    void runFrame(const FrameData& frame) override;

private:
    [[nodiscard]] bool contextAlive() const;
    // The window's back buffer as BGRA rows, bottom row first, into readBack; false when
    // there is nothing to read.
    bool readBackBuffer(int& width, int& height);
    void serveScreenShots(const FrameData& frame);
    void serveCapture();
    void deleteAll();
    // The ring of transient buffers, each the whole budget: mapped for good (false when the
    // driver cannot), or filled by runFrame from the layer's copy.
    bool createTransientRing(bool mapped);
    void deleteTransientRing();

    const Diagnostics& diagnostics;
    GLFWwindow* window = nullptr; // may dangle once its context is gone: never used then
    Init::Resolution resolution;
    Caps caps;
    bool binaries = false;        // program binaries can be stored and loaded
    std::uint64_t driverHash = 0; // part of every program-binary cache id
    std::uint32_t transientSize = 0;

    // Each reclaim of the transient budget takes the next buffer of a ring, and a fence marks
    // when the GPU has read the draws of a buffer: a buffer is written again only after
    // that, so nothing is orphaned, zeroed or waited for. Where the driver keeps buffers
    // mapped, the vertices are written straight into them (one copy); elsewhere runFrame
    // uploads the bytes written into the layer's copy.
    struct TransientSlot {
        unsigned buffer = 0;
        std::uint8_t* memory = nullptr; // mapped for good and coherent; null when not mapped
        void* fence = nullptr;          // GLsync of the last frame that drew from it
    };
    static constexpr std::size_t RingSize = 3;
    std::array<TransientSlot, RingSize> ring{};
    std::size_t currentSlot = 0; // the buffer of the current reclaim (objects.transientBuffer)
    bool ringMapped = false;
    bool capturing = false;
    GlObjects objects;
    std::vector<std::uint8_t> readBack;
};

} // namespace platform::gpu::detail

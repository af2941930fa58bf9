#pragma once

#include "platform/gpu/Backend.h"

#include <string>
#include <vector>

namespace platform::gpu::detail {

// Runs nothing and records every frame instead (RecordedFrame), for tests of code that draws
// through the layer. It reports the formats and limits of the OpenGL backend, without a
// vendor: A8 is no framebuffer format, sRGB is supported, textures go up to 8192 pixels.
class NullBackend final : public Backend {
public:
    bool init(const Init& init) override;
    void shutdown() override {}
    void reset(const Init::Resolution&) override {}
    void fillCaps(Caps& caps) override;

    bool createShader(std::uint16_t, const ShaderSource&) override { return true; }
    bool createProgram(std::uint16_t, std::uint16_t, std::uint16_t) override { return true; }
    void createUniform(std::uint16_t slot, const std::string& name, UniformType type,
                       std::uint16_t count) override;
    bool createTexture(std::uint16_t, const TextureInfo&, const std::uint8_t*) override {
        return true;
    }
    void updateTexture(std::uint16_t, const Rect&, const std::uint8_t*, std::uint32_t) override {}
    bool createFrameBuffer(std::uint16_t, std::uint16_t) override { return true; }
    bool createIndexBuffer(std::uint16_t, const std::vector<std::uint16_t>&) override {
        return true;
    }
    void destroy(ObjectKind, std::uint16_t) override {}

    void runFrame(const FrameData& frame) override;
    [[nodiscard]] const RecordedFrame* recording() const override { return &record; }

private:
    std::vector<std::string> uniformNames; // by slot
    RecordedFrame record;
};

} // namespace platform::gpu::detail

#pragma once

#include "platform/gpu/Callback.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vn::detail {

// What the renderer hands the GPU layer: a fatal error is logged and ends the process
// through the fatal error box; compiled programs are cached for the life of the renderer;
// screenshots are written as PNG files. Everything else the layer reports is ignored.
class RendererCallback final : public platform::gpu::Callback {
public:
    // An empty program cache.
    RendererCallback();

    // Logs "An error occurred ({code}): \"{text}\"." at error level under "Renderer". While
    // the layer starts (setStarting) that is all: the renderer reports a failed start itself.
    // Otherwise the log line is shown in the fatal error box, which ends the process.
    void fatal(const char* file, std::uint16_t line, platform::gpu::FatalCode code,
               const char* text) override;
    void trace(const char*, std::uint16_t, const char*) override {}
    void profilerBegin(const char*, std::uint32_t, const char*, std::uint16_t) override {}
    void profilerBeginLiteral(const char*, std::uint32_t, const char*, std::uint16_t) override {}
    void profilerEnd() override {}
    std::uint32_t cacheReadSize(std::uint64_t id) override;
    bool cacheRead(std::uint64_t id, void* data, std::uint32_t size) override;
    void cacheWrite(std::uint64_t id, const void* data, std::uint32_t size) override;
    // Writes the pixels, turned from BGRA into RGBA, as a PNG file at path.
    void screenShot(const char* path, std::uint32_t width, std::uint32_t height,
                    std::uint32_t pitch, const void* data, std::uint32_t size, bool yFlip) override;
    void captureBegin(std::uint32_t, std::uint32_t, std::uint32_t, bool) override {}
    void captureEnd() override {}
    void captureFrame(const void*, std::uint32_t) override {}

    // Whether fatal errors only get logged (while the GPU layer starts).
    void setStarting(bool starting) { this->starting = starting; }

private:
    std::unordered_map<std::uint64_t, std::vector<std::uint8_t>> shaderCache;
    bool starting = false;
};

// The screenshot writer: height rows of pitch bytes, 4 bytes a pixel in the order blue,
// green, red, alpha (bottom row first with yFlip), written as an RGBA PNG at path with the
// top row first. False when the pixels do not fit the size or the file cannot be written
// (logged under "Renderer").
bool writeScreenshot(const std::string& path, std::uint32_t width, std::uint32_t height,
                     std::uint32_t pitch, const void* data, std::uint32_t size, bool yFlip);

} // namespace vn::detail

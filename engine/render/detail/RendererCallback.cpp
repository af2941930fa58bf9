/*
 * Implements the GPU layer's callback for the renderer. Fatal errors go to the log only, or to the
 * fatal error box as well, depending on the starting flag. Compiled programs round-trip through an
 * in-memory map keyed by the layer's ids, and cacheRead hits only when asked for exactly the size
 * cacheReadSize reports. Screenshots go through writeScreenshot, which checks the buffer against
 * its size, swaps BGRA to RGBA, puts the top row first and writes a PNG with stb_image_write.
 */
#include "engine/render/detail/RendererCallback.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"

// stb_image_write is compiled into this file only (static functions), so that it never meets
// another copy in a program that links the engine.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstring>

namespace vn::detail {

RendererCallback::RendererCallback() {
    // Only a capacity hint; the map starts empty.
    shaderCache.reserve(8);
}

void RendererCallback::fatal(const char* /*file*/, std::uint16_t /*line*/,
                             platform::gpu::FatalCode code, const char* text) {
    const std::string message =
        fmt::format("An error occurred ({}): \"{}\".", static_cast<int>(code), text);
    // While starting, the message is logged and nothing else happens.
    if (starting) {
        log<LogLevel::Error>("Renderer", "{}", message);
        return;
    }
    // The layer carries on after a fatal error, but the frame it draws is no longer the
    // game's: stop in order, with the box telling the player what happened.
    const Core* core = getCore();
    // Without a core no window is passed to the box.
    showError("Renderer", message, true, core != nullptr ? core->getWindow() : nullptr);
}

std::uint32_t RendererCallback::cacheReadSize(std::uint64_t id) {
    const auto found = shaderCache.find(id);
    // Zero for a miss; an entry written with size 0 also reads as 0.
    return found != shaderCache.end() ? static_cast<std::uint32_t>(found->second.size()) : 0;
}

bool RendererCallback::cacheRead(std::uint64_t id, void* data, std::uint32_t size) {
    const auto found = shaderCache.find(id);
    // A size mismatch counts as a miss, so memcpy copies exactly the stored bytes into a buffer of
    // exactly that size.
    if (found == shaderCache.end() || found->second.size() != size) {
        return false;
    }
    std::memcpy(data, found->second.data(), size);
    return true;
}

void RendererCallback::cacheWrite(std::uint64_t id, const void* data, std::uint32_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // assign replaces any earlier entry for the same id.
    shaderCache[id].assign(bytes, bytes + size);
}

void RendererCallback::screenShot(const char* path, std::uint32_t width, std::uint32_t height,
                                  std::uint32_t pitch, const void* data, std::uint32_t size,
                                  bool yFlip) {
    // A null path is passed on as an empty string; the result is dropped, as writeScreenshot logs
    // its own failures.
    writeScreenshot(path != nullptr ? path : "", width, height, pitch, data, size, yFlip);
}

bool writeScreenshot(const std::string& path, std::uint32_t width, std::uint32_t height,
                     std::uint32_t pitch, const void* data, std::uint32_t size, bool yFlip) {
    const std::uint64_t rowBytes = std::uint64_t(width) * 4;
    // The last row starts at pitch * (height - 1) and needs rowBytes: width 2, height 3, pitch 12
    // needs 12 * 2 + 8 = 32 bytes. The sums are 64-bit so they cannot wrap, and height 0 is
    // rejected before height - 1 is taken.
    if (data == nullptr || width == 0 || height == 0 || pitch < rowBytes ||
        std::uint64_t(pitch) * (height - 1) + rowBytes > size) {
        log<LogLevel::Error>("Renderer", "The screenshot {} has no pixels to write.", path);
        return false;
    }
    const auto* source = static_cast<const std::uint8_t*>(data);
    std::vector<std::uint8_t> rgba(rowBytes * height);
    for (std::uint32_t row = 0; row < height; ++row) {
        // With yFlip the source is read from its last row, so the PNG still starts with the top
        // row.
        const std::uint32_t sourceRow = yFlip ? height - 1 - row : row;
        const std::uint8_t* from = source + std::uint64_t(sourceRow) * pitch;
        std::uint8_t* to = rgba.data() + rowBytes * row;
        for (std::uint32_t x = 0; x < width; ++x, from += 4, to += 4) {
            // Bytes 0 and 2 swap places to turn BGRA into RGBA; green and alpha stay.
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
    // The copy is tightly packed, so its stride is rowBytes rather than pitch; stbi_write_png
    // returns 0 on failure.
    if (stbi_write_png(path.c_str(), static_cast<int>(width), static_cast<int>(height), 4,
                       rgba.data(), static_cast<int>(rowBytes)) == 0) {
        log<LogLevel::Error>("Renderer", "The screenshot {} cannot be written.", path);
        return false;
    }
    return true;
}

} // namespace vn::detail

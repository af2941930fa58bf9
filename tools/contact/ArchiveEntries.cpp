/*
 * Reads entries of the game's packed archive through the engine's getAsset. entry copies an
 * entry's bytes into a string. texture decodes those bytes with the engine's image decoder, then
 * rebuilds the texels top row first as RGBA8 for the canvas.
 */
#include "tools/contact/ArchiveEntries.h"

#include "engine/assets/Archive.h"
#include "engine/assets/detail/Image.h"

#include <cstdlib>
#include <stdexcept>

namespace tools {

std::string entry(const std::string& name) {
    const auto [data, size] = vn::getAsset(name);
    if (data == nullptr) {
        throw std::runtime_error("the archive has no " + name);
    }
    std::string bytes(static_cast<const char*>(data), size);
    // The asset buffer is released with std::free once its bytes are in the string.
    std::free(data);
    return bytes;
}

Source texture(const std::string& name) {
    const std::string bytes = entry(name);
    const vn::detail::DecodedImage decoded = vn::detail::decodeImage(bytes.data(), bytes.size());
    if (!decoded.error.empty()) {
        throw std::runtime_error(name + ": " + decoded.error);
    }
    const vn::detail::Image& image = decoded.image;
    const unsigned bytesPerPixel = platform::gpu::bytesPerPixel(image.format);
    Source source{image.width, image.height, {}};
    source.rgba.reserve(static_cast<std::size_t>(image.width) * image.height * 4);
    for (int row = image.height - 1; row >= 0; --row) { // decoded rows run bottom first
        const std::uint8_t* p =
            image.pixels.data() + static_cast<std::size_t>(row) * image.width * bytesPerPixel;
        for (int x = 0; x < image.width; ++x, p += bytesPerPixel) {
            // Four-byte texels are copied as they are. Any other size is read by its first byte
            // only, repeated into all four channels, so a coverage value v becomes premultiplied
            // white (v, v, v, v).
            if (bytesPerPixel == 4) {
                source.rgba.insert(source.rgba.end(), p, p + 4);
            } else {
                source.rgba.insert(source.rgba.end(), {p[0], p[0], p[0], p[0]});
            }
        }
    }
    return source;
}

} // namespace tools

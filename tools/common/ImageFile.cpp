/*
 * Decodes pictures through stb_image and saves PNG files through stb_image_write, both compiled
 * into this file as static functions. readPicture copies the decoded pixels into a Picture and
 * releases stb's buffer. writePng hands a Picture back to stb with its rows tightly packed.
 */
#include "tools/common/ImageFile.h"

#include "tools/common/Files.h"

#include <stdexcept>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
// stb_image refuses pictures wider or taller than 16384 pixels.
#define STBI_MAX_DIMENSIONS 16384
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace tools {

Picture readPicture(const std::string& path, int channels) {
    const std::vector<std::uint8_t> bytes = readBinaryFile(path);
    int width = 0;
    int height = 0;
    int stored = 0;
    stbi_uc* decoded = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                             &height, &stored, channels);
    if (decoded == nullptr) {
        throw std::runtime_error(path + ": not a picture that can be read (" +
                                 stbi_failure_reason() + ")");
    }
    Picture picture;
    picture.width = width;
    picture.height = height;
    // stored is the file's own channel count. With channels 0 the pixels keep that count;
    // otherwise stb has already converted them to `channels`.
    picture.channels = channels != 0 ? channels : stored;
    // Computed in size_t; for example, 100 × 50 pixels at 4 channels gives 20000 bytes to copy.
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                             static_cast<std::size_t>(picture.channels);
    picture.pixels.assign(decoded, decoded + size);
    stbi_image_free(decoded);
    return picture;
}

void writePng(const std::string& path, const Picture& picture) {
    // The row stride is width × channels bytes, matching the tightly packed rows.
    if (stbi_write_png(path.c_str(), picture.width, picture.height, picture.channels,
                       picture.pixels.data(), picture.width * picture.channels) == 0) {
        throw std::runtime_error(path + ": the PNG file could not be written");
    }
}

} // namespace tools

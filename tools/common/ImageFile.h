#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// A decoded picture: rows top row first, tightly packed, 8 bits per channel.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 0; // 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA
    std::vector<std::uint8_t> pixels;
};

// Reads the PNG (or any other picture stb_image reads) at path, converted to `channels`
// channels (0: as stored). Throws std::runtime_error naming the file and the reason when it
// cannot be read or decoded.
[[nodiscard]] Picture readPicture(const std::string& path, int channels = 0);

// Writes picture as a PNG file at path. Throws std::runtime_error when it cannot.
void writePng(const std::string& path, const Picture& picture);

} // namespace tools

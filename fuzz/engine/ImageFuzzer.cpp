// Image decoding (PNG, and KTX through the same entry): any bytes give an image whose
// pixels fill its size, or an error with a reason.
#include "engine/assets/detail/Image.h"
#include "fuzz/Seeds.h"
#include "tests/support/ImageFiles.h"

#include <cstdint>
#include <cstdlib>
#include <string>

std::vector<std::string> vn::fuzz::seeds() {
    std::vector<std::string> seeds;
    for (int channels = 1; channels <= 4; ++channels) {
        std::vector<std::uint8_t> pixels(std::size_t(3 * 2 * channels));
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<std::uint8_t>(37 * i);
        }
        seeds.push_back(vn::test::makePng(3, 2, channels, pixels));
    }
    // 41 bytes whose IDAT chunk claims 1.5 GB: refused before the decoder allocates for it.
    const std::string png = vn::test::makePng(1, 1, 4, {1, 2, 3, 4});
    seeds.push_back(png.substr(0, 33) + std::string("\x59\x68\x2F\x00IDAT", 8));
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vn::detail::DecodedImage decoded = vn::detail::decodeImage(data, size);
    const vn::detail::Image& image = decoded.image;
    if (decoded.error.empty()) {
        const std::size_t expected = std::size_t(image.width) * std::size_t(image.height) *
                                     platform::gpu::bytesPerPixel(image.format);
        if (image.width <= 0 || image.height <= 0 || image.width > vn::detail::maxImageSide ||
            image.height > vn::detail::maxImageSide || image.pixels.size() != expected) {
            std::abort();
        }
    }
    return 0;
}

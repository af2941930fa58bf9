// The KTX reader: any bytes give an image whose pixels fill its size, or an error.
#include "engine/assets/detail/KtxReader.h"
#include "fuzz/Seeds.h"
#include "tests/support/ImageFiles.h"

#include <cstdint>
#include <cstdlib>

std::vector<std::string> vn::fuzz::seeds() {
    using namespace vn::test;
    // The pixel byte counts match width x height x bytes per pixel: 24 = 3x2x4, 15 = 5x3x1, 16 =
    // 2x2x4.
    return {makeKtx(glRgba8, 3, 2, std::vector<std::uint8_t>(24, 7)).bytes(),
            makeKtx(glAlpha8, 5, 3, std::vector<std::uint8_t>(15, 9)).bytes(),
            makeKtx(glRg16, 2, 2, std::vector<std::uint8_t>(16, 3)).bytes()};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Bytes that isKtx rejects end the run here, so readKtx only ever sees input that passed that
    // check.
    if (!vn::detail::isKtx(data, size)) {
        return 0;
    }
    const vn::detail::DecodedImage decoded = vn::detail::readKtx(data, size);
    if (decoded.error.empty()) {
        const vn::detail::Image& image = decoded.image;
        // The casts come before the multiplication, so width x height is computed in size_t and
        // not in int.
        const std::size_t expected = std::size_t(image.width) * std::size_t(image.height) *
                                     platform::gpu::bytesPerPixel(image.format);
        // Turns a decoded image whose pixel buffer disagrees with its size into a crash the fuzzer
        // reports.
        if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected) {
            std::abort();
        }
    }
    return 0;
}

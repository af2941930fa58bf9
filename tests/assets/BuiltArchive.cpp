/*
 * Loads the archive the build packed into the engine and reads entries back out of it.
 * useBuiltArchive reads, unscrambles and hands over the file once per process through a
 * function-local static. entry copies what vn::getAsset returns. decodeCoverage decodes an entry
 * into a one-channel Coverage; on failure it records an ADD_FAILURE and returns an empty Coverage
 * (width 0).
 */
#include "tests/assets/BuiltArchive.h"

#include "engine/assets/Archive.h"
#include "engine/assets/detail/Image.h"
#include "engine/core/Platform.h"
#include "game/shell/Scrambler.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace content::test {

const std::string& archivePath() {
    static const std::string path = GLIMMERFALL_ARCHIVE;
    return path;
}

void useBuiltArchive() {
    // Runs once; later calls reuse the result, so a missing file fails each call's assertion
    // without rereading it.
    static const bool loaded = [] {
        std::vector<char> image;
        vn::readFile(image, archivePath(), true);
        scramble(image.data(), image.size());
        vn::setAssetStorageData(image);
        return !image.empty();
    }();
    ASSERT_TRUE(loaded) << archivePath() << " is missing or empty";
}

std::optional<std::string> entry(const std::string& name) {
    const auto [data, size] = vn::getAsset(name);
    if (data == nullptr) {
        return std::nullopt;
    }
    std::string bytes(static_cast<const char*>(data), size);
    // The engine's buffer is freed once copied, so only the string outlives this call.
    std::free(data);
    return bytes;
}

std::string pictureName(int picture) {
    return picture == 0 ? "Menu" : std::to_string(picture);
}

Coverage decodeCoverage(const std::string& name) {
    const std::optional<std::string> bytes = entry(name);
    if (!bytes) {
        ADD_FAILURE() << name << " is missing";
        return {};
    }
    vn::detail::DecodedImage decoded = vn::detail::decodeImage(bytes->data(), bytes->size());
    if (!decoded.error.empty() || platform::gpu::bytesPerPixel(decoded.image.format) != 1) {
        ADD_FAILURE() << name << " is no one-channel picture: " << decoded.error;
        return {};
    }
    return {decoded.image.width,
            decoded.image.height,
            {decoded.image.pixels.begin(), decoded.image.pixels.end()}};
}

} // namespace content::test

/*
 * Reads and writes the 4-byte header of a shader blob: parsing checks the two fixed letters, the
 * version and the stage letter, and returns the remaining bytes as the source, while making puts
 * that header in front of a source.
 */
#include "platform/gpu/ShaderBlob.h"

namespace platform::gpu {

namespace {

constexpr std::size_t MagicSize = 4;

char stageLetter(ShaderStage stage) {
    return stage == ShaderStage::Vertex ? 'V' : 'F';
}

} // namespace

std::optional<ShaderSource> parseShaderBlob(const void* data, std::size_t size) {
    // Requiring more than four bytes ensures the source has at least one byte, so a header-only
    // blob is rejected.
    if (data == nullptr || size <= MagicSize) {
        return std::nullopt;
    }
    const auto* bytes = static_cast<const char*>(data);
    if (bytes[0] != 'G' || bytes[1] != 'L' ||
        static_cast<std::uint8_t>(bytes[3]) != ShaderBlobVersion) {
        return std::nullopt;
    }
    ShaderSource source;
    if (bytes[2] == 'V') {
        source.stage = ShaderStage::Vertex;
    } else if (bytes[2] == 'F') {
        source.stage = ShaderStage::Fragment;
    } else {
        return std::nullopt;
    }
    // The view points into the caller's bytes, so they must outlive the returned source.
    source.text = std::string_view(bytes + MagicSize, size - MagicSize);
    // The driver reads the source as a C string: a zero byte would cut it short unseen.
    if (source.text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    return source;
}

std::string makeShaderBlob(ShaderStage stage, std::string_view source) {
    std::string blob = {'G', 'L', stageLetter(stage), static_cast<char>(ShaderBlobVersion)};
    blob.append(source);
    return blob;
}

} // namespace platform::gpu

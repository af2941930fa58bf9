#include "engine/assets/Texture.h"

#include "engine/assets/Image.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"

namespace vn {

namespace {

Texture::Format storedFormat(detail::ImageFormat format) {
    switch (format) {
    case detail::ImageFormat::A8:
    case detail::ImageFormat::R8:
        return Texture::Format::A8;
    case detail::ImageFormat::R16:
        return Texture::Format::R16;
    case detail::ImageFormat::RG8:
        return Texture::Format::RG8;
    case detail::ImageFormat::RG16:
        return Texture::Format::RG16;
    case detail::ImageFormat::RGBA16:
        return Texture::Format::RGBA16;
    case detail::ImageFormat::RGBA8:
        break;
    }
    return Texture::Format::RGBA8;
}

} // namespace

Texture::Texture() = default;

Texture::~Texture() = default;

void Texture::load(const std::string& name) {
    load(name, true, false);
}

void Texture::load(const std::string& name, const std::pair<const void*, unsigned>& data) {
    load(name, data, true, false);
}

void Texture::load(const std::string& name, bool newLinear, bool newDeferred) {
    std::vector<char> bytes;
    readFile(bytes, name, true);
    decode(name, bytes.data(), bytes.size(), newLinear, newDeferred);
}

void Texture::load(const std::string& name, const std::pair<const void*, unsigned>& data,
                   bool newLinear, bool newDeferred) {
    decode(name, data.first, data.second, newLinear, newDeferred);
}

void Texture::decode(const std::string& name, const void* data, std::size_t dataSize,
                     bool newLinear, bool newDeferred) {
    Asset::load(name);
    detail::DecodedImage decoded = detail::decodeImage(data, dataSize);
    if (!decoded.error.empty()) {
        log<LogLevel::Error>("Asset Manager", "The texture {} cannot be decoded: {}.", name,
                             decoded.error);
        showError("Asset Manager", "Game assets are corrupt. Please validate the game files.", true,
                  nullptr);
        return;
    }
    image = std::make_unique<detail::Image>(std::move(decoded.image));
    size = {image->width, image->height};
    format = storedFormat(image->format);
    linear = newLinear;
    deferred = newDeferred;
}

} // namespace vn

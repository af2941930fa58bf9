#include "engine/assets/Texture.h"

#include "engine/assets/detail/Image.h"
#include "engine/assets/detail/TextureFormats.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/render/Renderer.h"
#include "platform/gpu/Gpu.h"

namespace vn {

namespace {

namespace gpu = platform::gpu;

std::uint64_t samplerFlags(bool linear) {
    return linear ? gpu::SamplerClamp : gpu::SamplerClamp | gpu::SamplerPoint;
}

} // namespace

Texture::Texture() = default;

Texture::~Texture() {
    // A render texture's colour texture goes with its framebuffer.
    if (renderTarget == nullptr && gpu::isValid(handle)) {
        gpu::destroy(handle);
    }
}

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
    format = detail::storedFormat(image->format);
    linear = newLinear;
    if (!newDeferred) {
        generateTexture(linear);
    }
    deferred = newDeferred;
}

void Texture::generateTexture(bool newLinear) {
    if (image == nullptr) {
        return;
    }
    if (renderTarget == nullptr && gpu::isValid(handle)) {
        gpu::destroy(handle);
    }
    const std::vector<std::uint8_t>& data = image->pixels;
    handle = gpu::createTexture2D(static_cast<std::uint16_t>(image->width),
                                  static_cast<std::uint16_t>(image->height), image->format,
                                  samplerFlags(newLinear),
                                  gpu::copy(data.data(), static_cast<std::uint32_t>(data.size())));
    pixels.clear();
    pixels.shrink_to_fit();
    image.reset();
    deferred = false;
}

void Texture::bind(Renderer* renderer, int stage) {
    if (deferred) {
        generateTexture(linear);
    }
    if (renderer == nullptr || (stage != 0 && stage != 1)) {
        return;
    }
    gpu::setTexture(static_cast<std::uint8_t>(stage), renderer->getTextureUniform(stage), handle);
}

void Texture::create(Vector2<int> newSize, Format newFormat) {
    if (newSize.x < 1 || newSize.y < 1 || newSize.x > detail::maxImageSide ||
        newSize.y > detail::maxImageSide) {
        log<LogLevel::Error>("Asset Manager", "A texture of {} x {} pixels cannot be created.",
                             newSize.x, newSize.y);
        return;
    }
    if (renderTarget == nullptr && gpu::isValid(handle)) {
        gpu::destroy(handle);
    }
    renderTarget = nullptr;
    image.reset();
    size = newSize;
    format = newFormat;
    deferred = false;
    linear = true;
    pixels.assign(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) *
                      gpu::bytesPerPixel(detail::gpuFormat(format)),
                  0);
    handle =
        gpu::createTexture2D(static_cast<std::uint16_t>(size.x), static_cast<std::uint16_t>(size.y),
                             detail::gpuFormat(format), gpu::SamplerClamp);
    update();
}

void Texture::update() {
    if (!gpu::isValid(handle) || pixels.empty()) {
        return;
    }
    gpu::updateTexture2D(handle, 0, 0, static_cast<std::uint16_t>(size.x),
                         static_cast<std::uint16_t>(size.y),
                         gpu::copy(pixels.data(), static_cast<std::uint32_t>(pixels.size())));
}

void Texture::initialize(Vector2<int> newSize, platform::gpu::TextureHandle newHandle,
                         Format newFormat, RenderTexture* owner) {
    size = newSize;
    handle = newHandle;
    format = newFormat;
    renderTarget = owner;
}

} // namespace vn

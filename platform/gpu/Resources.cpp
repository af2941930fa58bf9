/*
 * Validates requests to create GPU objects, keeps their descriptions in one handle table per kind,
 * and asks the backend to build each one under its table slot index. Creation reports bad input
 * through diagnostics: fatal or trace, depending on the call. If the backend fails, the slot is
 * freed at once. Destruction marks an object dying in its table and passes the kind and slot to
 * retire. releaseDying later destroys each entry of dying in the backend and frees its slot. A
 * framebuffer owns its texture. Uniforms are shared by name under a reference count.
 */
#include "platform/gpu/Resources.h"

#include "platform/gpu/TextureFormat.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

namespace platform::gpu::detail {

namespace {

// Table capacities; each must stay below InvalidHandle (0xFFFF), because slot indices are 16-bit.
constexpr std::uint16_t MaxTextures = 4096;
constexpr std::uint16_t MaxFrameBuffers = 256;
constexpr std::uint16_t MaxShaders = 512;
constexpr std::uint16_t MaxPrograms = 512;
constexpr std::uint16_t MaxUniforms = 512;
constexpr std::uint16_t MaxIndexBuffers = 1024;

// createUniform refuses these names.
bool isPredefinedUniform(const std::string& name) {
    return name == "u_model" || name == "u_viewTexel";
}

} // namespace

IndexBufferInfo::IndexBufferInfo(std::vector<std::uint16_t> values) : indices(std::move(values)) {
    // blockMax[k] is the largest index in positions k*BlockSize up to the next block; the last
    // block may be shorter.
    for (std::size_t first = 0; first < indices.size(); first += BlockSize) {
        const auto last = std::min(indices.size(), first + BlockSize);
        blockMax.push_back(*std::max_element(indices.begin() + first, indices.begin() + last));
    }
}

// Uses a block maximum wherever a whole block lies inside [first, first+count), and single indices
// elsewhere. With a BlockSize of 4, first 2 and count 9, it reads indices 2 and 3, then block 1
// (positions 4 to 7), then indices 8 to 10. A count of 0 gives 0. The caller must keep the range
// inside the buffer.
std::uint16_t IndexBufferInfo::maxIndex(std::uint32_t first, std::uint32_t count) const {
    std::uint16_t largest = 0;
    std::uint32_t i = first;
    const std::uint32_t end = first + count;
    while (i < end) {
        if (i % BlockSize == 0 && i + BlockSize <= end) {
            largest = std::max(largest, blockMax[i / BlockSize]);
            i += BlockSize;
        } else {
            largest = std::max(largest, indices[i]);
            ++i;
        }
    }
    return largest;
}

Resources::Resources(Backend& owner, const Diagnostics& reports, const Caps& capabilities)
    : backend(owner), diagnostics(reports), caps(capabilities), textures(MaxTextures),
      frameBuffers(MaxFrameBuffers), shaders(MaxShaders), programs(MaxPrograms),
      uniforms(MaxUniforms), indexBuffers(MaxIndexBuffers) {}

TextureHandle Resources::createTexture(std::uint16_t width, std::uint16_t height,
                                       TextureFormat format, std::uint64_t flags,
                                       MemoryPtr memory) {
    // Checks run in order: format, size, data length, then slot. Null memory is allowed and
    // creates the texture without initial data.
    if (!isFormat(format)) {
        diagnostics.fatal(FatalCode::UnableToCreateTexture, "Unknown texture format.");
        return {};
    }
    if (width == 0 || height == 0 || width > caps.limits.maxTextureSize ||
        height > caps.limits.maxTextureSize) {
        diagnostics.fatal(FatalCode::UnableToCreateTexture,
                          fmt::format("Texture size {}x{} is outside 1..{}.", width, height,
                                      caps.limits.maxTextureSize));
        return {};
    }
    // The product is taken in 64 bits, because 65535 by 65535 pixels already exceeds 32 bits.
    const std::uint64_t needed = std::uint64_t(width) * height * bytesPerPixel(format);
    if (memory != nullptr && memory->size < needed) {
        diagnostics.fatal(FatalCode::UnableToCreateTexture,
                          fmt::format("A {}x{} {} texture needs {} bytes, got {}.", width, height,
                                      formatName(format), needed, memory->size));
        return {};
    }
    // TextureRenderTarget is stripped from the caller's flags; only createFrameBuffer sets it, and
    // only after its own checks pass. The owner starts empty.
    TextureInfo info{width, height, format, flags & ~TextureRenderTarget, {}};
    // The sRGB flag is kept only for RGBA8.
    if (format != TextureFormat::RGBA8) {
        info.flags &= ~TextureSrgb;
    }
    const TextureHandle handle = textures.allocate(info);
    if (!isValid(handle)) {
        diagnostics.fatal(FatalCode::UnableToCreateTexture, "Too many textures.");
        return {};
    }
    // The backend gets the slot index, not the handle. On failure the slot is freed at once, since
    // nothing can have drawn with it.
    if (!backend.createTexture(handle.idx, info, memory ? memory->data : nullptr)) {
        textures.release(handle.idx);
        return {};
    }
    return handle;
}

void Resources::updateTexture(TextureHandle handle, const Rect& region, MemoryPtr memory,
                              std::uint16_t pitch) {
    const TextureInfo* info = textures.find(handle);
    if (info == nullptr || memory == nullptr) {
        diagnostics.trace("updateTexture2D: no such texture, or no data.");
        return;
    }
    // A pitch of 0xFFFF means rows are tightly packed.
    const std::uint32_t rowBytes = region.width * bytesPerPixel(info->format);
    const std::uint32_t rowPitch = pitch == 0xFFFF ? rowBytes : pitch;
    const bool inside = region.width > 0 && region.height > 0 &&
                        region.x + region.width <= info->width &&
                        region.y + region.height <= info->height;
    // The last row needs no padding. With 4 bytes per pixel, width 10, pitch 64 and height 3, it
    // needs 64*2+40 = 168 bytes. The inside test also keeps height-1 from wrapping when the height
    // is 0.
    const std::uint64_t needed =
        inside ? std::uint64_t(rowPitch) * (region.height - 1u) + rowBytes : 0;
    if (!inside || rowPitch < rowBytes || memory->size < needed) {
        diagnostics.trace(fmt::format(
            "updateTexture2D: region {},{} {}x{} of a {}x{} texture with {} bytes at pitch {} "
            "refused.",
            region.x, region.y, region.width, region.height, info->width, info->height,
            memory->size, rowPitch));
        return;
    }
    backend.updateTexture(handle.idx, region, memory->data, rowPitch);
}

FrameBufferHandle Resources::createFrameBuffer(std::uint16_t width, std::uint16_t height,
                                               TextureFormat format, std::uint64_t flags) {
    // The format must carry FormatFrameBuffer in the caps; under the null backend this refuses A8.
    if (!isFormat(format) || (caps.formats[static_cast<int>(format)] & FormatFrameBuffer) == 0) {
        diagnostics.fatal(FatalCode::UnableToCreateTexture,
                          fmt::format("Format {} cannot be a framebuffer.", formatName(format)));
        return {};
    }
    // The texture is made first; if the framebuffer step fails below, control falls through to
    // destroy the texture and free its slot at once, because no draw has used it.
    const TextureHandle texture = createTexture(width, height, format, flags, nullptr);
    if (!isValid(texture)) {
        return {};
    }
    const FrameBufferHandle handle = frameBuffers.allocate({texture});
    if (!isValid(handle)) {
        diagnostics.fatal(FatalCode::UnableToCreateTexture, "Too many framebuffers.");
    } else if (!backend.createFrameBuffer(handle.idx, texture.idx)) {
        frameBuffers.release(handle.idx);
    } else {
        // owner links the texture to its framebuffer: destroy(TextureHandle) then refuses it, and
        // destroy(FrameBufferHandle) takes it along.
        TextureInfo& info = textures.at(texture.idx);
        info.flags |= TextureRenderTarget;
        info.owner = handle;
        return handle;
    }
    backend.destroy(ObjectKind::Texture, texture.idx);
    textures.release(texture.idx);
    return {};
}

ShaderHandle Resources::createShader(MemoryPtr memory) {
    // A null memory counts as an unparsable blob. The stage is kept so createProgram can check it.
    const std::optional<ShaderSource> source =
        memory ? parseShaderBlob(memory->data, memory->size) : std::nullopt;
    if (!source) {
        diagnostics.fatal(FatalCode::InvalidShader, "Not a shader blob of version 1.");
        return {};
    }
    const ShaderHandle handle = shaders.allocate({source->stage});
    if (!isValid(handle)) {
        diagnostics.fatal(FatalCode::InvalidShader, "Too many shaders.");
        return {};
    }
    if (!backend.createShader(handle.idx, *source)) {
        shaders.release(handle.idx);
        return {};
    }
    return handle;
}

ProgramHandle Resources::createProgram(ShaderHandle vertex, ShaderHandle fragment) {
    const ShaderInfo* vertexInfo = shaders.find(vertex);
    const ShaderInfo* fragmentInfo = shaders.find(fragment);
    // Both shaders must be live, not dying, and of the right stages; these failures are only
    // traced.
    if (vertexInfo == nullptr || fragmentInfo == nullptr ||
        vertexInfo->stage != ShaderStage::Vertex || fragmentInfo->stage != ShaderStage::Fragment) {
        diagnostics.trace("createProgram: needs a live vertex shader and a live fragment shader.");
        return {};
    }
    const ProgramHandle handle = programs.allocate({vertex, fragment});
    if (!isValid(handle)) {
        diagnostics.fatal(FatalCode::InvalidShader, "Too many programs.");
        return {};
    }
    if (!backend.createProgram(handle.idx, vertex.idx, fragment.idx)) {
        programs.release(handle.idx);
        return {};
    }
    return handle;
}

UniformHandle Resources::createUniform(const char* name, UniformType type, std::uint16_t count) {
    // A null name becomes empty and is refused. A count of 0 is taken as 1.
    const std::string key = name != nullptr ? name : "";
    count = std::max<std::uint16_t>(count, 1);
    if (key.empty() || isPredefinedUniform(key) ||
        (type != UniformType::Vec4 && type != UniformType::Sampler)) {
        diagnostics.trace(fmt::format("createUniform: \"{}\" cannot be created.", key));
        return {};
    }
    // A name that exists returns the same handle with one more reference, but only if its type and
    // count match; each successful create must be paired with a destroy.
    if (auto found = uniformsByName.find(key); found != uniformsByName.end()) {
        UniformInfo& info = uniforms.at(found->second.idx);
        if (info.type != type || info.count != count) {
            diagnostics.trace(fmt::format(
                "createUniform: \"{}\" exists with another type or element count.", key));
            return {};
        }
        ++info.references;
        return found->second;
    }
    // The reference count starts at 1.
    const UniformHandle handle = uniforms.allocate({key, type, count, 1});
    if (!isValid(handle)) {
        diagnostics.trace("createUniform: too many uniforms.");
        return {};
    }
    uniformsByName.emplace(key, handle);
    backend.createUniform(handle.idx, key, type, count);
    return handle;
}

IndexBufferHandle Resources::createIndexBuffer(MemoryPtr memory) {
    // Size must be a nonzero even byte count: 6 bytes make 3 indices, while 5 bytes are refused.
    if (memory == nullptr || memory->size < 2 || memory->size % 2 != 0) {
        diagnostics.trace("createIndexBuffer: needs 16-bit indices.");
        return {};
    }
    std::vector<std::uint16_t> indices(memory->size / 2);
    std::memcpy(indices.data(), memory->data, indices.size() * 2);
    // The block maxima are computed once here, so maxIndex can scan whole blocks later.
    const IndexBufferHandle handle = indexBuffers.allocate(IndexBufferInfo(indices));
    if (!isValid(handle)) {
        diagnostics.trace("createIndexBuffer: too many index buffers.");
        return {};
    }
    if (!backend.createIndexBuffer(handle.idx, indices)) {
        indexBuffers.release(handle.idx);
        return {};
    }
    return handle;
}

void Resources::destroy(TextureHandle handle) {
    // Invalid, stale or already dying handles are ignored.
    const TextureInfo* info = textures.find(handle);
    if (info == nullptr) {
        return;
    }
    if (isValid(info->owner)) {
        diagnostics.trace("destroy: a framebuffer's texture goes with its framebuffer.");
        return;
    }
    textures.retire(handle);
    retire(ObjectKind::Texture, handle.idx);
}

void Resources::destroy(FrameBufferHandle handle) {
    const FrameBufferInfo* info = frameBuffers.find(handle);
    if (info == nullptr) {
        return;
    }
    const TextureHandle texture = info->texture;
    frameBuffers.retire(handle);
    retire(ObjectKind::FrameBuffer, handle.idx);
    // retire returns false if the texture is no longer live, so it is never queued twice.
    if (textures.retire(texture)) {
        retire(ObjectKind::Texture, texture.idx);
    }
}

void Resources::destroy(ShaderHandle handle) {
    if (shaders.retire(handle)) {
        retire(ObjectKind::Shader, handle.idx);
    }
}

void Resources::destroy(ProgramHandle handle) {
    if (programs.retire(handle)) {
        retire(ObjectKind::Program, handle.idx);
    }
}

void Resources::destroy(UniformHandle handle) {
    UniformInfo* info = uniforms.find(handle);
    // Only the last reference destroys the uniform. Erasing the name first means a later
    // createUniform of that name gets a new slot while the old one is still dying.
    if (info == nullptr || --info->references > 0) {
        return;
    }
    uniformsByName.erase(info->name);
    uniforms.retire(handle);
    retire(ObjectKind::Uniform, handle.idx);
}

void Resources::destroy(IndexBufferHandle handle) {
    if (indexBuffers.retire(handle)) {
        retire(ObjectKind::IndexBuffer, handle.idx);
    }
}

void Resources::releaseDying() {
    for (const auto& [kind, slot] : dying) {
        // The backend object is destroyed before the slot is freed. release puts the slot at the
        // back of the free queue with generation 0, so older handles to it go stale.
        backend.destroy(kind, slot);
        switch (kind) {
        case ObjectKind::Texture:
            textures.release(slot);
            break;
        case ObjectKind::FrameBuffer:
            frameBuffers.release(slot);
            break;
        case ObjectKind::Shader:
            shaders.release(slot);
            break;
        case ObjectKind::Program:
            programs.release(slot);
            break;
        case ObjectKind::Uniform:
            uniforms.release(slot);
            break;
        case ObjectKind::IndexBuffer:
            indexBuffers.release(slot);
            break;
        }
    }
    // Clearing dying makes sure no entry is destroyed or released twice.
    dying.clear();
}

} // namespace platform::gpu::detail

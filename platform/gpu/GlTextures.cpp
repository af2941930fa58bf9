/*
 * Creates, updates and probes OpenGL 2D textures and their framebuffers. glFormat maps each
 * TextureFormat to the internal format, pixel format and component type that every upload uses;
 * createGlTexture sets sampling from the flag bits before allocating storage, and canRenderTo
 * builds a throwaway texture and framebuffer through createGlFrameBuffer to test a format. Errors
 * are read with glGetError after older ones are drained.
 */
#include "platform/gpu/GlTextures.h"

#include "platform/gpu/TextureFormat.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <cstring>
#include <vector>

namespace platform::gpu::detail {

namespace {

struct GlFormat {
    GLenum internal;
    GLenum format;
    GLenum type;
};

// A8 and R8 both become one red channel; srgb only matters for RGBA8, and Count falls through to
// it as well.
GlFormat glFormat(TextureFormat format, bool srgb) {
    switch (format) {
    case TextureFormat::A8:
    case TextureFormat::R8:
        return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    case TextureFormat::RG8:
        return {GL_RG8, GL_RG, GL_UNSIGNED_BYTE};
    case TextureFormat::R16:
        return {GL_R16, GL_RED, GL_UNSIGNED_SHORT};
    case TextureFormat::RG16:
        return {GL_RG16, GL_RG, GL_UNSIGNED_SHORT};
    case TextureFormat::RGBA16:
        return {GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT};
    case TextureFormat::RGBA8:
    case TextureFormat::Count:
        break;
    }
    return {srgb ? GLenum(GL_SRGB8_ALPHA8) : GLenum(GL_RGBA8), GL_RGBA, GL_UNSIGNED_BYTE};
}

// Each axis has a 2-bit field at shift 0, 2 or 4, and only the value 2 clamps. SamplerClamp 0x2A
// is binary 10 10 10, so all three axes clamp.
GLint wrapMode(std::uint64_t flags, int shift) {
    return ((flags >> shift) & 0x3) == 0x2 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
}

void clearErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

} // namespace

unsigned createGlTexture(const TextureInfo& info, const std::uint8_t* data,
                         const Diagnostics& diagnostics) {
    const GlFormat format = glFormat(info.format, (info.flags & TextureSrgb) != 0);
    // Older errors are drained so the single glGetError below reports only this texture's calls.
    clearErrors();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Base and max level 0 make the one level complete, so the texture samples without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    (info.flags & SamplerMinPoint) != 0 ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    (info.flags & SamplerMagPoint) != 0 ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode(info.flags, 0));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode(info.flags, 2));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, wrapMode(info.flags, 4));
    // Rows are read tightly packed: a 3-pixel R8 row is 3 bytes, where the default alignment of 4
    // would expect 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format.internal), info.width, info.height, 0,
                 format.format, format.type, data);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        glDeleteTextures(1, &texture);
        diagnostics.fatal(FatalCode::UnableToCreateTexture,
                          fmt::format("The driver refused a {}x{} {} texture (error 0x{:04X}).",
                                      info.width, info.height, formatName(info.format), error));
        return 0;
    }
    return texture;
}

void updateGlTexture(unsigned texture, TextureFormat textureFormat, const Rect& region,
                     const std::uint8_t* data, std::uint32_t pitch) {
    // srgb does not matter here: glTexSubImage2D takes only pixel format and type, which are the
    // same for RGBA8 with or without sRGB.
    const GlFormat format = glFormat(textureFormat, false);
    const std::uint32_t rowBytes = region.width * bytesPerPixel(textureFormat);
    std::vector<std::uint8_t> packed;
    // Rows pitch bytes apart are copied into a packed buffer; width 10 in RGBA8 gives rowBytes 40,
    // and with pitch 64 the first 40 bytes of each 64 are kept.
    if (pitch != rowBytes) {
        packed.resize(std::size_t(rowBytes) * region.height);
        for (std::uint32_t row = 0; row < region.height; ++row) {
            std::memcpy(packed.data() + row * rowBytes, data + std::size_t(row) * pitch, rowBytes);
        }
        data = packed.data();
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, region.x, region.y, region.width, region.height,
                    format.format, format.type, data);
    glBindTexture(GL_TEXTURE_2D, 0);
}

unsigned createGlFrameBuffer(unsigned texture, const Diagnostics* diagnostics) {
    GLuint frameBuffer = 0;
    glGenFramebuffers(1, &frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &frameBuffer);
        if (diagnostics != nullptr) {
            diagnostics->fatal(
                FatalCode::UnableToCreateTexture,
                fmt::format("The framebuffer is incomplete (status 0x{:04X}).", status));
        }
        return 0;
    }
    return frameBuffer;
}

bool canRenderTo(TextureFormat format, bool srgb) {
    const GlFormat gl = glFormat(format, srgb);
    clearErrors();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // A 4x4 level 0 with no data only needs storage; an allocation error means the format is
    // refused outright.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(gl.internal), 4, 4, 0, gl.format, gl.type,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    bool renders = false;
    if (glGetError() == GL_NO_ERROR) {
        // No diagnostics: a refusal here is an answer, not a fatal error. GL ignores deleting the
        // name 0, so the failing path needs no check.
        const GLuint frameBuffer = createGlFrameBuffer(texture, nullptr);
        renders = frameBuffer != 0;
        glDeleteFramebuffers(1, &frameBuffer);
    }
    glDeleteTextures(1, &texture);
    return renders;
}

} // namespace platform::gpu::detail

/*
 * Fills a Caps from queries on the current OpenGL context: the texture size limit, texture and
 * render-target flags for each format, sRGB support and the vendor, with a single GPU whose device
 * id is zero. probeGlCaps first drains any pending GL errors, so the glGetError check in
 * backBufferIsSrgb sees only the result of its own query.
 */
#include "platform/gpu/GlCaps.h"

#include "platform/gpu/GlTextures.h"
#include "platform/gpu/Vendor.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <type_traits>

namespace platform::gpu::detail {

namespace {

// Leaves the default framebuffer bound for the caller; any GL error raised by the attachment query
// counts as a linear back buffer.
bool backBufferIsSrgb() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint encoding = GL_LINEAR;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT,
                                          GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, &encoding);
    const bool srgb = glGetError() == GL_NO_ERROR && encoding == GL_SRGB;
    return srgb;
}

} // namespace

static_assert(std::is_same_v<GLenum, unsigned int>, "glText's header names GLenum's type");

const char* glText(unsigned int name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

void probeGlCaps(Caps& caps) {
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    // Clamped to 16 bits, so a reported 131072 is stored as 65535.
    caps.limits.maxTextureSize = static_cast<std::uint32_t>(std::min(maxTextureSize, 65535));

    for (int index = 0; index < static_cast<int>(TextureFormat::Count); ++index) {
        const auto format = static_cast<TextureFormat>(index);
        caps.formats[index] = FormatTexture2D;
        if (format != TextureFormat::A8 && canRenderTo(format, false)) {
            caps.formats[index] |= FormatFrameBuffer;
        }
    }
    // sRGB RGBA8 is flagged only when it renders, and the back buffer is checked only then, so
    // CapsSrgb needs both conditions.
    if (canRenderTo(TextureFormat::RGBA8, true)) {
        caps.formats[static_cast<int>(TextureFormat::RGBA8)] |= FormatTexture2DSrgb;
        if (backBufferIsSrgb()) {
            caps.supported |= CapsSrgb;
        }
    }

    caps.vendorId = vendorIdFromStrings(glText(GL_VENDOR), glText(GL_RENDERER));
    caps.deviceId = 0;
    caps.numGpus = 1;
    caps.gpu[0] = {caps.vendorId, caps.deviceId};
}

} // namespace platform::gpu::detail

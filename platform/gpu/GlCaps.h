#pragma once

#include "platform/gpu/Types.h"

namespace platform::gpu::detail {

// Asks the current OpenGL context what it can do: texture size, the formats it renders to
// (A8 never: it is stored as red, so rendering cannot write its alpha), sRGB (the back buffer
// is sRGB-capable and sRGB RGBA8 textures render), the vendor from its strings and one GPU,
// the one in use, whose device id OpenGL does not tell.
void probeGlCaps(Caps& caps);

// One of the current context's strings (GL_VENDOR, GL_RENDERER, GL_VERSION, ...), empty
// when it has none. The name is a GLenum.
const char* glText(unsigned int name);

} // namespace platform::gpu::detail

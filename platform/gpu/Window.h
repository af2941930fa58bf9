#pragma once

namespace platform::gpu {

// Sets the GLFW window hints for a window the layer can draw with: an OpenGL 3.3 core,
// forward-compatible context with an sRGB-capable back buffer and no depth or stencil
// buffer. Call it before glfwCreateWindow (GLFW must be initialised); other hints, such as
// visibility, may follow.
void setWindowHints();

} // namespace platform::gpu

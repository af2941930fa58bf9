#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::gpu {

// A shader blob is what createShader takes: a 4-byte magic naming the stage and the format
// version, followed by GLSL source up to the end of the blob.
//
//     byte 0   'G'
//     byte 1   'L'
//     byte 2   'V' (vertex shader) or 'F' (fragment shader)
//     byte 3   format version, 1
//     byte 4.. GLSL 330 core source: text without zero bytes, at least one byte
//
// The source starts with "#version 330 core". Vertex inputs are read through the fixed
// names a_position, a_color0 and a_texcoord0; a fragment shader writes one vec4 output.
// The layer supplies `uniform mat4 u_model[N]` (element 0: the draw's transform) and
// `uniform vec4 u_viewTexel` (1 / view width, 1 / view height, 0, 0) to shaders that
// declare them. cmake/Shaders.cmake turns source files into embedded blobs.

enum class ShaderStage : std::uint8_t { Vertex, Fragment };

inline constexpr std::uint8_t ShaderBlobVersion = 1;

struct ShaderSource {
    ShaderStage stage = ShaderStage::Vertex;
    std::string_view text; // points into the parsed bytes
};

// The stage and source of a blob; nothing when the bytes are not a blob of this version.
[[nodiscard]] std::optional<ShaderSource> parseShaderBlob(const void* data, std::size_t size);

// The blob of a source (the inverse of parseShaderBlob).
[[nodiscard]] std::string makeShaderBlob(ShaderStage stage, std::string_view source);

} // namespace platform::gpu

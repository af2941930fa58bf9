#pragma once

#include "platform/gpu/GlProgram.h"
#include "platform/gpu/Types.h"
#include "platform/gpu/UniformReplay.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::gpu::detail {

// The OpenGL objects of the layer's slots, shared by the backend (which makes and destroys
// them) and the frame runner (which draws with them). GL names are plain integers, 0: none.

struct GlTexture {
    unsigned name = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    TextureFormat format = TextureFormat::RGBA8;
};

struct GlFrameBuffer {
    unsigned name = 0;
    std::uint16_t texture = InvalidHandle; // slot of its colour texture
};

struct GlShader {
    unsigned name = 0;
    std::uint64_t sourceHash = 0; // part of the program-binary cache id
};

struct GlUniform {
    std::string name;
    UniformType type = UniformType::Vec4;
    std::uint16_t count = 0;
};

struct GlObjects {
    std::vector<GlTexture> textures;
    std::vector<GlFrameBuffer> frameBuffers;
    std::vector<GlShader> shaders;
    std::vector<GlProgram> programs;
    std::vector<GlUniform> uniforms;
    std::vector<unsigned> indexBuffers;
    // Live uniforms by name; the version changes with every change of the map, so programs
    // know when to look their uniforms up again.
    std::unordered_map<std::string, std::uint16_t> uniformSlots;
    std::uint32_t uniformVersion = 1;
    UniformReplay replay;
    unsigned vertexArray = 0;
    unsigned transientBuffer = 0;

    // The entry of a slot, made when it is new.
    template <typename T>
    static T& slot(std::vector<T>& table, std::uint16_t idx) {
        if (table.size() <= idx) {
            table.resize(idx + 1u);
        }
        return table[idx];
    }
};

} // namespace platform::gpu::detail

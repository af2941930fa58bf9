/*
 * Compiles GLSL shaders and links them into programs, optionally through a program-binary cache
 * kept by the Callback, then reads each linked program's active uniforms into a GlProgram.
 * linkGlProgram first asks loadBinary for a binary stored under cacheId; only when that fails does
 * it attach, bind attribute locations, link and hand the result to storeBinary. Both paths end in
 * readUniforms. Failures reach Diagnostics::fatal with the driver's log.
 */
#include "platform/gpu/GlProgram.h"

#include "platform/gpu/Callback.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <cstring>

namespace platform::gpu::detail {

namespace {

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so log.data() is writable even when the driver reports no log; the strlen
    // trim then drops the terminator and any unused tail, and a length of 0 leaves an empty
    // string.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    return log;
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    return log;
}

bool linked(GLuint program) {
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

bool isSamplerType(GLenum type) {
    switch (type) {
    case GL_SAMPLER_1D:
    case GL_SAMPLER_2D:
    case GL_SAMPLER_3D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_2D_RECT:
    case GL_SAMPLER_2D_ARRAY:
    case GL_SAMPLER_2D_SHADOW:
    case GL_INT_SAMPLER_2D:
    case GL_UNSIGNED_INT_SAMPLER_2D:
        return true;
    default:
        return false;
    }
}

// A stored binary is the 4-byte binary format followed by the driver's bytes.
bool loadBinary(GLuint program, std::uint64_t cacheId, Callback& callback) {
    const std::uint32_t size = callback.cacheReadSize(cacheId);
    // A size of 4 or less holds at most the format word and no driver bytes, so it counts as no
    // entry.
    if (size <= sizeof(GLenum)) {
        return false;
    }
    std::vector<std::uint8_t> bytes(size);
    if (!callback.cacheRead(cacheId, bytes.data(), size)) {
        return false;
    }
    GLenum format = 0;
    std::memcpy(&format, bytes.data(), sizeof(format));
    glProgramBinary(program, format, bytes.data() + sizeof(format),
                    static_cast<GLsizei>(size - sizeof(format)));
    // A rejected binary can leave GL errors; draining them keeps later glGetError checks to their
    // own calls, and the link status alone decides.
    while (glGetError() != GL_NO_ERROR) {
    }
    return linked(program);
}

void storeBinary(GLuint program, std::uint64_t cacheId, Callback& callback) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) {
        return;
    }
    // The format word goes in front, so the driver writes its bytes after it; the word is filled
    // in once glGetProgramBinary reports it.
    std::vector<std::uint8_t> bytes(sizeof(GLenum) + static_cast<std::size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, bytes.data() + sizeof(format));
    if (written <= 0) {
        return;
    }
    std::memcpy(bytes.data(), &format, sizeof(format));
    callback.cacheWrite(cacheId, bytes.data(),
                        static_cast<std::uint32_t>(sizeof(format) + std::size_t(written)));
}

void readUniforms(GlProgram& program) {
    GLint count = 0;
    glGetProgramiv(program.name, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char buffer[256] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program.name, static_cast<GLuint>(i), sizeof(buffer), &length, &size,
                           &type, buffer);
        std::string name(buffer, static_cast<std::size_t>(length));
        const GLint location = glGetUniformLocation(program.name, name.c_str());
        // Arrays are reported as "name[0]"; stripping it makes the stored name match the layer's
        // uniform names, so "u_colors[0]" becomes "u_colors".
        if (name.size() > 3 && name.compare(name.size() - 3, 3, "[0]") == 0) {
            name.resize(name.size() - 3);
        }
        if (location < 0) {
            continue; // in a uniform block: not set through the layer
        }
        // The layer's own uniforms get dedicated fields; modelSize records how many u_model
        // matrices the shader declares.
        if (name == "u_model") {
            program.model = location;
            program.modelSize = size;
        } else if (name == "u_viewTexel") {
            program.viewTexel = location;
        } else {
            program.params.push_back({name, location, size, isSamplerType(type)});
        }
    }
}

} // namespace

std::uint64_t hash64(std::string_view bytes, std::uint64_t hash) {
    for (const char c : bytes) {
        // One FNV-1a step per byte; passing an earlier result as hash continues one digest over
        // several pieces.
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    }
    return hash;
}

unsigned compileGlShader(const ShaderSource& source, const Diagnostics& diagnostics) {
    const bool vertex = source.stage == ShaderStage::Vertex;
    const GLuint shader = glCreateShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const GLchar* text = source.text.data();
    const auto length = static_cast<GLint>(source.text.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        diagnostics.fatal(FatalCode::InvalidShader,
                          fmt::format("The {} shader does not compile: {}",
                                      vertex ? "vertex" : "fragment", shaderLog(shader)));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GlProgram linkGlProgram(unsigned vertex, unsigned fragment, std::uint64_t cacheId, bool binaries,
                        const Diagnostics& diagnostics) {
    GlProgram program;
    program.name = glCreateProgram();
    // Binaries are used only when asked for and a callback exists; otherwise the program is always
    // linked from source.
    Callback* callback = binaries ? diagnostics.callback() : nullptr;
    if (callback == nullptr || !loadBinary(program.name, cacheId, *callback)) {
        glAttachShader(program.name, vertex);
        glAttachShader(program.name, fragment);
        // Attribute locations must be bound before glLinkProgram to take effect; location i gets
        // AttributeNames[i].
        for (GLuint location = 0; location < std::size(AttributeNames); ++location) {
            glBindAttribLocation(program.name, location, AttributeNames[location]);
        }
        if (callback != nullptr) {
            // Asks the driver to keep the binary retrievable so storeBinary can read it after the
            // link.
            glProgramParameteri(program.name, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
        }
        glLinkProgram(program.name);
        // Detaching after the link keeps the linked code while letting the shaders be destroyed
        // independently of the program.
        glDetachShader(program.name, vertex);
        glDetachShader(program.name, fragment);
        if (!linked(program.name)) {
            diagnostics.fatal(FatalCode::InvalidShader, fmt::format("The program does not link: {}",
                                                                    programLog(program.name)));
            glDeleteProgram(program.name);
            program.name = 0;
            return program;
        }
        if (callback != nullptr) {
            storeBinary(program.name, cacheId, *callback);
        }
    }
    // Reached from both the cached and the freshly linked path, so params are filled either way.
    readUniforms(program);
    return program;
}

} // namespace platform::gpu::detail

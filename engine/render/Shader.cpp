/*
 * Creates and destroys the GPU shaders, programs and uniforms behind the shader assets, and keeps
 * each program's uniform values in a list until they are sent. A program and each of its states
 * hold their own list of uniforms, filled through detail::setUniform and looked up by the hash of
 * the name. Rendering sends one whole list with detail::sendUniforms just before a draw. Uniforms
 * made by defineUniform live apart, in a file-wide list, until undefineUniforms destroys them.
 */
#include "engine/render/Shader.h"

#include "engine/core/Hash.h"
#include "platform/gpu/Gpu.h"

#include <algorithm>
#include <forward_list>

namespace vn {

namespace gpu = platform::gpu;

namespace {

// The uniforms defineUniform made, newest first.
std::forward_list<gpu::UniformHandle> definedUniforms;

} // namespace

Shader::~Shader() {
    if (gpu::isValid(handle)) {
        gpu::destroy(handle);
    }
}

void Shader::load(const std::string& name) {
    Asset::load(name);
}

void Shader::load(const std::string& name, const std::pair<const void*, unsigned>& data) {
    Asset::load(name);
    if (gpu::isValid(handle)) {
        gpu::destroy(handle);
    }
    // A null data pointer is copied with size 0, whatever size it comes with. The old shader is
    // destroyed first, so loading again replaces the handle rather than leaking it.
    handle = gpu::createShader(gpu::copy(data.first, data.first != nullptr ? data.second : 0));
}

Shader::Program::~Program() {
    // The states go first: each state's destructor destroys its own GPU uniforms before the
    // program's uniforms and handle are destroyed.
    states.clear();
    detail::destroyUniforms(uniforms);
    if (gpu::isValid(handle)) {
        gpu::destroy(handle);
    }
}

void Shader::Program::load(const std::string& name, Shader* fragmentShader, Shader* vertexShader) {
    Asset::load(name);
    if (gpu::isValid(handle)) {
        gpu::destroy(handle);
        // Reset so that, when either shader is null, the handle is invalid rather than one already
        // destroyed.
        handle = {};
    }
    if (fragmentShader != nullptr && vertexShader != nullptr) {
        handle = gpu::createProgram(vertexShader->getHandle(), fragmentShader->getHandle());
    }
}

void Shader::Program::setUniform(const std::string& name, float value) {
    detail::setUniform(uniforms, name, &value, 1);
}

void Shader::Program::setUniform(const std::string& name, const Vector2<float>& value) {
    const float values[] = {value.x, value.y};
    detail::setUniform(uniforms, name, values, 2);
}

void Shader::Program::setUniform(const std::string& name, const Vector3<float>& value) {
    const float values[] = {value.x, value.y, value.z};
    detail::setUniform(uniforms, name, values, 3);
}

void Shader::Program::setUniform(const std::string& name, const Vector4<float>& value) {
    const float values[] = {value.x, value.y, value.z, value.w};
    detail::setUniform(uniforms, name, values, 4);
}

Shader::Program::State* Shader::Program::addState() {
    states.push_back(std::make_shared<State>(this));
    return states.back().get();
}

void Shader::Program::setState(State* state) {
    // A null state sends the program's own values.
    detail::sendUniforms(state != nullptr ? state->getUniforms() : uniforms);
}

void Shader::Program::defineUniform(const std::string& name) {
    // Newest first; each call adds a handle, and undefineUniforms destroys every one.
    definedUniforms.push_front(gpu::createUniform(name.c_str(), gpu::UniformType::Vec4, 1));
}

void Shader::Program::undefineUniforms() {
    for (const gpu::UniformHandle uniform : definedUniforms) {
        if (gpu::isValid(uniform)) {
            gpu::destroy(uniform);
        }
    }
    definedUniforms.clear();
}

Shader::Program::State::~State() {
    detail::destroyUniforms(uniforms);
}

void Shader::Program::State::setUniform(const std::string& name, float value) {
    detail::setUniform(uniforms, name, &value, 1);
}

void Shader::Program::State::setUniform(const std::string& name, const Vector2<float>& value) {
    const float values[] = {value.x, value.y};
    detail::setUniform(uniforms, name, values, 2);
}

void Shader::Program::State::setUniform(const std::string& name, const Vector3<float>& value) {
    const float values[] = {value.x, value.y, value.z};
    detail::setUniform(uniforms, name, values, 3);
}

void Shader::Program::State::setUniform(const std::string& name, const Vector4<float>& value) {
    const float values[] = {value.x, value.y, value.z, value.w};
    detail::setUniform(uniforms, name, values, 4);
}

namespace detail {

void setUniform(std::vector<Shader::Program::Uniform>& uniforms, const std::string& name,
                const float* values, int components) {
    // Entries match by hash alone, so two names with the same hash share one value.
    const std::uint32_t key = hash(name);
    auto found = std::find_if(uniforms.begin(), uniforms.end(),
                              [key](const Shader::Program::Uniform& u) { return u.hash == key; });
    if (found == uniforms.end()) {
        Shader::Program::Uniform added;
        added.hash = key;
        // Always a one-element vec4, whatever the component count; components never set keep the 0
        // from value{}.
        added.handle = gpu::createUniform(name.c_str(), gpu::UniformType::Vec4, 1);
        uniforms.push_back(added);
        found = std::prev(uniforms.end());
    }
    // Only the first components are written. For example, setting (g, n, s) on a new name gives
    // {g, n, s, 0}, and a later single float changes just x.
    std::copy_n(values, components, found->value.begin());
    found->components = components;
}

void sendUniforms(const std::vector<Shader::Program::Uniform>& uniforms) {
    for (const Shader::Program::Uniform& uniform : uniforms) {
        // The whole four-float value is sent, even when fewer components were set.
        gpu::setUniform(uniform.handle, uniform.value.data(), 0xFFFF);
    }
}

void destroyUniforms(std::vector<Shader::Program::Uniform>& uniforms) {
    for (const Shader::Program::Uniform& uniform : uniforms) {
        if (gpu::isValid(uniform.handle)) {
            gpu::destroy(uniform.handle);
        }
    }
    // Emptied after the destroys, so the list keeps no handles that are already gone.
    uniforms.clear();
}

} // namespace detail

} // namespace vn

#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Vector.h"
#include "platform/gpu/Types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vn {

// One compiled shader of the GPU layer (a blob, platform/gpu/ShaderBlob.h), kept as an asset.
// Shaders are registered with their data (AssetManager::add<Shader>(name, {data, size}));
// they are never read from files. Main thread.
class Shader : public Asset {
public:
    class Program;

    static constexpr bool AllowLoadingFromFile = false;

    Shader() = default;
    // Destroys the GPU shader; programs linked from it keep working.
    ~Shader() override;

    // Name only; no GPU shader.
    void load(const std::string& name) override;
    // Stores the name and creates the GPU shader from a copy of the bytes. Bytes that are
    // not a valid shader leave the handle invalid (the GPU layer reports it).
    void load(const std::string& name, const std::pair<const void*, unsigned>& data) override;

    // Invalid until a valid shader is loaded.
    [[nodiscard]] platform::gpu::ShaderHandle getHandle() const { return handle; }

private:
    platform::gpu::ShaderHandle handle;
};

// A vertex and a fragment shader linked into a GPU program, with the uniform values it is
// drawn with. Uniforms are four-component vectors addressed by name and compared through
// the FNV-1a hash of the name. Values live in the program itself, or in per-object states
// (addState) that a drawable carries so that several drawables share a program with
// different values. Main thread.
class Shader::Program : public Asset {
public:
    // One named vec4 value and the GPU uniform it is sent through.
    struct Uniform {
        std::array<float, 4> value{};        // x, y, z, w
        int components = 0;                  // how many the last set wrote, 1 to 4
        std::uint32_t hash = 0;              // of the name
        platform::gpu::UniformHandle handle; // owned by the list that holds this uniform
    };

    // Per-object uniform values of one program. Lives as long as its program.
    class State {
    public:
        explicit State(Program* program) : program(program) {}
        // Destroys the GPU uniforms of its values.
        ~State();
        State(const State&) = delete;
        State& operator=(const State&) = delete;

        // As Program::setUniform, on this state's own values.
        void setUniform(const std::string& name, float value);
        void setUniform(const std::string& name, const Vector2<float>& value);
        void setUniform(const std::string& name, const Vector3<float>& value);
        void setUniform(const std::string& name, const Vector4<float>& value);

        [[nodiscard]] Program* getProgram() const { return program; }
        [[nodiscard]] const std::vector<Uniform>& getUniforms() const { return uniforms; }

    private:
        Program* program;
        std::vector<Uniform> uniforms;
    };

    static constexpr bool AllowLoadingFromFile = false;

    Program() = default;
    // Releases the states, destroys the GPU uniforms of its own values and the GPU program.
    ~Program() override;

    using Asset::load;
    // Stores the name and links the two shaders (which stay alive and stay with whoever
    // registered them). A null or invalid shader leaves the handle invalid.
    virtual void load(const std::string& name, Shader* fragmentShader, Shader* vertexShader);

    // Sets the first components of the program's own value named name: the components not
    // given keep their values. A name not set before gets a new GPU uniform, with the
    // components not given at 0.
    void setUniform(const std::string& name, float value);
    void setUniform(const std::string& name, const Vector2<float>& value);
    void setUniform(const std::string& name, const Vector3<float>& value);
    void setUniform(const std::string& name, const Vector4<float>& value);

    // A new state of this program, with no values of its own. The program owns it.
    [[nodiscard]] State* addState();
    // Sends every value of state, or of the program when state is null, to the GPU now.
    void setState(State* state);

    // Creates a vec4 uniform of that name that lives until undefineUniforms, so that it
    // exists before any program sets it.
    static void defineUniform(const std::string& name);
    // Destroys every uniform defineUniform made. The renderer calls it when it goes.
    static void undefineUniforms();

    // Invalid until linked.
    [[nodiscard]] platform::gpu::ProgramHandle getHandle() const { return handle; }
    [[nodiscard]] const std::vector<Uniform>& getUniforms() const { return uniforms; }

private:
    platform::gpu::ProgramHandle handle;
    std::vector<Uniform> uniforms;
    std::vector<std::shared_ptr<State>> states;
};

namespace detail {

// Writes the first `components` of values into the uniform named name in the list, creating
// it (and its GPU uniform) when the list has none of that name.
void setUniform(std::vector<Shader::Program::Uniform>& uniforms, const std::string& name,
                const float* values, int components);
// Sends every uniform of the list to the GPU.
void sendUniforms(const std::vector<Shader::Program::Uniform>& uniforms);
// Destroys the GPU uniforms of the list and empties it.
void destroyUniforms(std::vector<Shader::Program::Uniform>& uniforms);

} // namespace detail

} // namespace vn

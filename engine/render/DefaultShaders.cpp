/*
 * Registers the embedded shader bytes with the asset manager, links the five default programs from
 * the shared vertex shader and their fragment shaders, then drops the fragment shader assets and
 * creates the two texture sampler uniforms. Every fragment shader must be registered before its
 * program is linked, and is removed only after every link has run.
 */
#include "DefaultShaders.h"

#include "engine/assets/AssetManager.h"
#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "platform/gpu/Gpu.h"

#include <fmt/format.h>

#include <utility>

namespace vn {

namespace gpu = platform::gpu;

namespace {

// One shader compiled into the binary: its asset name and a view of its bytes, which are owned by
// the detail::shaders tables.
struct EmbeddedShader {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

// In the order they are registered.
const EmbeddedShader embeddedShaders[] = {
    {"DefaultUntexturedFragment", detail::shaders::DefaultUntexturedFragment_frag,
     detail::shaders::DefaultUntexturedFragment_frag_size},
    {"DefaultLuminanceAlphaFragment", detail::shaders::DefaultLuminanceAlphaFragment_frag,
     detail::shaders::DefaultLuminanceAlphaFragment_frag_size},
    {"DefaultAlphaFragment", detail::shaders::DefaultAlphaFragment_frag,
     detail::shaders::DefaultAlphaFragment_frag_size},
    {"DefaultFragment", detail::shaders::DefaultFragment_frag,
     detail::shaders::DefaultFragment_frag_size},
    {"DefaultPostProcessingFragment", detail::shaders::DefaultPostProcessingFragment_frag,
     detail::shaders::DefaultPostProcessingFragment_frag_size},
    {"DefaultVertex", detail::shaders::DefaultVertex_vert,
     detail::shaders::DefaultVertex_vert_size},
};

} // namespace

void Renderer::initializeDefaultShaders() {
    AssetManager* assets = core->getAssetManager();
    // Without an asset manager nothing is registered, the default and post-processing programs
    // stay null and no sampler uniform is created.
    if (assets == nullptr) {
        log<LogLevel::Error>("Renderer", "There is no asset manager for the default shaders.");
        return;
    }
    for (const EmbeddedShader& shader : embeddedShaders) {
        // The byte count is narrowed to unsigned to fit the asset manager's pointer and size pair.
        assets->add<Shader>(shader.name, std::pair<const void*, unsigned>(
                                             shader.data, static_cast<unsigned>(shader.size)));
    }
    // The game links its own effect fragment shaders with this one, so it stays registered.
    Shader* vertex = assets->get<Shader>("DefaultVertex");
    // Each call links the named fragment shader with the shared vertex shader and registers the
    // program under name; the program pointer is kept by the renderer.
    const auto link = [&](const char* name, const char* fragment) {
        return assets->add<Shader::Program>(name, assets->get<Shader>(fragment), vertex);
    };
    defaultProgram = link("Default", "DefaultFragment");
    defaultAlphaProgram = link("DefaultAlpha", "DefaultAlphaFragment");
    defaultLuminanceAlphaProgram = link("DefaultLuminanceAlpha", "DefaultLuminanceAlphaFragment");
    defaultUntexturedProgram = link("DefaultUntextured", "DefaultUntexturedFragment");
    postProgram = link("DefaultPostProcessing", "DefaultPostProcessingFragment");
    for (const EmbeddedShader& shader : embeddedShaders) {
        // Compares the data pointer, not the name, to keep the vertex shader registered.
        if (shader.data != detail::shaders::DefaultVertex_vert) {
            assets->remove<Shader>(shader.name);
        }
    }

    for (int stage = 0; stage < 2; ++stage) {
        // Creates "texture0" and "texture1", the samplers that getTextureUniform returns for
        // stages 0 and 1.
        samplers[stage] = gpu::createUniform(fmt::format("texture{}", stage).c_str(),
                                             gpu::UniformType::Sampler, 1);
    }
}

} // namespace vn

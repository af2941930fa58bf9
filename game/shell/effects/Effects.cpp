/*
 * Registers the game's embedded shader sources with the core's asset manager, links them into
 * named programs, and finishes the programs' setup. The three tables drive it: fragmentShaders and
 * two vertex shaders are registered first, each programs entry then fetches its two shaders by
 * name, and removedShaders is cleared last. Seven programs are written into GameData through the
 * pointers to members in programs. Those seven are then used to set the uniforms that depend on
 * the resolution. OutroFixedShadows is fetched again by name to create the shadowsOn and
 * shadowsOff states.
 */
#include "game/shell/effects/Effects.h"

#include "EffectShaders.h"
#include "engine/vn.h"
#include "game/shell/GameData.h"

#include <cmath>
#include <utility>

namespace {

namespace shaders = effects::shaders;

// A registered asset name together with the embedded bytes and their count, which registerShader
// passes to the asset manager.
struct EmbeddedShader {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

// In the order they are registered; "DefaultVertex" is looked up between the two vertex
// shaders.
const EmbeddedShader fragmentShaders[] = {
    {"BlurHorizontalFragment", shaders::BlurHorizontalFragment_frag,
     shaders::BlurHorizontalFragment_frag_size},
    {"BlurVerticalFragment", shaders::BlurVerticalFragment_frag,
     shaders::BlurVerticalFragment_frag_size},
    {"BlurFlatHorizontalFragment", shaders::BlurFlatHorizontalFragment_frag,
     shaders::BlurFlatHorizontalFragment_frag_size},
    {"BlurFlatVerticalFragment", shaders::BlurFlatVerticalFragment_frag,
     shaders::BlurFlatVerticalFragment_frag_size},
    {"ColoredChromaticAberrationFragment", shaders::ColoredChromaticAberrationFragment_frag,
     shaders::ColoredChromaticAberrationFragment_frag_size},
    {"ChromaticAberrationFragment", shaders::ChromaticAberrationFragment_frag,
     shaders::ChromaticAberrationFragment_frag_size},
    {"CircleSaturationFragment", shaders::CircleSaturationFragment_frag,
     shaders::CircleSaturationFragment_frag_size},
    {"ColorFragment", shaders::ColorFragment_frag, shaders::ColorFragment_frag_size},
    {"FixedShadowsFragment", shaders::FixedShadowsFragment_frag,
     shaders::FixedShadowsFragment_frag_size},
    {"GammaFragment", shaders::GammaFragment_frag, shaders::GammaFragment_frag_size},
    {"LightingFragment", shaders::LightingFragment_frag, shaders::LightingFragment_frag_size},
    {"OutroFixedShadowsFragment", shaders::OutroFixedShadowsFragment_frag,
     shaders::OutroFixedShadowsFragment_frag_size},
    {"ShadowsFragment", shaders::ShadowsFragment_frag, shaders::ShadowsFragment_frag_size},
    {"SharpenFragment", shaders::SharpenFragment_frag, shaders::SharpenFragment_frag_size},
    {"StickerFragment", shaders::StickerFragment_frag, shaders::StickerFragment_frag_size},
};

// When kept is non-null, registerEffects writes the linked program into that GameData member; null
// leaves the program reachable only by its name.
struct ProgramEntry {
    const char* name;
    const char* fragment;
    const char* vertex;
    vn::Shader::Program* GameData::*kept; // null: the asset manager only
};

// The entries for coloredChromaticAberration, chromaticAberration and lighting must keep their
// kept pointers, because registerEffects later sets uniforms through those GameData members.
const ProgramEntry programs[] = {
    {"ColoredChromaticAberration", "ColoredChromaticAberrationFragment",
     "ChromaticAberrationVertex", &GameData::coloredChromaticAberration},
    {"ChromaticAberration", "ChromaticAberrationFragment", "ChromaticAberrationVertex",
     &GameData::chromaticAberration},
    {"CircleSaturation", "CircleSaturationFragment", "DefaultVertex", &GameData::circleSaturation},
    {"Lighting", "LightingFragment", "DefaultVertex", &GameData::lighting},
    {"Color", "ColorFragment", "DefaultVertex", &GameData::colorProgram},
    {"Gamma", "GammaFragment", "DefaultVertex", &GameData::gammaProgram},
    {"Shadows", "ShadowsFragment", "DefaultVertex", &GameData::shadows},
    {"BlurHorizontal", "BlurHorizontalFragment", "DefaultVertex", nullptr},
    {"BlurVertical", "BlurVerticalFragment", "DefaultVertex", nullptr},
    {"BlurHorizontalFlat", "BlurFlatHorizontalFragment", "DefaultVertex", nullptr},
    {"BlurVerticalFlat", "BlurFlatVerticalFragment", "DefaultVertex", nullptr},
    {"FixedShadows", "FixedShadowsFragment", "DefaultVertex", nullptr},
    {"Sharpen", "SharpenFragment", "SharpenVertex", nullptr},
    {"Sticker", "StickerFragment", "DefaultVertex", nullptr},
    {"OutroFixedShadows", "OutroFixedShadowsFragment", "DefaultVertex", nullptr},
};

// Removed again once the programs are linked, in this order; "DefaultFragment" and
// "DefaultVertex" are the engine's.
const char* const removedShaders[] = {
    "BlurHorizontalFragment",
    "BlurVerticalFragment",
    "BlurFlatHorizontalFragment",
    "BlurFlatVerticalFragment",
    "ColoredChromaticAberrationFragment",
    "ChromaticAberrationFragment",
    "ChromaticAberrationVertex",
    "CircleSaturationFragment",
    "ColorFragment",
    "DefaultFragment",
    "DefaultVertex",
    "FixedShadowsFragment",
    "GammaFragment",
    "LightingFragment",
    "OutroFixedShadowsFragment",
    "ShadowsFragment",
    "SharpenFragment",
    "SharpenVertex",
    "StickerFragment",
};

// The size is narrowed to unsigned for the pair the asset manager takes, and the returned asset is
// discarded since only the registration matters here.
void registerShader(vn::AssetManager* assets, const EmbeddedShader& shader) {
    (void)assets->get<vn::Shader>(
        shader.name,
        std::pair<const void*, unsigned>(shader.data, static_cast<unsigned>(shader.size)));
}

} // namespace

void registerEffects(vn::Core* core) {
    vn::AssetManager* assets = core->getAssetManager();
    // Assumes the core's user data is the GameData instance.
    auto& data = *static_cast<GameData*>(core->getUserData());

    for (const char* uniform : {"center", "colorCurve", "colorShift", "colorTemp1", "colorTemp2",
                                "curve", "properties", "radius"}) {
        vn::Shader::Program::defineUniform(uniform);
    }

    for (const EmbeddedShader& shader : fragmentShaders) {
        registerShader(assets, shader);
    }
    registerShader(assets, {"ChromaticAberrationVertex", shaders::ChromaticAberrationVertex_vert,
                            shaders::ChromaticAberrationVertex_vert_size});
    (void)assets->get<vn::Shader>("DefaultVertex");
    registerShader(
        assets, {"SharpenVertex", shaders::SharpenVertex_vert, shaders::SharpenVertex_vert_size});

    // Every fragment and vertex name used here must already be registered by the loops above or
    // supplied as DefaultVertex.
    for (const ProgramEntry& entry : programs) {
        auto* program =
            assets->get<vn::Shader::Program>(entry.name, assets->get<vn::Shader>(entry.fragment),
                                             assets->get<vn::Shader>(entry.vertex));
        if (entry.kept != nullptr) {
            data.*entry.kept = program;
        }
    }

    // For 1920 x 1080: aspect is 1.7778, 1 / height is 0.000926, and 2 / sqrt(3.1605 + 1) is
    // 0.9805, giving the lens vector (1.7778, 0.000926, 0.9805).
    const float width = data.resolution.x;
    const float height = data.resolution.y;
    const float aspect = width / height;
    const vn::Vector3<float> lens{aspect, 1.0f / height, 2.0f / std::sqrt(aspect * aspect + 1.0f)};
    data.coloredChromaticAberration->setUniform("properties", lens);
    data.chromaticAberration->setUniform("properties", lens);
    // The centre of the screen, so (960, 540, 1) at 1920 x 1080.
    data.lighting->setUniform("properties", vn::Vector3<float>{width / 2.0f, height / 2.0f, 1.0f});

    // OutroFixedShadows has no GameData slot, so it is fetched again by its name.
    auto* outroShadows = assets->get<vn::Shader::Program>("OutroFixedShadows");
    // Two states of one program that differ only in their properties vector: all ones for
    // shadowsOn and all zeros for shadowsOff.
    data.shadowsOn = outroShadows->addState();
    data.shadowsOn->setUniform("properties", vn::Vector4<float>{1.0f, 1.0f, 1.0f, 1.0f});
    data.shadowsOff = outroShadows->addState();
    data.shadowsOff->setUniform("properties", vn::Vector4<float>{0.0f, 0.0f, 0.0f, 0.0f});

    // Runs only after every program has been linked and every uniform and state has been set.
    for (const char* name : removedShaders) {
        assets->remove<vn::Shader>(name);
    }
}

/*
 * Sets up the layout for the current resolution, checks that the asset files exist and that the
 * main archive matches its CRC, and hands the archive to asset storage after passing it through
 * scramble in place. It then registers effects. When first is true, it also loads the texture
 * frames and creates the render targets that GameData keeps for the rest of the pass.
 */
#include "game/shell/assets/LoadAssets.h"

#include "engine/vn.h"
#include "game/shell/ArchiveCrc32.h"
#include "game/shell/GameData.h"
#include "game/shell/Scrambler.h"
#include "game/shell/effects/Effects.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using Format = vn::Texture::Format;
using vn::Resolution;

// Sizes are relative to a width of 1920. At 1920x1080, scale is 1, levelOffset.y is
// -floor(floor(360.5)*0.5) = -180, and blurStep is 30/1080. At 3840x2160, scale is 2 and the
// offset is -360.
void setLayout(GameData& data, vn::Vector2<float> resolution) {
    data.resolution = resolution;
    data.scale = resolution.x / 1920.0f;
    data.levelOffset.y =
        -std::floor(std::floor(1440.5f - resolution.y / data.scale) * 0.5f * data.scale);
    data.interfaceScale = data.scale;
    data.blurStep = data.scale * 30.0f * (1.0f / resolution.y);
}

// Only existence is checked here, and the message names the file without its folder.
void requireFile(vn::Core* core, const std::string& folder, const std::string& name) {
    if (!vn::fileExists(folder + name)) {
        vn::showError("Asset Manager",
                      fmt::format("Unable to locate game assets. \"{}\" not found.", name), true,
                      core->getWindow());
    }
}

std::unique_ptr<vn::RenderTexture> makeTarget(vn::Core* core, Resolution resolution, int priority,
                                              Format format) {
    return std::make_unique<vn::RenderTexture>(core, resolution, false, vn::Color(0, 0, 0, 0),
                                               priority, format, false);
}

// Targets are stored in GameData, so they outlive this call until the pass releases them.
void createRenderTargets(vn::Core* core, GameData& data) {
    data.renderTarget1 = makeTarget(core, Resolution::Half, 2, Format::RGBA16);
    data.renderTarget2 = makeTarget(core, Resolution::HalfSquare, 1, Format::R8);
    data.renderTarget3 = makeTarget(core, Resolution::Full, 5, Format::RGBA16);
    data.renderTarget4 = makeTarget(core, Resolution::HalfSquare, 0, Format::A8);
    data.renderTarget5 = makeTarget(core, Resolution::HalfSquare, 0, Format::A8);
    data.renderTarget6 = makeTarget(core, Resolution::Half, 0, Format::RGBA8);
    data.renderTarget7 = makeTarget(core, Resolution::Full, 6, Format::RGBA16);
    data.blurTargets[0] = makeTarget(core, Resolution::Half, 3, Format::RGBA8);
    data.blurTargets[1] = makeTarget(core, Resolution::Half, 4, Format::RGBA8);
}

} // namespace

// The engine's assets folder paired with the CRC the main archive must match.
AssetFiles shippedAssetFiles() {
    return {vn::getAssetsPath(), archiveCrc32};
}

void loadAssets(vn::Core* core, bool first) {
    loadAssets(core, first, shippedAssetFiles());
}

void loadAssets(vn::Core* core, bool first, const AssetFiles& files) {
    auto& data = *static_cast<GameData*>(core->getUserData());
    setLayout(data, core->getResolution());

    const std::string archiveName = fmt::format("Assets.1.dat.{}", 1);
    requireFile(core, files.folder, archiveName);
    // Banks 2 and 3 are only required to exist; unlike the archive, they get no CRC check.
    for (int bank : {2, 3}) {
        requireFile(core, files.folder, fmt::format("Assets.{}.dat", bank));
    }
    const std::string archivePath = files.folder + archiveName;
    if (!checkFile(archivePath, files.archiveCrc)) {
        vn::showError(
            "Asset Manager",
            fmt::format("The data file \"{}\" is corrupt. Please validate the game files.",
                        std::filesystem::absolute(archivePath).string()),
            true, core->getWindow());
    }

    std::vector<char> archive;
    vn::readFile(archive, archivePath, true);
    // scramble changes the buffer in place, so storage receives the bytes as scramble leaves them,
    // not as they were read.
    scramble(archive.data(), archive.size());
    vn::setAssetStorageData(archive);

    registerEffects(core);

    if (first) {
        vn::AssetManager* assets = core->getAssetManager();
        assets->loadFrames("@Textures/Textures.1", true, false);
        assets->loadFrames("@Textures/Textures.2", false, false);
        assets->loadFrames("@Textures/Textures.3", true, false);
        createRenderTargets(core, data);
    }
}

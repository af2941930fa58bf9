#include "engine/vn.h"
#include "game/shell/background/Background.h"

namespace {

// Which levels' textures the asset manager `assets` holds; none when it is another
// asset manager than the one they were loaded into (a new engine pass).
struct Loaded {
    const vn::AssetManager* assets = nullptr;
    int background = -1;
    int light = -1;
};

Loaded loaded;

std::string fileName(int level) {
    return (level == 0 ? std::string("Menu") : std::to_string(level)) + ".ktx";
}

void removeTexture(vn::AssetManager* assets, const std::string& name) {
    assets->remove<vn::Texture>(name);
}

} // namespace

std::string loadBackground(int level, vn::Core* core, bool loadLights) {
    vn::AssetManager* assets = core->getAssetManager();
    if (loaded.assets != assets) {
        loaded = {assets, -1, -1};
    }

    if (level < 0) {
        removeTexture(assets, "@Backgrounds.Blurred/" + fileName(loaded.background));
        removeTexture(assets, "@Backgrounds/" + fileName(loaded.background));
        removeTexture(assets, "@Lights/" + fileName(loaded.light));
        loaded.background = -1;
        loaded.light = -1;
        return "";
    }

    if (level != loaded.light) {
        if (loaded.light != -1) {
            removeTexture(assets, "@Lights/" + fileName(loaded.light));
            // Forgotten as well, so that coming back to that level loads its light again.
            loaded.light = -1;
        }
        if (loadLights) {
            (void)assets->get<vn::Texture>("@Lights/" + fileName(level));
            loaded.light = level;
        }
    }
    if (level != loaded.background) {
        if (loaded.background != -1) {
            removeTexture(assets, "@Backgrounds.Blurred/" + fileName(loaded.background));
            removeTexture(assets, "@Backgrounds/" + fileName(loaded.background));
        }
        (void)assets->get<vn::Texture>("@Backgrounds.Blurred/" + fileName(level));
        (void)assets->get<vn::Texture>("@Backgrounds/" + fileName(level));
        loaded.background = level;
    }
    return "@Backgrounds/" + fileName(level);
}

#include "engine/assets/AssetManager.h"

#include "engine/assets/Frame.h"
#include "engine/assets/Texture.h"
#include "engine/assets/detail/SpriteSheet.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"

namespace vn {

namespace {

// The whole text of an archive entry or a file; empty when there is none.
std::string readText(const std::string& name) {
    if (detail::isArchiveName(name)) {
        const auto [data, size] = getAsset(name);
        const detail::ArchiveBuffer buffer(data);
        return data != nullptr ? std::string(static_cast<const char*>(data), size) : std::string();
    }
    std::vector<char> bytes;
    readFile(bytes, name, true);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

AssetManager::~AssetManager() {
    for (std::unique_ptr<Asset>& asset : assets) {
        asset.reset();
    }
}

bool AssetManager::isAssetLoaded(const std::string& name) const {
    const std::uint32_t wanted = hash(name);
    const std::lock_guard lock(mutex);
    for (const std::unique_ptr<Asset>& asset : assets) {
        if (asset->getHash() == wanted) {
            return true;
        }
    }
    return false;
}

void AssetManager::loadFrames(const std::string& name, bool linear, bool deferred) {
    const std::string text = readText(name + ".json");
    const detail::SpriteSheet description = detail::parseSpriteSheet(text.data(), text.size());
    if (!description.error.empty()) {
        log<LogLevel::Error>("Asset Manager", "The sprite sheet {}.json is not valid JSON: {}.",
                             name, description.error);
        return;
    }
    for (const std::string& fault : description.faults) {
        log<LogLevel::Error>("Asset Manager", "The sprite sheet {}.json: {}; left out.", name,
                             fault);
    }

    Texture* texture = get<Texture>(name + ".ktx", linear, deferred);
    Sheet sheet{name, {}};
    std::vector<std::unique_ptr<Frame>> frames;
    for (const detail::SheetFrame& entry : description.frames) {
        if (!detail::fitsTexture(entry, texture->getSize())) {
            log<LogLevel::Error>("Asset Manager",
                                 "The sprite sheet {}.json: frame {} reaches outside its "
                                 "{} x {} texture; left out.",
                                 name, entry.name, texture->getSize().x, texture->getSize().y);
            continue;
        }
        auto frame = std::make_unique<Frame>();
        frame->load(entry.name, texture, entry.rect, entry.rotated);
        sheet.frames.push_back(entry.name);
        frames.push_back(std::move(frame));
    }

    // The sheet and its frames appear to other threads all at once.
    const std::lock_guard lock(mutex);
    sheets.push_back(std::move(sheet));
    for (std::unique_ptr<Frame>& frame : frames) {
        assets.push_back(std::move(frame));
    }
}

void AssetManager::removeFrames(const std::string& name) {
    std::vector<std::string> frames;
    {
        const std::lock_guard lock(mutex);
        for (auto sheet = sheets.begin(); sheet != sheets.end(); ++sheet) {
            if (sheet->name == name) {
                frames = std::move(sheet->frames);
                sheets.erase(sheet);
                break;
            }
        }
    }
    for (const std::string& frame : frames) {
        remove<Frame>(frame);
    }
    remove<Texture>(name + ".ktx");
}

Asset* AssetManager::adopt(std::unique_ptr<Asset> asset) {
    Asset* added = asset.get();
    const std::lock_guard lock(mutex);
    assets.push_back(std::move(asset));
    return added;
}

std::unique_ptr<Asset> AssetManager::take(std::uint32_t wanted,
                                          bool (*matches)(const Asset* asset)) {
    const std::lock_guard lock(mutex);
    for (auto asset = assets.begin(); asset != assets.end(); ++asset) {
        if ((*asset)->getHash() == wanted && matches(asset->get())) {
            std::unique_ptr<Asset> taken = std::move(*asset);
            assets.erase(asset);
            return taken;
        }
    }
    return nullptr;
}

} // namespace vn

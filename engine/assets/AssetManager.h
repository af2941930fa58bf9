#pragma once

#include "engine/assets/Archive.h"
#include "engine/assets/Asset.h"
#include "engine/core/Hash.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vn {

class Font;
class Renderer;

// The registry of one core's assets: textures, sprite-sheet frames, fonts, shaders and
// programs, owned here and found by the hash of their name and their dynamic type.
//
// Names: "@Textures/Textures.1.ktx" is the archive entry Textures/Textures.1.ktx (see
// getAsset); "#Corners.png" is a sprite-sheet frame, registered by loadFrames; any
// other name is a file path.
//
// Threads: the main thread, and a loader thread that loads sprite sheets with deferred
// textures while the main thread looks assets up. Every lookup, addition and removal
// takes the manager's lock; loading itself runs outside it, so the main thread never
// waits for a decode. Two threads that load the same name at once both register it
// (as two add calls would); lookups return the first. An asset removed on one thread
// must not be in use on another.
class AssetManager {
public:
    AssetManager() = default;
    // Deletes every asset in registry order, then the sheet records.
    ~AssetManager();
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;

    // The first registered asset with that name whose dynamic type is T, else a new one
    // from add<T>(name, args...). Load arguments by type: Texture (linear, deferred),
    // (true, false) when left out; Frame (texture, rect, rotated), or none for an empty
    // frame; Font (renderer).
    template <typename T, typename... Args>
    [[nodiscard]] T* get(const std::string& name, Args... args);

    // Creates a T, loads it and registers it, whether or not one of that name exists.
    // A T that loads from files (T::AllowLoadingFromFile) with an "@" name loads from the
    // archive entry (empty data when there is none; the asset's load decides), any other
    // name from the file; a T that does not (shaders, programs) is given the name and
    // the arguments directly.
    template <typename T, typename... Args>
    T* add(const std::string& name, Args... args);

    // Deletes the first registered asset with that name whose dynamic type is T;
    // nothing when there is none.
    template <typename T>
    void remove(const std::string& name);

    // True when an asset of any type is registered under that name.
    [[nodiscard]] bool isAssetLoaded(const std::string& name) const;

    // Registers the sprite sheet `name`: its description name + ".json" (see
    // SpriteSheet.h) and its texture name + ".ktx", loaded with linear and deferred.
    // Each frame becomes a Frame named "#" + its file name, registered even when one of
    // that name exists. A description that is not JSON registers nothing (logged);
    // without "frames" the texture and an empty sheet are registered. Elements that
    // lack a field, or reach outside the texture, are left out and logged.
    void loadFrames(const std::string& name, bool linear, bool deferred);
    // Removes the frames of the first sheet loaded under exactly that name and the
    // sheet record, then (whether or not there was a sheet) the texture name + ".ktx".
    void removeFrames(const std::string& name);

private:
    struct Sheet {
        std::string name;
        std::vector<std::string> frames; // in file order
    };

    template <typename T>
    [[nodiscard]] T* find(std::uint32_t hash) const;
    // Appends the asset to the registry and returns it.
    Asset* adopt(std::unique_ptr<Asset> asset);
    // Takes the first asset with that hash that matches out of the registry (null when
    // there is none); the caller deletes it outside the lock.
    [[nodiscard]] std::unique_ptr<Asset> take(std::uint32_t hash,
                                              bool (*matches)(const Asset* asset));

    mutable std::mutex mutex;                   // guards assets and sheets
    std::vector<std::unique_ptr<Asset>> assets; // in registration order
    std::vector<Sheet> sheets;                  // one per loadFrames call
};

// Fonts from the archive keep their data for as long as they live, and ".vnf" fonts
// are unscrambled (vn::crypt) first; this specialisation is defined with the fonts.
template <>
Font* AssetManager::add<Font, Renderer*>(const std::string& name, Renderer* renderer);

namespace detail {

// "@...": an archive entry.
[[nodiscard]] inline bool isArchiveName(const std::string& name) {
    return !name.empty() && name.front() == '@';
}
// "#...": a sprite-sheet frame.
[[nodiscard]] inline bool isFrameName(const std::string& name) {
    return !name.empty() && name.front() == '#';
}
// An archive font stored scrambled: longer than three characters, ending in ".vnf".
[[nodiscard]] inline bool isScrambledFontName(const std::string& name) {
    return name.size() > 3 && name.ends_with(".vnf");
}

// Frees a buffer that getAsset returned.
struct ArchiveBufferFree {
    void operator()(void* buffer) const { std::free(buffer); }
};
using ArchiveBuffer = std::unique_ptr<void, ArchiveBufferFree>;

} // namespace detail

template <typename T, typename... Args>
T* AssetManager::get(const std::string& name, Args... args) {
    if (T* found = find<T>(hash(name))) {
        return found;
    }
    return add<T>(name, args...);
}

template <typename T, typename... Args>
T* AssetManager::add(const std::string& name, Args... args) {
    auto asset = std::make_unique<T>();
    if constexpr (T::AllowLoadingFromFile) {
        if (detail::isArchiveName(name)) {
            const auto [data, size] = getAsset(name);
            const detail::ArchiveBuffer buffer(data);
            asset->load(name, std::pair<const void*, unsigned>(data, size), args...);
        } else {
            asset->load(name, args...);
        }
    } else {
        asset->load(name, args...);
    }
    return static_cast<T*>(adopt(std::move(asset)));
}

template <typename T>
void AssetManager::remove(const std::string& name) {
    // Deleted here, after the lock is released.
    const std::unique_ptr<Asset> removed = take(
        hash(name), [](const Asset* asset) { return dynamic_cast<const T*>(asset) != nullptr; });
}

template <typename T>
T* AssetManager::find(std::uint32_t hash) const {
    const std::lock_guard lock(mutex);
    for (const std::unique_ptr<Asset>& asset : assets) {
        if (asset->getHash() == hash) {
            if (auto* typed = dynamic_cast<T*>(asset.get())) {
                return typed;
            }
        }
    }
    return nullptr;
}

} // namespace vn

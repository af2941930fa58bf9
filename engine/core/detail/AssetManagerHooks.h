#pragma once

#include <memory>

// What the core asks of the asset manager, in one place.

namespace vn {

class AssetManager;
class Core;

namespace detail {

struct AssetManagerDeleter {
    void operator()(AssetManager* assetManager) const;
};
using AssetManagerPointer = std::unique_ptr<AssetManager, AssetManagerDeleter>;

// The core's empty asset manager (vn::Core::initialize, first of the subsystems).
[[nodiscard]] AssetManagerPointer createAssetManager(Core* core);

} // namespace detail
} // namespace vn

#include "engine/core/detail/AssetManagerHooks.h"

#include "engine/assets/AssetManager.h"

namespace vn::detail {

void AssetManagerDeleter::operator()(AssetManager* assetManager) const {
    delete assetManager;
}

AssetManagerPointer createAssetManager(Core* /*core*/) {
    return AssetManagerPointer(new AssetManager());
}

} // namespace vn::detail

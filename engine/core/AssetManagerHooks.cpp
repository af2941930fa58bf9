#include "engine/core/AssetManagerHooks.h"

namespace vn::detail {

void AssetManagerDeleter::operator()(AssetManager* /*assetManager*/) const {
    // createAssetManager makes no asset manager yet, so there is never one to delete.
}

AssetManagerPointer createAssetManager(Core* /*core*/) {
    return nullptr;
}

} // namespace vn::detail

#include "engine/assets/Asset.h"

#include "engine/core/Hash.h"

namespace vn {

void Asset::load(const std::string& newName) {
    setName(newName);
}

// The name is stored here too: an asset registered under an empty name could never be
// found or removed by its own name again.
void Asset::load(const std::string& newName, const std::pair<const void*, unsigned>& /*data*/) {
    setName(newName);
}

void Asset::setName(const std::string& newName) {
    name = newName;
    hash = vn::hash(newName);
}

} // namespace vn

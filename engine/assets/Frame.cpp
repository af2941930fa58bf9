#include "engine/assets/Frame.h"

namespace vn {

void Frame::load(const std::string& name, Texture* newTexture, Rect<int> newRect, bool newRotated) {
    Asset::load(name);
    rect = newRect;
    rotated = newRotated;
    texture = newTexture;
}

void Frame::load(const std::string& name, const std::pair<const void*, unsigned>& /*data*/,
                 Texture* newTexture, Rect<int> newRect, bool newRotated) {
    load(name, newTexture, newRect, newRotated);
}

} // namespace vn

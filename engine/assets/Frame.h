#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Rect.h"

namespace vn {

class Texture;

// A sprite-sheet frame: a rectangle of a texture. A rotated frame is stored turned by
// 90 degrees in its sheet, so that a frame of width w and height h occupies h x w
// pixels of the texture from (x, y). Registered by the asset manager as "#" + the
// frame's file name in its sheet.
class Frame : public Asset {
public:
    static constexpr bool AllowLoadingFromFile = true;

    Frame() = default;

    // load(name) and load(name, data) give an empty frame: no texture, empty rectangle.
    using Asset::load;
    // Stores the name, the rectangle (in texture pixels, y from the top), the rotated
    // flag and the texture (not owned; the asset manager keeps it).
    virtual void load(const std::string& name, Texture* texture, Rect<int> rect, bool rotated);
    // The same; the data is ignored.
    virtual void load(const std::string& name, const std::pair<const void*, unsigned>& data,
                      Texture* texture, Rect<int> rect, bool rotated);

    [[nodiscard]] const Rect<int>& getRect() const { return rect; }
    [[nodiscard]] bool isRotated() const { return rotated; }
    // May be null: an empty frame.
    [[nodiscard]] Texture* getTexture() const { return texture; }

private:
    Rect<int> rect;
    bool rotated = false;
    Texture* texture = nullptr; // not owned; may be null
};

} // namespace vn

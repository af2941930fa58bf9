#pragma once

#include "engine/vn.h"

// The dark band of the title screen: a black quad whose top edge is transparent, so
// that it fades in from the top:
//
//   (0, top) ...... (W, top)     alpha 0
//   (0, H) ________ (W, H)       the quad's colour
//
// The quad recolours its corners whenever its opacity (or its parent's) changes; the
// band clears its top edge again each time, so the edge stays soft while it fades in.
// A pooled node owned by the menu scene. Main thread.
class TitleShade : public vn::Quad {
public:
    using vn::Quad::Quad;

    [[nodiscard]] unsigned getSize_() const override { return sizeof(TitleShade); }
    void updateCombinedOpacity(float parentOpacity) override;
    void setColor(vn::Color color) override;
};

// Makes the first two corners (the top edge) of a quad fully transparent.
void clearTopEdge(vn::Quad* quad);

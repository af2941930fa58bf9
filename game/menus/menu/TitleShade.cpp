/*
 * Keeps a quad's top edge transparent: after the base class recolours its corners for opacity or
 * colour, corners 0 and 1 get alpha zero again.
 */
#include "game/menus/menu/TitleShade.h"

void TitleShade::updateCombinedOpacity(float parentOpacity) {
    vn::Quad::updateCombinedOpacity(parentOpacity);
    clearTopEdge(this);
}

void TitleShade::setColor(vn::Color color) {
    vn::Quad::setColor(color);
    clearTopEdge(this);
}

void clearTopEdge(vn::Quad* quad) {
    std::array<vn::Vertex, 4>& vertices = quad->getVertices();
    vertices[0].color = {0, 0, 0, 0};
    vertices[1].color = {0, 0, 0, 0};
}

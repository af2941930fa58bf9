#include "platform/gpu/VertexLayout.h"

namespace platform::gpu {

std::uint16_t attribTypeSize(AttribType type) {
    switch (type) {
    case AttribType::Uint8:
        return 1;
    case AttribType::Int16:
        return 2;
    case AttribType::Float:
        return 4;
    }
    return 0;
}

VertexLayout& VertexLayout::begin() {
    *this = VertexLayout();
    return *this;
}

VertexLayout& VertexLayout::add(Attrib attrib, std::uint8_t count, AttribType type,
                                bool normalized) {
    const int index = static_cast<int>(attrib);
    if (closed || index < 0 || index >= static_cast<int>(Attrib::Count) || count < 1 || count > 4 ||
        elements[index].present) {
        valid = false;
        return *this;
    }
    elements[index] = Element{true, count, type, normalized, stride};
    stride = static_cast<std::uint16_t>(stride + count * attribTypeSize(type));
    return *this;
}

void VertexLayout::end() {
    closed = true;
}

} // namespace platform::gpu

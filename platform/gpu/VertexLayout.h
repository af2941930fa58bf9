#pragma once

#include <array>
#include <cstdint>

namespace platform::gpu {

// The vertex attributes the shaders can read, each bound to a fixed input name:
// Position -> a_position, Color0 -> a_color0, TexCoord0 -> a_texcoord0.
enum class Attrib : std::uint8_t { Position, Color0, TexCoord0, Count };

enum class AttribType : std::uint8_t { Uint8, Int16, Float };

// How one vertex of a buffer is laid out: attributes in the order they were added, packed
// without padding. The engine's vertex:
//
//     layout.begin()
//         .add(Attrib::Color0, 4, AttribType::Uint8, true)     // bytes  0-3
//         .add(Attrib::Position, 3, AttribType::Float)         // bytes  4-15
//         .add(Attrib::TexCoord0, 2, AttribType::Int16, true)  // bytes 16-19
//         .end();                                              // stride 20
//
// Normalised Uint8 reads as 0..255 -> 0..1, normalised Int16 as -32767..32767 -> -1..1
// (0x7FFF is 1.0).
class VertexLayout {
public:
    struct Element {
        bool present = false;
        std::uint8_t count = 0; // components, 1..4
        AttribType type = AttribType::Float;
        bool normalized = false;
        std::uint16_t offset = 0; // bytes from the start of the vertex

        bool operator==(const Element&) const = default;
    };

    // Starts again from an empty layout.
    VertexLayout& begin();
    // Appends an attribute. A count outside 1..4, or an attribute added twice, makes the
    // layout invalid.
    VertexLayout& add(Attrib attrib, std::uint8_t count, AttribType type, bool normalized = false);
    // Closes the layout; only a closed, valid layout with at least one attribute can be used.
    void end();

    [[nodiscard]] bool isValid() const { return closed && valid && stride > 0; }
    [[nodiscard]] bool has(Attrib attrib) const { return element(attrib).present; }
    [[nodiscard]] const Element& element(Attrib attrib) const {
        return elements[static_cast<int>(attrib)];
    }
    [[nodiscard]] std::uint16_t getOffset(Attrib attrib) const { return element(attrib).offset; }
    [[nodiscard]] std::uint16_t getStride() const { return stride; }

    bool operator==(const VertexLayout&) const = default;

private:
    std::array<Element, static_cast<int>(Attrib::Count)> elements{};
    std::uint16_t stride = 0;
    bool closed = false;
    bool valid = true;
};

// Bytes of one component of the type.
[[nodiscard]] std::uint16_t attribTypeSize(AttribType type);

} // namespace platform::gpu

#pragma once

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/render/Renderer.h"
#include "engine/render/Request.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Scene.h"

#include <deque>
#include <vector>

namespace vn::test {

// The four vertices of a rectangle in the space of its projection (y downwards), in one
// colour, with the whole texture on it:
//
//   0 (u 0, v 1) --- 1 (u 1, v 1)      textures go bottom row first: v = 1 is the top row
//   |                 |
//   3 (u 0, v 0) --- 2 (u 1, v 0)
inline void appendQuad(std::vector<Vertex>& vertices, const Rect<float>& rect, Color color) {
    const float x0 = rect.x;
    const float y0 = rect.y;
    const float x1 = rect.x + rect.width;
    const float y1 = rect.y + rect.height;
    vertices.emplace_back(color, Vector3<float>(x0, y0, 0.0f), Vector2<short>(0, 0x7FFF));
    vertices.emplace_back(color, Vector3<float>(x1, y0, 0.0f), Vector2<short>(0x7FFF, 0x7FFF));
    vertices.emplace_back(color, Vector3<float>(x1, y1, 0.0f), Vector2<short>(0x7FFF, 0));
    vertices.emplace_back(color, Vector3<float>(x0, y1, 0.0f), Vector2<short>(0, 0));
}

// A scene that draws triangle requests the way drawable nodes do: each request is pushed to
// the renderer when the scene is visited, in the order they were added. Shared by the
// renderer's tests and its benchmark.
class RequestScene : public Scene {
public:
    explicit RequestScene(Core* core) : Scene(core) {}

    // A request of the rectangles in one colour, drawn in state.
    requests::Triangle& add(const Renderer::State& state, const std::vector<Rect<float>>& rects,
                            Color color = Color()) {
        Entry& entry = entries.emplace_back(state.renderer);
        for (const Rect<float>& rect : rects) {
            appendQuad(entry.vertices, rect, color);
        }
        entry.request.state = state;
        entry.request.count = static_cast<std::uint32_t>(entry.vertices.size());
        entry.request.vertices = entry.vertices.data();
        return entry.request;
    }
    // A request of `quads` quads of 8 x 8 pixels in rows of 128.
    requests::Triangle& addGrid(const Renderer::State& state, int quads, Color color) {
        std::vector<Rect<float>> rects;
        rects.reserve(static_cast<std::size_t>(quads));
        for (int quad = 0; quad < quads; ++quad) {
            rects.emplace_back(static_cast<float>(quad % 128) * 9.0f,
                               static_cast<float>(quad / 128) * 8.0f, 8.0f, 8.0f);
        }
        return add(state, rects, color);
    }
    // The vertices of the request added as number `index`; the caller tells the renderer
    // when it changes them (Renderer::updateRequest).
    std::vector<Vertex>& vertices(std::size_t index) { return entries[index].vertices; }

    void visit(Renderer* renderer) override {
        for (Entry& entry : entries) {
            renderer->pushRequest(entry.request);
        }
        Scene::visit(renderer);
    }

private:
    struct Entry {
        explicit Entry(Renderer* renderer) : request(renderer) {}
        std::vector<Vertex> vertices;
        requests::Triangle request;
    };

    std::deque<Entry> entries; // stable addresses: the renderer keeps request pointers
};

} // namespace vn::test

#include "game/shell/shared/Points.h"

#include "engine/assets/Archive.h"
#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "game/shell/GameData.h"
#include "game/shell/shared/Levels.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr std::size_t reservedPoints = 32768;

std::string pointSetName(int set, bool outline) {
    const std::string name = set == -1 ? "Logo" : set == 0 ? "Menu" : std::to_string(set);
    return fmt::format("Points/{}{}", outline ? "Outline/" : "", name);
}

std::int32_t readInt32(const unsigned char* bytes) {
    const std::uint32_t value = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
    std::int32_t result = 0;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

struct FreeBuffer {
    void operator()(void* buffer) const { std::free(buffer); }
};

} // namespace

int loadPoints(vn::Core* core, int set, float scale, bool outline,
               std::vector<vn::Vector2<float>>* points, vn::Vector2<float>* size, bool centreY) {
    const std::string name = pointSetName(set, outline);
    const auto [data, byteCount] = vn::getAsset("@" + name);
    const std::unique_ptr<void, FreeBuffer> buffer(data);
    if (data == nullptr || byteCount < 8) {
        vn::log<vn::LogLevel::Warning>("Asset Manager", "The point set \"{}\" is {}.", name,
                                       data == nullptr ? "missing" : "shorter than its header");
        return 0;
    }
    const std::size_t pairCount = (byteCount - 8) / 8;

    const auto* bytes = static_cast<const unsigned char*>(data);
    const auto width = static_cast<float>(readInt32(bytes));
    const auto height = static_cast<float>(readInt32(bytes + 4));
    if (size != nullptr) {
        *size = {width, height};
    }
    const vn::Vector2<float> anchor = getPointsAnchor(set);
    const float cx = width * anchor.x;
    const float cy = height * (centreY ? 0.5f : 1.0f - anchor.y);
    const vn::Vector2<float> resolution =
        static_cast<const GameData*>(core->getUserData())->resolution;

    points->clear();
    points->reserve(std::max(reservedPoints, pairCount));
    for (std::size_t i = 0; i < pairCount; ++i) {
        const auto x = static_cast<float>(readInt32(bytes + 8 + i * 8));
        const auto y = static_cast<float>(readInt32(bytes + 12 + i * 8));
        points->emplace_back(resolution.x / 2.0f + (x - cx) * scale,
                             resolution.y / 2.0f - (y - cy) * scale);
    }
    return static_cast<int>(pairCount);
}

void findNodesNearPoints(vn::Core* core, const std::vector<vn::Vector2<float>>& points,
                         const std::vector<vn::Node*>& nodes, std::vector<vn::Node*>* result) {
    const float radius = 15.0f * static_cast<const GameData*>(core->getUserData())->scale;
    const float radiusSquared = radius * radius;
    for (vn::Node* node : nodes) {
        const vn::Vector2<float> place =
            node->getPosition() + node->getTransformationalParent()->getPosition();
        const bool near = std::any_of(points.begin(), points.end(), [&](const auto& point) {
            const float dx = point.x - place.x;
            const float dy = point.y - place.y;
            return dx * dx + dy * dy < radiusSquared;
        });
        if (near && std::find(result->begin(), result->end(), node) == result->end()) {
            result->push_back(node);
        }
    }
}

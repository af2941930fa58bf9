#include "game/shell/shared/Levels.h"

#include "engine/core/Core.h"
#include "engine/core/Platform.h"
#include "engine/core/System.h"
#include "game/shell/GameData.h"

#include <fmt/format.h>

#include <array>

namespace {

constexpr int offsetCount = 101;

// Per level 0 (the menu) to 100: where its lights sit, in layout units.
// clang-format off
constexpr std::array<vn::Vector2<float>, offsetCount> levelOffsets = {{
    // 0-9
    {0, -5}, {-10, 0}, {0, 15}, {-10, 10}, {0, 20}, {0, 25}, {0, 20}, {5, 5}, {0, 15}, {0, 25},
    // 10-19
    {0, 10}, {0, 20}, {0, 15}, {-10, 25}, {-10, 15}, {0, 0}, {5, 20}, {5, 5}, {0, 15}, {0, 15},
    // 20-29
    {30, 30}, {10, 5}, {-10, 35}, {0, 10}, {0, 25}, {0, 20}, {5, 20}, {0, 20}, {0, 5}, {-10, 10},
    // 30-39
    {0, 5}, {0, 10}, {0, 15}, {5, 10}, {5, 5}, {0, 15}, {5, 15}, {5, 5}, {0, 10}, {0, 15},
    // 40-49
    {-5, 20}, {-5, 10}, {-10, 15}, {5, 10}, {-5, 10},
    {-10, 10}, {5, 20}, {-10, 25}, {0, 10}, {-5, 15},
    // 50-59
    {5, 20}, {-5, 10}, {0, 30}, {0, 25}, {5, 10}, {-10, 10}, {-20, 5}, {0, 10}, {0, 30}, {-5, 20},
    // 60-69
    {5, 20}, {-10, 5}, {20, 10}, {5, 15}, {-5, 15}, {5, -5}, {5, 15}, {10, 15}, {0, 15}, {0, 10},
    // 70-79
    {0, 0}, {0, 0}, {-5, 5}, {-5, 15}, {0, -5}, {5, 10}, {0, 15}, {10, 20}, {5, 20}, {-10, 15},
    // 80-89
    {-10, 15}, {0, 20}, {10, 5}, {0, 30}, {5, 15}, {0, 20}, {-5, 0}, {10, -10}, {-10, 30}, {-5, 10},
    // 90-100
    {0, 15}, {-5, 15}, {-10, 10}, {0, 25}, {0, 0},
    {0, 10}, {0, 20}, {5, 15}, {5, 20}, {0, 15}, {5, 10},
}};
// clang-format on

} // namespace

std::string getVersion() {
#if VN_MACOS
    return formatVersion("1.1.0", vn::getArchitecture());
#else
    return formatVersion("1.1.0", {});
#endif
}

std::string formatVersion(const std::string& version, const std::string& architecture) {
    return architecture.empty() ? version : fmt::format("{} ({})", version, architecture);
}

std::string getLevelLabel(int level) {
    return fmt::format(" {} - {}", (level - 1) / 20 + 1, (level - 1) % 20 + 1);
}

vn::Vector2<float> getLevelOffset(vn::Core* core, int level) {
    if (level < 0 || level >= offsetCount) {
        return {};
    }
    const float scale = static_cast<const GameData*>(core->getUserData())->scale;
    const vn::Vector2<float>& offset = levelOffsets[static_cast<std::size_t>(level)];
    return {offset.x * scale, offset.y * scale};
}

vn::Vector2<float> getPointsAnchor(int level) {
    switch (level) {
    case 20:
        return {0.58f, 0.52f};
    case 62:
        return {0.546f, 0.49f};
    default:
        return {0.5f, 0.5f};
    }
}

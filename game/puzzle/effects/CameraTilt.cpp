#include "game/puzzle/effects/CameraTilt.h"

#include <algorithm>

namespace {

constexpr std::array<float, 5> layerFactors{0.006f, 0.012f, 0.024f, 0.048f, 0.072f};
constexpr std::array<float, 5> endingFactors{-0.03f, -0.015f, 0.003f, 0.015f, 0.03f};
constexpr float cloudFactor = -0.006f;
constexpr float endingCloudFactor = -0.01f;
constexpr float tiltX = -0.5525f; // degrees per half height
constexpr float tiltY = 0.4225f;  // degrees per half width
constexpr float tiltGain = 1.5f;
constexpr float pictureLean = -0.125f;
constexpr float pictureShift = 0.01f;

} // namespace

TiltPose tiltFor(vn::Vector2<float> point, float weight, vn::Vector2<float> resolution, float zoom,
                 bool ending, bool layersOnScene) {
    const vn::Vector2<float> centre = resolution * 0.5f;
    if (!ending) {
        point = {std::clamp(point.x, 0.0f, resolution.x), std::clamp(point.y, 0.0f, resolution.y)};
    }
    const vn::Vector2<float> d = point - centre;
    const vn::Vector2<float> o = d * weight;

    TiltPose pose;
    const float rx = d.y * tiltX / centre.y * zoom * tiltGain;
    const float ry = d.x * tiltY / centre.x * zoom * tiltGain;
    pose.boardRotation = {rx, ry, 0.0f};
    pose.shiftLayers = !(ending && layersOnScene);
    const std::array<float, 5>& factors = ending ? endingFactors : layerFactors;
    for (std::size_t i = 0; i < factors.size(); ++i) {
        pose.layerShifts[i] = o * factors[i];
    }
    pose.cloudShift = o * (ending ? endingCloudFactor : cloudFactor);
    pose.pictureRotation = {rx * pictureLean, ry * pictureLean};
    pose.picturePosition = centre - o * pictureShift;
    return pose;
}

void playCameraMove(vn::Node* node, vn::Vector2<float>* point, vn::Vector2<float> target, bool slow,
                    vn::Vector2<float> resolution, std::function<void()> onMoved) {
    const float first = slow ? 0.625f : 0.125f;
    const float factor = slow ? 4.0f : 5.0f;
    const vn::ease::Function approach = slow ? vn::ease::sineIn : vn::ease::linear;
    const vn::Vector2<float> to{std::clamp(target.x, 0.0f, resolution.x),
                                std::clamp(target.y, 0.0f, resolution.y)};
    const vn::Vector2<float> from = *point;
    const vn::Vector2<float> part = from + (to - from) * 0.4f;

    const auto setX = [point](float value) { point->x = value; };
    const auto setY = [point, onMoved = std::move(onMoved)](float value) {
        point->y = value;
        if (onMoved) {
            onMoved();
        }
    };
    node->stopTween(cameraMoveTag);
    node->play(
        new vn::Group(
            true,
            new vn::Group(false, vn::tweens::tween(setX, from.x, part.x, first, approach),
                          vn::tweens::tween(setY, from.y, part.y, first, approach)),
            new vn::Group(
                false, vn::tweens::tween(setX, part.x, to.x, first * factor, vn::ease::cubicOut),
                vn::tweens::tween(setY, part.y, to.y, first * factor, vn::ease::cubicOut))),
        cameraMoveTag);
}

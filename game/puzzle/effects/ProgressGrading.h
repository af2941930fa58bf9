#pragma once

namespace vn {
class Core;
}

// The game scene's colour grading follows the player's progress towards the level's goal:
// at no progress it runs at 30 % of the colour temperature's strength and 50 % of the
// colour shift's, at the goal at full strength of both, linear in between.
struct GradingStrengths {
    float temperature;
    float shift;
};

[[nodiscard]] GradingStrengths gradingFor(float progress);

// Sets the grading uniforms of the colour programs for progress (0 to 1) with the level
// colour and its hue sector (GameData::color, hueIndex). Main thread.
void applyProgressGrading(vn::Core* core, float progress);

// The scene's tag of the grading's tween (Game::updateColorShader).
inline constexpr int gradingTag = 200;

#include "game/puzzle/effects/ProgressGrading.h"

#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "game/shell/background/LevelColor.h"

GradingStrengths gradingFor(float progress) {
    return {vn::lerp(0.3f, 1.0f, progress), vn::lerp(0.5f, 1.0f, progress)};
}

void applyProgressGrading(vn::Core* core, float progress) {
    const GameData& data = *static_cast<GameData*>(core->getUserData());
    const GradingStrengths strengths = gradingFor(progress);
    setColorGrading(core, data.color, data.hueIndex, strengths.temperature, strengths.shift);
}

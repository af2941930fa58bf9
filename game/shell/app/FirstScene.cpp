/*
 * Both entry points open the puzzle game at the level the player would continue with, reading
 * progress first when nothing has read it yet.
 */
#include "game/shell/app/FirstScene.h"

#include "game/puzzle/Game.h"
#include "game/shell/GameData.h"

vn::Scene* makeFirstScene(vn::Core* core, bool /*firstPass*/) {
    return makeMenuScene(core);
}

vn::Scene* makeMenuScene(vn::Core* core) {
    auto& data = *static_cast<GameData*>(core->getUserData());
    if (!data.stats.loaded) {
        data.stats.load();
    }
    const int last = data.stats.last;
    // A last level outside 1..levelCount, for example 0 on fresh progress, falls back to level 1.
    const int level = last >= 1 && last <= Stats::levelCount ? last : 1;
    return new scenes::Game(false, level, core);
}

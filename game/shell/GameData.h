#pragma once

#include "engine/core/Vector.h"
#include "game/shell/Config.h"
#include "game/shell/Stats.h"
#include "game/shell/Texts.h"

#include <string>
#include <vector>

// The one record the game keeps for the whole process, across scenes and engine
// restarts: main creates it before the first core and hands it to every core as user
// data. Never copied.
//
// This is the part of the record that the settings, progress and texts use; the other
// members (audio, per-level state, input state, cursor, programs, render targets,
// layout values, markers) join it with the units that use them.
class GameData {
public:
    GameData() { stats.gameData = this; }
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    Stats stats; // loaded by the menu's loader thread
    Config config;
    Texts texts;

    // Font asset names, set by Texts::load.
    std::string fontName;
    std::string titleFontName;
    std::string secondTitleFontName;

    // Per monitor, the window sizes the video options offer (initializeResolutions).
    std::vector<std::vector<vn::Vector2<int>>> windowSizes;
};

#include "game/shell/input/AudioControl.h"

#include "game/shell/GameData.h"

// The sound player is being built beside input; until it is in GameData these have
// nothing to reach and the game runs silent.
void wakeAudioThread(GameData& /*data*/) {}
void setAudioPaused(GameData& /*data*/, bool /*paused*/) {}

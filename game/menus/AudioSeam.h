#pragma once

#include <functional>
#include <string>

class GameData;

namespace vn {
class Scene;
}

// Seam: the interface nodes, the option rows and the pause overlay reach the game's
// sound player only through these functions, named after its operations, so that they
// meet it in one place once it is built. Until then they play nothing.
//
// Sounds and parameters keep the numbers of the game's sound table.
enum class SeamSound : int {
    BlockFall = 5,
    ButtonSelect = 8,
    ButtonUpdate = 9,
    SubmenuIn = 26,
    SubmenuOut = 27,
    TooltipIn = 28,
    TooltipNext = 29,
    TooltipOut = 30,
};
enum class SeamParameter : int {
    Fade = 4,
    LevelRevealProgress = 5,
    Turns = 8,
};

// Plays sound at the pan position (NaN: centred), pitch unchanged, volume 1.
void seamPlaySound(GameData* gameData, SeamSound sound, float position);
// Moves the parameter to value over duration seconds after delay, as a tween on scene.
void seamUpdateParameter(GameData* gameData, vn::Scene* scene, SeamParameter parameter, float value,
                         float duration, float delay);
// The music and sound volume settings, 0 to 1.
void seamSetVolumes(GameData* gameData, float music, float sound);
// Mutes or unmutes everything through the master channel group.
void seamSetMuted(GameData* gameData, bool muted);
// The live instance of an exclusive sound: pause or resume it, or stop it at once.
void seamPauseExclusive(GameData* gameData, SeamSound sound, bool paused);
void seamStopExclusive(GameData* gameData, SeamSound sound);

// From now on every call above is also described to listener (empty: none), as the
// operation's name and its arguments: "playSound 8 0.5", "updateParameter 4 0.5 0.75 0",
// "setVolumes 0.4 0.75", "setMuted 1", "pauseExclusive 5 1", "stopExclusive 5". For tests.
void setAudioSeamListener(std::function<void(const std::string&)> listener);

/*
 * Turns each seam call into a one-line text description for a single optional listener, and plays
 * nothing. The GameData and Scene arguments are ignored. Each seam function formats its operation
 * name and arguments and hands the text to tell. tell forwards it only while setAudioSeamListener
 * has installed a non-empty function.
 */
#include "game/menus/AudioSeam.h"

#include <fmt/format.h>

#include <utility>

namespace {

std::function<void(const std::string&)>& listener() {
    // A function-local static, so the listener exists on first use from any seam function and
    // starts empty.
    static std::function<void(const std::string&)> function;
    return function;
}

// With no listener installed, the formatted text is simply dropped.
void tell(const std::string& call) {
    if (listener()) {
        listener()(call);
    }
}

} // namespace

void seamPlaySound(GameData* /*gameData*/, SeamSound sound, float position) {
    tell(fmt::format("playSound {} {}", static_cast<int>(sound), position));
}

void seamUpdateParameter(GameData* /*gameData*/, vn::Scene* /*scene*/, SeamParameter parameter,
                         float value, float duration, float delay) {
    tell(fmt::format("updateParameter {} {} {} {}", static_cast<int>(parameter), value, duration,
                     delay));
}

void seamSetVolumes(GameData* /*gameData*/, float music, float sound) {
    tell(fmt::format("setVolumes {} {}", music, sound));
}

void seamSetMuted(GameData* /*gameData*/, bool muted) {
    // The flag goes out as 1 or 0 rather than fmt's true or false, matching the other boolean
    // arguments.
    tell(fmt::format("setMuted {}", muted ? 1 : 0));
}

void seamPauseExclusive(GameData* /*gameData*/, SeamSound sound, bool paused) {
    tell(fmt::format("pauseExclusive {} {}", static_cast<int>(sound), paused ? 1 : 0));
}

void seamStopExclusive(GameData* /*gameData*/, SeamSound sound) {
    tell(fmt::format("stopExclusive {}", static_cast<int>(sound)));
}

void setAudioSeamListener(std::function<void(const std::string&)> function) {
    listener() = std::move(function);
}

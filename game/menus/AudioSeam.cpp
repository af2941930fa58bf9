#include "game/menus/AudioSeam.h"

#include "game/shell/GameData.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>

namespace {

std::function<void(const std::string&)>& listener() {
    static std::function<void(const std::string&)> function;
    return function;
}

void tell(const std::string& call) {
    if (listener()) {
        listener()(call);
    }
}

} // namespace

void seamPlaySound(GameData* gameData, SeamSound sound, float position) {
    tell(fmt::format("playSound {} {}", static_cast<int>(sound), position));
    if (gameData != nullptr) {
        gameData->audio.playSound(static_cast<Sound>(sound), position, std::nanf(""), 1.0f);
    }
}

void seamUpdateParameter(GameData* gameData, vn::Scene* scene, SeamParameter parameter, float value,
                         float duration, float delay) {
    tell(fmt::format("updateParameter {} {} {} {}", static_cast<int>(parameter), value, duration,
                     delay));
    if (gameData != nullptr) {
        gameData->audio.updateParameter(scene, static_cast<Parameter>(parameter), value, duration,
                                        delay);
    }
}

void seamSetVolumes(GameData* gameData, float music, float sound) {
    tell(fmt::format("setVolumes {} {}", music, sound));
    if (gameData != nullptr) {
        gameData->audio.setVolumes(music, sound);
    }
}

void seamSetMuted(GameData* gameData, bool muted) {
    tell(fmt::format("setMuted {}", muted ? 1 : 0));
    if (gameData != nullptr && gameData->audio.available) {
        platform::studio::ChannelGroup* master = nullptr;
        gameData->audio.system->getMasterChannelGroup(&master);
        master->setMute(muted);
    }
}

void seamPauseExclusive(GameData* gameData, SeamSound sound, bool paused) {
    tell(fmt::format("pauseExclusive {} {}", static_cast<int>(sound), paused ? 1 : 0));
    if (gameData != nullptr) {
        gameData->audio.pauseExclusive(static_cast<Sound>(sound), paused);
    }
}

void seamStopExclusive(GameData* gameData, SeamSound sound) {
    tell(fmt::format("stopExclusive {}", static_cast<int>(sound)));
    if (gameData != nullptr) {
        gameData->audio.stopExclusive(static_cast<Sound>(sound));
    }
}

void setAudioSeamListener(std::function<void(const std::string&)> function) {
    listener() = std::move(function);
}

/*
 * Passes input's requests to the sound player: it wakes the audio thread through its condition
 * variable and pauses the master channel group.
 */
#include "game/shell/input/AudioControl.h"

#include "game/shell/GameData.h"
#include "platform/studio/CoreSystem.h"

void wakeAudioThread(GameData& data) {
    if (data.audio.available) {
        data.audio.condition.notify_one();
    }
}

void setAudioPaused(GameData& data, bool paused) {
    if (!data.audio.available || data.audio.system == nullptr) {
        return;
    }
    platform::studio::ChannelGroup* master = nullptr;
    // If the lookup fails or the group is null, the pause state stays as it was; the result of
    // setPaused is ignored.
    if (data.audio.system->getMasterChannelGroup(&master) == platform::studio::Result::Ok &&
        master != nullptr) {
        (void)master->setPaused(paused);
    }
}

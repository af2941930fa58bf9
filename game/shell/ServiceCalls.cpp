#include "game/shell/ServiceCalls.h"

#include "game/shell/GameData.h"

#include <mutex>

void startAudio(GameData* data) {
    Audio& audio = data->audio;
    audio.startThread();
    if (audio.available) {
        platform::studio::ChannelGroup* master = nullptr;
        audio.system->getMasterChannelGroup(&master);
        master->setMute(data->config.mute);
    }
    audio.setVolumes(data->config.music, data->config.sound);
}

void loadAudio(GameData* data) {
    data->audio.load();
}

void releaseAudio(GameData* data) {
    data->audio.release();
}

void setAudioCore(GameData* data, vn::Core* core) {
    // Waits for a pump that still uses the old core.
    data->audio.setCore(core);
}

void setAudioScene(GameData* data, vn::Scene* scene) {
    const std::lock_guard lock(data->audio.mutex);
    data->audio.scene = scene;
}

Clouds* addClouds(vn::Scene* /*scene*/, vn::RenderTexture* /*target*/, vn::Node* /*parent*/,
                  int /*z*/, float /*opacity*/, float /*advance*/) {
    return nullptr;
}

#include "game/shell/ServiceCalls.h"

void startAudio(GameData* /*data*/) {}

void loadAudio(GameData* /*data*/) {}

void releaseAudio(GameData* /*data*/) {}

void setAudioCore(GameData* /*data*/, vn::Core* /*core*/) {}

void setAudioScene(GameData* /*data*/, vn::Scene* /*scene*/) {}

Clouds* addClouds(vn::Scene* /*scene*/, vn::RenderTexture* /*target*/, vn::Node* /*parent*/,
                  int /*z*/, float /*opacity*/, float /*advance*/) {
    return nullptr;
}

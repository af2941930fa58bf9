#include "engine/vn.h"
#include "game/app/FirstScene.h"
#include "game/app/GameScenes.h"
#include "game/shell/GameData.h"
#include "game/shell/app/Program.h"

#include <memory>

// The game takes no arguments and reads no environment of its own.
int main() {
    vn::initialize("Glimmerfall");
    auto data = std::make_unique<GameData>();
    installGameScenes();
    startUp(*data);
    runPasses(*data, {shippedAssetFiles(), makeFirstScene});
    shutDown(*data);
    return 0;
}

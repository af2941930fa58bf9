#include "engine/vn.h"
#include "game/app/FirstScene.h"
#include "game/app/GameScenes.h"
#include "game/shell/GameData.h"
#include "game/shell/app/Program.h"

#include <memory>

// The game takes no arguments and reads no environment of its own.
int main() {
    // Before anything opens a file: started without a standard stream, the game's own
    // files would take its number, and a message to it would go into one of them.
    vn::openClosedStandardStreams();
    // Before any thread starts: a logout, a shutdown or Ctrl+C then closes the game as its
    // window's close button does, final save included.
    vn::closeOnTerminationSignals();
    vn::initialize("Glimmerfall");
    auto data = std::make_unique<GameData>();
    installGameScenes();
    if (!startUp(*data)) {
        // Another copy runs on the same data folder; this one has written nothing.
        vn::deinitialize();
        return 1;
    }
    runPasses(*data, {shippedAssetFiles(), makeFirstScene});
    shutDown(*data);
    return 0;
}

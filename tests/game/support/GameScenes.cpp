#include "game/app/GameScenes.h"

// Game tests run the scenes as the program does: the table of scene makers holds the
// scenes of the build before the first test (a fixture may still replace a maker).
namespace {
const bool gameScenes = [] {
    installGameScenes();
    return true;
}();
} // namespace

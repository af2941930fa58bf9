#include "platform/studio/Types.h"

// Game tests never open an audio device: every sound system they make (GameData's
// audio among them) uses the sound layer's virtual output.
namespace {
const bool virtualSound = [] {
    platform::studio::setDefaultOutput(platform::studio::Output::Virtual);
    return true;
}();
} // namespace

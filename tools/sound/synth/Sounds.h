#pragma once

#include "tools/sound/synth/Dsp.h"

#include <string>
#include <vector>

// The game's 34 sound effects.
namespace tools::sound {

struct Effect {
    std::string name; // "Block/Push"
    Stereo audio;
    bool stereo = false; // false: both sides are the same and the sample is stored mono
};

// The effect of that name; throws std::invalid_argument for an unknown name.
[[nodiscard]] Effect makeEffect(const std::string& name);

} // namespace tools::sound

// The manifest of a sound bank: any text is read completely or refused with a reason.
#include "fuzz/Seeds.h"
#include "fuzz/sound/SoundSeeds.h"
#include "platform/studio/detail/Manifest.h"

#include <cstdint>
#include <string_view>

std::vector<std::string> vn::fuzz::seeds() {
    return {soundSeedManifest()};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto manifest = platform::studio::detail::parseManifest(
        std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (manifest) {
        for (const auto& event : manifest->events) {
            for (const auto& modulation : event.modulations) {
                (void)modulation.curve.at(0.5f);
            }
        }
    }
    return 0;
}

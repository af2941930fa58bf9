// A bank's Ogg Vorbis samples: decoded whole or refused, and streamed (with seeks) without
// reading outside the data.
#include "fuzz/Seeds.h"
#include "fuzz/sound/SoundSeeds.h"
#include "platform/studio/detail/Mixer.h"
#include "platform/studio/detail/Vorbis.h"
#include "platform/studio/detail/World.h"

#include <cstdint>

std::vector<std::string> vn::fuzz::seeds() {
    return {soundSeedSample()};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::studio::detail;
    const std::vector<char> bytes(data, data + size);
    std::vector<float> pcm;
    decodeAll(bytes, 4800, 1, pcm);
    SampleData sample;
    sample.declaration.frames = 4800;
    sample.declaration.channels = 1;
    sample.declaration.stream = true;
    sample.encoded = bytes;
    StreamReader reader(sample);
    std::vector<float> out(512);
    for (const std::int64_t first : {0, 512, 100, 4000, -20, 48000}) {
        reader.read(first, 512, out.data());
    }
    return 0;
}

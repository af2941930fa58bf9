// Sound banks behind their checksum: any archive gives a whole bank or a refusal, and
// never an allocation beyond the manifest's limits.
#include "fuzz/Seeds.h"
#include "fuzz/sound/SoundSeeds.h"
#include "platform/studio/detail/BankReader.h"

#include <cstdint>

std::vector<std::string> vn::fuzz::seeds() {
    return {soundSeedArchive()};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<platform::studio::detail::BankData> bank;
    std::string error;
    platform::studio::detail::readBankArchive(reinterpret_cast<const char*>(data), size, bank,
                                              error);
    return 0;
}

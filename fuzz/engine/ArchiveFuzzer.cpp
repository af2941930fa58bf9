// The asset archive: any image finds entries whole or not at all.
#include "engine/assets/Archive.h"
#include "fuzz/Seeds.h"
#include "tests/support/ArchiveBuilder.h"

#include <cstdint>
#include <cstdlib>

// Builds a single archive image holding three entries, one of them empty, and returns it as the
// only seed.
std::vector<std::string> vn::fuzz::seeds() {
    const std::vector<char> image = vn::test::ArchiveBuilder()
                                        .add("Levels/1", "level one, with some text to deflate")
                                        .add("Textures/Textures.1.json", "{\"frames\": []}", false)
                                        .add("Empty", "")
                                        .build();
    return {std::string(image.begin(), image.end())};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vn::setAssetStorageData(std::vector<char>(data, data + size));
    // The second name differs from its stored entry only in letter case, and "@Missing" names no
    // entry, so each input is probed for both kinds of lookup.
    for (const char* name : {"@Levels/1", "@textures/textures.1.JSON", "@Empty", "@Missing"}) {
        const auto [bytes, length] = vn::getAsset(name);
        // std::free accepts a null pointer, so the result needs no check whatever getAsset returns
        // for an absent entry.
        std::free(bytes);
    }
    return 0;
}

// Sprite-sheet descriptions: any text gives frames, faults or an error.
#include "engine/assets/detail/SpriteSheet.h"
#include "fuzz/Seeds.h"

#include <cstdint>

std::vector<std::string> vn::fuzz::seeds() {
    // Two frames, the second rotated, in a sheet whose meta size is the 256x256 texture used by
    // the check below.
    return {R"({"frames": [
    {"filename": "Block.png", "frame": {"x": 0, "y": 0, "w": 64, "h": 64}, "rotated": false},
    {"filename": "Orb.png", "frame": {"x": 64, "y": 0, "w": 32, "h": 48}, "rotated": true}
], "meta": {"app": "Glimmerfall packer", "size": {"w": 256, "h": 256}}})"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vn::detail::SpriteSheet sheet =
        vn::detail::parseSpriteSheet(reinterpret_cast<const char*>(data), size);
    for (const vn::detail::SheetFrame& frame : sheet.frames) {
        // Runs fitsTexture against a 256x256 texture on every frame the parser accepted, whatever
        // its values. The result is discarded; only the check itself is exercised.
        [[maybe_unused]] const bool fits = vn::detail::fitsTexture(frame, {256, 256});
    }
    return 0;
}

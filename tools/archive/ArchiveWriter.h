#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes the game's asset archive: a ZIP image whose entries are deflated and carry one
// fixed time stamp, so that the same entries always give the same bytes.

namespace tools {

struct ArchiveEntry {
    std::string path; // "Textures/Textures.1.ktx"
    std::vector<std::uint8_t> bytes;
};

// The ZIP image of entries, in the order given. Throws std::invalid_argument for an empty
// or repeated path (compared as the engine looks entries up: ASCII letters without regard
// to case), std::runtime_error when the ZIP library fails.
[[nodiscard]] std::vector<std::uint8_t> writeArchive(const std::vector<ArchiveEntry>& entries);

} // namespace tools

#pragma once

#include <string>
#include <vector>

// Writing the game's sound banks (the format the sound layer reads: a ZIP with
// "manifest.json" and Ogg Vorbis samples, behind the text "GFB1" and a CRC-32,
// scrambled with the bank key). Used by the content tools and by tests.
namespace tools::sound {

struct BankEntry {
    std::string name;
    std::vector<char> bytes;
};

// Ogg Vorbis of interleaved 48 kHz samples (channels 1 or 2) at a quality from -0.1 to
// 1. The same input gives the same bytes. Throws std::runtime_error on failure.
[[nodiscard]] std::vector<char> encodeVorbis(const std::vector<float>& samples, int channels,
                                             float quality);

// A ZIP of the manifest and the entries (stored: Vorbis does not compress further),
// with fixed time stamps so that the same input gives the same bytes.
[[nodiscard]] std::vector<char> writeBankArchive(const std::string& manifest,
                                                 const std::vector<BankEntry>& entries);
// The magic, the archive's CRC-32 and the archive, scrambled with key (32 characters).
[[nodiscard]] std::vector<char> sealBank(const std::vector<char>& archive, const std::string& key);

} // namespace tools::sound

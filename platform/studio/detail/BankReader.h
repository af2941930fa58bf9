#pragma once

#include "platform/studio/Types.h"
#include "platform/studio/detail/World.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// Bank files. A bank is scrambled with the repeating 32-character bank key; once
// unscrambled it is the text "GFB1", the CRC-32 of the rest (4 bytes, little-endian)
// and a ZIP archive holding "manifest.json" and the Ogg Vorbis samples the manifest
// names. Reading checks everything: the key, the checksum, the archive, every field
// of the manifest, and every sample's format and length against the manifest.
namespace platform::studio::detail {

inline constexpr std::size_t bankKeyLength = 32;
inline constexpr std::size_t maxBankBytes = 512u << 20;
inline constexpr char bankMagic[4] = {'G', 'F', 'B', '1'};

// XORs byte i of data with key[i % key.size()] (applying it twice restores the data).
void scrambleBank(std::vector<char>& data, const std::string& key);

// The bank file at path: Ok and the data, or with the reason FileNotFound (no regular
// file there, or it cannot be opened) or FileBad (there, but damaged or unreadable).
Result readBankFile(const std::string& path, const std::string& key, std::unique_ptr<BankData>& out,
                    std::string& error);
// The unscrambled bank in bytes (magic, checksum and archive).
Result readBankImage(std::vector<char> bytes, std::unique_ptr<BankData>& out, std::string& error);
// The archive alone, without the magic and checksum (for fuzzing the reader).
Result readBankArchive(const char* data, std::size_t size, std::unique_ptr<BankData>& out,
                       std::string& error);

} // namespace platform::studio::detail

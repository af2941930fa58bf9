#pragma once

#include <cstdint>

// CRC-32 of the asset archive as shipped (scrambled), the value loadAssets checks the file
// against. The build computes it: the packing tool writes its definition next to the archive
// it packs (assets/CMakeLists.txt), so the game never carries a stale checksum.
extern const std::uint32_t archiveCrc32;

#pragma once

#include <string>

// Valid data of the sound banks' readers, made with the content tools' writer.
[[nodiscard]] std::string soundSeedManifest();
[[nodiscard]] std::string soundSeedSample();  // 4800 mono frames of Ogg Vorbis
[[nodiscard]] std::string soundSeedArchive(); // a bank's archive with both

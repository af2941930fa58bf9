#pragma once

#include <string>
#include <utility>
#include <vector>

// The asset archive: a ZIP image held in memory, handed over by the game once it has
// checked and unscrambled the file. Names beginning with "@" resolve into it.

namespace vn {

// Replaces the archive image with a copy of data. Main thread; waits until no other
// thread is reading the old image, and every thread's reader moves to the new one
// before its next read.
void setAssetStorageData(const std::vector<char>& data);

// The bytes of the archive entry `name` (a leading "@" is dropped; the rest is the
// whole path inside the archive, ASCII letters compared without regard to case), in
// a buffer from the C heap that the caller releases with std::free, and their size.
// (null, 0) when there is no such entry, when the image is not a readable archive,
// or when the entry cannot be extracted (damaged, or too large for the size type).
// Any thread: each thread reads through its own reader.
[[nodiscard]] std::pair<void*, unsigned> getAsset(const std::string& name);

} // namespace vn

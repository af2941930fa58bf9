#pragma once

#include <cstddef>
#include <optional>
#include <string>

// A settings or progress file that the game could not use is never replaced unseen: before a
// save replaces it, it is kept beside it under the first free name of "<path>.unusable",
// "<path>.unusable.2", ... "<path>.unusable.100". Nothing under such a name is ever
// replaced, and the game never reads them: the player may put one back by hand. A copy gets
// the permission bits of the file it copies (one kept private stays so).

// Ends the names of the kept files (vn::removeLeftoverTemporaries takes it too).
inline constexpr const char* keptSuffix = ".unusable";
// The most kept files beside one file.
inline constexpr int maxKeptFiles = 100;

// How a file is kept.
enum class Keeping {
    copy, // a copy of its bytes (it was read); a file too large (maxSize) or that cannot be
          // read is moved instead
    move, // the file itself given the kept name (it could not be read); a link is moved
          // itself, never followed
};

// The name the file at path would be kept under now: the first free one; none when every
// name is taken. Any thread.
[[nodiscard]] std::optional<std::string> nextKeptName(const std::string& path);

// Keeps the file at path aside so that a save may replace it, and logs where it went
// (Warning, under category). Nothing when it is kept or there is nothing to keep (no name
// there; for a copy also an empty file, one that is no regular file, or a link that leads
// nowhere now, which a save never replaces); otherwise why the file must not be replaced
// (every kept name is taken, or the system refused), for the save's failure report. Any
// thread; calls for one path must not overlap.
[[nodiscard]] std::optional<std::string> keepAside(const std::string& category,
                                                   const std::string& path, Keeping keeping,
                                                   std::size_t maxSize);

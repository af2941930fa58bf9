/*
 * Keeps a file aside before a save replaces it, either as a copy of its bytes or by renaming it
 * under the first free kept name that nextKeptName finds, and then logs where it went. keepAside
 * returns nothing when the file is kept or nothing is there to keep, and otherwise a reason for
 * the save's failure report. A copy whose read is too large or fails becomes a move.
 */
#include "game/shell/KeepAside.h"

#include "engine/core/Log.h"
#include "engine/core/Platform.h"

#include <fmt/format.h>

#include <vector>

namespace {

// The name of the kept file number `copy` of the file at path.
std::string keptName(const std::string& path, int copy) {
    // Copy 1 has no number, so "<path>.unusable" is followed by "<path>.unusable.2",
    // "<path>.unusable.3", and so on.
    return path + keptSuffix + (copy > 1 ? fmt::format(".{}", copy) : std::string());
}

} // namespace

std::optional<std::string> nextKeptName(const std::string& path) {
    // Names are tried in order and the first one not taken wins, so a gap left by a removed file
    // is filled before a higher number is used.
    for (int copy = 1; copy <= maxKeptFiles; ++copy) {
        if (std::string aside = keptName(path, copy); !vn::nameTaken(aside)) {
            return aside;
        }
    }
    return std::nullopt;
}

std::optional<std::string> keepAside(const std::string& category, const std::string& path,
                                     Keeping keeping, std::size_t maxSize) {
    std::vector<char> bytes;
    bool move = keeping == Keeping::move;
    if (!move) {
        switch (vn::readFile(bytes, path, true, maxSize)) {
        case vn::ReadResult::Read:
            break;
        case vn::ReadResult::Missing:
        case vn::ReadResult::Empty:
        case vn::ReadResult::NotAFile:
        // A link that leads nowhere now holds nothing to copy, and stays: no save replaces it.
        case vn::ReadResult::Unreachable:
            return std::nullopt;
        // The bytes cannot be held, but the file is still there, so the file itself is renamed
        // rather than left to be overwritten.
        case vn::ReadResult::TooLarge:
        case vn::ReadResult::Failed:
            move = true;
            break;
        }
    } else if (!vn::nameTaken(path)) {
        return std::nullopt;
    }
    if (const std::optional<std::string> free = nextKeptName(path)) {
        const std::string& aside = *free;
        std::string error;
        // The rename must not replace anything, so a kept name taken by another writer meanwhile
        // makes this fail instead of losing that file.
        if (move ? !vn::renameWithoutReplacing(path, aside, &error)
                 : !vn::writeFile(aside, {bytes.data(), bytes.size()}, &error, path)) {
            return fmt::format("the file there could not be kept as \"{}\": {}", aside, error);
        }
        vn::log<vn::LogLevel::Warning>(category, "\"{}\" is {} \"{}\" before it is replaced.", path,
                                       move ? "moved to" : "kept as", aside);
        return std::nullopt;
    }
    // Names the first and last candidates so the report shows the whole range that is full.
    return fmt::format("the file there is kept, and every name to keep it under, \"{}\" to "
                       "\"{}\", is taken",
                       keptName(path, 1), keptName(path, maxKeptFiles));
}

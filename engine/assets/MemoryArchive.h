#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct zip;

namespace vn {

// A read-only ZIP archive over an image in memory that the caller keeps alive, for
// data files other than the asset archive (the game's sound banks). The archive is
// opened with its consistency checked (every local header against the central
// directory), and entries are read whole, their size bounded by the caller before
// anything is allocated and their checksum verified. Not locked: one thread at a time.
class MemoryArchive {
public:
    // Opens the image; isOpen tells whether it is a readable archive.
    MemoryArchive(const void* data, std::size_t size);
    ~MemoryArchive();
    MemoryArchive(const MemoryArchive&) = delete;
    MemoryArchive& operator=(const MemoryArchive&) = delete;

    [[nodiscard]] bool isOpen() const { return archive != nullptr; }
    // Why the archive or the last entry could not be read; empty when nothing failed.
    [[nodiscard]] const std::string& getError() const { return error; }

    // The entries' names in directory order; empty when the archive is not open.
    [[nodiscard]] std::vector<std::string> getNames() const;

    // Replaces out with the bytes of the entry whose name is exactly `name`. False
    // (out unchanged, the reason in getError) when the entry is missing, declares
    // more than maxSize bytes, or is damaged.
    bool read(const std::string& name, std::size_t maxSize, std::vector<char>& out);

private:
    zip* archive = nullptr; // null when the image is not a readable archive
    std::string error;
};

} // namespace vn

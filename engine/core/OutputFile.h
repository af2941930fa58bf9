#pragma once

#include <array>
#include <streambuf>
#include <string>

namespace vn {

// True when something else than a regular file has that name: a folder, a pipe, a socket, a
// device, or a link to one. Looked at without opening it, so nothing is waited on; nothing
// at all, or a link that leads nowhere, is not counted. Any thread.
[[nodiscard]] bool isNonFile(const std::string& path);

// A regular file written from its start, as the buffer of a stream (std::ostream out(&file),
// or the standard error stream's buffer), for the run's log, which grows line by line in
// the data folder. (Files written whole, as the copy of the log and the system report, are
// replaced through writeFile instead.) The name is looked at without waiting and only a
// regular file is taken:
// opening a pipe for writing would wait for a reader that may never come, and a folder, a
// socket or a device in a file's place is the player's. Such a name is left as it is and
// never written through. A missing file is created (mode 0666 less the umask); an existing
// one is emptied once it is known to be a regular file. While open, the file holds an
// exclusive lock (flock, where the file system takes one), so that removeUnlessWritten
// leaves it be.
//
// Bytes go to the file when the buffer fills, at every flush of the stream and at close.
// Not locked: one writer at a time (the log holds its own lock around every line).
class OutputFile : public std::streambuf {
public:
    enum class Result {
        Opened,   // the file is open and empty
        NotAFile, // a folder, a pipe, a socket or a device stands there: left as it is
        Failed,   // it cannot be created or opened (no such folder, no permission, ...)
    };

    OutputFile() = default;
    // Closes the file; bytes still buffered are written first.
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens path for writing, closing the file held before. error, when given, gets the
    // system's words on Failed. Any thread.
    [[nodiscard]] Result open(const std::string& path, std::string* error = nullptr);
    // Writes what is buffered and closes the file. False when a write failed since open;
    // true when nothing was open.
    bool close();
    [[nodiscard]] bool isOpen() const { return handle >= 0; }
    // Why a write failed since open, in the system's words ("No space left on device"); the
    // file then lacks the bytes from there on. Empty while every write went through.
    [[nodiscard]] const std::string& writeError() const { return failure; }

protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int sync() override;

private:
    // Writes the buffered bytes; false (and the file marked failed) when that fails.
    bool drain();

    int handle = -1;     // the open file, else -1
    bool failed = false; // a write failed since open: later bytes are dropped
    std::string failure; // why, once failed
    std::array<char, 4096> buffer{};
};

} // namespace vn

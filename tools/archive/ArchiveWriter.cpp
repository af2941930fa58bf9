/*
 * Builds a ZIP image in memory with libzip. The paths are checked first; then each entry is added
 * to an archive opened on an empty buffer source, deflated and stamped with entryTime. zip_close
 * writes the finished image into that buffer, which is then read back into a vector. The buffer
 * source carries an extra reference so that it survives zip_close, and every libzip failure goes
 * through fail, which throws std::runtime_error naming the step that broke.
 */
#include "tools/archive/ArchiveWriter.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <stdexcept>

namespace tools {

namespace {

// 26 May 2023, 00:00: every entry carries this time, not the time of packing.
constexpr time_t entryTime = 1685059200;

// Deleter that drops the unique_ptr's reference to the buffer source, also when fail throws on the
// way out.
struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;

// error may be null when no libzip error is at hand; the message then only says the step failed.
[[noreturn]] void fail(const std::string& step, zip_error_t* error) {
    throw std::runtime_error("the archive could not be written (" + step + ": " +
                             (error != nullptr ? zip_error_strerror(error) : "failed") + ")");
}

// Case folding for the duplicate check: each byte goes through std::tolower as an unsigned char,
// so "Fonts/A.png" and "fonts/a.png" collide.
std::string folded(const std::string& path) {
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

} // namespace

std::vector<std::uint8_t> writeArchive(const std::vector<ArchiveEntry>& entries) {
    // All paths are checked before libzip is touched, so bad input throws std::invalid_argument
    // without opening anything.
    std::set<std::string> paths;
    for (const ArchiveEntry& entry : entries) {
        if (entry.path.empty()) {
            throw std::invalid_argument("an archive entry needs a path");
        }
        if (!paths.insert(folded(entry.path)).second) {
            throw std::invalid_argument("the archive entry " + entry.path + " is given twice");
        }
    }

    zip_error_t error;
    zip_error_init(&error);
    Source image(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!image) {
        fail("buffer", &error);
    }
    // zip_discard also frees the archive's source, so the extra reference is needed on the failure
    // paths too.
    zip_source_keep(image.get()); // it outlives zip_close, which writes into it
    zip_t* archive = zip_open_from_source(image.get(), ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        fail("open", &error);
    }
    for (const ArchiveEntry& entry : entries) {
        // With freep 0, libzip does not take entry.bytes; the bytes are only read when zip_close
        // writes the archive, so entries must stay alive until then.
        zip_source_t* source =
            zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index =
            source != nullptr ? zip_file_add(archive, entry.path.c_str(), source, ZIP_FL_ENC_UTF_8)
                              : -1;
        if (index < 0) {
            // zip_file_add takes over the source only when it succeeds, so it is freed here when
            // adding fails.
            zip_source_free(source);
            // The archive's error is copied into error before zip_discard frees the archive along
            // with it.
            zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), 0);
            zip_discard(archive);
            fail("add " + entry.path, &error);
        }
        const auto at = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, 0) != 0 ||
            zip_file_set_mtime(archive, at, entryTime, 0) != 0) {
            zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), 0);
            zip_discard(archive);
            fail("set up " + entry.path, &error);
        }
    }
    // zip_close frees the archive only when it succeeds; on failure the archive is still open and
    // must be discarded.
    if (zip_close(archive) != 0) {
        zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), 0);
        zip_discard(archive);
        fail("close", &error);
    }

    zip_stat_t info;
    zip_stat_init(&info);
    // The buffer source is opened as a reader, and its stat gives the image's size, so the vector
    // can be sized before a single read.
    if (zip_source_open(image.get()) != 0 || zip_source_stat(image.get(), &info) != 0) {
        fail("read back", zip_source_error(image.get()));
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.size));
    const zip_int64_t read = zip_source_read(image.get(), bytes.data(), bytes.size());
    zip_source_close(image.get());
    if (read != static_cast<zip_int64_t>(bytes.size())) {
        fail("read back", nullptr);
    }
    return bytes;
}

} // namespace tools

#include "engine/assets/Archive.h"

#include "engine/core/Log.h"

#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <shared_mutex>

namespace vn {

namespace {

// The image and a count of its replacements. Readers hold the lock shared while they
// read; setAssetStorageData holds it exclusively while it replaces the image.
std::shared_mutex storageMutex;
std::vector<char> storage;
std::uint64_t storageGeneration = 1;

// One thread's view of the image. A same-size replacement reuses the buffer in place,
// so the address and size alone cannot tell that the entries moved: the reader is
// re-created whenever the generation differs.
class Reader {
public:
    Reader() = default;
    ~Reader() { close(); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The archive over the current image, or null when it cannot be read. Call with
    // the storage lock held.
    zip_t* archive() {
        if (generation != storageGeneration) {
            reopen();
        }
        return opened;
    }

private:
    void close() {
        if (opened != nullptr) {
            // The image is only ever read: nothing is written back.
            zip_discard(opened);
            opened = nullptr;
        }
    }

    void reopen() {
        close();
        generation = storageGeneration;
        if (storage.empty()) {
            return;
        }
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(storage.data(), storage.size(), 0, &error);
        if (source != nullptr) {
            opened = zip_open_from_source(source, ZIP_RDONLY, &error);
            if (opened == nullptr) {
                zip_source_free(source);
            }
        }
        if (opened == nullptr) {
            log<LogLevel::Error>("Asset Manager", "The asset archive cannot be read: {}",
                                 zip_error_strerror(&error));
        }
        zip_error_fini(&error);
    }

    zip_t* opened = nullptr; // may be null: no image, or an unreadable one
    std::uint64_t generation = 0;
};

thread_local Reader reader;

// Deflate turns at most 1032 bytes into one byte of its output (a run of one byte
// value at the longest match, costing one bit per 258 bytes).
constexpr zip_uint64_t maxDeflateRatio = 1032;

// Whether the sizes an entry claims can be true of an entry of this archive, which
// is size bytes long. Its sizes are read from the archive's directory before any of
// its data: a damaged or hostile directory must not decide how much memory is asked
// for. Only stored and deflated entries are read (the tools write nothing else).
bool plausibleSizes(const zip_stat_t& info, std::size_t archiveSize) {
    const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
    if ((info.valid & needed) != needed || info.size > std::numeric_limits<unsigned>::max() ||
        info.comp_size > archiveSize) {
        return false;
    }
    switch (info.comp_method) {
    case ZIP_CM_STORE:
        return info.size == info.comp_size;
    case ZIP_CM_DEFLATE:
        return info.size <= info.comp_size * maxDeflateRatio + maxDeflateRatio;
    default:
        return false;
    }
}

std::pair<void*, unsigned> extract(zip_t* archive, zip_uint64_t index, const std::string& path) {
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat_index(archive, index, 0, &info) != 0 || !plausibleSizes(info, storage.size())) {
        log<LogLevel::Error>("Asset Manager", "The archive entry {} cannot be read.", path);
        return {nullptr, 0};
    }
    const auto size = static_cast<unsigned>(info.size);
    // One byte at least, so that an empty entry is still told apart from a missing one.
    void* buffer = std::malloc(size > 0 ? size : 1);
    zip_file_t* file = buffer != nullptr ? zip_fopen_index(archive, index, 0) : nullptr;
    zip_uint64_t done = 0;
    bool failed = file == nullptr;
    while (!failed && done < size) {
        const zip_int64_t count = zip_fread(file, static_cast<char*>(buffer) + done,
                                            static_cast<zip_uint64_t>(size) - done);
        if (count <= 0) {
            failed = true;
        } else {
            done += static_cast<zip_uint64_t>(count);
        }
    }
    // The checksum is compared when a read reaches the end of the entry: one more read
    // must find nothing, not an error and not further bytes.
    if (!failed) {
        char extra = 0;
        failed = zip_fread(file, &extra, 1) != 0;
    }
    if (file != nullptr && zip_fclose(file) != 0) {
        failed = true;
    }
    if (failed) {
        std::free(buffer);
        log<LogLevel::Error>("Asset Manager", "The archive entry {} is damaged.", path);
        return {nullptr, 0};
    }
    return {buffer, size};
}

} // namespace

void setAssetStorageData(const std::vector<char>& data) {
    const std::unique_lock lock(storageMutex);
    storage = data;
    ++storageGeneration;
}

std::pair<void*, unsigned> getAsset(const std::string& name) {
    const std::string path = !name.empty() && name.front() == '@' ? name.substr(1) : name;
    // An embedded zero would cut the path short and find another entry.
    if (path.find('\0') != std::string::npos) {
        return {nullptr, 0};
    }
    const std::shared_lock lock(storageMutex);
    zip_t* archive = reader.archive();
    if (archive == nullptr) {
        return {nullptr, 0};
    }
    const zip_int64_t index = zip_name_locate(archive, path.c_str(), ZIP_FL_NOCASE);
    if (index < 0) {
        return {nullptr, 0};
    }
    return extract(archive, static_cast<zip_uint64_t>(index), path);
}

} // namespace vn

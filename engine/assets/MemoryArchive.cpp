#include "engine/assets/MemoryArchive.h"

#include <zip.h>

#include <utility>

namespace vn {

MemoryArchive::MemoryArchive(const void* data, std::size_t size) {
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &zipError);
    if (source != nullptr) {
        archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
        if (archive == nullptr) {
            zip_source_free(source);
        }
    }
    if (archive == nullptr) {
        error = zip_error_strerror(&zipError);
    }
    zip_error_fini(&zipError);
}

MemoryArchive::~MemoryArchive() {
    if (archive != nullptr) {
        zip_discard(archive);
    }
}

std::vector<std::string> MemoryArchive::getNames() const {
    std::vector<std::string> names;
    if (archive == nullptr) {
        return names;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        names.emplace_back(name != nullptr ? name : "");
    }
    return names;
}

bool MemoryArchive::read(const std::string& name, std::size_t maxSize, std::vector<char>& out) {
    error.clear();
    if (archive == nullptr) {
        error = "not an archive";
        return false;
    }
    if (name.find('\0') != std::string::npos) {
        error = "no entry " + name;
        return false;
    }
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), ZIP_FL_ENC_RAW);
    zip_stat_t info;
    zip_stat_init(&info);
    if (index < 0 || zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &info) != 0 ||
        (info.valid & ZIP_STAT_SIZE) == 0) {
        error = "no entry " + name;
        return false;
    }
    if (info.size > maxSize) {
        error = "the entry " + name + " is larger than " + std::to_string(maxSize) + " bytes";
        return false;
    }
    std::vector<char> bytes(static_cast<std::size_t>(info.size));
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    bool failed = file == nullptr;
    std::size_t done = 0;
    while (!failed && done < bytes.size()) {
        const zip_int64_t count = zip_fread(file, bytes.data() + done, bytes.size() - done);
        if (count <= 0) {
            failed = true;
        } else {
            done += static_cast<std::size_t>(count);
        }
    }
    // The checksum is compared when a read reaches the end of the entry: one more read
    // must find nothing, neither an error nor further bytes.
    if (!failed) {
        char extra = 0;
        failed = zip_fread(file, &extra, 1) != 0;
    }
    if (file != nullptr && zip_fclose(file) != 0) {
        failed = true;
    }
    if (failed) {
        error = "the entry " + name + " is damaged";
        return false;
    }
    out = std::move(bytes);
    return true;
}

} // namespace vn

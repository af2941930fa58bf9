#include "tests/support/ArchiveBuilder.h"

#include <zip.h>

#include <memory>
#include <stdexcept>

namespace vn::test {

namespace {

[[noreturn]] void fail(const char* step, zip_error_t* error) {
    const std::string message = std::string("ArchiveBuilder: ") + step + ": " +
                                (error != nullptr ? zip_error_strerror(error) : "failed");
    throw std::runtime_error(message);
}

struct Discard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using OpenArchive = std::unique_ptr<zip_t, Discard>;

// An archive image opened for reading; the image itself is not copied.
OpenArchive openImage(const std::vector<char>& image) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(image.data(), image.size(), 0, &error);
    zip_t* archive =
        source != nullptr ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (archive == nullptr) {
        zip_source_free(source);
        fail("open the image to copy from", &error);
    }
    return OpenArchive(archive);
}

} // namespace

ArchiveBuilder& ArchiveBuilder::addFrom(const std::vector<char>& image,
                                        std::function<bool(const std::string& path)> keep) {
    sources.push_back({&image, std::move(keep)});
    return *this;
}

ArchiveBuilder& ArchiveBuilder::add(std::string path, std::string bytes, bool compressed) {
    entries.push_back({std::move(path), std::move(bytes), compressed});
    return *this;
}

std::vector<char> ArchiveBuilder::build() const {
    // The images to copy from, open until the archive is written: its copied entries are
    // read from them then.
    std::vector<OpenArchive> opened;
    for (const Source& from : sources) {
        opened.push_back(openImage(*from.image));
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* image = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (image == nullptr) {
        fail("buffer", &error);
    }
    // Kept past zip_close, which writes the archive into it.
    zip_source_keep(image);
    zip_t* archive = zip_open_from_source(image, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip_source_free(image);
        fail("open", &error);
    }
    const auto abandon = [&](const char* step) {
        zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), 0);
        zip_discard(archive);
        zip_source_free(image);
        fail(step, &error);
    };
    for (std::size_t k = 0; k < sources.size(); ++k) {
        const Source& from = sources[k];
        zip_t* source = opened[k].get();
        const zip_int64_t count = zip_get_num_entries(source, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const auto index = static_cast<zip_uint64_t>(i);
            const char* name = zip_get_name(source, index, ZIP_FL_ENC_RAW);
            if (name == nullptr || *name == '\0' || std::string(name).back() == '/' ||
                !from.keep(name)) {
                continue;
            }
            // The whole entry: libzip takes its stored bytes over unchanged.
            zip_source_t* entry = zip_source_zip(archive, source, index, 0, 0, -1);
            if (entry == nullptr || zip_file_add(archive, name, entry, ZIP_FL_ENC_UTF_8) < 0) {
                zip_source_free(entry);
                abandon("copy an entry");
            }
        }
    }
    for (const Entry& entry : entries) {
        zip_source_t* source =
            zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index =
            source != nullptr ? zip_file_add(archive, entry.path.c_str(), source, ZIP_FL_ENC_UTF_8)
                              : -1;
        if (index < 0) {
            zip_source_free(source);
            abandon("add");
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 entry.compressed ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(image);
        fail("close", nullptr);
    }

    std::vector<char> bytes;
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_source_open(image) != 0 || zip_source_stat(image, &info) != 0) {
        zip_source_free(image);
        fail("read back", nullptr);
    }
    bytes.resize(static_cast<std::size_t>(info.size));
    const zip_int64_t read = zip_source_read(image, bytes.data(), bytes.size());
    zip_source_close(image);
    zip_source_free(image);
    if (read != static_cast<zip_int64_t>(bytes.size())) {
        fail("read back", nullptr);
    }
    return bytes;
}

} // namespace vn::test

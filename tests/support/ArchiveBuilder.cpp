#include "tests/support/ArchiveBuilder.h"

#include <zip.h>

#include <stdexcept>

namespace vn::test {

namespace {

[[noreturn]] void fail(const char* step, zip_error_t* error) {
    const std::string message = std::string("ArchiveBuilder: ") + step + ": " +
                                (error != nullptr ? zip_error_strerror(error) : "failed");
    throw std::runtime_error(message);
}

} // namespace

ArchiveBuilder& ArchiveBuilder::add(std::string path, std::string bytes, bool compressed) {
    entries.push_back({std::move(path), std::move(bytes), compressed});
    return *this;
}

std::vector<char> ArchiveBuilder::build() const {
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
    for (const Entry& entry : entries) {
        zip_source_t* source =
            zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index =
            source != nullptr ? zip_file_add(archive, entry.path.c_str(), source, ZIP_FL_ENC_UTF_8)
                              : -1;
        if (index < 0) {
            zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), 0);
            zip_source_free(source);
            zip_discard(archive);
            zip_source_free(image);
            fail("add", &error);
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

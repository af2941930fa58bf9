// pack-archive: packs the game's asset archive, or takes one that another build packed.
//
//   pack-archive MANIFEST ARCHIVE CRC_SOURCE
//   pack-archive --take PACKED ARCHIVE CRC_SOURCE
//
// MANIFEST lists the entries, one a line: entry path, a tab, how the file becomes the
// entry, a tab, the file. Blank lines and lines starting with "#" are skipped. The ways:
//   copy       the file's bytes as they are
//   ktx-rgba8  a PNG, premultiplied, as an RGBA8 KTX texture
//   ktx-r8     a PNG's first channel as an R8 KTX texture (coverage or light)
//   vnf        a font, scrambled with the engine's font key
// The archive is deflated, scrambled with the game's key and written to ARCHIVE; its CRC-32
// as shipped goes into CRC_SOURCE, a C++ source that defines archiveCrc32 for the game.
//
// --take: PACKED is an archive as shipped, packed by a build of this tree (a build of the
// game on another system takes the archive made on Linux). It must unscramble with this
// tree's key into a ZIP archive; it is copied to ARCHIVE as it is, and its CRC-32 goes into
// CRC_SOURCE as for a packed one.

#include "engine/assets/Crypt.h"
#include "game/shell/Crc32.h"
#include "game/shell/Scrambler.h"
#include "tools/archive/ArchiveWriter.h"
#include "tools/common/Files.h"
#include "tools/common/ImageFile.h"
#include "tools/ktx/KtxWriter.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> toKtx(const std::string& file, tools::KtxFormat format) {
    const int channels = format == tools::KtxFormat::RGBA8 ? 4 : 1;
    tools::Picture picture = tools::readPicture(file, channels);
    if (channels == 4) {
        for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
            const unsigned alpha = picture.pixels[i + 3];
            for (std::size_t c = 0; c < 3; ++c) {
                picture.pixels[i + c] =
                    static_cast<std::uint8_t>((picture.pixels[i + c] * alpha + 127) / 255);
            }
        }
    }
    return tools::writeKtx({format, picture.width, picture.height, std::move(picture.pixels)});
}

std::vector<std::uint8_t> makeEntry(const std::string& way, const std::string& file) {
    if (way == "copy") {
        return tools::readBinaryFile(file);
    }
    if (way == "ktx-rgba8") {
        return toKtx(file, tools::KtxFormat::RGBA8);
    }
    if (way == "ktx-r8") {
        return toKtx(file, tools::KtxFormat::R8);
    }
    if (way == "vnf") {
        std::vector<std::uint8_t> bytes = tools::readBinaryFile(file);
        vn::crypt(reinterpret_cast<char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
        return bytes;
    }
    throw std::runtime_error("unknown way \"" + way + "\" for " + file);
}

std::vector<tools::ArchiveEntry> readManifest(const std::string& manifest) {
    std::ifstream in(manifest);
    if (!in) {
        throw std::runtime_error(manifest + ": cannot be read");
    }
    std::vector<tools::ArchiveEntry> entries;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const auto first = line.find('\t');
        const auto second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos) {
            throw std::runtime_error(manifest + ":" + std::to_string(number) +
                                     ": expected ENTRY<tab>WAY<tab>FILE");
        }
        const std::string file = line.substr(second + 1);
        try {
            entries.push_back({line.substr(0, first),
                               makeEntry(line.substr(first + 1, second - first - 1), file)});
        } catch (const std::exception& error) {
            throw std::runtime_error(manifest + ":" + std::to_string(number) + ": " + error.what());
        }
    }
    std::sort(
        entries.begin(), entries.end(),
        [](const tools::ArchiveEntry& a, const tools::ArchiveEntry& b) { return a.path < b.path; });
    return entries;
}

// Rewrites path only when its text changes, so that what is built from it is not rebuilt
// for nothing.
void writeIfChanged(const std::string& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream old;
    old << in.rdbuf();
    if (!in || old.str() != text) {
        tools::writeTextFile(path, text);
    }
}

// The archive as shipped, read from path, after checking that it unscrambles into a ZIP
// archive (its first local file header).
std::vector<std::uint8_t> takeArchive(const std::string& path) {
    std::vector<std::uint8_t> archive = tools::readBinaryFile(path);
    std::uint8_t signature[4] = {};
    std::copy_n(archive.begin(), std::min(archive.size(), sizeof signature), signature);
    scramble(signature, sizeof signature);
    if (archive.size() < sizeof signature || signature[0] != 'P' || signature[1] != 'K' ||
        signature[2] != 3 || signature[3] != 4) {
        throw std::runtime_error(path + " is not an asset archive packed with this tree's "
                                        "key (config/keys.txt)");
    }
    return archive;
}

} // namespace

int main(int argc, char** argv) {
    const bool take = argc == 5 && std::string(argv[1]) == "--take";
    if (argc != 4 && !take) {
        std::cerr << "usage: pack-archive MANIFEST ARCHIVE CRC_SOURCE\n"
                     "       pack-archive --take PACKED ARCHIVE CRC_SOURCE\n";
        return 2;
    }
    const char* archivePath = argv[argc - 2];
    const char* crcSource = argv[argc - 1];
    try {
        std::vector<std::uint8_t> archive;
        if (take) {
            archive = takeArchive(argv[2]);
        } else {
            archive = tools::writeArchive(readManifest(argv[1]));
            scramble(archive.data(), archive.size());
        }
        tools::writeBinaryFile(archivePath, archive.data(), archive.size());
        char value[16];
        std::snprintf(value, sizeof value, "0x%08X", crc32(archive.data(), archive.size()));
        writeIfChanged(crcSource, std::string("// Written by pack-archive with the archive it ") +
                                      (take ? "took" : "packed") +
                                      ": edit nothing here.\n"
                                      "#include \"game/shell/ArchiveCrc32.h\"\n\n"
                                      "const std::uint32_t archiveCrc32 = " +
                                      value + "u;\n");
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "pack-archive: " << error.what() << "\n";
        return 1;
    }
}

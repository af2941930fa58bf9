/*
 * Turns a bank file into BankData in stages, each of which writes its reason into error when it
 * refuses. readBankFile reads the file and unscrambles it with the key. readBankImage checks the
 * magic and the CRC-32. readBankArchive opens the ZIP, parses manifest.json and loads every
 * declared sample. A failed check returns FileNotFound or FileBad at once, and out is set only
 * after every sample has been read.
 */
#include "platform/studio/detail/BankReader.h"

#include "engine/assets/MemoryArchive.h"
#include "engine/core/Platform.h"
#include "platform/studio/detail/Vorbis.h"

#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace platform::studio::detail {

namespace {

std::uint32_t crc32Of(const char* data, std::size_t size) {
    // Called with a null buffer, crc32 returns zlib's starting value, which the later calls
    // extend.
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        // zlib takes lengths as uInt, so the data goes in pieces of at most 1 GiB. A 3 GiB buffer
        // takes three calls and gives the same CRC as a single call would.
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), chunk);
        data += chunk;
        size -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

// Checks a sample's data against its declaration, decoding it when it is not streamed.
bool readSample(vn::MemoryArchive& archive, const SampleDeclaration& declaration,
                SampleData& sample, std::string& error) {
    sample.declaration = declaration;
    // An upper bound on the encoded size, worked out from the declared frame count and passed to
    // the archive as the most it may read for this entry.
    const std::size_t maxBytes =
        static_cast<std::size_t>(declaration.frames) * maxEncodedBytesPerFrame + maxEncodedOverhead;
    std::vector<char> encoded;
    if (!archive.read(declaration.entry, maxBytes, encoded)) {
        error = archive.getError();
        return false;
    }
    // A streamed sample is checked only by opening a decoder on it. Its channels, rate and
    // declared frames must match the declaration, and the bytes stay encoded.
    if (declaration.stream) {
        VorbisDecoder decoder(encoded.data(), encoded.size());
        if (!decoder.isOpen() || decoder.getChannels() != declaration.channels ||
            decoder.getRate() != sampleRate ||
            decoder.getDeclaredFrames() != static_cast<std::int64_t>(declaration.frames)) {
            error = fmt::format("the sample {} does not match its declaration", declaration.entry);
            return false;
        }
        sample.encoded = std::move(encoded);
        return true;
    }
    // Any other sample is decoded to PCM now, and a decode failure or a mismatch refuses the whole
    // bank.
    if (!decodeAll(encoded, declaration.frames, declaration.channels, sample.pcm)) {
        error = fmt::format("the sample {} is damaged or does not match its declaration",
                            declaration.entry);
        return false;
    }
    return true;
}

} // namespace

void scrambleBank(std::vector<char>& data, const std::string& key) {
    // An empty key returns early, which also keeps i % key.size() from dividing by zero.
    if (key.empty()) {
        return;
    }
    for (std::size_t i = 0; i < data.size(); ++i) {
        // With the 32-character key, byte 32 uses key[0] again, byte 33 uses key[1], and so on.
        data[i] = static_cast<char>(data[i] ^ key[i % key.size()]);
    }
}

Result readBankFile(const std::string& path, const std::string& key, std::unique_ptr<BankData>& out,
                    std::string& error) {
    // Looked at without waiting, and read only when it is a regular file: a pipe or a
    // device in a bank's place must not hold the game up.
    std::vector<char> bytes;
    std::string reason;
    switch (vn::readFile(bytes, path, true, maxBankBytes, &reason)) {
    case vn::ReadResult::Read:
    case vn::ReadResult::Empty: // not a bank, as the image check says
        break;
    case vn::ReadResult::Missing:
        error = fmt::format("no bank file {}", path);
        return Result::FileNotFound;
    case vn::ReadResult::NotAFile:
        error = fmt::format("{} is not a file", path);
        return Result::FileNotFound;
    case vn::ReadResult::Unreachable:
        error = fmt::format("the bank {} cannot be opened ({})", path, reason);
        return Result::FileNotFound;
    case vn::ReadResult::TooLarge:
        error = fmt::format("the bank {} is too large", path);
        return Result::FileBad;
    case vn::ReadResult::Failed:
        // One that cannot be opened (no permission) counts as not found, as a file that is
        // not there; one that opened but is not readable as a whole (a read error, or a
        // file that changes as it is read) is damaged.
        if (!vn::fileExists(path)) {
            error = fmt::format("the bank {} cannot be opened ({})", path, reason);
            return Result::FileNotFound;
        }
        error = fmt::format("the bank {} cannot be read whole ({})", path, reason);
        return Result::FileBad;
    }
    // The key is checked only after the file has been read, so a missing file reports FileNotFound
    // even when no key is set.
    if (key.size() != bankKeyLength) {
        error = "no bank key of 32 characters";
        return Result::FileBad;
    }
    scrambleBank(bytes, key);
    return readBankImage(std::move(bytes), out, error);
}

Result readBankImage(std::vector<char> bytes, std::unique_ptr<BankData>& out, std::string& error) {
    // At least 8 bytes are needed for the magic and the checksum before either is read, so an
    // empty file ends here. A wrong key garbles the magic too, hence the shared message.
    if (bytes.size() < 8 || std::memcmp(bytes.data(), bankMagic, 4) != 0) {
        error = "not a bank, or the wrong bank key";
        return Result::FileBad;
    }
    std::uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) {
        // The four bytes are assembled little-endian: bytes 78 56 34 12 give 0x12345678.
        stored |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[4 + i])) << (8 * i);
    }
    // The checksum covers everything after the first 8 bytes, which is the whole archive.
    if (crc32Of(bytes.data() + 8, bytes.size() - 8) != stored) {
        error = "the bank is damaged (checksum)";
        return Result::FileBad;
    }
    return readBankArchive(bytes.data() + 8, bytes.size() - 8, out, error);
}

Result readBankArchive(const char* data, std::size_t size, std::unique_ptr<BankData>& out,
                       std::string& error) {
    vn::MemoryArchive archive(data, size);
    if (!archive.isOpen()) {
        error = fmt::format("the bank's archive cannot be read: {}", archive.getError());
        return Result::FileBad;
    }
    std::vector<char> text;
    // The manifest is read with its own size limit, before any sample.
    if (!archive.read("manifest.json", maxManifestBytes, text)) {
        error = archive.getError();
        return Result::FileBad;
    }
    auto bank = std::make_unique<BankData>();
    auto manifest = parseManifest(std::string_view(text.data(), text.size()), error);
    if (!manifest) {
        return Result::FileBad;
    }
    bank->manifest = std::move(*manifest);
    // There is one SampleData per declared sample, in manifest order, so the manifest's layer
    // sample indices address this vector directly.
    bank->samples.resize(bank->manifest.samples.size());
    for (std::size_t i = 0; i < bank->samples.size(); ++i) {
        // The first sample that fails ends the load, with its reason left in error.
        if (!readSample(archive, bank->manifest.samples[i], bank->samples[i], error)) {
            return Result::FileBad;
        }
    }
    // out is assigned only here, so on any failure it keeps whatever it held before.
    out = std::move(bank);
    return Result::Ok;
}

} // namespace platform::studio::detail

/*
 * Builds sound banks in memory. encodeVorbis turns interleaved float samples into an Ogg Vorbis
 * stream. writeBankArchive packs a manifest and ready-made entries into a zip. sealBank puts a
 * four-byte tag and the archive's CRC-32 in front and XORs the result with a repeating key. A
 * fixed stream serial and fixed file times give the same bytes for the same input. Errors are
 * thrown as std::runtime_error through fail.
 */
#include "tools/sound/BankWriter.h"

#include <vorbis/vorbisenc.h>
#include <zip.h>
#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace tools::sound {

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("bank writer: " + what);
}

// An Ogg page is its header bytes followed by its body bytes.
void append(std::vector<char>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

// Samples are interleaved, L R L R for two channels, and are encoded at a fixed 48000 Hz. Their
// count must divide by the channel count, so 5 stereo samples are rejected.
std::vector<char> encodeVorbis(const std::vector<float>& samples, int channels, float quality) {
    if (channels < 1 || channels > 2 || samples.size() % static_cast<std::size_t>(channels) != 0) {
        fail("samples do not fit the channel count");
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, 48000, quality) != 0) {
        vorbis_info_clear(&info);
        fail("the encoder refuses the format");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x47464231); // fixed serial: reproducible output

    std::vector<char> out;
    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    // The three header packets come first and are flushed onto pages of their own before any audio
    // page.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) {
        append(out, page);
    }

    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    constexpr std::size_t chunk = 4096;
    std::size_t done = 0;
    bool finished = false;
    while (!finished) {
        // Feeds at most 4096 frames per round. done only ever grows by count, so frames - done
        // cannot wrap.
        const std::size_t count = std::min(chunk, frames - done);
        if (count == 0) {
            // Writing zero frames tells the encoder the input has ended, so it emits its remaining
            // blocks and marks the last page end-of-stream.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (std::size_t i = 0; i < count; ++i) {
                for (int c = 0; c < channels; ++c) {
                    // Deinterleaves: the encoder's buffer holds one array per channel.
                    buffer[c][i] = samples[(done + i) * static_cast<std::size_t>(channels) + c];
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    append(out, page);
                    if (ogg_page_eos(&page) != 0) {
                        finished = true;
                    }
                }
            }
        }
        // If pageout did not yet release the final page, flush forces the rest out, and the loop
        // ends.
        if (count == 0 && !finished) {
            while (ogg_stream_flush(&stream, &page) != 0) {
                append(out, page);
            }
            finished = true;
        }
    }
    // Releases the encoder state in the reverse order of its setup.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<char> writeBankArchive(const std::string& manifest,
                                   const std::vector<BankEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    // The archive is built in a growable memory source. zip_source_keep adds a reference, so the
    // image outlives zip_close and its bytes can be read back afterwards.
    zip_source_t* image = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (image == nullptr) {
        fail("no memory for the archive");
    }
    zip_source_keep(image);
    zip_t* archive = zip_open_from_source(image, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip_source_free(image);
        fail("cannot start the archive");
    }
    const auto add = [&](const std::string& name, const char* data, std::size_t size,
                         bool deflate) {
        // With freep 0, libzip neither copies nor frees the data, so the pointers must stay valid
        // until zip_close. Here they do, because manifest and entries outlive the call.
        zip_source_t* source = zip_source_buffer(archive, data, size, 0);
        const zip_int64_t index =
            source != nullptr ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            zip_source_free(image);
            fail("cannot add " + name);
        }
        const auto at = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(archive, at, deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        zip_file_set_mtime(archive, at, 1577836800, 0); // 2020-01-01, for reproducible files
    };
    // The manifest is deflated; the entries are stored without compression.
    add("manifest.json", manifest.data(), manifest.size(), true);
    for (const BankEntry& entry : entries) {
        add(entry.name, entry.bytes.data(), entry.bytes.size(), false);
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(image);
        fail("cannot finish the archive");
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    std::vector<char> bytes;
    // The finished archive is read back through the kept source, with its size taken from
    // zip_source_stat.
    if (zip_source_open(image) != 0 || zip_source_stat(image, &stat) != 0) {
        zip_source_free(image);
        fail("cannot read the archive back");
    }
    bytes.resize(static_cast<std::size_t>(stat.size));
    const zip_int64_t read = zip_source_read(image, bytes.data(), bytes.size());
    zip_source_close(image);
    zip_source_free(image);
    if (read != static_cast<zip_int64_t>(bytes.size())) {
        fail("cannot read the archive back");
    }
    return bytes;
}

std::vector<char> sealBank(const std::vector<char>& archive, const std::string& key) {
    if (key.size() != 32) {
        fail("the bank key must have 32 characters");
    }
    // The header is a four-byte tag followed by four bytes for the CRC.
    std::vector<char> bytes = {'G', 'F', 'B', '1', 0, 0, 0, 0};
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(archive.data()),
                static_cast<uInt>(archive.size()));
    // The CRC is stored little-endian: byte i holds bits 8i to 8i+7.
    for (int i = 0; i < 4; ++i) {
        bytes[4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    }
    bytes.insert(bytes.end(), archive.begin(), archive.end());
    // The key repeats from offset 0 over the header too, so byte 40 is XORed with key[8]. Applying
    // the same XOR again restores the bytes.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(bytes[i] ^ key[i % key.size()]);
    }
    return bytes;
}

} // namespace tools::sound

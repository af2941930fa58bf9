#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Ogg Vorbis decoding from memory through libvorbisfile.
namespace platform::studio::detail {

class VorbisDecoder {
public:
    // Reads the stream's headers from data, which must outlive the decoder.
    VorbisDecoder(const char* data, std::size_t size);
    ~VorbisDecoder();
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    // False when the data is not a readable Ogg Vorbis stream.
    [[nodiscard]] bool isOpen() const { return open; }
    [[nodiscard]] int getChannels() const { return channels; }
    [[nodiscard]] long getRate() const { return rate; }
    // The length the stream declares (its last granule position); -1 when unknown.
    [[nodiscard]] std::int64_t getDeclaredFrames() const { return declaredFrames; }

    // Decodes up to frames frames, interleaved, into out (room for frames x channels
    // floats). Returns the frames written: 0 at the end, -1 on damaged data.
    long read(float* out, long frames);
    // Moves to frame; false when the stream cannot seek there.
    bool seek(std::int64_t frame);

    // The decoder's memory reader (internal).
    struct State;

private:
    std::unique_ptr<State> state;
    bool open = false;
    int channels = 0;
    long rate = 0;
    std::int64_t declaredFrames = -1;
};

// Decodes the whole stream into interleaved floats. False when the stream is damaged,
// or when it does not hold exactly `frames` frames of `channels` channels at 48 kHz
// (the decoder stops one frame after `frames`, whatever the stream claims).
bool decodeAll(const std::vector<char>& data, std::uint32_t frames, int channels,
               std::vector<float>& out);

} // namespace platform::studio::detail

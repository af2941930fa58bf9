/*
 * Decodes Ogg Vorbis held in memory through libvorbisfile. The library gets read, seek and tell
 * callbacks over a State holding the buffer, its size, a read offset and the library's file
 * handle. The constructor opens the stream and records its channel count, rate and declared
 * length. read interleaves the library's planar floats and refuses later sections with another
 * layout, and seek moves by PCM frame. decodeAll opens a decoder over a whole sample and checks it
 * against the declared frames and channels.
 */
#include "platform/studio/detail/Vorbis.h"

#include "platform/studio/detail/Manifest.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace platform::studio::detail {

struct VorbisDecoder::State {
    const char* data = nullptr;
    std::size_t size = 0;
    std::size_t offset = 0;
    OggVorbis_File file{};
};

namespace {

// Works like fread: it reads whole items only, up to what remains. Size 4 with 10 bytes left gives
// 2 items, 8 bytes. seekCallback keeps offset within size, so the subtraction cannot wrap.
std::size_t readCallback(void* out, std::size_t size, std::size_t count, void* source) {
    auto* state = static_cast<VorbisDecoder::State*>(source);
    if (size == 0) {
        return 0;
    }
    const std::size_t wanted = std::min(count, (state->size - state->offset) / size);
    if (wanted == 0) {
        return 0; // also for empty data, whose pointer may be null
    }
    std::memcpy(out, state->data + state->offset, wanted * size);
    state->offset += wanted * size;
    return wanted;
}

// Like fseek, it moves from the start, the current offset or the end. A target outside 0 to size
// is refused with -1, and the offset stays where it was.
int seekCallback(void* source, ogg_int64_t offset, int whence) {
    auto* state = static_cast<VorbisDecoder::State*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) {
        base = static_cast<ogg_int64_t>(state->offset);
    } else if (whence == SEEK_END) {
        base = static_cast<ogg_int64_t>(state->size);
    }
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(state->size)) {
        return -1;
    }
    state->offset = static_cast<std::size_t>(target);
    return 0;
}

long tellCallback(void* source) {
    return static_cast<long>(static_cast<VorbisDecoder::State*>(source)->offset);
}

} // namespace

VorbisDecoder::VorbisDecoder(const char* data, std::size_t size)
    : state(std::make_unique<State>()) {
    state->data = data;
    state->size = size;
    // There is no close callback: the buffer belongs to the caller, and only the library's own
    // state is freed, by ov_clear.
    const ov_callbacks callbacks{readCallback, seekCallback, nullptr, tellCallback};
    // On failure open stays false: the destructor skips ov_clear, read returns -1 and seek returns
    // false.
    if (ov_open_callbacks(state.get(), &state->file, nullptr, 0, callbacks) != 0) {
        return;
    }
    open = true;
    const vorbis_info* info = ov_info(&state->file, -1);
    if (info != nullptr) {
        channels = info->channels;
        rate = info->rate;
    }
    const ogg_int64_t total = ov_pcm_total(&state->file, -1);
    // A negative total, as for a stream of unknown length, is kept as -1.
    declaredFrames = total >= 0 ? total : -1;
}

VorbisDecoder::~VorbisDecoder() {
    if (open) {
        ov_clear(&state->file);
    }
}

long VorbisDecoder::read(float* out, long frames) {
    if (!open || channels <= 0) {
        return -1;
    }
    long done = 0;
    while (done < frames) {
        float** planes = nullptr;
        int section = 0;
        // ov_read_float may return fewer frames than asked, so the loop asks again for the rest; 0
        // means the stream's end.
        const long count =
            ov_read_float(&state->file, &planes, static_cast<int>(frames - done), &section);
        if (count == 0) {
            break;
        }
        if (count < 0) {
            // A hole in the data is reported once and decoding goes on; anything else
            // is damage.
            if (count == OV_HOLE) {
                continue;
            }
            return -1;
        }
        // Chained streams may change their layout: only the first one's is accepted.
        const vorbis_info* info = ov_info(&state->file, section);
        // channels and rate are those recorded when the stream was opened.
        if (info == nullptr || info->channels != channels || info->rate != rate) {
            return -1;
        }
        // planes[c][i] is frame i of channel c, and it lands at (done + i) times channels + c.
        for (long i = 0; i < count; ++i) {
            for (int c = 0; c < channels; ++c) {
                out[(done + i) * channels + c] = planes[c][i];
            }
        }
        done += count;
    }
    return done;
}

bool VorbisDecoder::seek(std::int64_t frame) {
    return open && ov_pcm_seek(&state->file, frame) == 0;
}

bool decodeAll(const std::vector<char>& data, std::uint32_t frames, int channels,
               std::vector<float>& out) {
    VorbisDecoder decoder(data.data(), data.size());
    // The stream must match the declaration and the mixer's 48 kHz rate before any decoding
    // starts.
    if (!decoder.isOpen() || decoder.getChannels() != channels || decoder.getRate() != sampleRate ||
        decoder.getDeclaredFrames() != static_cast<std::int64_t>(frames)) {
        return false;
    }
    // One frame more than declared, so that a stream holding more data is caught.
    std::vector<float> pcm((static_cast<std::size_t>(frames) + 1) * channels);
    std::size_t done = 0;
    while (done <= frames) {
        const long count =
            decoder.read(pcm.data() + done * channels, static_cast<long>(frames + 1 - done));
        if (count < 0) {
            return false;
        }
        if (count == 0) {
            break;
        }
        done += static_cast<std::size_t>(count);
    }
    // Both a short stream and the extra frame fail: with frames 1000, either 990 or 1001 decoded
    // frames return false.
    if (done != frames) {
        return false;
    }
    pcm.resize(static_cast<std::size_t>(frames) * channels);
    out = std::move(pcm);
    return true;
}

} // namespace platform::studio::detail

#pragma once

#include "platform/gpu/Types.h"

#include <cstdint>

namespace platform::gpu {

// What the layer tells its user, and the services it asks for. One object is given to
// init(); every operation is called on the main thread, from inside the layer's calls.
class Callback {
public:
    virtual ~Callback() = default;

    // Something failed that the user must hear about (see FatalCode). file and line name the
    // place in the layer. The layer carries on after the call returns.
    virtual void fatal(const char* file, std::uint16_t line, FatalCode code, const char* text) = 0;
    // A diagnostic: a call was refused or something was dropped (one line of text).
    virtual void trace(const char* file, std::uint16_t line, const char* text) = 0;

    // Around the work of frame(): once around the whole frame (a literal name), and once
    // around every view it runs (a name made for the call, valid during the call only).
    // abgr is a colour for profiling tools.
    virtual void profilerBegin(const char* name, std::uint32_t abgr, const char* file,
                               std::uint16_t line) = 0;
    virtual void profilerBeginLiteral(const char* name, std::uint32_t abgr, const char* file,
                                      std::uint16_t line) = 0;
    virtual void profilerEnd() = 0;

    // A store of compiled program binaries, keyed by a 64-bit id of the program's sources and
    // the driver. cacheReadSize gives 0 when nothing is stored; cacheRead fills `data` with
    // exactly `size` bytes and returns true, or returns false; cacheWrite stores a copy,
    // replacing an older one.
    virtual std::uint32_t cacheReadSize(std::uint64_t id) = 0;
    virtual bool cacheRead(std::uint64_t id, void* data, std::uint32_t size) = 0;
    virtual void cacheWrite(std::uint64_t id, const void* data, std::uint32_t size) = 0;

    // The back buffer asked for by requestScreenShot, inside the next frame() before the swap:
    // height rows of pitch bytes, 4 bytes a pixel in the order blue, green, red, alpha. With
    // yFlip the first row is the bottom one. `data` is valid during the call only.
    virtual void screenShot(const char* path, std::uint32_t width, std::uint32_t height,
                            std::uint32_t pitch, const void* data, std::uint32_t size,
                            bool yFlip) = 0;

    // Video capture, while the reset flags hold ResetCapture: captureBegin at the first frame,
    // captureFrame with every frame's back buffer (laid out as for screenShot), captureEnd
    // when the flag is reset or the layer shuts down.
    virtual void captureBegin(std::uint32_t width, std::uint32_t height, std::uint32_t pitch,
                              bool yFlip) = 0;
    virtual void captureEnd() = 0;
    virtual void captureFrame(const void* data, std::uint32_t size) = 0;
};

} // namespace platform::gpu

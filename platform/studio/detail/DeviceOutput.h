#pragma once

#include <string>

// The default audio device through SDL2: 48 kHz stereo float in buffers of 512 frames
// (10.7 ms), filled by the world's mixer on SDL's audio thread.
namespace platform::studio::detail {

class World;

class DeviceOutput {
public:
    static constexpr int bufferFrames = 512;

    explicit DeviceOutput(World& world) : world(world) {}
    // Closes the device; returns once no callback runs any more. Call without the
    // world's lock.
    ~DeviceOutput();
    DeviceOutput(const DeviceOutput&) = delete;
    DeviceOutput& operator=(const DeviceOutput&) = delete;

    // Opens and starts the device; false with the reason when there is none.
    bool open(std::string& error);

private:
    static void callback(void* user, unsigned char* stream, int bytes);

    World& world;
    unsigned device = 0; // 0: not open
    bool subsystem = false;
};

} // namespace platform::studio::detail

#include "platform/studio/detail/DeviceOutput.h"

#include "platform/studio/detail/World.h"

#include <SDL.h>

namespace platform::studio::detail {

namespace {

// SDL keeps process-wide state (its D-Bus connection among it) until SDL_Quit; when no
// part of SDL is in use any more, it goes.
void quitUnusedSdl() {
    if (SDL_WasInit(0) == 0) {
        SDL_Quit();
    }
}

} // namespace

DeviceOutput::~DeviceOutput() {
    if (device != 0) {
        SDL_CloseAudioDevice(device);
    }
    if (subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    quitUnusedSdl();
}

bool DeviceOutput::open(std::string& error) {
    // SDL would turn SIGINT and SIGTERM into quit events that nobody reads, and the game
    // could then no longer be ended by a signal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio driver: ") + SDL_GetError();
        quitUnusedSdl();
        return false;
    }
    subsystem = true;
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = bufferFrames;
    wanted.callback = &DeviceOutput::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // SDL converts to whatever the device takes, so the mixer always sees this format.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        error = std::string("no audio device: ") + SDL_GetError();
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void DeviceOutput::callback(void* user, unsigned char* stream, int bytes) {
    auto* output = static_cast<DeviceOutput*>(user);
    const std::lock_guard lock(output->world.mutex);
    output->world.mixLocked(reinterpret_cast<float*>(stream),
                            bytes / static_cast<int>(2 * sizeof(float)));
}

} // namespace platform::studio::detail

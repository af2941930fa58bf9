#pragma once

#include "platform/gamepad/Device.h"

#include <array>
#include <cstdint>
#include <string>

struct _SDL_GameController;

namespace platform::gamepad {

// The system's game controllers through SDL2, which maps hundreds of pads onto one
// layout from its controller database. Opens every controller it finds, up to
// maxPads, in the first free slot, and closes a controller once it is unplugged.
// Starts SDL's game-controller subsystem on construction (reference-counted, so the
// sound layer's use of SDL is untouched) and stops it on destruction.
class SdlDevice final : public Device {
public:
    SdlDevice();
    ~SdlDevice() override;

    void update() override;
    [[nodiscard]] bool read(int slot, State& state) override;
    bool rumble(int slot, Vibration vibration) override;
    [[nodiscard]] double getTime() const override;
    [[nodiscard]] std::string getProblem() const override { return problem; }

    // How long a motor speed lasts without being set again.
    static constexpr std::uint32_t rumbleMilliseconds = 1000;

private:
    void close(int slot);
    // Opens controllers not seen before into free slots; true when it opened any.
    bool openNewControllers();

    struct Slot {
        _SDL_GameController* controller = nullptr; // owned; null: free slot
        std::int32_t instance = -1;                // SDL's joystick instance id
    };

    bool started = false;
    std::string problem;
    std::array<Slot, maxPads> slots;
};

} // namespace platform::gamepad

#pragma once

#include "platform/gamepad/Device.h"

#include <array>

namespace platform::gamepad {

// Pads that exist only in memory, for tests: plug them in and out, hold buttons, push
// sticks and look at the motors. Install with setDevice(&fake).
class FakePad final : public Device {
public:
    void update() override { ++updates; }
    [[nodiscard]] bool read(int slot, State& state) override;
    bool rumble(int slot, Vibration vibration) override;
    [[nodiscard]] double getTime() const override { return time; }

    void plugIn(int slot) { pads[slot].connected = true; }
    // Unplugging keeps nothing: a pad plugged in again starts released.
    void unplug(int slot) { pads[slot] = Pad(); }
    void press(int slot, std::uint16_t bits) { pads[slot].reading.buttons |= bits; }
    void release(int slot, std::uint16_t bits) {
        pads[slot].reading.buttons &= static_cast<std::uint16_t>(~bits);
    }
    // Stick positions with y upwards, as State has them.
    void setLeftStick(int slot, std::int16_t x, std::int16_t y);
    void setRightStick(int slot, std::int16_t x, std::int16_t y);
    void setTriggers(int slot, std::uint8_t left, std::uint8_t right);

    // The last motor speeds the pad in slot was given.
    [[nodiscard]] Vibration motors(int slot) const { return pads[slot].motors; }
    // How often the motors of the pad in slot were set.
    [[nodiscard]] int rumbleCount(int slot) const { return pads[slot].rumbles; }

    int updates = 0;
    double time = 0.0; // the clock of key repeats, in seconds

private:
    struct Pad {
        bool connected = false;
        State reading;
        Vibration motors;
        int rumbles = 0;
    };
    std::array<Pad, maxPads> pads;
};

} // namespace platform::gamepad

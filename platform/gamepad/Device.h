#pragma once

#include "platform/gamepad/Gamepad.h"

#include <string>

namespace platform::gamepad {

// Where the pads come from: the system's game controllers (SdlDevice) or, in tests, a
// FakePad. A device only reports readings and drives motors; numbering the pads'
// keystrokes and queueing them is the layer's job (Gamepad.cpp). Main thread only.
class Device {
public:
    Device() = default;
    virtual ~Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Brings connections and readings up to date.
    virtual void update() = 0;

    // Fills state (all but its packet number) with the reading of the pad in slot
    // (0 .. maxPads - 1); false, leaving state alone, when no pad is there.
    [[nodiscard]] virtual bool read(int slot, State& state) = 0;

    // Sets the motors of the pad in slot; false when no pad is there.
    virtual bool rumble(int slot, Vibration vibration) = 0;

    // Seconds on a steady clock; held keys repeat by it.
    [[nodiscard]] virtual double getTime() const = 0;

    // Why the device cannot report pads at all; empty when it can.
    [[nodiscard]] virtual std::string getProblem() const { return {}; }
};

} // namespace platform::gamepad

/*
 * Serves in-memory pads through Device: read hands out a pad's stored reading, rumble records the
 * motor speeds and a count, and both refuse an unplugged slot; the setters edit the stored
 * reading.
 */
#include "platform/gamepad/FakePad.h"

namespace platform::gamepad {

bool FakePad::read(int slot, State& state) {
    if (!pads[slot].connected) {
        return false;
    }
    // Device::read leaves the packet number to the caller, which bumps it on each change.
    const std::uint32_t packet = state.packet;
    state = pads[slot].reading;
    state.packet = packet;
    return true;
}

bool FakePad::rumble(int slot, Vibration vibration) {
    if (!pads[slot].connected) {
        return false;
    }
    pads[slot].motors = vibration;
    ++pads[slot].rumbles;
    return true;
}

void FakePad::setLeftStick(int slot, std::int16_t x, std::int16_t y) {
    pads[slot].reading.thumbLX = x;
    pads[slot].reading.thumbLY = y;
}

void FakePad::setRightStick(int slot, std::int16_t x, std::int16_t y) {
    pads[slot].reading.thumbRX = x;
    pads[slot].reading.thumbRY = y;
}

void FakePad::setTriggers(int slot, std::uint8_t left, std::uint8_t right) {
    pads[slot].reading.leftTrigger = left;
    pads[slot].reading.rightTrigger = right;
}

} // namespace platform::gamepad

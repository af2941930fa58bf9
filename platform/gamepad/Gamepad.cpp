#include "platform/gamepad/Gamepad.h"

#include "platform/gamepad/Device.h"
#include "platform/gamepad/Keystrokes.h"
#include "platform/gamepad/SdlDevice.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace platform::gamepad {

namespace {

struct Queued {
    Keystroke keystroke;
    std::uint64_t order; // across all pads, so that anyPad takes the oldest
};

// Key values run from 1 to this, less one.
constexpr std::size_t keyCount = static_cast<std::size_t>(Key::RightThumbDownLeft) + 1;

struct Pad {
    State state; // the last reading, zero while no pad is there
    std::deque<Queued> keystrokes;
    // When each held key repeats next, in the device's seconds; negative while up.
    std::array<double, keyCount> repeatAt = filled(-1.0);

    static std::array<double, keyCount> filled(double value) {
        std::array<double, keyCount> times;
        times.fill(value);
        return times;
    }
};

// The layer's own state: the device in use, the last reading of every pad and the
// keystroke queues.
class Pads {
public:
    void use(Device* replacement) {
        device = replacement;
        for (Pad& pad : pads) {
            pad = Pad();
        }
        connected.fill(false);
    }

    Device& current() {
        if (device == nullptr) {
            if (system == nullptr) {
                system = std::make_unique<SdlDevice>();
            }
            device = system.get();
        }
        return *device;
    }

    [[nodiscard]] std::string problem() const {
        return system != nullptr && device == system.get() ? system->getProblem() : std::string();
    }

    // Reads every pad and queues the keystrokes since the last reading, then the
    // repeats of held keys. A pad that left reads as zero, so every key it held is
    // released.
    void refresh() {
        Device& source = current();
        source.update();
        const double now = source.getTime();
        std::vector<Keystroke> strokes;
        for (int slot = 0; slot < maxPads; ++slot) {
            Pad& pad = pads[slot];
            State reading;
            connected[slot] = source.read(slot, reading);
            if (!connected[slot]) {
                reading = State();
            }
            reading.packet = pad.state.packet;
            if (reading != pad.state) {
                ++reading.packet;
                strokes.clear();
                detail::compare(pad.state, reading, static_cast<std::uint8_t>(slot), strokes);
                for (const Keystroke& stroke : strokes) {
                    const bool down = (stroke.flags & keyFlags::keyDown) != 0;
                    pad.repeatAt[static_cast<std::size_t>(stroke.key)] =
                        down ? now + keyRepeatDelay : -1.0;
                    queue(pad, stroke);
                }
                pad.state = reading;
            }
            for (std::size_t key = 0; key < keyCount; ++key) {
                if (pad.repeatAt[key] >= 0.0 && now >= pad.repeatAt[key]) {
                    pad.repeatAt[key] = now + keyRepeatInterval;
                    queue(pad, {static_cast<Key>(key), keyFlags::keyDown | keyFlags::repeat,
                                static_cast<std::uint8_t>(slot)});
                }
            }
        }
    }

    [[nodiscard]] bool isConnected(int slot) const { return connected[slot]; }
    [[nodiscard]] const State& stateOf(int slot) const { return pads[slot].state; }

    // The pad whose oldest keystroke is the oldest of all, else -1.
    [[nodiscard]] int oldestQueue() const {
        int found = -1;
        for (int slot = 0; slot < maxPads; ++slot) {
            const auto& queue = pads[slot].keystrokes;
            if (!queue.empty() &&
                (found < 0 || queue.front().order < pads[found].keystrokes.front().order)) {
                found = slot;
            }
        }
        return found;
    }

    bool take(int slot, Keystroke& keystroke) {
        auto& queue = pads[slot].keystrokes;
        if (queue.empty()) {
            return false;
        }
        keystroke = queue.front().keystroke;
        queue.pop_front();
        return true;
    }

private:
    void queue(Pad& pad, const Keystroke& keystroke) {
        if (pad.keystrokes.size() >= static_cast<std::size_t>(keystrokeQueueLength)) {
            pad.keystrokes.pop_front();
        }
        pad.keystrokes.push_back({keystroke, nextOrder++});
    }

    Device* device = nullptr; // not owned; null until first use
    std::unique_ptr<SdlDevice> system;
    std::array<Pad, maxPads> pads;
    std::array<bool, maxPads> connected{};
    std::uint64_t nextOrder = 0;
};

Pads& pads() {
    static Pads instance;
    return instance;
}

bool isPadIndex(int userIndex) {
    return userIndex >= 0 && userIndex < maxPads;
}

} // namespace

Result getState(int userIndex, State& state) {
    state = State();
    if (!isPadIndex(userIndex)) {
        return Result::BadArguments;
    }
    Pads& layer = pads();
    layer.refresh();
    if (!layer.isConnected(userIndex)) {
        return Result::NotConnected;
    }
    state = layer.stateOf(userIndex);
    return Result::Success;
}

Result getKeystroke(int userIndex, Keystroke& keystroke) {
    if (!isPadIndex(userIndex) && userIndex != anyPad) {
        return Result::BadArguments;
    }
    Pads& layer = pads();
    layer.refresh();
    if (userIndex == anyPad) {
        const int slot = layer.oldestQueue();
        if (slot >= 0 && layer.take(slot, keystroke)) {
            return Result::Success;
        }
        for (int slot = 0; slot < maxPads; ++slot) {
            if (layer.isConnected(slot)) {
                return Result::Empty;
            }
        }
        return Result::NotConnected;
    }
    // A pad that just left still hands out the key-ups of what it held.
    if (layer.take(userIndex, keystroke)) {
        return Result::Success;
    }
    return layer.isConnected(userIndex) ? Result::Empty : Result::NotConnected;
}

Result setState(int userIndex, const Vibration& vibration) {
    if (!isPadIndex(userIndex)) {
        return Result::BadArguments;
    }
    Pads& layer = pads();
    layer.refresh();
    return layer.current().rumble(userIndex, vibration) ? Result::Success : Result::NotConnected;
}

void setDevice(Device* device) {
    pads().use(device);
}

std::string getUnavailableReason() {
    return pads().problem();
}

} // namespace platform::gamepad

#pragma once

#include "engine/core/Vector.h"

#include <utility>
#include <vector>

namespace vn {
class Core;
}

// Where the game learns about the displays: how many there are, each one's current size
// and usable size, its video modes and its content scale. The game asks only this, so
// tests can stand in any set of displays; the real one asks the windowing library and
// the engine. Main thread.
class DisplaySource {
public:
    virtual ~DisplaySource() = default;

    // Displays connected now, in the windowing library's order.
    [[nodiscard]] virtual int getDisplayCount() = 0;
    // {display size, usable size} of the current video mode of display `display`, with
    // vn::getCurrentVideoModes's rules for an index outside the list.
    [[nodiscard]] virtual std::pair<vn::Vector2<int>, vn::Vector2<int>>
    getCurrentSize(vn::Core* core, int display) = 0;
    // The display's video modes as reported (any order, repeats allowed); empty outside
    // the list.
    [[nodiscard]] virtual std::vector<vn::Vector2<int>> getModes(int display) = 0;
    // How many pixels one size unit of the display is: 1 where sizes are pixels; where
    // they are screen points, the display's content scale, by which its sizes are
    // multiplied to give pixels and window sizes in pixels divided to give points. Outside
    // the list the first display's, as macOS's getCurrentSize takes the first display
    // there; 1 without displays.
    [[nodiscard]] virtual float getContentScale(int display) = 0;
};

// The source in use: the windowing library's unless a ScopedDisplaySource is alive.
[[nodiscard]] DisplaySource& getDisplaySource();

// Puts another source in place for its lifetime (tests), then restores the previous one.
class ScopedDisplaySource {
public:
    explicit ScopedDisplaySource(DisplaySource& source);
    ~ScopedDisplaySource();
    ScopedDisplaySource(const ScopedDisplaySource&) = delete;
    ScopedDisplaySource& operator=(const ScopedDisplaySource&) = delete;

private:
    DisplaySource* previous;
};

// A source with fixed displays, for tests and tools.
class FixedDisplaySource : public DisplaySource {
public:
    struct Display {
        vn::Vector2<int> size;
        vn::Vector2<int> usable;
        std::vector<vn::Vector2<int>> modes;
        float contentScale = 1.0f;
    };

    std::vector<Display> displays;

    FixedDisplaySource() = default;
    explicit FixedDisplaySource(std::vector<Display> displays);

    [[nodiscard]] int getDisplayCount() override;
    // Outside the list: the first display, as for a windowed game on the primary one;
    // (0, 0) without displays.
    [[nodiscard]] std::pair<vn::Vector2<int>, vn::Vector2<int>>
    getCurrentSize(vn::Core* core, int display) override;
    [[nodiscard]] std::vector<vn::Vector2<int>> getModes(int display) override;
    [[nodiscard]] float getContentScale(int display) override;
};

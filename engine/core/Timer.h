#pragma once

namespace vn {

// A stopwatch on the engine clock (the windowing library's timer).
class Timer {
public:
    // Starts now.
    Timer();

    // Seconds since the start.
    [[nodiscard]] float getElapsedTime() const;
    // Returns the seconds since the start and starts again now.
    float restart();

private:
    double start;
};

} // namespace vn

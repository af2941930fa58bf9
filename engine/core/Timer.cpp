#include "engine/core/Timer.h"

#include "engine/core/detail/Clock.h"

namespace vn {

Timer::Timer() : start(detail::now()) {}

float Timer::getElapsedTime() const {
    return static_cast<float>(detail::now() - start);
}

float Timer::restart() {
    const double current = detail::now();
    const auto elapsed = static_cast<float>(current - start);
    start = current;
    return elapsed;
}

} // namespace vn

#pragma once

#include <functional>

namespace vn::detail {

// The engine's clock in seconds: the windowing library's timer unless replaced.
// The main loop, its frame limiter and vn::Timer read it. Main thread.
[[nodiscard]] double now();

// Replaces the clock (tests drive the main loop with a clock of their own); an
// empty function restores the windowing library's timer.
void setClock(std::function<double()> clock);

} // namespace vn::detail

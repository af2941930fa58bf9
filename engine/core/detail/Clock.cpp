#include "engine/core/detail/Clock.h"

#include <GLFW/glfw3.h>

namespace vn::detail {

namespace {

std::function<double()>& replacement() {
    static std::function<double()> clock;
    return clock;
}

} // namespace

double now() {
    const auto& clock = replacement();
    return clock ? clock() : glfwGetTime();
}

void setClock(std::function<double()> clock) {
    replacement() = std::move(clock);
}

} // namespace vn::detail
